#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Handle.h"
#include "engine/detail/BlockPool.h"
#include "engine/Transform.h"

namespace Engine {

class Component;
class World;
namespace detail {
template <class T>
void StampPhases(Component& component);
}

// A node of the scene: name, own active flag, parent, children in sibling order, transform,
// components. Owned by its parent (or the world for roots); everyone else holds a Ref.
class SceneObject final : public Handled {
public:
    explicit SceneObject(std::string&& name);
    explicit SceneObject(const std::string& name);  // copies of trees: the name copied once
    ~SceneObject() override;
    ENGINE_POOLED_ALLOCATION  // a scene load frees and makes hundreds at once
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    int InstanceId() const { return instanceId_; }
    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool IsDestroyed() const { return !IsAlive(); }
    // Counts what was attached or added in a world (children, parents, components): a sweep
    // after a destroy looks for what came under the dead only when this moved since.
    static uint64_t StructureVersion() { return structureVersion_; }

    SceneObject* Parent() const { return parent_; }
    // Reparents; keepWorld keeps the world pose (else the local pose is kept). nullptr: root.
    void SetParent(SceneObject* parent, bool keepWorld = true);
    size_t ChildCount() const { return children_.size(); }
    SceneObject* Child(size_t index) const { return children_[index].get(); }
    SceneObject* FindChild(std::string_view name) const;  // direct child by name
    SceneObject* FindPath(std::string_view path);  // "A/B/C" below this object
    // Place among the parent's children (or the scene's roots): later siblings draw on top and
    // take the tap first. Indices are clamped to the list; the others keep their order.
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    std::string Path() const;  // "Root/Child/..." for messages

    template <class T>
    T* GetComponent() const;  // first component that is a T
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren() const;  // this object first, then depth first
    // This object included, depth first in sibling order; only objects active in the hierarchy
    // unless includeInactive. The second form refills `out` (no allocation once it has grown).
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        detail::StampPhases<T>(*component);
        return static_cast<T*>(AddComponent(std::move(component)));
    }
    Component* AddComponent(std::unique_ptr<Component> component);
    using ComponentList = std::vector<std::unique_ptr<Component>, detail::PoolAllocator<std::unique_ptr<Component>>>;
    using ObjectList = std::vector<std::unique_ptr<SceneObject>, detail::PoolAllocator<std::unique_ptr<SceneObject>>>;
    const ComponentList& Components() const { return components_; }
    // For tree builders (files, copies): appends a child that has no parent and no world yet.
    void AttachChild(std::unique_ptr<SceneObject> child);
    void Reserve(size_t components, size_t children) {  // a builder that knows the counts
        components_.reserve(components);
        children_.reserve(children);
    }

    World* GetWorld() const { return world_; }
    bool IsDormant() const { return world_ == nullptr; }  // template trees: never called back
    bool SurvivesLoad() const;  // marked (on its root) to outlive scene loads

private:
    static inline uint64_t structureVersion_ = 0;
    friend class World;
    friend struct SceneObjectAccess;
    void SetWorldRecursive(World* world);
    ObjectList* SiblingList() const;
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const;
    void RefreshActiveInHierarchy(bool parentActive);
    // Marks this object and its ancestors: something at or below it died since the end of the
    // last frame, so the end-of-frame sweep goes down this way and no other.
    void MarkDeathBelow() {
        for (SceneObject* o = this; o && !o->deathBelow_; o = o->parent_) o->deathBelow_ = true;
    }

    std::string name_;
    int instanceId_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // false until attached to a live world
    bool surviveLoad_ = false;
    bool deathBelow_ = false;  // marked: so are all its ancestors
    World* world_ = nullptr;
    SceneObject* parent_ = nullptr;
    ObjectList children_;
    ComponentList components_;
    Transform transform_;
};

}  // namespace Engine

#include "engine/Component.h"

namespace Engine {
template <class T>
T* SceneObject::GetComponent() const {
    for (const auto& c : components_)
        if (c->IsAlive())
            if (auto* t = ComponentCast<T>(c.get())) return t;
    return nullptr;
}
template <class T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (c->IsAlive())
            if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
    return out;
}
template <class T>
T* SceneObject::GetComponentInChildren() const {
    if (auto* t = GetComponent<T>()) return t;
    for (const auto& child : children_)
        if (auto* t = child->GetComponentInChildren<T>()) return t;
    return nullptr;
}
template <class T>
void SceneObject::CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!IsAlive() || (!includeInactive && !activeInHierarchy_)) return;
    for (const auto& c : components_)
        if (c->IsAlive())
            if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
    for (const auto& child : children_) child->CollectInChildren(out, includeInactive);
}
template <class T>
void SceneObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    out.clear();
    CollectInChildren(out, includeInactive);
}
template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
}
}  // namespace Engine
