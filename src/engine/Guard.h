#pragma once
// The one boundary around every callback the engine runs: component phases, UI listeners, queue
// steps, routines, tween and HTTP completions, event and signal handlers. An error thrown inside
// is logged with what the callback belongs to (object path and component type, or the callback's
// kind) and goes no further, so the next callback runs. The guard also counts how deeply callbacks
// nest, so that anything can ask whether it runs inside one: replacing the scene, for instance,
// then waits for the end of the frame instead of freeing the caller under its own feet.
//
//     Guard::Run(component, "Update", [&] { component.Update(); });
//     Guard::Run("a queue step", step);
#include <exception>
#include <string>

namespace Engine {

class Component;
class SceneObject;

namespace Guard {

// What a running callback belongs to; the ones running form a stack through `outer`.
struct Site {
    const Component* component = nullptr;  // its component, if it has one
    const char* what = "";  // with a component the phase ("Update"), else the kind ("a queue step")
    const SceneObject* object = nullptr;  // without a component: the object it acts on, if any
    const char* subject = nullptr;  // otherwise what it is about (a URL), if anything
    const Site* outer = nullptr;
};

// Each runs `call` inside the guard: an error it throws is logged and ends there.
template <class Fn>
void Run(const Component& component, const char* phase, Fn&& call);
template <class Fn>
void Run(const char* kind, Fn&& call);
template <class Fn>
void Run(const char* kind, const SceneObject& object, Fn&& call);
template <class Fn>
void RunAbout(const char* kind, const char* subject, Fn&& call);

bool InsideCallback();
int Depth();  // callbacks running right now, nested in one another
const Site* Innermost();  // the one running now; nullptr outside callbacks
// "Reloader.Update on Menu/Play", "a tween completion on Door", "a queue step".
std::string Describe(const Site& site);

// Marks the stretch of its life as inside a callback without catching anything: for raises whose
// errors belong to whoever raised them.
class Scope {
public:
    explicit Scope(Site& site);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    Site& site_;
};

// One phase of the frame walking many components: a single site whose component changes per
// call, so that the walk costs a store per component instead of a push and a pop.
class Phase {
public:
    explicit Phase(const char* phase) : site_{nullptr, phase}, scope_(site_) {}
    template <class Fn>
    void Run(const Component& component, Fn&& call);

private:
    Site site_;
    Scope scope_;
};

// The error line of a guarded call; `what` is null for a thrown value that is no exception.
void Report(const Site& site, const char* what);

namespace detail {
inline const Site* innermost = nullptr;
inline int depth = 0;

template <class Fn>
void Catching(const Site& site, Fn& call) {
    try {
        call();
    } catch (const std::exception& e) {
        Report(site, e.what());
    } catch (...) {
        Report(site, nullptr);
    }
}

template <class Fn>
void RunAt(Site& site, Fn& call) {
    Scope scope(site);
    Catching(site, call);
}
}  // namespace detail

inline bool InsideCallback() { return detail::depth > 0; }
inline int Depth() { return detail::depth; }
inline const Site* Innermost() { return detail::innermost; }

inline Scope::Scope(Site& site) : site_(site) {
    site.outer = detail::innermost;
    detail::innermost = &site;
    ++detail::depth;
}
inline Scope::~Scope() {
    detail::innermost = site_.outer;
    --detail::depth;
}

template <class Fn>
void Run(const Component& component, const char* phase, Fn&& call) {
    Site site{&component, phase};
    detail::RunAt(site, call);
}
template <class Fn>
void Run(const char* kind, Fn&& call) {
    Site site{nullptr, kind};
    detail::RunAt(site, call);
}
template <class Fn>
void Run(const char* kind, const SceneObject& object, Fn&& call) {
    Site site{nullptr, kind, &object};
    detail::RunAt(site, call);
}
template <class Fn>
void RunAbout(const char* kind, const char* subject, Fn&& call) {
    Site site{nullptr, kind, nullptr, subject};
    detail::RunAt(site, call);
}

template <class Fn>
void Phase::Run(const Component& component, Fn&& call) {
    site_.component = &component;
    detail::Catching(site_, call);
}

}  // namespace Guard
}  // namespace Engine
