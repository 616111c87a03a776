#include "engine/World.h"

#include <algorithm>
#include <cassert>
#include <iterator>
#include <utility>

#include "engine/Component.h"
#include "engine/Guard.h"
#include "engine/Http.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Platform.h"
#include "engine/PreferenceStore.h"
#include "engine/RoutineRunner.h"
#include "engine/TweenRunner.h"
#include "engine/Ui.h"
#include "engine/detail/SceneFiles.h"

#ifndef GA_DEFAULT_ASSETS
#define GA_DEFAULT_ASSETS "assets"
#endif

namespace Engine {
namespace fs = std::filesystem;


// ui_ and routines_ are built here because RunFrame uses them without a null check. Physics,
// tweens and HTTP start out null, and the frame skips them until a getter creates them.
World::World(WorldOptions options)
    : queue_(time_), resources_(options.assetsRoot.empty() ? fs::path(GA_DEFAULT_ASSETS) : options.assetsRoot) {
    assert(!current_ && "only one world at a time");
    if (options.clock) time_.SetClock(options.clock);
    ui_ = std::make_unique<UiEvents>();
    routines_ = std::make_unique<RoutineRunner>();
    current_ = this;
}

// current_ stays set until the last line, so OnDestroy calls and destructors can still reach the
// world through Current(). Routines and tweens go before the objects are freed; HTTP, physics and
// preferences go after them.
World::~World() {
    // Everything goes at once: nobody needs to hear that its contacts ended.
    if (physics_) physics_->ForgetContacts();
    // By index: an OnDestroy may create objects, and those go too.
    std::vector<SceneObject*> all;
    for (auto& root : roots_) all.push_back(root.get());
    DestroyInOrder(all);
    for (size_t i = 0; i < roots_.size(); ++i) DestroyRecursive(*roots_[i]);
    live_.clear();
    updating_.clear();
    fixedUpdating_.clear();
    pendingStart_.clear();
    routines_.reset();
    tweens_.reset();
    roots_.clear();
    graveyard_.clear();
    componentGraveyard_.clear();
    http_.reset();
    physics_.reset();
    prefs_.reset();
    current_ = nullptr;
}

World& World::Current() {
    assert(current_ && "no engine world exists");
    return *current_;
}
World* World::CurrentOrNull() { return current_; }

Physics& World::GetPhysics() {
    if (!physics_) physics_ = std::make_unique<Physics>();
    return *physics_;
}
TweenRunner& World::GetTweens() {
    if (!tweens_) tweens_ = std::make_unique<TweenRunner>(time_);
    return *tweens_;
}
RoutineRunner& World::GetRoutines() { return *routines_; }
HttpClient& World::GetHttp() {
    if (!http_) http_ = std::make_unique<HttpClient>();
    return *http_;
}
PreferenceStore& World::GetPrefs() {
    if (!prefs_) prefs_ = std::make_unique<PreferenceStore>(PrefsFileIn(Platform::DataDir()));
    return *prefs_;
}
void World::SetPrefs(std::unique_ptr<PreferenceStore> prefs) { prefs_ = std::move(prefs); }

// Waking is left to the caller: Instantiate calls OnActivated once the root is in place.
void World::AttachRoot(std::unique_ptr<SceneObject> root) {
    SceneObject* raw = root.get();
    raw->SetWorldRecursive(this);
    raw->RefreshActiveInHierarchy(true);
    roots_.push_back(std::move(root));
}

SceneObject* World::CreateObject(std::string name, SceneObject* parent) {
    auto object = std::make_unique<SceneObject>(std::move(name));
    SceneObject* raw = object.get();
    if (parent) parent->AttachChild(std::move(object));
    else AttachRoot(std::move(object));
    return raw;
}

// Turns a failed clone into a logged error and a null result, so both Instantiate overloads can
// return null before the scene has changed.
std::unique_ptr<SceneObject> World::CopyTree(const SceneObject& original) {
    try {
        auto copy = detail::CloneTree(original);
        copy->SetName(original.Name() + "(Clone)");
        return copy;
    } catch (const std::exception& e) {
        Log::Error("Instantiate failed: {}", e.what());
        return nullptr;
    }
}

// Under an unrotated, unscaled parent at x = 10, an original at local x = 1 stands at world x =
// 11, so its root copy gets local x = 11.
SceneObject* World::Instantiate(const SceneObject& original, SceneObject* parent) {
    std::unique_ptr<SceneObject> copy = CopyTree(original);
    if (!copy) return nullptr;
    SceneObject* raw = copy.get();
    if (parent) {
        parent->AttachChild(std::move(copy));  // wakes through OnActivated
    } else {
        // A root copy of a nested object stands where the original stands in the world.
        raw->GetTransform().SetLocalPosition(original.GetTransform().Position());
        raw->GetTransform().SetLocalRotation(original.GetTransform().Rotation());
        AttachRoot(std::move(copy));
        if (raw->ActiveInHierarchy()) OnActivated(*raw);
    }
    return raw;
}

SceneObject* World::Instantiate(const SceneObject& original, const glm::vec3& position, const glm::quat& rotation,
                                SceneObject* parent) {
    std::unique_ptr<SceneObject> copy = CopyTree(original);
    if (!copy) return nullptr;
    SceneObject* raw = copy.get();
    if (parent) {
        // Place before waking so that Awake sees the final pose.
        copy->SetActive(false);
        // Read from the original, because the copy has just been switched off. An inactive
        // original thus gives an inactive copy.
        const bool active = original.ActiveSelf();
        parent->AttachChild(std::move(copy));
        // World pose, so it can be set only once the parent is known; SetActive then wakes the
        // copy if the original was active.
        raw->GetTransform().SetPosition(position);
        raw->GetTransform().SetRotation(rotation);
        raw->SetActive(active);
    } else {
        raw->GetTransform().SetLocalPosition(position);
        raw->GetTransform().SetLocalRotation(rotation);
        AttachRoot(std::move(copy));
        if (raw->ActiveInHierarchy()) OnActivated(*raw);
    }
    return raw;
}

void World::DestroyRecursive(SceneObject& object) {
    if (!object.IsAlive()) return;
    // Before any OnDestroy below: one may attach something to an object that dies after it.
    if (!destroyedSinceFlush_) {
        destroyedSinceFlush_ = true;
        structureAtFirstDestroy_ = SceneObject::StructureVersion();
    }
    // By index, and a child that an OnDestroy moved away does not make the walk skip its
    // successor: callbacks may add components and move or create objects meanwhile.
    for (size_t i = 0; i < object.ChildCount();) {
        SceneObject* child = object.Child(i);
        if (child->IsAlive()) DestroyRecursive(*child);
        if (i < object.ChildCount() && object.Child(i) == child) ++i;
    }
    for (size_t i = 0; i < object.Components().size(); ++i) DestroyComponent(*object.Components()[i]);
    object.Kill();
    object.MarkDeathBelow();
    object.RefreshActiveInHierarchy(false);
}

void World::DestroyComponent(Component& component) {
    if (!component.IsAlive()) return;
    if (component.awoken_ && (component.phases_ & Component::DestroyPhase))
        Guard::Run(component, "OnDestroy", [&] { component.OnDestroy(); });
    // After OnDestroy: a routine it starts must not outlive the component's memory.
    routines_->StopAll(component);
    component.Kill();
    component.Owner().MarkDeathBelow();
    Component::ActivityChanged();
}

void World::DestroyRemnants(SceneObject& object, bool insideDead) {
    if (insideDead) DestroyRecursive(object);
    const bool dead = !object.IsAlive();
    if (dead)
        for (size_t i = 0; i < object.Components().size(); ++i) DestroyComponent(*object.Components()[i]);
    for (size_t i = 0; i < object.ChildCount(); ++i) {
        SceneObject& child = *object.Child(i);
        // A live subtree where nothing died holds no remnants.
        if (dead || child.deathBelow_) DestroyRemnants(child, dead);
    }
}

namespace {
void CollectAwake(SceneObject& object, std::vector<Component*>& out) {
    for (const auto& c : object.Components())
        if (c->IsAlive() && c->HasAwoken()) out.push_back(c.get());
    for (size_t i = 0; i < object.ChildCount(); ++i) CollectAwake(*object.Child(i), out);
}
}  // namespace

// The destroy phase keeps the execution order like every other phase: all OnDestroy calls of the
// trees that go together run in ascending order. What those calls add is swept up afterwards by
// DestroyRecursive.
void World::DestroyInOrder(const std::vector<SceneObject*>& trees) {
    const NestedLists::Taken taken(destroyLists_);
    std::vector<Component*>& awake = *taken;
    for (SceneObject* tree : trees)
        if (tree->IsAlive()) CollectAwake(*tree, awake);
    SortByOrderKeepingPlace(awake);
    for (Component* c : awake) DestroyComponent(*c);
}

void World::SortByOrderKeepingPlace(Component** first, Component** last) {
    const size_t n = size_t(last - first);
    // Most lists (a button's, a panel's) come in order already.
    if (std::is_sorted(first, last, [](const Component* a, const Component* b) { return a->order_ < b->order_; }))
        return;
    // With many distinct orders, a sort of keys: each the order (flipped into unsigned order)
    // over the place in the list.
    const auto sortByKeys = [&] {
        orderKeys_.clear();
        for (size_t i = 0; i < n; ++i)
            orderKeys_.push_back((uint64_t(uint32_t(first[i]->order_) ^ 0x80000000u) << 32) | uint32_t(i));
        std::sort(orderKeys_.begin(), orderKeys_.end());
        sortScratch_.assign(first, last);
        for (size_t i = 0; i < n; ++i) first[i] = sortScratch_[uint32_t(orderKeys_[i])];
    };
    // A scene has a handful: each goes to its own stretch of the list, counted first, so the
    // sort is two passes.
    constexpr size_t kFew = 16;
    int orders[kFew];
    size_t starts[kFew];
    size_t distinct = 0, seen = 0;
    const auto find = [&](int order) {
        if (orders[seen] == order) return seen;  // equal neighbours are the common case
        for (size_t k = 0; k < distinct; ++k)
            if (orders[k] == order) return seen = k;
        return seen = distinct;
    };
    orders[0] = first[0]->order_;
    starts[0] = 0;
    distinct = 1;
    for (Component** c = first; c != last; ++c) {
        const size_t k = find((*c)->order_);
        if (k == distinct) {
            if (distinct == kFew) return sortByKeys();
            orders[distinct] = (*c)->order_;
            starts[distinct++] = 0;
        }
        ++starts[k];
    }
    // Counts into starts, in ascending order of the orders.
    size_t rank[kFew];
    for (size_t k = 0; k < distinct; ++k) rank[k] = k;
    std::sort(rank, rank + distinct, [&](size_t a, size_t b) { return orders[a] < orders[b]; });
    size_t at = 0;
    for (size_t r = 0; r < distinct; ++r) {
        const size_t count = starts[rank[r]];
        starts[rank[r]] = at;
        at += count;
    }
    sortScratch_.assign(first, last);
    for (Component* c : sortScratch_) first[starts[find(c->order_)]++] = c;
}

void World::SortInRunOrder(Component** first, Component** last) {
    // Equal orders stay in list order, which is creation order but where an Awake woke others
    // while its own list was being woken: those few are moved into place one by one, unless
    // there are many.
    if (std::is_sorted(first, last, RunsBeforeOrder())) return;
    SortByOrderKeepingPlace(first, last);
    size_t budget = 4 * size_t(last - first);
    for (Component** i = first + (first != last); i < last; ++i) {
        Component* c = *i;
        Component** j = i;
        for (; j > first && RunsBeforeOrder()(c, *(j - 1)); --j) *j = *(j - 1);
        *j = c;
        if (size_t(i - j) > budget) {
            std::sort(first, last, RunsBeforeOrder());
            return;
        }
        budget -= size_t(i - j);
    }
}

void World::Destroy(SceneObject* object) {
    if (!object || !object->IsAlive()) return;
    DestroyInOrder({object});
    // Kills what the ordered pass leaves: the objects themselves, components that never woke, and
    // additions made by the callbacks.
    DestroyRecursive(*object);
    destroyPending_ = true;
}

void World::Destroy(Component* component) {
    if (!component || !component->IsAlive()) return;
    DestroyComponent(*component);
    destroyPending_ = true;
}

void World::DontDestroyOnLoad(SceneObject* object) {
    if (!object) return;
    while (object->Parent()) object = object->Parent();
    object->surviveLoad_ = true;
}

// "A/B/C" looks for a root "A" and asks it for "B/C". When several roots share the name, a failed
// search in one moves on to the next.
SceneObject* World::Find(std::string_view path) {
    const size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (auto& root : roots_) {
        if (!root->IsAlive() || root->Name() != rootName) continue;
        if (slash == std::string_view::npos) return root.get();
        if (SceneObject* found = root->FindPath(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

void World::ForEachActiveComponent(const std::function<void(Component&)>& visit) {
    VisitActive([&visit](Component& c) {
        visit(c);
        return true;
    });
}

// Only collects, because an Awake may change the tree being walked. Inactive subtrees are left out
// and are collected when they are activated.
void World::WakeTree(SceneObject& object, std::vector<Component*>& woken) {
    if (!object.ActiveInHierarchy()) return;
    for (const auto& c : object.Components())
        if (c->IsAlive() && !c->awoken_) woken.push_back(c.get());
    for (size_t i = 0; i < object.ChildCount(); ++i) WakeTree(*object.Child(i), woken);
}

void World::AwakeAndQueue(std::vector<Component*>& woken) {
    for (Component* c : woken) {
        c->order_ = c->ExecutionOrder();
        c->sequence_ = nextSequence_++;
    }
    // The sequence follows the list, so this is the list sorted stably by execution order.
    SortByOrderKeepingPlace(woken);
    for (Component* c : woken) {
        if (!c->IsAlive() || c->awoken_ || !c->owner_->ActiveInHierarchy()) continue;
        c->awoken_ = true;
        Guard::Run(*c, "Awake", [c] { c->Awake(); });
        live_.push_back(c);
        liveDirty_ = true;
        if (!c->startQueued_) {
            c->startQueued_ = true;
            pendingStart_.push_back(c);
            startsQueued_ = true;
        }
    }
}

// On an inactive owner the component stays asleep until OnActivated finds it.
void World::OnComponentAdded(Component& component) {
    if (!component.owner_ || !component.owner_->ActiveInHierarchy()) return;
    std::vector<Component*> woken{&component};
    AwakeAndQueue(woken);
}

void World::OnActivated(SceneObject& object) {
    // A panel that opens wakes its whole subtree.
    const NestedLists::Taken taken(wakeLists_);
    std::vector<Component*>& woken = *taken;
    WakeTree(object, woken);
    AwakeAndQueue(woken);
}

void World::RunPendingStarts() {
    const uint64_t activity = Component::ActivityVersion();
    if (!startsQueued_ && startsCheckedAt_ == activity) return;
    // Components queued while inactive or disabled wait here; the two lists keep their buffers
    // so that waiting costs no allocation.
    startsQueued_ = false;
    startWaiting_.clear();
    while (!pendingStart_.empty()) {
        startBatch_.clear();
        startBatch_.swap(pendingStart_);
        // A scene load queues its components already in order.
        SortInRunOrder(startBatch_.data(), startBatch_.data() + startBatch_.size());
        for (size_t i = 0; i < startBatch_.size(); ++i) {
            Component* c = startBatch_[i];
            if (!c->IsAlive() || c->started_) continue;
            if (!c->IsActiveAndEnabled()) {
                startWaiting_.push_back(c);
                continue;
            }
            c->started_ = true;
            Guard::Run(*c, "Start", [c] { c->Start(); });
        }
    }
    pendingStart_.swap(startWaiting_);
    // Activity that a Start changed meanwhile has the waiting ones retried next frame.
    startsCheckedAt_ = activity;
}

// The dead need no sweep here: the end-of-frame cleanup takes them out of all three lists
// before their memory goes, and until then the calls pass them by as not active.
void World::RebuildCallLists() {
    // The list was sorted at the last rebuild and the components awoken since stand behind it,
    // each with a newer sequence: only those are sorted, then merged in from the first place one
    // of them belongs, and only the phase lists' ends from there on are laid again.
    auto woken = live_.end();
    while (woken != live_.begin() && (*(woken - 1))->sequence_ >= rebuiltAt_) --woken;
    rebuiltAt_ = nextSequence_;
    liveDirty_ = false;
    if (woken == live_.end()) return;
    // Those awoken together joined in order; only several wakes in one frame need a sort.
    SortInRunOrder(&*woken, live_.data() + live_.size());
    const auto from = std::upper_bound(live_.begin(), woken, *woken, RunsBeforeOrder());
    const Component* first = *woken;
    merged_.assign(from, live_.end());
    const auto mid = merged_.begin() + (woken - from);
    std::merge(merged_.begin(), mid, mid, merged_.end(), from, RunsBeforeOrder());
    for (auto* list : {&updating_, &fixedUpdating_})
        list->erase(std::lower_bound(list->begin(), list->end(), first, RunsBeforeOrder()),
                    list->end());
    for (auto c = from; c != live_.end(); ++c) {
        if ((*c)->phases_ & Component::UpdatePhase) updating_.push_back(*c);
        if ((*c)->phases_ & Component::FixedUpdatePhase) fixedUpdating_.push_back(*c);
    }
}

// SceneObject's private lists are reached through this small friend bridge.
struct SceneObjectAccess {
    static SceneObject::ObjectList& Children(SceneObject& o) { return o.children_; }
    static SceneObject::ComponentList& Components(SceneObject& o) { return o.components_; }
    static bool TakeDeathBelow(SceneObject& o) { return std::exchange(o.deathBelow_, false); }
};

namespace {
void CollectDead(SceneObject::ObjectList& list, SceneObject::ObjectList& grave,
                 std::vector<std::unique_ptr<Component>>& componentGrave);
}

void World::FlushDestroyed() {
    // What was attached to a destroyed tree after its Destroy (a reparented object, a component
    // added from an OnDestroy) goes with it now, before any memory is freed. Where nothing was
    // attached since the first tree began to die, a dead tree holds nothing alive.
    if (destroyedSinceFlush_ && SceneObject::StructureVersion() != structureAtFirstDestroy_)
        for (size_t i = 0; i < roots_.size(); ++i)
            if (roots_[i]->deathBelow_) DestroyRemnants(*roots_[i], false);
    destroyedSinceFlush_ = false;
    destroyPending_ = false;
    // Pointers to dead components leave the call lists before their memory goes.
    const auto dead = [](Component* c) { return !c->IsAlive(); };
    for (auto* list : {&live_, &updating_, &fixedUpdating_})
        list->erase(std::remove_if(list->begin(), list->end(), dead), list->end());
    pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(),
                                       [](Component* c) { return !c->IsAlive(); }),
                        pendingStart_.end());
    // Dead roots, children and components alike wait in the graveyards until the walk is done;
    // destructors run here, after every handle was emptied at Destroy.
    CollectDead(roots_, graveyard_, componentGraveyard_);
    graveyard_.clear();
    componentGraveyard_.clear();
}

namespace {
void CollectDeadComponents(SceneObject& object, SceneObject::ObjectList& grave,
                           std::vector<std::unique_ptr<Component>>& componentGrave);

void CollectDead(SceneObject::ObjectList& list, SceneObject::ObjectList& grave,
                 std::vector<std::unique_ptr<Component>>& componentGrave) {
    size_t kept = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i]->IsAlive()) {
            grave.push_back(std::move(list[i]));
            continue;
        }
        if (SceneObjectAccess::TakeDeathBelow(*list[i])) CollectDeadComponents(*list[i], grave, componentGrave);
        if (kept != i) list[kept] = std::move(list[i]);  // most lists lose nothing: no moves then
        ++kept;
    }
    if (kept != list.size()) list.resize(kept);
}

void CollectDeadComponents(SceneObject& object, SceneObject::ObjectList& grave,
                           std::vector<std::unique_ptr<Component>>& componentGrave) {
    auto& comps = SceneObjectAccess::Components(object);
    size_t kept = 0;
    for (size_t i = 0; i < comps.size(); ++i) {
        if (!comps[i]->IsAlive()) componentGrave.push_back(std::move(comps[i]));
        else if (kept++ != i)
            comps[kept - 1] = std::move(comps[i]);
    }
    if (kept != comps.size()) comps.resize(kept);
    CollectDead(SceneObjectAccess::Children(object), grave, componentGrave);
}
}  // namespace

}  // namespace Engine
