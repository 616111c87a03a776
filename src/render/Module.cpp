/*
 * Exposes the window backend through one C entry point: a caller passes its interface number and
 * options and gets a ModuleWindow, which forwards each IWindow call to the Window it holds.
 */
#include "render/Module.h"

#include <type_traits>

namespace Render {
namespace {

class ModuleWindow final : public IWindow {
public:
    explicit ModuleWindow(const WindowOptions& options) : window_(options) {}
    bool Ok() const override { return window_.Ok(); }
    const std::string& Error() const override { return window_.Error(); }
    void PumpEvents(Engine::World& world) override { window_.PumpEvents(world); }
    void Draw(Engine::World& world) override { window_.Draw(world); }
    bool Screenshot(const std::string& pngPath) override { return window_.Screenshot(pngPath); }

private:
    Window window_;
};

}  // namespace
}  // namespace Render

extern "C" __attribute__((visibility("default"))) Render::IWindow* GaRenderOpenWindow(
    int interface, const Render::WindowOptions& options) {
    if (interface != Render::kModuleInterface) return nullptr;
    // No exception may cross the C boundary, so a throw becomes nullptr; a window that merely
    // failed to open is still returned, with Ok() false.
    try {
        // Nothing here keeps the pointer: the caller owns it.
        return new Render::ModuleWindow(options);
    } catch (...) {
        return nullptr;
    }
}
static_assert(std::is_same_v<decltype(&GaRenderOpenWindow), Render::OpenWindowFunction>,
              "the program calls the entry point through Render::OpenWindowFunction");
