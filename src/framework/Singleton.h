#pragma once
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/OncePerProcess.h"
#include "engine/SceneObject.h"
#include "engine/World.h"

namespace Tamrin {

// The first live T registers itself in Awake; later ones stay alive but unregistered until the
// registered one is destroyed. Derive as `class Music : public Singleton<Music>`.
template <class T>
class Singleton : public Engine::Component {
public:
    static T* Instance() { return instance.Get(); }  // nullptr when none is alive
    void Awake() override {
        if (!instance) instance = Engine::Ref<T>(dynamic_cast<T*>(this));
    }

private:
    static inline Engine::Ref<T> instance;
};

// The first live T survives scene loads; a later one destroys its own object at creation.
template <class T>
class DontDestroySingleton : public Engine::OncePerProcess<T> {
public:
    static T* Instance() { return Engine::OncePerProcess<T>::instance.Get(); }
    void Awake() override { this->ClaimInstance(); }
};

}  // namespace Tamrin
