#include "engine/Guard.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"

namespace Engine::Guard {
namespace {

// Components that were never registered (a test's local class) still get a readable name.
std::string TypeOf(const Component& component) {
    if (!component.TypeName().empty()) return component.TypeName();
    int status = 0;
    const char* mangled = typeid(component).name();
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}

}  // namespace

std::string Describe(const Site& site) {
    if (site.component) {
        const Component& c = *site.component;
        return TypeOf(c) + "." + site.what + " on " + c.Owner().Path();
    }
    if (site.object) return std::string(site.what) + " on " + site.object->Path();
    if (site.subject) return std::string(site.what) + " for " + site.subject;
    return site.what;
}

// A component's error belongs to it; anything else was left unhandled by whoever queued it.
void Report(const Site& site, const char* what) {
    const char* error = what ? what : "unknown error";
    if (site.component)
        Log::Error("Error in {}: {}", Describe(site), error);
    else
        Log::Error("Unhandled error in {}: {}", Describe(site), error);
}

}  // namespace Engine::Guard
