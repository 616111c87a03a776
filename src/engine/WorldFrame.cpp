#include "engine/World.h"

#include "engine/Component.h"
#include "engine/Http.h"
#include "engine/Physics.h"
#include "engine/RoutineRunner.h"
#include "engine/TweenRunner.h"
#include "engine/Ui.h"

namespace Engine {

void World::RunFrame(double realDelta) {
    current_ = this;
    time_.delta_ = realDelta;
    ++time_.frameCount_;
    const double gameDelta = realDelta * time_.timeScale_;
    time_.gameDelta_ = gameDelta;
    time_.gameTime_ += gameDelta;

    // Input: UI buttons take their presses before the scene sees the pointer.
    ui_->Process(*this, input_);

    // Fixed steps, capped so that a long stall does not snowball.
    time_.fixedAccumulator_ += gameDelta;
    int steps = 0;
    while (time_.fixedAccumulator_ >= time_.fixedDelta_ && steps < time_.maxFixedStepsPerFrame) {
        if (liveDirty_) RebuildCallLists();
        for (size_t i = 0; i < live_.size(); ++i) {
            Component* c = live_[i];
            if (c->started_ && c->IsActiveAndEnabled()) RunGuarded(*c, "FixedUpdate", [c] { c->FixedUpdate(); });
        }
        if (physics_) physics_->Step();
        time_.fixedAccumulator_ -= time_.fixedDelta_;
        ++steps;
    }
    if (steps == time_.maxFixedStepsPerFrame && time_.fixedAccumulator_ > time_.fixedDelta_)
        time_.fixedAccumulator_ = time_.fixedDelta_;

    // Frame step.
    RunPendingStarts();
    if (liveDirty_) RebuildCallLists();
    for (size_t i = 0; i < live_.size(); ++i) {
        Component* c = live_[i];
        if (c->started_ && c->IsActiveAndEnabled()) RunGuarded(*c, "Update", [c] { c->Update(); });
    }

    // Routines and tweens, deferred work, HTTP completions.
    routines_->Tick(time_.gameTime_, time_.RealTime(), time_.frameCount_);
    if (tweens_) tweens_->Tick(time_.DeltaTime());
    queue_.Drain();
    if (http_) http_->Poll();

    // End of frame: destruction, then a requested scene load.
    if (destroyPending_) FlushDestroyed();
    if (pendingScene_ >= 0) {
        const int index = pendingScene_;
        pendingScene_ = -1;
        LoadSceneNow(index);
    }
    input_.EndFrame();
}

void World::NotifyFocus(bool hasFocus) {
    if (liveDirty_) RebuildCallLists();
    for (size_t i = 0; i < live_.size(); ++i) {
        Component* c = live_[i];
        if (c->IsActiveAndEnabled()) RunGuarded(*c, "OnApplicationFocus", [&] { c->OnApplicationFocus(hasFocus); });
    }
}

void World::NotifyPause(bool paused) {
    if (liveDirty_) RebuildCallLists();
    for (size_t i = 0; i < live_.size(); ++i) {
        Component* c = live_[i];
        if (c->IsActiveAndEnabled()) RunGuarded(*c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
    }
}

void World::NotifyQuit() {
    if (liveDirty_) RebuildCallLists();
    for (size_t i = 0; i < live_.size(); ++i) {
        Component* c = live_[i];
        if (c->IsActiveAndEnabled()) RunGuarded(*c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); });
    }
    quitRequested_ = true;
}

}  // namespace Engine
