// Any text as a scene, a template and a configuration asset. The scene is loaded into the
// headless world with every class registered, next to the shipped resources it may name, and
// runs a few frames: broken input is reported and refused, a scene that loads does not crash.
#include "FuzzTarget.h"
#include "FuzzWorld.h"
#include "engine/Resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = Fuzz::Text(data, size);
    Engine::World& world = Fuzz::World();
    {
        Engine::Resources resources(GA_DEFAULT_ASSETS);
        resources.LoadTemplateFromText("Fuzz/Input", text);
        resources.LoadAssetFromText("Fuzz/Input", text);
    }
    Fuzz::ClearScene();
    if (world.LoadSceneText(text, "Scenes/Fuzz.json")) Fuzz::Frames(3);
    return 0;
}
