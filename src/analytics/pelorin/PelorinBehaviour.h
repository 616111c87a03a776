#pragma once
#include "engine/OncePerProcess.h"

namespace Pelorin {

// Starts the session library from the first scene and forwards focus and pause to it. Lives once
// per process: the copy in every reloaded scene destroys its own object.
class PelorinBehaviour final : public Engine::OncePerProcess<PelorinBehaviour> {
public:
    void Awake() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;

    static PelorinBehaviour* Instance() { return instance.Get(); }
};

}  // namespace Pelorin
