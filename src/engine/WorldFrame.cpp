#include "engine/World.h"

#include "engine/Component.h"
#include "engine/Guard.h"
#include "engine/Http.h"
#include "engine/Physics.h"
#include "engine/RoutineRunner.h"
#include "engine/TweenRunner.h"
#include "engine/Ui.h"

namespace Engine {

void World::RunFrame(double realDelta) {
    AdvanceTime(realDelta);
    ui_->Process(*this, input_);  // UI buttons take their presses before the scene sees the pointer
    RunFixedSteps();
    RunPendingStarts();
    CallEach(updating_, "Update", true, [](Component& c) { c.Update(); });
    routines_->Tick(time_.gameTime_, time_.RealTicks(), time_.frameCount_);
    if (tweens_) tweens_->Tick(time_.gameTime_);
    queue_.Drain();
    if (http_) http_->Poll();
    // End of frame: what was destroyed is freed, then a scene load asked for meanwhile happens.
    if (destroyPending_) FlushDestroyed();
    LoadPendingScene();
    input_.EndFrame();
}

void World::AdvanceTime(double realDelta) {
    time_.delta_ = ToTicks(realDelta);
    ++time_.frameCount_;
    time_.gameDelta_ = time_.timeScale_ == 1.0f ? time_.delta_
                                                : ToTicks(ToSeconds(time_.delta_) * time_.timeScale_);
    time_.gameTime_ += time_.gameDelta_;
    time_.fixedAccumulator_ += time_.gameDelta_;
}

// Capped, so that a long stall does not snowball into ever more steps.
void World::RunFixedSteps() {
    int steps = 0;
    while (time_.fixedAccumulator_ >= time_.fixedDelta_ && steps < time_.maxFixedStepsPerFrame) {
        CallEach(fixedUpdating_, "FixedUpdate", true, [](Component& c) { c.FixedUpdate(); });
        if (physics_) physics_->Step();  // contacts
        time_.fixedAccumulator_ -= time_.fixedDelta_;
        ++steps;
    }
    if (steps == time_.maxFixedStepsPerFrame && time_.fixedAccumulator_ > time_.fixedDelta_)
        time_.fixedAccumulator_ = time_.fixedDelta_;
}

// Components woken meanwhile join live_ behind the walk and the phase lists at the next rebuild;
// they have not started, so the frame's own phases pass them by this time either way.
template <class Fn>
void World::CallEach(std::vector<Component*>& list, const char* phase, bool startedOnly, Fn&& call) {
    if (liveDirty_) RebuildCallLists();
    Guard::Phase guard(phase);
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if ((c->started_ || !startedOnly) && c->IsActiveAndEnabled()) guard.Run(*c, [&call, c] { call(*c); });
    }
}

void World::NotifyFocus(bool hasFocus) {
    input_.Tell({InputEvent::EKind::Focus, hasFocus, {}});
    CallEach(live_, "OnApplicationFocus", false, [hasFocus](Component& c) { c.OnApplicationFocus(hasFocus); });
}

void World::NotifyPause(bool paused) {
    input_.Tell({InputEvent::EKind::Pause, paused, {}});
    CallEach(live_, "OnApplicationPause", false, [paused](Component& c) { c.OnApplicationPause(paused); });
}

void World::NotifyQuit() {
    input_.Tell({InputEvent::EKind::Quit, false, {}});
    quitting_.ForEach([](const std::function<void()>& handler) {
        Guard::Run("an application-quitting handler", handler);
    });
    CallEach(live_, "OnApplicationQuit", false, [](Component& c) { c.OnApplicationQuit(); });
    quitRequested_ = true;
}

}  // namespace Engine
