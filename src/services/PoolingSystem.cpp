/*
 * Keeps copies of template objects for reuse, one pool per template name, in a single table shared
 * by the static methods. InitPool registers a description and fills its pool; GetData hands out
 * the copy that has been idle longest, making another when none is left, and Pool takes a copy
 * back at once or after a delay. Slots are only appended, so a slot number stays valid for the
 * life of its pool, and the idle queue and the instance map both refer to copies by it. A returned
 * copy is found by its name and instance id, so it must keep the template's name while it is out.
 */
#include "services/PoolingSystem.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <map>
#include <unordered_map>

#include <fmt/core.h>

#include "engine/Guard.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/World.h"

namespace Tamrin {

namespace {

// Idle copies, oldest first. A ring over slot numbers: taking and returning never allocate once
// the ring is as large as the pool.
class IdleQueue {
public:
    bool Empty() const { return count_ == 0; }
    int Count() const { return static_cast<int>(count_); }
    int Front() const { return ring_[head_]; }
    // Needs a non-empty queue, as Front does; on a ring of size 0 the modulo would divide by zero.
    void PopFront() {
        head_ = (head_ + 1) % ring_.size();
        --count_;
    }
    void PushBack(int slot) {
        // Growing first also keeps the modulo below from seeing a ring of size 0.
        if (count_ == ring_.size()) Grow(count_ + 1);
        // The write place wraps: in a ring of 4 with head 3 and 2 entries, places 3 and 0 are
        // taken and the next slot goes to (3 + 2) % 4 = 1.
        ring_[(head_ + count_) % ring_.size()] = slot;
        ++count_;
    }
    void Reserve(size_t capacity) {
        if (capacity > ring_.size()) Grow(capacity);
    }

private:
    // At least doubles the ring and unrolls it, oldest entry at 0. A full ring of 4 asked for 5
    // becomes 8; with head 3, the entries at 3, 0, 1, 2 move to 0, 1, 2, 3.
    void Grow(size_t capacity) {
        std::vector<int> bigger(std::max(capacity, ring_.size() * 2));
        for (size_t i = 0; i < count_; ++i) bigger[i] = ring_[(head_ + i) % ring_.size()];
        ring_ = std::move(bigger);
        head_ = 0;
    }
    std::vector<int> ring_;
    size_t head_ = 0;
    size_t count_ = 0;
};

struct Slot {
    std::unique_ptr<ObjectData> record;
    bool out = false;
    uint64_t takenAt = 0;  // keeps "every copy that is out" in the order they were taken
};

// Everything known about one template name: its description (dataDictionary), its group object
// (objectGroupDictinary), its idle queue (poolDictionary) and which copies are out
// (busyDictionary, as the `out` flags of its slots).
struct PoolEntry {
    std::shared_ptr<IPoolData> data;
    Engine::Ref<Engine::SceneObject> group;
    std::vector<Slot> slots;
    std::unordered_map<int, int> slotOfInstance;
    IdleQueue idle;
    // Counts the slots with `out` set. A copy destroyed while out stays counted until
    // ReturnEverything or Clear settles it.
    int busy = 0;
};

struct Tables {
    int baseCapacity = 16;
    // Map nodes do not move, so references to one pool survive the adding of others. The
    // transparent comparison lets FindPool search by string_view without building a string.
    std::map<std::string, PoolEntry, std::less<>> pools;
    uint64_t takeSequence = 0;
};

Tables& State() {
    static Tables tables;
    return tables;
}

std::string KindName(std::type_index kind) {
    const std::string& registered = Engine::Registry::NameOf(kind);
    return registered.empty() ? std::string(kind.name()) : registered;
}

using NamedPool = std::pair<const std::string, PoolEntry>;

// The pointer leads into the table and is good until that pool is erased or the table is reset.
NamedPool* FindPool(std::string_view name) {
    auto& pools = State().pools;
    auto it = pools.find(name);
    return it == pools.end() ? nullptr : &*it;
}

NamedPool& PoolOrThrow(const Engine::SceneObject& templateObject) {
    if (NamedPool* pool = FindPool(templateObject.Name())) return *pool;
    throw PoolMissingEntryError(fmt::format("No pool for the template \"{}\"", templateObject.Name()));
}

Engine::SceneObject& GroupOf(PoolEntry& pool, const std::string& name) {
    if (Engine::SceneObject* group = pool.group.Get()) return *group;
    // Created with the pool; made again if a scene load without Clear took the old one.
    auto& world = Engine::World::Current();
    Engine::SceneObject* group = world.CreateObject("[POOL] " + name + " group");
    if (pool.data->DontDestroy()) world.DontDestroyOnLoad(group);
    pool.group = group;
    return *group;
}

// Leaves `out` and `busy` alone: callers settle those first. The copy must still exist, and its
// slot must not be in the queue already, or it could be handed out twice.
void MakeIdle(PoolEntry& pool, int slot, const std::string& name) {
    Engine::SceneObject& object = *pool.slots[slot].record->sceneObject;
    object.SetParent(&GroupOf(pool, name), true);
    pool.idle.PushBack(slot);
    object.SetActive(false);
}

// Adds one copy and leaves it idle. The description is checked in full before anything is
// instantiated, so bad data leaves no stray copy in the scene.
void Extend(PoolEntry& pool, const std::string& name) {
    const IPoolData& data = *pool.data;
    const Engine::SceneObject* templateObject = data.TemplateObject();
    // A template taken from a scene object can end with its scene while the pool lives on.
    if (!templateObject)
        throw std::logic_error(fmt::format("The template of the pool \"{}\" no longer exists", name));

    std::vector<std::type_index> kinds;
    for (const auto& component : data.Components()) {
        if (!component)
            throw std::invalid_argument(
                fmt::format("Pool \"{}\": an entry of its components is empty", name));
        // The class of the actual object, not of the reference. Cached components are looked up by
        // class, so a second one of the same class could never be found.
        std::type_index kind = typeid(*component.Get());
        if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end())
            throw std::invalid_argument(fmt::format(
                "Pool \"{}\" lists two components of the class {}", name, KindName(kind)));
        kinds.push_back(kind);
    }

