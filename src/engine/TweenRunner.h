#pragma once
#include <memory>

#include "engine/Time.h"
#include "engine/Tween.h"

namespace Engine {

struct TweenState;

// Owns the running tweens of a world; advanced by game time once per frame. A tween runs from
// the game time at which it was added, so it ends on the frame a wait of its length started
// with it ends.
class TweenRunner {
public:
    explicit TweenRunner(const Time& time);
    ~TweenRunner();
    // Reuses freed slots: steady play allocates nothing. The pointer stays valid while it runs.
    TweenState* Add(const TweenState& tween);
    TweenState* Add(TweenState&& tween);
    TweenState* Find(TweenId id);
    void Tick(Ticks gameTime);  // tweens added during a tick move from the next one on
    void Cancel(TweenId id);
    void CancelAll(const SceneObject& target);
    size_t Running() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace Engine
