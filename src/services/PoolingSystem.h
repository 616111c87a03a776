#pragma once
// Ready-made, inactive copies of templates, keyed by the template's name, so that the game can
// take a copy and give it back instead of creating and destroying scene objects.
//
//     Tamrin::PoolingSystem::InitPool(*coinTemplate, 8, false);
//     Engine::SceneObject* coin = Tamrin::PoolingSystem::GetObject(*coinTemplate);
//     Tamrin::PoolingSystem::Pool(*coin, 1.5f);  // back by itself after 1.5 s of real time
//
// Lookups use the name of the object passed in; a copy carries its template's name, so a copy
// works wherever its template does. A missing entry throws PoolMissingEntryError.
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/ConfigAsset.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"

namespace Tamrin {

// A description of one pool.
class IPoolData {
public:
    virtual ~IPoolData() = default;
    virtual int Capacity() const = 0;  // copies made at creation; <= 0: the base capacity
    virtual float PoolTime() const = 0;  // seconds until a taken copy returns; <= 0: never
    virtual bool DontDestroy() const = 0;  // the pool's objects survive scene loads
    virtual Engine::SceneObject* TemplateObject() const = 0;
    // Components of the template whose counterparts are looked up once per copy and cached.
    virtual const std::vector<Engine::Ref<Engine::Component>>& Components() const = 0;
};

// Configuration asset "Pool" (folder "Pooling" by default).
class Pool final : public Engine::ConfigAsset, public IPoolData {
public:
    void VisitFields(Engine::FieldVisitor& v) override;
    int Capacity() const override { return capacity; }
    float PoolTime() const override { return poolTime; }
    bool DontDestroy() const override { return dontDestroy; }
    Engine::SceneObject* TemplateObject() const override { return templateObject.Get(); }
    const std::vector<Engine::Ref<Engine::Component>>& Components() const override {
        return cachedComponents;
    }
    void GetComponents();  // authoring: caches every component on the template's root

    int capacity = 0;
    float poolTime = 0.0f;
    bool dontDestroy = false;
    Engine::Ref<Engine::SceneObject> templateObject;
    std::vector<Engine::Ref<Engine::Component>> cachedComponents;
};

// A description made in code.
class PoolingData final : public IPoolData {
public:
    PoolingData(Engine::SceneObject& templateObject, int capacity, bool dontDestroy, float poolTime);
    int Capacity() const override { return capacity; }
    float PoolTime() const override { return poolTime; }
    bool DontDestroy() const override { return dontDestroy; }
    Engine::SceneObject* TemplateObject() const override { return templateObject.Get(); }
    const std::vector<Engine::Ref<Engine::Component>>& Components() const override {
        return components;
    }

    int capacity;
    float poolTime;
    bool dontDestroy;
    Engine::Ref<Engine::SceneObject> templateObject;
    std::vector<Engine::Ref<Engine::Component>> components;
};

// One pooled copy and its cached components, keyed by their exact class.
struct ObjectData {
    Engine::Ref<Engine::SceneObject> sceneObject;
    std::vector<std::pair<std::type_index, Engine::Ref<Engine::Component>>> components;

    Engine::Component* Find(std::type_index kind) const;  // nullptr if not cached
};

struct PoolMissingEntryError : std::out_of_range {
    using std::out_of_range::out_of_range;
};

class PoolingSystem {
public:
    static void Init(const std::vector<std::shared_ptr<IPoolData>>& datas, int capacity = 0);
    static void InitPool(std::shared_ptr<IPoolData> data);
    static void InitPool(Engine::SceneObject& templateObject, int cout, bool dontDestyroy,
                         float poolBackTime = 0.0f);

    static Engine::SceneObject* GetObject(const Engine::SceneObject& templateObject);
    static ObjectData& GetData(const Engine::SceneObject& templateObject);
    // Takes ONE copy and hands out its cached components of the requested exact classes.
    template <class C1>
    static void GetComponent(const Engine::SceneObject& templateObject, C1*& c1) {
        ObjectData& data = GetData(templateObject);
        c1 = Cached<C1>(data, templateObject);
    }
    template <class C1, class C2>
    static void GetComponent(const Engine::SceneObject& templateObject, C1*& c1, C2*& c2) {
        ObjectData& data = GetData(templateObject);
        c1 = Cached<C1>(data, templateObject);
        c2 = Cached<C2>(data, templateObject);
    }
    template <class C1, class C2, class C3>
    static void GetComponent(const Engine::SceneObject& templateObject, C1*& c1, C2*& c2, C3*& c3) {
        ObjectData& data = GetData(templateObject);
        c1 = Cached<C1>(data, templateObject);
        c2 = Cached<C2>(data, templateObject);
        c3 = Cached<C3>(data, templateObject);
    }

    static void Pool(Engine::SceneObject& object);  // returns a copy that is out
    static void Pool(Engine::SceneObject& object, float time);  // after `time` s of real time
    static void PoolEverything(const Engine::SceneObject& templateObject);
    // Before a scene reload: pools that survive loads get every copy back, the others are
    // forgotten (the reload destroys their objects).
    static void Clear();

    // Forgets every pool, surviving ones included, and restores the base capacity of 16: for
    // tearing a world down (tests make one world each).
    static void Reset();

    static int BaseCapacity();
    // Read-only views for tools and tests.
    static bool IsRegistered(const std::string& templateName);
    static int IdleCount(const std::string& templateName);  // 0 if not registered
    static int BusyCount(const std::string& templateName);
    static Engine::SceneObject* Group(const std::string& templateName);  // nullptr if none

private:
    static Engine::Component* CachedOrThrow(const ObjectData& data, std::type_index kind,
                                            const Engine::SceneObject& templateObject);
    template <class C>
    static C* Cached(const ObjectData& data, const Engine::SceneObject& templateObject) {
        return static_cast<C*>(CachedOrThrow(data, typeid(C), templateObject));
    }
};

}  // namespace Tamrin