    auto& world = Engine::World::Current();
    const auto& pose = templateObject->GetTransform();
    Engine::SceneObject* copy = world.Instantiate(*templateObject, pose.Position(), pose.Rotation());
    // The engine has logged why (a component class it cannot copy, for one).
    if (!copy)
        throw std::runtime_error(fmt::format("The pool \"{}\" cannot copy its template", name));
    if (data.DontDestroy()) world.DontDestroyOnLoad(copy);
    // Pool finds the pool by the object's name, so the copy must carry exactly the table's key.
    copy->SetName(name);

    auto record = std::make_unique<ObjectData>();
    record->sceneObject = copy;
    // Pairs each listed class with the first live component of exactly that class on the copy; a
    // derived class does not match. Without a match the entry holds null, which CachedOrThrow
    // returns instead of throwing.
    for (std::type_index kind : kinds) {
        Engine::Component* counterpart = nullptr;
        for (const auto& component : copy->Components())
            if (component->IsAlive() && std::type_index(typeid(*component)) == kind) {
                counterpart = component.get();
                break;
            }
        record->components.emplace_back(kind, counterpart);
    }

    int slot = static_cast<int>(pool.slots.size());
    pool.slotOfInstance.emplace(copy->InstanceId(), slot);
    pool.slots.emplace_back().record = std::move(record);
    // Room for every slot at once, so returning copies later does not allocate.
    pool.idle.Reserve(pool.slots.size());
    MakeIdle(pool, slot, name);
}

// Over a snapshot, in the order the copies were taken.
void ReturnEverything(PoolEntry& pool, const std::string& name) {
    if (pool.busy == 0) return;
    std::vector<std::pair<uint64_t, int>> snapshot;
    for (int i = 0; i < static_cast<int>(pool.slots.size()); ++i) {
        Slot& slot = pool.slots[i];
        if (!slot.out) continue;
        // Cleared for the whole pool before the first copy goes back, so a call to Pool for one of
        // them during the loop below is refused instead of queueing it twice.
        slot.out = false;
        --pool.busy;
        // A copy destroyed while out has nothing left to return.
        if (slot.record->sceneObject) snapshot.emplace_back(slot.takenAt, i);
    }
    // Pairs compare by sequence number first: slot 2 taken as number 7 and slot 0 taken as number
    // 5 go back as slot 0, then slot 2.
    std::sort(snapshot.begin(), snapshot.end());
    for (auto [takenAt, slot] : snapshot) MakeIdle(pool, slot, name);
}

// The pool must already be in the table, as `at` throws otherwise. A capacity of 0 or less falls
// back to the shared base, so with the initial base such a pool starts with 16 copies.
void CreatePool(const std::string& key) {
    PoolEntry& pool = State().pools.at(key);
    int count = pool.data->Capacity() > 0 ? pool.data->Capacity() : State().baseCapacity;
    GroupOf(pool, key);
    pool.slots.reserve(count);
    for (int i = 0; i < count; ++i) Extend(pool, key);
}

}  // namespace

