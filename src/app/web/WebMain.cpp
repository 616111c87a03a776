// The browser's entry: the page hands over its URL as the command line (page.js), the game is set
// up as the desktop program sets it up, and then runs one frame per animation frame. The page
// reaches in through the few functions below (window.ga in page.js).
#include <emscripten/emscripten.h>

#include <iostream>
#include <memory>
#include <string>

#include "app/App.h"
#include "app/CommandLine.h"
#include "app/GameRun.h"
#include "app/Script.h"
#include "engine/PreferenceStore.h"
#include "engine/Screen.h"
#include "engine/World.h"
#include "services/PlayerDataInstaller.h"

namespace {

std::unique_ptr<App::GameRun> run;
int nextCommand = 1;

EM_JS(void, GaPageCommandDone, (int id, int ok, const char* error), {
    if (Module.gaCommandDone) Module.gaCommandDone(id, !!ok, UTF8ToString(error));
});
EM_JS(void, GaPageFrame, (double milliseconds), {
    if (Module.gaFrame) Module.gaFrame(milliseconds);
});
EM_JS(void, GaPageEnded, (int exitCode), {
    if (Module.gaEnded) Module.gaEnded(exitCode);
});

void End() {
    emscripten_cancel_main_loop();
    if (!run) return;
    const int code = run->Finish();
    GaPageEnded(code);
}

void Frame() {
    if (!run) return;
    const double start = emscripten_get_now();
    const bool more = run->StepWindow();
    if (more) GaPageFrame(emscripten_get_now() - start);
    if (!more) End();
}

}  // namespace

extern "C" {

// Queues one script command; its id, or 0 when the line does not parse (said on the console).
EMSCRIPTEN_KEEPALIVE int GaWebCommand(const char* line) {
    App::ScriptRunner* script = run ? run->Runner() : nullptr;
    if (!script) return 0;
    const int id = nextCommand++;
    std::string error;
    if (!script->Append(line, id, error)) {
        GaPageCommandDone(id, 0, error.c_str());
        return id;
    }
    return id;
}

// Where the object at `path` shows, in the canvas's drawable pixels; 0 when it is not on screen.
EMSCRIPTEN_KEEPALIVE int GaWebScreenPoint(const char* path, float* xy) {
    if (!run) return 0;
    Engine::World& world = run->World();
    glm::vec2 reference;
    std::string problem;
    if (!App::ScreenPointOf(world, path, reference, problem)) return 0;
    const glm::vec2 pixels = world.GetScreen().ToPixels(reference);
    if (pixels.x < 0 || pixels.y < 0 || pixels.x > float(world.GetScreen().Width()) ||
        pixels.y > float(world.GetScreen().Height()))
        return 0;
    xy[0] = pixels.x;
    xy[1] = pixels.y;
    return 1;
}

// The stored player record, or null; the text lives until the next call.
EMSCRIPTEN_KEEPALIVE const char* GaWebSavedRecord() {
    static std::string saved;
    if (!run) return nullptr;
    std::optional<std::string> record = run->World().GetPrefs().GetString(Tamrin::PlayerDataInstaller::saveKey);
    if (!record) return nullptr;
    saved = std::move(*record);
    return saved.c_str();
}

// The tab closes or the page is left: no frame follows, so the run ends now, and the game's
// quit handler saves and sets its flags as when the desktop window closes.
EMSCRIPTEN_KEEPALIVE void GaWebPageHide() {
    if (run) End();
}

}  // extern "C"

int main(int argc, char** argv) {
    App::ParsedCommandLine parsed = App::ParseCommandLine(argc, argv);
    if (!parsed.Ok()) {
        std::cerr << "garage-auction: " << parsed.error << '\n';
        GaPageEnded(App::kExitUsage);
        return App::kExitUsage;
    }
    // The page is the window; what it cannot do is said rather than silently skipped.
    if (parsed.options.headless || !parsed.options.replay.empty() || !parsed.options.command.empty()) {
        std::cerr << "garage-auction: the page plays in its window; --headless, --replay, simulate and validate are "
                     "the desktop program's\n";
        GaPageEnded(App::kExitUsage);
        return App::kExitUsage;
    }
    App::RunHooks hooks;
    hooks.liveCommandDone = [](int id, bool ok, std::string_view error) {
        GaPageCommandDone(id, ok ? 1 : 0, std::string(error).c_str());
    };
    int exitCode = App::kExitOk;
    run = App::GameRun::Start(parsed.options, std::cout, std::cerr, exitCode, hooks);
    if (!run) {
        GaPageEnded(exitCode);
        return exitCode;
    }
    // The browser's animation frames pace the loop, at the display's rate.
    emscripten_set_main_loop(Frame, 0, 0);
    return 0;
}
