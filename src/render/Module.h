#pragma once
// The window backend as the program sees it. On the desktop the program opens it at run time
// (garage-auction-render.so beside the binary), so that a headless run never maps SDL, OpenGL or
// the audio libraries: the module has one C entry point, looked up by name, and everything past
// it is this interface. The browser's page links it in and calls OpenWindow directly.
#include <memory>
#include <string>

#include "render/Window.h"

namespace Render {

class IWindow {
public:
    virtual ~IWindow() = default;
    virtual bool Ok() const = 0;
    virtual const std::string& Error() const = 0;
    virtual void PumpEvents(Engine::World& world) = 0;
    virtual void Draw(Engine::World& world) = 0;
    virtual bool Screenshot(const std::string& pngPath) = 0;
};

// Raised whenever IWindow, WindowOptions or the engine's IAudioBackend (which the module
// implements) change, so a module left over from another build is refused instead of called
// through a different layout.
constexpr int kModuleInterface = 4;
constexpr const char* kModuleFile = "garage-auction-render.so";
constexpr const char* kOpenWindowSymbol = "GaRenderOpenWindow";
// nullptr when `interface` is not kModuleInterface; otherwise a window to check with Ok().
using OpenWindowFunction = IWindow* (*)(int interface, const WindowOptions& options);

// This platform's window; check it with Ok(). nullptr only when it could not even be made.
std::unique_ptr<IWindow> OpenWindow(const WindowOptions& options);

}  // namespace Render
