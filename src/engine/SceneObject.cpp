/*
 * Keeps the scene tree consistent while objects are switched, moved, built up and looked up. Nodes
 * own their children through unique_ptr, so a move takes the pointer out of one list and puts it
 * into another; the cached world_ and activeInHierarchy_ are then pushed down the subtree. When an
 * object turns active, the world's OnActivated comes last, once flags and lists agree. The shared
 * structureVersion_ and Component::ActivityChanged tell sweeps and caches that the tree differs.
 */
#include "engine/SceneObject.h"

#include <algorithm>
#include <cassert>

#include "engine/World.h"

namespace Engine {
namespace {
int NextInstanceId() {
    static int next = 0;
    return ++next;
}
}  // namespace

SceneObject::SceneObject(std::string&& name)
    : name_(std::move(name)), instanceId_(NextInstanceId()), transform_(*this) {}

SceneObject::SceneObject(const std::string& name) : name_(name), instanceId_(NextInstanceId()), transform_(*this) {}

SceneObject::~SceneObject() {
    // Children and components go first so that their handles die before their parent's.
    children_.clear();
    // Left to implicit destruction, members would go in reverse order of declaration: transform_
    // first, then components_, and children_ after both.
    components_.clear();
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // A root has no parent flag to follow, so being in a world stands in for it; a detached object
    // stays inactive whatever its own flag says.
    const bool parentActive = parent_ ? parent_->activeInHierarchy_ : (world_ != nullptr);
    const bool was = activeInHierarchy_;
    RefreshActiveInHierarchy(parentActive);
    // Under an inactive parent only the own flag changes, and nothing is reported until a refresh
    // from above turns the object on.
    if (!was && activeInHierarchy_ && world_) world_->OnActivated(*this);
}

void SceneObject::RefreshActiveInHierarchy(bool parentActive) {
    const bool active = parentActive && activeSelf_ && IsAlive() && world_ != nullptr;
    // An object inactive in the hierarchy has its whole subtree inactive: nothing below changes.
    // (Trees being built or destroyed bottom up meet this at every level.)
    if (!active && !activeInHierarchy_) return;
    if (active != activeInHierarchy_) Component::ActivityChanged();
    activeInHierarchy_ = active;
    for (auto& child : children_) child->RefreshActiveInHierarchy(activeInHierarchy_);
}

void SceneObject::SetWorldRecursive(World* world) {
    world_ = world;
    for (auto& child : children_) child->SetWorldRecursive(world);
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorld) {
    assert(parent != this && "an object cannot be its own parent");
    if (parent == parent_) return;
    for (SceneObject* p = parent; p; p = p->parent_)
        assert(p != this && "reparenting under a descendant would make a cycle");
    // Read while parent_ still names the old parent; afterwards the world pose would be worked out
    // through the new chain.
    const glm::vec3 worldPos = transform_.Position();
    const glm::quat worldRot = transform_.Rotation();
    const glm::vec3 worldScale = transform_.LossyScale();

    // Take ownership away from the current owner.
    std::unique_ptr<SceneObject> self;
    auto takeFrom = [&](ObjectList& list) {
        auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == this; });
        if (it != list.end()) {
            self = std::move(*it);
            // The slot is null after the move, so erasing it closes the gap without destroying
            // this object.
            list.erase(it);
        }
    };
    if (parent_) takeFrom(parent_->children_);
    else if (world_) takeFrom(world_->roots_);
    assert(self && "object has no owner");

    parent_ = parent;
    ++structureVersion_;
    if (deathBelow_ && parent) parent->MarkDeathBelow();  // the sweep must still find what died here
    // Without a new parent the object becomes a root of the world it is already in.
    World* world = parent ? parent->world_ : world_;
    if (parent) parent->children_.push_back(std::move(self));
    else if (world) world->roots_.push_back(std::move(self));
    if (world != world_) SetWorldRecursive(world);

    if (keepWorld) {
        transform_.SetPosition(worldPos);
        transform_.SetRotation(worldRot);
        // Divides out the new parent's scale per axis: world scale 6 below a parent at 2 gives
        // local 3. An axis the parent flattens to 0 can't be divided, so it takes the world value
        // as it is.
        glm::vec3 parentScale = parent ? parent->transform_.LossyScale() : glm::vec3(1.0f);
        glm::vec3 localScale;
        for (int i = 0; i < 3; ++i)
            localScale[i] = parentScale[i] != 0.0f ? worldScale[i] / parentScale[i] : worldScale[i];
        transform_.SetLocalScale(localScale);
    }
    transform_.PoseChanged();  // a new parent moves it in the world even when the local pose stays
    Component::ActivityChanged();  // what sits below an object has changed: caches of the tree look again
    const bool was = activeInHierarchy_;
    RefreshActiveInHierarchy(parent ? parent->activeInHierarchy_ : world_ != nullptr);
    if (!was && activeInHierarchy_ && world_) world_->OnActivated(*this);
}

