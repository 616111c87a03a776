#pragma once
#include <memory>

#include "engine/Tween.h"

namespace Engine {

struct TweenState;

// Owns the running tweens of a world; advanced by game time once per frame.
class TweenRunner {
public:
    TweenRunner();
    ~TweenRunner();
    // Reuses freed slots: steady play allocates nothing. The pointer stays valid while it runs.
    TweenState* Add(const TweenState& tween);
    TweenState* Add(TweenState&& tween);
    TweenState* Find(TweenId id);
    void Tick(float gameDelta);  // tweens added during a tick start at the next one
    void Cancel(TweenId id);
    void CancelAll(const SceneObject& target);
    size_t Running() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace Engine
