#pragma once
#include <cstdint>
#include <vector>

#include "engine/Routine.h"

namespace Engine {

class Component;

// Resumes the routines of a world once per frame, after the frame step.
class RoutineRunner {
public:
    ~RoutineRunner();
    RoutineId Start(Component& owner, Routine routine);
    void Stop(RoutineId id);
    void StopAll(const Component& owner);
    void Tick(double gameTime, double realTime);
    size_t Running() const;

private:
    struct Entry {
        RoutineId id;
        const Component* owner;
        Routine::Handle handle;
    };
    bool Resume(Entry& e);  // false when finished
    std::vector<Entry> entries_;
    std::vector<Entry> ticking_;
    uint64_t nextId_ = 1;
    bool ticking = false;
};

}  // namespace Engine