SceneObject* SceneObject::FindChild(std::string_view name) const {
    // A destroyed child can still sit in the list, so a living one of the same name further on is
    // found instead.
    for (auto& c : children_)
        if (c->IsAlive() && c->name_ == name) return c.get();
    return nullptr;
}

SceneObject* SceneObject::FindPath(std::string_view path) {
    SceneObject* at = this;
    while (!path.empty() && at) {
        // "A/B" looks up "A" and goes on with "B"; without a slash the whole rest is the last
        // name. An empty path returns this object, and a missing step ends the loop with nullptr.
        const size_t slash = path.find('/');
        at = at->FindChild(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return at;
}

SceneObject::ObjectList* SceneObject::SiblingList() const {
    if (parent_) return &parent_->children_;
    return world_ ? &world_->roots_ : nullptr;
}

int SceneObject::SiblingIndex() const {
    const auto* list = SiblingList();
    if (!list) return 0;
    for (size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].get() == this) return static_cast<int>(i);
    return 0;
}

void SceneObject::SetSiblingIndex(int index) {
    auto* list = SiblingList();
    if (!list || list->empty()) return;
    const auto self =
        std::find_if(list->begin(), list->end(), [this](auto& p) { return p.get() == this; });
    if (self == list->end()) return;
    // The list isn't empty here, so the upper bound is at least 0. In A B C D, moving A to index 2
    // gives B C A D; index -5 counts as 0 and 99 as 3.
    const auto to =
        list->begin() + std::clamp<std::ptrdiff_t>(index, 0, std::ptrdiff_t(list->size()) - 1);
    // A rotation moves the object and shifts the ones in between by one place, without allocating.
    if (to < self)
        std::rotate(to, self, self + 1);
    else if (self < to)
        std::rotate(self, self + 1, to + 1);
}

void SceneObject::SetAsLastSibling() {
    if (const auto* list = SiblingList()) SetSiblingIndex(static_cast<int>(list->size()) - 1);
}

std::string SceneObject::Path() const {
    return parent_ ? parent_->Path() + "/" + name_ : name_;
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> component) {
    assert(component && "AddComponent needs a component");
    component->owner_ = this;
    Component* raw = component.get();
    components_.push_back(std::move(component));
    if (world_) {
        ++structureVersion_;
        Component::ActivityChanged();
        world_->OnComponentAdded(*raw);
    }
    return raw;
}

void SceneObject::AttachChild(std::unique_ptr<SceneObject> child) {
    assert(child && !child->parent_ && !child->world_ && "AttachChild takes a detached tree");
    child->parent_ = this;
    child->transform_.PoseChanged();
    if (world_) {
        ++structureVersion_;
        // Has to come before the refresh, which keeps any object without a world inactive.
        child->SetWorldRecursive(world_);
    }
    child->RefreshActiveInHierarchy(activeInHierarchy_);
    SceneObject* raw = child.get();
    children_.push_back(std::move(child));
    // Waits until the child is in children_, so whatever reacts to the activation finds it below
    // its parent.
    if (raw->activeInHierarchy_ && world_) world_->OnActivated(*raw);
}

bool SceneObject::SurvivesLoad() const {
    const SceneObject* root = this;
    while (root->parent_) root = root->parent_;
    return root->surviveLoad_;
}

}  // namespace Engine
