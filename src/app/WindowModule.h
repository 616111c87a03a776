#pragma once
// Opens the game window through the render module, which is mapped on the first call and then
// stays for the rest of the program (SDL and the GL driver keep threads and exit handlers in it).
#include <filesystem>
#include <memory>
#include <string>

#include "render/Module.h"

namespace App {

// $GA_RENDER_MODULE when set, else the module beside the running program.
std::filesystem::path WindowModulePath();
// nullptr with `error` set when the module is missing, fails to load or refuses; otherwise the
// module's window, which may still have failed to open (see its Ok()).
std::unique_ptr<Render::IWindow> OpenWindowModule(const Render::WindowOptions& options,
                                                  std::string& error);

}  // namespace App