void Pool::VisitFields(Engine::FieldVisitor& v) {
    v("capacity", capacity);
    v("poolTime", poolTime);
    v("dontDestroy", dontDestroy);
    v("templateObject", templateObject);
    v("cachedComponents", cachedComponents);
}

void Pool::GetComponents() {
    // An unset or destroyed template therefore leaves the list empty, not stale.
    cachedComponents.clear();
    if (Engine::SceneObject* root = templateObject.Get())
        for (const auto& component : root->Components())
            if (component->IsAlive()) cachedComponents.emplace_back(component.get());
}

PoolingData::PoolingData(Engine::SceneObject& templateObject, int capacity, bool dontDestroy,
                         float poolTime)
    : capacity(capacity), poolTime(poolTime), dontDestroy(dontDestroy), templateObject(&templateObject) {}

// Null means either that the class is not cached or that its component is gone; CachedOrThrow
// tells the two apart.
Engine::Component* ObjectData::Find(std::type_index kind) const {
    for (const auto& [k, component] : components)
        if (k == kind) return component.Get();
    return nullptr;
}

void PoolingSystem::Init(const std::vector<std::shared_ptr<IPoolData>>& datas, int capacity) {
    // Set before the loop because CreatePool reads it. A value below 1 keeps the current base.
    if (capacity >= 1) State().baseCapacity = capacity;
    for (const auto& data : datas) InitPool(data);
}

void PoolingSystem::InitPool(std::shared_ptr<IPoolData> data) {
    assert(data && data->TemplateObject() && "a pool needs a template object");
    // Read before `data` is moved from below.
    std::string key = data->TemplateObject()->Name();
    // The first registration of a name wins; a later template of the same name changes nothing,
    // whatever its capacity.
    if (FindPool(key)) return;
    PoolEntry pool;
    pool.data = std::move(data);
    // Registered before it is filled, since CreatePool looks the pool up by key.
    State().pools.emplace(key, std::move(pool));
    CreatePool(key);
}

void PoolingSystem::InitPool(Engine::SceneObject& templateObject, int cout, bool dontDestyroy,
                             float poolBackTime) {
    InitPool(std::make_shared<PoolingData>(templateObject, cout, dontDestyroy, poolBackTime));
}

Engine::SceneObject* PoolingSystem::GetObject(const Engine::SceneObject& templateObject) {
    return GetData(templateObject).sceneObject.Get();
}

// Finds the pool by the template's name and throws when there is none. The record is held by
// unique_ptr, so the returned reference survives the growth of `slots`, but not the erasing of the
// pool.
ObjectData& PoolingSystem::GetData(const Engine::SceneObject& templateObject) {
    auto& [name, pool] = PoolOrThrow(templateObject);
    // A copy destroyed by someone else is dropped rather than handed out.
    while (!pool.idle.Empty() && !pool.slots[pool.idle.Front()].record->sceneObject)
        pool.idle.PopFront();
    // Extend queues the new copy, so Front is valid below.
    if (pool.idle.Empty()) Extend(pool, name);

    int slot = pool.idle.Front();
    pool.idle.PopFront();
    Slot& taken = pool.slots[slot];
    Engine::SceneObject& object = *taken.record->sceneObject;
    // A pool time of 0 or less means the copy stays out until it is returned explicitly.
    if (pool.data->PoolTime() > 0.0f) Pool(object, pool.data->PoolTime());
    taken.out = true;
    taken.takenAt = ++State().takeSequence;
    ++pool.busy;
    object.SetParent(nullptr, true);
    // Comes after the flag and the count are set, so code that runs on activation and returns the
    // copy finds it marked as out.
    object.SetActive(true);
    return *taken.record;
}

