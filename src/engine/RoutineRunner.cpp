#include "engine/RoutineRunner.h"

#include <algorithm>

#include "engine/Component.h"
#include "engine/Guard.h"
#include "engine/SceneObject.h"

namespace Engine {

RoutineRunner::~RoutineRunner() {
    for (auto& e : entries_)
        if (e.handle) e.handle.destroy();
}

RoutineId RoutineRunner::Start(Component& owner, Routine routine) {
    Routine::Handle handle = routine.Release();
    if (!handle) return {};
    RoutineId id{nextId_++};
    entries_.push_back({id, &owner, handle});
    // Resume by id: the body may start further routines and grow the vector.
    Resume(entries_.back());
    Sweep();
    return id;
}

void RoutineRunner::Resume(Entry& entry) {
    Routine::Handle handle = entry.handle;
    const RoutineId id = entry.id;
    ++resuming_;
    // The body keeps its own error until it is done; rethrown here, the guard reports it.
    Guard::Run(*entry.owner, "routine", [handle]() mutable {
        handle.resume();
        if (handle.done() && handle.promise().error) std::rethrow_exception(handle.promise().error);
    });
    --resuming_;
    if (!handle.done()) return;
    for (Entry& e : entries_)
        if (e.id.value == id.value) e.done = true;
}

// The condition runs like a piece of the body: it may stop routines, its own too, or start new
// ones, so nothing of the entry is trusted afterwards.
bool RoutineRunner::ConditionMet(size_t index) {
    const Entry& entry = entries_[index];
    const RoutineId id = entry.id;
    const auto& p = entry.handle.promise();
    bool met = false, failed = true;
    ++resuming_;
    Guard::Run(*entry.owner, "routine", [&] {
        met = p.conditionMet(p.awaiter);
        failed = false;
    });
    --resuming_;
    for (Entry& e : entries_)
        if (e.id.value == id.value) {
            if (failed) e.done = true;
            return met && !e.done;
        }
    return false;
}

void RoutineRunner::Stop(RoutineId id) {
    for (auto& e : entries_)
        if (e.id.value == id.value) e.done = true;
    Sweep();
}

void RoutineRunner::StopAll(const Component& owner) {
    // Every destroyed component comes here and few run routines: the sweep waits for one that
    // does (the rest that are done go at the next sweep, each when its own owner goes at latest).
    bool any = false;
    for (auto& e : entries_)
        if (e.owner == &owner) any = e.done = true;
    if (any) Sweep();
}

// Frames are destroyed only while no routine body runs: a routine may stop itself.
void RoutineRunner::Sweep() {
    if (resuming_ > 0) return;
    auto dead = std::remove_if(entries_.begin(), entries_.end(), [](Entry& e) {
        if (!e.done) return false;
        if (e.handle) e.handle.destroy();
        return true;
    });
    entries_.erase(dead, entries_.end());
}

void RoutineRunner::Tick(Ticks gameTime, Ticks realTime, int frame) {
    // Routines started during this tick already ran to their first wait: leave them.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count && i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.done) continue;
        if (!e.owner->IsAlive()) {
            e.done = true;
            continue;
        }
        if (!e.owner->IsActiveAndEnabled()) continue;
        const auto& p = e.handle.promise();
        bool ready = false;
        switch (p.wait) {
            case EWait::GameSeconds: ready = gameTime >= p.until; break;
            case EWait::RealSeconds: ready = realTime >= p.until; break;
            case EWait::NextFrame: ready = frame > p.until; break;
            case EWait::Condition: ready = ConditionMet(i); break;
            case EWait::None: ready = true; break;
        }
        if (ready) Resume(entries_[i]);
    }
    Sweep();
}

size_t RoutineRunner::Running() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.done; }));
}

}  // namespace Engine
