/*
 * Gives Routine sole ownership of its coroutine frame, and has the timed and next-frame awaiters
 * record the kind of wait and a tick or frame number on the promise.
 */
#include "engine/Routine.h"

#include "engine/World.h"

namespace Engine {

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = EWait::GameSeconds;
    h.promise().until = World::Current().GetTime().GameTicks() + ToTicks(seconds);
}

void WaitRealSeconds::await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = EWait::RealSeconds;
    h.promise().until = World::Current().GetTime().RealTicks() + ToTicks(seconds);
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = EWait::NextFrame;
    // This is the frame in which the wait began, not the one that ends it.
    h.promise().until = World::Current().GetTime().FrameCount();
}

}  // namespace Engine