// Throws only for a class that the pool never listed; a listed component that is missing or
// destroyed comes back as null.
Engine::Component* PoolingSystem::CachedOrThrow(const ObjectData& data, std::type_index kind,
                                                const Engine::SceneObject& templateObject) {
    for (const auto& [k, component] : data.components)
        if (k == kind) return component.Get();
    throw PoolMissingEntryError(fmt::format("The pool \"{}\" caches no component of the class {}",
                                            templateObject.Name(), KindName(kind)));
}

// Takes back only a copy that is out right now. A foreign object, or a second return of the same
// copy, throws before anything has changed.
void PoolingSystem::Pool(Engine::SceneObject& object) {
    NamedPool* named = FindPool(object.Name());
    int slot = -1;
    if (named) {
        const PoolEntry& pool = named->second;
        auto it = pool.slotOfInstance.find(object.InstanceId());
        if (it != pool.slotOfInstance.end() && pool.slots[it->second].out) slot = it->second;
    }
    if (slot < 0)
        throw PoolMissingEntryError(fmt::format("\"{}\" (instance {}) is not out of a pool",
                                                object.Name(), object.InstanceId()));
    PoolEntry& pool = named->second;
    pool.slots[slot].out = false;
    --pool.busy;
    MakeIdle(pool, slot, named->first);
}

// A time of 0 or less still goes through the queue with no delay, not straight back. Otherwise
// 0.0126 seconds is rounded to 13 ms.
void PoolingSystem::Pool(Engine::SceneObject& object, float time) {
    // Real time, whole milliseconds: a paused game or a changed time scale does not hold it up.
    double seconds = time > 0.0f ? std::round(double(time) * 1000.0) / 1000.0 : 0.0;
    // A handle and a copy of the name, because the object may be gone when the delay ends.
    Engine::Ref<Engine::SceneObject> target(&object);
    Engine::World::Current().GetQueue().PostDelayed(seconds, [target, name = object.Name()] {
        Engine::Guard::Run("a timed return to the pool", [&] {
            Engine::SceneObject* copy = target.Get();
            if (!copy)
                throw PoolMissingEntryError(
                    fmt::format("\"{}\" was destroyed before its timed return", name));
            // Throws if the copy has been returned in the meantime and is not out again.
            Pool(*copy);
        });
    });
}

// A template without a pool is ignored here, whereas Pool throws.
void PoolingSystem::PoolEverything(const Engine::SceneObject& templateObject) {
    if (NamedPool* named = FindPool(templateObject.Name())) ReturnEverything(named->second, named->first);
}

// Pools marked DontDestroy take their copies back and stay registered. The others lose only their
// bookkeeping: nothing here destroys their scene objects.
void PoolingSystem::Clear() {
    auto& pools = State().pools;
    std::vector<std::string> names;
    // Names are collected first because erasing inside a loop over the map would invalidate its
    // iterator.
    for (const auto& [name, pool] : pools) names.push_back(name);
    for (const auto& name : names) {
        PoolEntry& pool = pools.find(name)->second;
        if (pool.data->DontDestroy())
            ReturnEverything(pool, name);
        else
            pools.erase(name);
    }
    for (auto& [name, pool] : pools) {
        for (auto& slot : pool.slots) slot.out = false;
        pool.busy = 0;
    }
}

void PoolingSystem::Reset() {
    // Also puts the base capacity and the take sequence back to their initial values. DontDestroy
    // pools are forgotten too.
    State() = Tables{};
}

int PoolingSystem::BaseCapacity() { return State().baseCapacity; }

bool PoolingSystem::IsRegistered(const std::string& templateName) {
    return FindPool(templateName) != nullptr;
}

// Copies destroyed while idle are still counted until GetData reaches and drops them.
int PoolingSystem::IdleCount(const std::string& templateName) {
    const NamedPool* named = FindPool(templateName);
    return named ? named->second.idle.Count() : 0;
}

int PoolingSystem::BusyCount(const std::string& templateName) {
    const NamedPool* named = FindPool(templateName);
    return named ? named->second.busy : 0;
}

// Null for an unknown name and also for a group that was destroyed; it is not made again here.
Engine::SceneObject* PoolingSystem::Group(const std::string& templateName) {
    NamedPool* named = FindPool(templateName);
    return named ? named->second.group.Get() : nullptr;
}

}  // namespace Tamrin
