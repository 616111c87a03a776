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
    TweenState* Add(const TweenState& tween);  // reuses freed slots: steady play allocates nothing
    TweenState* Find(TweenId id);
    void Tick(float gameDelta);
    void Cancel(TweenId id);
    void CancelAll(const SceneObject& target);
    size_t Running() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace Engine
