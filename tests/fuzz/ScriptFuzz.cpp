// Any text as a script. One that parses runs on a small scene (a button, a camera, an object in
// view) for a bounded number of frames: a bad line or a command that cannot run is an error,
// never a crash.
#include <sstream>

#include "FuzzTarget.h"
#include "FuzzWorld.h"
#include "app/Script.h"

namespace {

constexpr const char* kScene = R"({"objects": [
  {"name": "Main Camera", "position": [0, 1, -10], "components": [{"type": "Camera"}]},
  {"name": "Crate", "position": [0, 1, 0]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Play", "components": [{"type": "UiRect"}, {"type": "Image"}, {"type": "Button"}]}]}
]})";
constexpr int kMaxFrames = 240;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    App::Script script = App::ParseScript(Fuzz::Text(data, size), "fuzz.txt");
    if (!script.Ok()) return 0;
    if (!App::CheckScriptForHeadless(script).empty()) return 0;

    Engine::World& world = Fuzz::World();
    Fuzz::ClearScene();
    if (!world.LoadSceneText(kScene, "Scenes/Script.json"))
        Fuzz::Violated("the script's scene did not load");
    std::ostringstream dumps;
    App::ScriptRunner runner(std::move(script), App::ScriptHost{&dumps, nullptr});
    double loopTime = 0.0;
    for (int frame = 0; frame < kMaxFrames; ++frame) {
        if (runner.BeforeFrame(world, loopTime) != App::EScriptStep::RunFrame) break;
        Fuzz::Frames(1);
        loopTime += 1.0 / 60.0;
    }
    return 0;
}
