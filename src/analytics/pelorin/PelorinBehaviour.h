#pragma once
#include "engine/Component.h"
#include "engine/Handle.h"

namespace Pelorin {

// Starts the session library from the first scene and forwards focus and pause to it. Lives once
// per process: the copy in every reloaded scene destroys its own object.
class PelorinBehaviour final : public Engine::Component {
public:
    void Awake() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;

    static PelorinBehaviour* Instance() { return _instance.Get(); }
    static void ResetForTests();  // test isolation only: forgets the live instance

private:
    static inline Engine::Ref<PelorinBehaviour> _instance;
};

}  // namespace Pelorin
