#include "app/WindowModule.h"

#include <cstdlib>
#include <system_error>

#if !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

namespace App {

#if defined(__EMSCRIPTEN__)

// The page's program has the window linked in: there is no module to open.
std::filesystem::path WindowModulePath() { return {}; }

std::unique_ptr<Render::IWindow> OpenWindowModule(const Render::WindowOptions& options, std::string& error) {
    std::unique_ptr<Render::IWindow> window = Render::OpenWindow(options);
    if (!window) error = "the page's window could not be made";
    return window;
}

#else

std::filesystem::path WindowModulePath() {
    if (const char* chosen = std::getenv("GA_RENDER_MODULE"); chosen && *chosen) return chosen;
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Without /proc the loader's own search path is the best there is.
    if (ec) return Render::kModuleFile;
    return program.parent_path() / Render::kModuleFile;
}

std::unique_ptr<Render::IWindow> OpenWindowModule(const Render::WindowOptions& options,
                                                  std::string& error) {
    const std::filesystem::path path = WindowModulePath();
    // Every symbol is bound now, so a module that does not fit this program fails here, with the
    // loader's reason, and not in the middle of a frame.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* why = dlerror();
        error = "the window module " + path.string() +
                " cannot be loaded: " + (why ? why : "unknown reason");
        return nullptr;
    }
    auto open =
        reinterpret_cast<Render::OpenWindowFunction>(dlsym(module, Render::kOpenWindowSymbol));
    if (!open) {
        error = "the window module " + path.string() + " has no " + Render::kOpenWindowSymbol;
        return nullptr;
    }
    std::unique_ptr<Render::IWindow> window(open(Render::kModuleInterface, options));
    if (!window)
        error = "the window module " + path.string() + " is from another build of the game";
    return window;
}

#endif

}  // namespace App
