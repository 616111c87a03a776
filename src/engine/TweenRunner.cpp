/*
 * Stores tweens in reusable slots and moves their targets on each tick. Add() fills a slot, issues
 * an id made of a serial and the slot number, and appends it to the start order. Tick() walks that
 * order, waits out delays, reads the start value on the first move, applies the eased value and,
 * at the end, releases the slot before running the completion. Completions may add or cancel
 * tweens during the walk, so dead entries are swept only after it.
 */
#include "engine/TweenRunner.h"

#include <cassert>
#include <cmath>
#include <deque>
#include <vector>

#include <tweeny/easing.h>

#include "engine/Guard.h"
#include "engine/SceneObject.h"
#include "engine/detail/TweenState.h"

namespace Engine {

namespace {

// Maps progress 0..1 to the share of the way covered; BackOut goes past 1 before it settles.
float Eased(EEase ease, float t) {
    switch (ease) {
        case EEase::Linear: return tweeny::easing::linear.run(t, 0.0f, 1.0f);
        case EEase::QuadraticInOut: return tweeny::easing::quadraticInOut.run(t, 0.0f, 1.0f);
        case EEase::CubicOut: return tweeny::easing::cubicOut.run(t, 0.0f, 1.0f);
        case EEase::BackOut: return tweeny::easing::backOut.run(t, 0.0f, 1.0f);
        case EEase::QuadraticOut: break;
    }
    return tweeny::easing::quadraticOut.run(t, 0.0f, 1.0f);
}

// The signed turn in (-180, 180] that takes `from` to `to`.
float ShortestTurn(float from, float to) {
    // From 350 to 10 the difference is -340, which becomes +20; from 180 to 0 it is -180, which
    // becomes +180.
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

glm::vec3 ReadValue(const TweenState& s, SceneObject& object) {
    Transform& t = object.GetTransform();
    switch (s.kind) {
        case ETweenKind::Move:
        case ETweenKind::MoveAxis: return t.Position();
        case ETweenKind::MoveLocal: return t.LocalPosition();
        case ETweenKind::Rotate: return t.EulerAngles();
        case ETweenKind::RotateLocal: return t.LocalEulerAngles();
        case ETweenKind::Scale: return t.LocalScale();
    }
    return glm::vec3(0.0f);
}

void Apply(const TweenState& s, SceneObject& object, float eased) {
    Transform& t = object.GetTransform();
    const glm::vec3 value = s.from + (s.to - s.from) * eased;
    switch (s.kind) {
        case ETweenKind::Move: t.SetPosition(value); break;
        case ETweenKind::MoveLocal: t.SetLocalPosition(value); break;
        case ETweenKind::MoveAxis: {
            // Only the one axis is ours: another tween may be moving the others meanwhile.
            glm::vec3 p = t.Position();
            const int i = int(s.axis);
            p[i] = value[i];
            t.SetPosition(p);
            break;
        }
        case ETweenKind::Rotate: t.SetEulerAngles(value); break;
        case ETweenKind::RotateLocal: t.SetLocalEulerAngles(value); break;
        case ETweenKind::Scale: t.SetLocalScale(value); break;
    }
}

}  // namespace

struct TweenRunner::Impl {
    explicit Impl(const Time& t) : time(t) {}
    const Time& time;
    std::deque<TweenState> slots;  // a deque keeps handed-out pointers valid as it grows
    std::vector<uint32_t> free;
    std::vector<uint8_t> used;
    std::vector<uint32_t> bornInTick;  // tweens added by a completion wait for the next tick
    // Running tweens in the order they were started, so that of two tweens on one property the
    // newer one writes last and wins, whichever slots they took. Entries of released slots are
    // recognised by their id and swept after each tick.
    std::vector<TweenId> order;
    uint32_t tick = 0;
    uint32_t serial = 0;
    size_t running = 0;

    TweenState* Slot(TweenId id) {
        // The low half holds the slot index plus one, so 0 means no tween. The serial in the high
        // half tells a reused slot from its former tween: serial 5 in slot 2 is (5 << 32) | 3.
        const uint64_t index = (id.value & 0xffffffffu);
        if (index == 0 || index > slots.size()) return nullptr;
        TweenState& s = slots[index - 1];
        return used[index - 1] && s.id.value == id.value ? &s : nullptr;
    }

