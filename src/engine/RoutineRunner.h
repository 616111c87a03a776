#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Routine.h"
#include "engine/Time.h"

namespace Engine {

class Component;

// Resumes the routines of a world once per frame, after the frame step.
class RoutineRunner {
public:
    ~RoutineRunner();
    RoutineId Start(Component& owner, Routine routine);  // runs it up to its first wait
    void Stop(RoutineId id);
    void StopAll(const Component& owner);
    void Tick(Ticks gameTime, Ticks realTime, int frame);
    size_t Running() const;

private:
    struct Entry {
        RoutineId id;
        const Component* owner;
        Routine::Handle handle;
        bool done = false;
    };
    void Resume(Entry& entry);
    bool ConditionMet(size_t index);  // runs a waiting routine's condition through the guard
    void Sweep();
    std::vector<Entry> entries_;
    uint64_t nextId_ = 1;
    int resuming_ = 0;  // depth of routine bodies running right now
};

}  // namespace Engine
