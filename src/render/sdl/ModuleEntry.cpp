/*
 * Gives the program one unmangled entry point that opens a window, and answers null when the
 * caller's interface number differs.
 */
#include <type_traits>

#include "render/Module.h"

extern "C" __attribute__((visibility("default"))) Render::IWindow* GaRenderOpenWindow(
    int interface, const Render::WindowOptions& options) {
    if (interface != Render::kModuleInterface) return nullptr;
    // The caller takes ownership of the raw pointer.
    return Render::OpenWindow(options).release();
}
static_assert(std::is_same_v<decltype(&GaRenderOpenWindow), Render::OpenWindowFunction>,
              "the program calls the entry point through Render::OpenWindowFunction");