    // Call only for a slot in use, or the running count and the free list go wrong.
    void Release(uint32_t index) {
        TweenState& s = slots[index];
        s.onComplete = nullptr;
        s.target = nullptr;
        s.id = {};
        used[index] = 0;
        free.push_back(index);
        --running;
    }
};

TweenRunner::TweenRunner(const Time& time) : impl_(std::make_unique<Impl>(time)) {}
TweenRunner::~TweenRunner() = default;

TweenState* TweenRunner::Add(const TweenState& tween) { return Add(TweenState(tween)); }

TweenState* TweenRunner::Add(TweenState&& tween) {
    Impl& m = *impl_;
    uint32_t index;
    if (!m.free.empty()) {
        index = m.free.back();
        m.free.pop_back();
    } else {
        index = uint32_t(m.slots.size());
        m.slots.emplace_back();
        m.used.push_back(0);
        m.bornInTick.push_back(0);
    }
    TweenState& s = m.slots[index];
    s = std::move(tween);
    s.addedAt = m.time.GameTicks();
    s.started = false;
    // A duration of 0 counts as done on the first move, so Tick() does not divide by it.
    if (s.duration < 0) s.duration = 0;
    if (s.delay < 0) s.delay = 0;
    s.id.value = (uint64_t(++m.serial) << 32) | (index + 1);
    m.used[index] = 1;
    // Between ticks this is the number of the last one, so the next tick moves the tween.
    m.bornInTick[index] = m.tick;
    m.order.push_back(s.id);
    ++m.running;
    return &s;
}

TweenState* TweenRunner::Find(TweenId id) { return impl_->Slot(id); }

void TweenRunner::Tick(Ticks gameTime) {
    Impl& m = *impl_;
    ++m.tick;
    // Walk by position: a completion may add tweens (new slots, or freed ones) or cancel others.
    for (size_t k = 0; k < m.order.size(); ++k) {
        if (!m.Slot(m.order[k])) continue;
        const uint32_t i = uint32_t((m.order[k].value & 0xffffffffu) - 1);
        if (m.bornInTick[i] == m.tick) continue;
        TweenState& s = m.slots[i];
        SceneObject* object = s.target.Get();
        if (!object) {
            m.Release(i);
            continue;
        }
        const Ticks elapsed = gameTime - s.addedAt;
        if (elapsed < s.delay) continue;
        if (!s.started) {
            // Read after the delay, so whatever moved the target meanwhile sets the starting
            // point.
            s.from = ReadValue(s, *object);
            // The goal may leave 0..360: from 350 to 10 it becomes 370, so that plain
            // interpolation turns through 360 instead of back through 180.
            if (s.kind == ETweenKind::Rotate || s.kind == ETweenKind::RotateLocal)
                for (int a = 0; a < 3; ++a) s.to[a] = s.from[a] + ShortestTurn(s.from[a], s.to[a]);
            s.started = true;
        }
        const Ticks run = elapsed - s.delay;
        const bool done = run >= s.duration;
        // With a delay of 0.5 s and a duration of 2 s, 1 s after the tween was added the progress
        // is 0.25, and quadratic-out covers 0.4375 of the way.
        Apply(s, *object, done ? 1.0f : Eased(s.ease, float(double(run) / double(s.duration))));
        if (!done) continue;
        // Taken out first because Release() clears it. The slot is free by the time the completion
        // runs and a tween started there may take it over, so s must not be used after this.
        std::function<void()> onComplete = std::move(s.onComplete);
        m.Release(i);
        if (!onComplete) continue;
        Guard::Run("a tween completion", *object, onComplete);
    }
    size_t kept = 0;
    for (size_t k = 0; k < m.order.size(); ++k)
        if (m.Slot(m.order[k])) m.order[kept++] = m.order[k];
    m.order.resize(kept);
}

void TweenRunner::Cancel(TweenId id) {
    if (impl_->Slot(id)) impl_->Release(uint32_t((id.value & 0xffffffffu) - 1));
}

// Leaves the start order alone, so a completion may call it in the middle of a tick.
void TweenRunner::CancelAll(const SceneObject& target) {
    Impl& m = *impl_;
    for (uint32_t i = 0; i < m.slots.size(); ++i)
        if (m.used[i] && m.slots[i].target.Get() == &target) m.Release(i);
}

size_t TweenRunner::Running() const { return impl_->running; }

}  // namespace Engine
