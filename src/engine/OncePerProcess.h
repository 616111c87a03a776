#pragma once
// A component that lives once per process although its scene is loaded again and again: the
// first T to wake keeps the static instance and survives scene loads; a copy that wakes while it
// lives (the one in every reloaded scene) destroys its own object.
//
//     class GA final : public Engine::OncePerProcess<GA> {
//         void Awake() override { if (ClaimInstance()) StartTheSdk(); }
//     };
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/World.h"

namespace Engine {

template <class T>
class OncePerProcess : public Component {
public:
    static inline Ref<T> instance;  // the live one; empty when there is none
    static void ResetForTests() { instance = nullptr; }  // test isolation only: forgets it

protected:
    // True only for the call that registers this component. A copy destroys its own object and
    // gets false; so does the registered one asking again.
    bool ClaimInstance() {
        World& world = World::Current();
        if (instance && instance.Get() != this) {
            world.Destroy(&Owner());
            return false;
        }
        if (instance) return false;
        instance = Ref<T>(static_cast<T*>(this));
        world.DontDestroyOnLoad(&Owner());
        return true;
    }
};

}  // namespace Engine
