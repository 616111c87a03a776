#include "engine/Physics.h"

#include <algorithm>
#include <cmath>

#include <btBulletCollisionCommon.h>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/Guard.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/World.h"

namespace Engine {

void Collider::VisitFields(FieldVisitor& v) {
    v("isTrigger", isTrigger);
    v("center", center);
}

void Collider::Awake() {
    Owner().GetWorld()->GetPhysics().Add(*this);
}

void Collider::Refresh() {
    if (physicsId < 0) return;
    Owner().GetWorld()->GetPhysics().Refresh(*this);
}

void Collider::OnDestroy() {
    if (physicsId < 0) return;
    Owner().GetWorld()->GetPhysics().Remove(*this);
}

void BoxCollider::VisitFields(FieldVisitor& v) {
    v.Inherit<Collider>(*this);
    v("size", size);
}

void SphereCollider::VisitFields(FieldVisitor& v) {
    v.Inherit<Collider>(*this);
    v("radius", radius);
}

void BoxCollider2D::VisitFields(FieldVisitor& v) {
    v.Inherit<Collider>(*this);
    v("size2D", size2D);
}

void CircleCollider2D::VisitFields(FieldVisitor& v) {
    v.Inherit<Collider>(*this);
    v("radius", radius);
}

namespace {

constexpr float MinExtent = 1e-4f;  // Bullet divides by extents; a collider scaled to 0 stays a point
constexpr float FlatHalfDepth = 1.0f;  // 2D boxes are slabs around z = 0
// Bullet casts between two points. An unlimited ray ends just past the farthest collider, which
// keeps the hit fraction precise; this cap only guards against absurd coordinates.
constexpr float LongestRay = 1e7f;
constexpr float RayEndMargin = 1.0f;

enum class EShape : uint8_t { Box, Sphere, Box2D, Circle2D };

btVector3 ToBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

// Bullet's pools are its steady-state memory: each overlapping pair takes one algorithm and one
// manifold from them, and a full pool falls back to the heap. A world is made for the colliders
// it serves, with room for a few pairs each, and made anew with more room when they outgrow it.
constexpr int PairsPerCollider = 4;
constexpr int SmallestPool = 32;

int PoolFor(int colliders) {
    int pool = SmallestPool;
    while (pool < colliders * PairsPerCollider) pool *= 2;
    return pool;
}

btDefaultCollisionConstructionInfo PoolInfo(int pool) {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = pool;
    info.m_defaultMaxCollisionAlgorithmPoolSize = pool;
    return info;
}

// One collision world with its own broadphase; 3D and 2D colliders live in separate ones.
struct Space {
    explicit Space(int pool) : pool(pool), configuration(PoolInfo(pool)) {
        // Colliders that did not move keep their boxes; Step wakes the ones that did.
        world.setForceUpdateAllAabbs(false);
    }
    int pool;
    int members = 0;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};
};

struct Body {
    Collider* collider = nullptr;
    Ref<Collider> alive;
    Ref<SceneObject> ownerRef;
    SceneObject* owner = nullptr;
    EShape kind = EShape::Box;
    bool used = false;
    bool inWorld = false;
    // Its Bullet pose or shape changed since the last step: Bullet keeps it active (its box is
    // refreshed, its pairs recomputed) until that step, and asleep otherwise.
    bool awake = false;
    glm::vec3 dims{-1.0f};  // the shape's current half extents or radius
    std::unique_ptr<btConvexInternalShape> shape;
    btCollisionObject object;
    bool Is2D() const { return kind == EShape::Box2D || kind == EShape::Circle2D; }
};

struct Pair {
    int a = -1, b = -1;  // body ids, a < b
    bool trigger = false;
    bool twoD = false;
    bool announced = false;  // its begin has been reported
    Ref<SceneObject> aRef, bRef;
    SceneObject* aObject = nullptr;  // still in memory whenever the pair is reported
    SceneObject* bObject = nullptr;
    bool operator<(const Pair& o) const { return a != o.a ? a < o.a : b < o.b; }
    bool SameBodies(const Pair& o) const { return a == o.a && b == o.b; }
};

struct Contact {
    Pair pair;
    bool begin = false;
};

enum class ECallback : uint8_t {
    CollisionEnter, CollisionExit, TriggerEnter, TriggerExit,
    CollisionEnter2D, CollisionExit2D, TriggerEnter2D, TriggerExit2D,
};

constexpr const char* CallbackNames[] = {
    "OnCollisionEnter", "OnCollisionExit", "OnTriggerEnter", "OnTriggerExit",
    "OnCollisionEnter2D", "OnCollisionExit2D", "OnTriggerEnter2D", "OnTriggerExit2D",
};

ECallback CallbackFor(const Pair& p, bool begin) {
    const int base = (p.twoD ? 4 : 0) + (p.trigger ? 2 : 0);
    return ECallback(base + (begin ? 0 : 1));
}

struct Call {
    Component* component;
    SceneObject* other;
    ECallback callback;
};

void Invoke(const Call& call) {
    Component& c = *call.component;
    SceneObject& o = *call.other;
    switch (call.callback) {
        case ECallback::CollisionEnter: c.OnCollisionEnter(o); break;
        case ECallback::CollisionExit: c.OnCollisionExit(o); break;
        case ECallback::TriggerEnter: c.OnTriggerEnter(o); break;
        case ECallback::TriggerExit: c.OnTriggerExit(o); break;
        case ECallback::CollisionEnter2D: c.OnCollisionEnter2D(o); break;
        case ECallback::CollisionExit2D: c.OnCollisionExit2D(o); break;
        case ECallback::TriggerEnter2D: c.OnTriggerEnter2D(o); break;
        case ECallback::TriggerExit2D: c.OnTriggerExit2D(o); break;
    }
}

void Notify(SceneObject& object, SceneObject& other, ECallback callback) {
    // By index: a handler may add components to its own object.
    for (size_t i = 0; i < object.Components().size(); ++i) {
        Component* c = object.Components()[i].get();
        if (!c->IsAlive() || !c->IsActiveAndEnabled()) continue;
        const Call call{c, &other, callback};
        Guard::Run(*c, CallbackNames[int(callback)], [&call] { Invoke(call); });
    }
}

// Both sides hear a begin; an end is heard by whichever side is still alive.
void Report(const Pair& p, bool begin) {
    const ECallback callback = CallbackFor(p, begin);
    if (begin && !(p.aRef && p.bRef)) return;
    if (SceneObject* a = p.aRef.Get()) Notify(*a, *p.bObject, callback);
    if (begin && !p.aRef) return;
    if (SceneObject* b = p.bRef.Get()) Notify(*b, *p.aObject, callback);
}

void SetBoxHalfExtents(btBoxShape& box, btVector3 half) {
    half.setMax(btVector3(MinExtent, MinExtent, MinExtent));
    const btScalar smallest = std::min({half.x(), half.y(), half.z()});
    // Bullet keeps the margin inside the box; a thin box gets a thin margin (its "safe margin").
    const btScalar margin = std::min(btScalar(CONVEX_DISTANCE_MARGIN), smallest * btScalar(0.1));
    box.setMargin(margin);
    box.setImplicitShapeDimensions(half - btVector3(margin, margin, margin));
}

// Where the ray from `from` to `to` first meets the collider's shape, as a share of its length,
// and the shape's outward normal there; false if it misses, meets it only past `to`, or starts
// inside it (a collider around the camera does not catch every tap).
bool RayMeetsShape(const btCollisionObject& object, const btVector3& from, const btVector3& to, btScalar& fraction,
                   btVector3& normal) {
    const btTransform& pose = object.getWorldTransform();
    const btCollisionShape& shape = *object.getCollisionShape();
    if (shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        // In doubles: a ball far along a long ray would lose its radius in a float's square.
        const double radius = static_cast<const btSphereShape&>(shape).getRadius();
        const btVector3 centre = pose.getOrigin();
        double m[3], d[3];
        for (int i = 0; i < 3; ++i) {
            m[i] = double(from[i]) - double(centre[i]);
            d[i] = double(to[i]) - double(from[i]);
        }
        const double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        const double md = m[0] * d[0] + m[1] * d[1] + m[2] * d[2];
        if (!(dd > 0.0)) return false;
        // The nearest approach, then back along the ray to the surface (behind the start from inside).
        const double closest = -md / dd;
        double off2 = 0.0;
        for (int i = 0; i < 3; ++i) off2 += (m[i] + closest * d[i]) * (m[i] + closest * d[i]);
        if (off2 > radius * radius) return false;
        const double t = closest - std::sqrt((radius * radius - off2) / dd);
        if (t < 0.0 || t > 1.0) return false;
        fraction = btScalar(t);
        normal = btVector3(btScalar(m[0] + t * d[0]), btScalar(m[1] + t * d[1]), btScalar(m[2] + t * d[2])).normalized();
        return true;
    }
    // A box: the ray in the box's own frame, clipped by each pair of faces in turn.
    const btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
    const btVector3 origin = pose.invXform(from);
    const btVector3 direction = (to - from) * pose.getBasis();
    btScalar enter = -BT_LARGE_FLOAT, leave = BT_LARGE_FLOAT;
    int face = -1;
    for (int axis = 0; axis < 3; ++axis) {
        if (direction[axis] == btScalar(0)) {
            if (std::abs(origin[axis]) > half[axis]) return false;
            continue;
        }
        btScalar near = (-half[axis] - origin[axis]) / direction[axis];
        btScalar far = (half[axis] - origin[axis]) / direction[axis];
        if (near > far) std::swap(near, far);
        if (near > enter) {
            enter = near;
            face = axis;
        }
        leave = std::min(leave, far);
    }
    if (face < 0 || enter > leave || enter < btScalar(0) || enter > btScalar(1)) return false;
    btVector3 local(0, 0, 0);
    local[face] = direction[face] > btScalar(0) ? btScalar(-1) : btScalar(1);
    fraction = enter;
    normal = pose.getBasis() * local;
    return true;
}

}  // namespace

struct Physics::Impl {
    std::unique_ptr<Space> spaces[2];  // 3D, 2D: each made when its first collider joins
    std::vector<std::unique_ptr<Body>> bodies;
    std::vector<int> freeBodies;
    std::vector<int> awake;  // bodies with `awake` set
    std::vector<Pair> previous, current;  // sorted; swapped each step
    std::vector<Contact> contacts;
    std::vector<Pair> endedOnRemove;
    uint64_t posesSeen = 0;  // a mark of Transform::ObservePoses
    uint64_t activitySeen = ~uint64_t(0);
    bool added = false;  // a collider was added since the last sync
    bool contactsChanged = false;  // a body moved, joined or left since the last step

    std::unique_ptr<Space>& SpaceOf(const Body& b) { return spaces[b.Is2D() ? 1 : 0]; }

    void Wake(int id) {
        Body& b = *bodies[id];
        contactsChanged = true;
        if (b.awake) return;
        b.awake = true;
        b.object.forceActivationState(ACTIVE_TAG);
        awake.push_back(id);
    }

    void Leave(Body& b) {
        if (!b.inWorld) return;
        Space& s = *SpaceOf(b);
        s.world.removeCollisionObject(&b.object);
        --s.members;
        b.inWorld = false;
        contactsChanged = true;
    }

    void Join(Body& b) {
        std::unique_ptr<Space>& s = SpaceOf(b);
        if (!s || (s->members + 1) * PairsPerCollider > s->pool) Remake(s, b.Is2D());
        s->world.addCollisionObject(&b.object);
        ++s->members;
        b.inWorld = true;
        Wake(b.object.getUserIndex());
    }

    // A new world sized for every collider of its kind that may join; the members of the old one
    // move over and have their pairs found afresh.
    void Remake(std::unique_ptr<Space>& space, bool twoD) {
        int colliders = 1;
        for (const auto& b : bodies)
            if (b->used && b->Is2D() == twoD) ++colliders;
        if (space) colliders = std::max(colliders, 2 * space->members);
        auto made = std::make_unique<Space>(PoolFor(colliders));
        for (const auto& b : bodies) {
            if (!b->inWorld || b->Is2D() != twoD) continue;
            space->world.removeCollisionObject(&b->object);
            made->world.addCollisionObject(&b->object);
            ++made->members;
            Wake(b->object.getUserIndex());
        }
        space = std::move(made);
    }

    // Writes the collider's current pose and shape into its body.
    void Place(Body& b) {
        const Collider& c = *b.collider;
        const Transform& t = c.GetTransform();
        const glm::vec3 scale = glm::abs(t.LossyScale());
        const glm::vec3 origin = glm::vec3(t.WorldMatrix() * glm::vec4(c.center, 1.0f));
        btTransform pose;
        glm::vec3 dims(0.0f);
        if (b.Is2D()) {
            const glm::vec3 xAxis = t.Rotation() * glm::vec3(1.0f, 0.0f, 0.0f);
            pose.setOrigin(btVector3(origin.x, origin.y, 0.0f));
            pose.setRotation(btQuaternion(btVector3(0, 0, 1), std::atan2(xAxis.y, xAxis.x)));
            if (b.kind == EShape::Box2D) {
                const glm::vec2 size = static_cast<const BoxCollider2D&>(c).size2D;
                dims = glm::vec3(size.x * scale.x * 0.5f, size.y * scale.y * 0.5f, FlatHalfDepth);
            } else {
                dims = glm::vec3(static_cast<const CircleCollider2D&>(c).radius * std::max(scale.x, scale.y));
            }
        } else {
            const glm::quat r = t.Rotation();
            pose.setOrigin(ToBt(origin));
            pose.setRotation(btQuaternion(r.x, r.y, r.z, r.w));
            if (b.kind == EShape::Box)
                dims = static_cast<const BoxCollider&>(c).size * scale * 0.5f;
            else
                dims = glm::vec3(static_cast<const SphereCollider&>(c).radius * std::max({scale.x, scale.y, scale.z}));
        }
        if (dims != b.dims) {
            if (b.kind == EShape::Box || b.kind == EShape::Box2D)
                SetBoxHalfExtents(static_cast<btBoxShape&>(*b.shape), ToBt(dims));
            else
                static_cast<btSphereShape&>(*b.shape).setUnscaledRadius(std::max(dims.x, MinExtent));
            b.dims = dims;
            // Cached contact points belong to the old size.
            if (b.inWorld && b.object.getBroadphaseHandle()) {
                Space& s = *SpaceOf(b);
                s.broadphase.getOverlappingPairCache()->cleanProxyFromPairs(b.object.getBroadphaseHandle(),
                                                                            &s.dispatcher);
            }
        }
        b.object.setWorldTransform(pose);
        if (b.inWorld) Wake(b.object.getUserIndex());
    }

    // Brings one body up to date: out of the world while its collider is inactive, placed anew
    // when it joins or (if `moved`) its pose changed.
    void Sync(Body& b, bool moved) {
        Collider* c = b.alive.Get();
        if (!c || !c->IsActiveAndEnabled()) {
            Leave(b);
            return;
        }
        if (!b.inWorld) {
            Place(b);
            Join(b);
        } else if (moved) {
            Place(b);
        }
    }

    // Only what changed since the last call costs anything: with no pose, activity or collider
    // added anywhere, nothing is visited; with some, only the moved bodies are placed anew.
    void SyncChanged() {
        const uint64_t activity = Component::ActivityVersion();
        const bool recheck = added || activity != activitySeen;
        if (!recheck && Transform::NewestPoseVersion() <= posesSeen) return;
        const uint64_t seen = posesSeen;
        posesSeen = Transform::ObservePoses();
        activitySeen = activity;
        added = false;
        for (auto& b : bodies) {
            if (!b->used) continue;
            const bool moved = b->owner->GetTransform().PoseVersion() > seen;
            if (recheck || (moved && b->inWorld)) Sync(*b, moved);
        }
    }

    void Collect(btCollisionDispatcher& dispatcher, bool twoD) {
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            bool touching = false;
            for (int p = 0; p < m->getNumContacts() && !touching; ++p)
                touching = m->getContactPoint(p).getDistance() <= 0.0f;
            if (!touching) continue;
            int a = m->getBody0()->getUserIndex();
            int b = m->getBody1()->getUserIndex();
            if (a > b) std::swap(a, b);
            const Body& ba = *bodies[a];
            const Body& bb = *bodies[b];
            if (ba.owner == bb.owner) continue;  // an object does not touch itself
            Pair pair;
            pair.a = a;
            pair.b = b;
            pair.twoD = twoD;
            pair.trigger = ba.collider->isTrigger || bb.collider->isTrigger;
            pair.aRef = ba.ownerRef;
            pair.bRef = bb.ownerRef;
            pair.aObject = ba.owner;
            pair.bObject = bb.owner;
            current.push_back(pair);
        }
    }
};

Physics::Physics() : impl_(std::make_unique<Impl>()) {}

Physics::~Physics() {
    for (auto& b : impl_->bodies) impl_->Leave(*b);
}

void Physics::Add(Collider& collider) {
    if (collider.physicsId >= 0) return;
    EShape kind;
    if (dynamic_cast<BoxCollider*>(&collider)) kind = EShape::Box;
    else if (dynamic_cast<SphereCollider*>(&collider)) kind = EShape::Sphere;
    else if (dynamic_cast<BoxCollider2D*>(&collider)) kind = EShape::Box2D;
    else if (dynamic_cast<CircleCollider2D*>(&collider)) kind = EShape::Circle2D;
    else {
        Log::Error("{0}: collider type '{1}' has no shape; it takes no part in physics",
                   collider.Owner().Path(), collider.TypeName());
        return;
    }
    Impl& m = *impl_;
    int id;
    if (!m.freeBodies.empty()) {
        id = m.freeBodies.back();
        m.freeBodies.pop_back();
    } else {
        id = int(m.bodies.size());
        m.bodies.push_back(std::make_unique<Body>());
    }
    Body& b = *m.bodies[id];
    if (!b.shape || b.kind != kind) {
        if (kind == EShape::Box || kind == EShape::Box2D)
            b.shape = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
        else
            b.shape = std::make_unique<btSphereShape>(0.5f);
    }
    b.kind = kind;
    b.collider = &collider;
    b.alive = Ref<Collider>(&collider);
    b.owner = &collider.Owner();
    b.ownerRef = Ref<SceneObject>(b.owner);
    b.used = true;
    b.inWorld = false;
    b.dims = glm::vec3(-1.0f);
    b.object.setCollisionShape(b.shape.get());
    b.object.setUserIndex(id);
    b.object.setCollisionFlags(0);
    collider.physicsId = id;
    m.added = true;
}

void Physics::Remove(Collider& collider) {
    Impl& m = *impl_;
    const int id = collider.physicsId;
    if (id < 0 || id >= int(m.bodies.size()) || m.bodies[id]->collider != &collider) return;
    collider.physicsId = -1;
    Body& b = *m.bodies[id];
    m.Leave(b);
    b.used = false;
    b.collider = nullptr;
    b.alive = nullptr;
    b.ownerRef = nullptr;
    b.owner = nullptr;
    m.freeBodies.push_back(id);

    // The object is still in memory now but may not be by the next step: report its ends at once.
    const size_t first = m.endedOnRemove.size();
    auto touches = [id](const Pair& p) { return p.a == id || p.b == id; };
    for (const Pair& p : m.previous)
        if (touches(p) && p.announced) m.endedOnRemove.push_back(p);
    m.previous.erase(std::remove_if(m.previous.begin(), m.previous.end(), touches), m.previous.end());
    const size_t last = m.endedOnRemove.size();
    // A handler may destroy more colliders, which appends behind `last` and trims back.
    for (size_t i = first; i < last; ++i) {
        const Pair p = m.endedOnRemove[i];
        Report(p, false);
    }
    m.endedOnRemove.resize(first);
}

void Physics::Refresh(Collider& collider) {
    Impl& m = *impl_;
    const int id = collider.physicsId;
    if (id < 0 || id >= int(m.bodies.size()) || m.bodies[id]->collider != &collider) return;
    if (m.bodies[id]->inWorld) m.Place(*m.bodies[id]);
}

void Physics::Step() {
    Impl& m = *impl_;
    m.SyncChanged();
    // Nothing moved, joined or left: every contact stays as it is, and nothing is reported.
    if (!m.contactsChanged) return;
    m.contactsChanged = false;
    // Bodies asleep since their last move keep their boxes and manifolds; Bullet recomputes
    // only the pairs with an awake side.
    for (auto& s : m.spaces)
        if (s) s->world.performDiscreteCollisionDetection();
    for (int id : m.awake) {
        m.bodies[id]->awake = false;
        m.bodies[id]->object.forceActivationState(ISLAND_SLEEPING);
    }
    m.awake.clear();
    m.current.clear();
    if (m.spaces[0]) m.Collect(m.spaces[0]->dispatcher, false);
    if (m.spaces[1]) m.Collect(m.spaces[1]->dispatcher, true);
    std::sort(m.current.begin(), m.current.end());
    m.current.erase(std::unique(m.current.begin(), m.current.end(),
                                [](const Pair& x, const Pair& y) { return x.SameBodies(y); }),
                    m.current.end());

    m.contacts.clear();
    size_t i = 0, j = 0;
    while (i < m.previous.size() || j < m.current.size()) {
        if (j == m.current.size() || (i < m.previous.size() && m.previous[i] < m.current[j])) {
            m.contacts.push_back({m.previous[i++], false});
        } else if (i == m.previous.size() || m.current[j] < m.previous[i]) {
            m.contacts.push_back({m.current[j++], true});
        } else {
            m.current[j++].announced = true;
            ++i;
        }
    }
    std::swap(m.previous, m.current);

    // Handlers may add or remove colliders; `contacts` is not touched by either. A pair is
    // announced just before its begin goes out, so a partner destroyed by an earlier handler
    // gets no end without a begin, and one destroyed by this begin's handler does get its end.
    for (size_t k = 0; k < m.contacts.size(); ++k) {
        const Contact c = m.contacts[k];
        if (c.begin) {
            const auto at = std::lower_bound(m.previous.begin(), m.previous.end(), c.pair);
            if (at == m.previous.end() || !at->SameBodies(c.pair)) continue;  // removed meanwhile
            at->announced = true;
        }
        Report(c.pair, c.begin);
    }
}

void Physics::ForgetContacts() { impl_->previous.clear(); }

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) {
    Impl& m = *impl_;
    const float length = glm::length(ray.direction);
    if (!(length > 0.0f) || !std::isfinite(length) || !(maxDistance > 0.0f)) return false;
    if (!std::isfinite(ray.origin.x) || !std::isfinite(ray.origin.y) ||
        !std::isfinite(ray.origin.z))
        return false;
    // Objects moved since the last step (tweens, Update) are hit where they are now.
    m.SyncChanged();
    if (!m.spaces[0]) return false;
    btCollisionWorld& world = m.spaces[0]->world;
    world.updateAabbs();  // the awake ones
    // No hit can lie farther than the farthest corner of the box around every collider.
    const btCollisionObjectArray& objects = world.getCollisionObjectArray();
    if (objects.size() == 0) return false;
    glm::vec3 reach(0.0f);
    for (int i = 0; i < objects.size(); ++i) {
        const btBroadphaseProxy* proxy = objects[i]->getBroadphaseHandle();
        if (!proxy) continue;
        reach = glm::max(reach, glm::max(glm::abs(ToGlm(proxy->m_aabbMin) - ray.origin),
                                         glm::abs(ToGlm(proxy->m_aabbMax) - ray.origin)));
    }
    const float sceneReach = glm::length(reach) + RayEndMargin;
    maxDistance = std::min({maxDistance, sceneReach, LongestRay});
    const glm::vec3 direction = ray.direction / length;
    const btVector3 from = ToBt(ray.origin);
    const btVector3 to = ToBt(ray.origin + direction * maxDistance);

    // Bullet's broadphase finds the colliders whose boxes the ray crosses; each is then met
    // exactly (RayMeetsShape) instead of by Bullet's general convex cast, which spends thousands
    // of instructions a collider to come near the same point.
    struct NearestSolid final : btBroadphaseRayCallback {
        NearestSolid(const btVector3& from, const btVector3& to, const Impl& impl) : from(from), to(to), impl(impl) {
            const btVector3 unit = (to - from).normalized();
            for (int i = 0; i < 3; ++i) {
                m_rayDirectionInverse[i] = unit[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / unit[i];
                m_signs[i] = m_rayDirectionInverse[i] < btScalar(0);
            }
            m_lambda_max = unit.dot(to - from);
        }
        bool process(const btBroadphaseProxy* proxy) override {
            const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            const Body& b = *impl.bodies[object->getUserIndex()];
            btScalar at = 1;
            btVector3 normal;
            if (b.collider && !b.collider->isTrigger && RayMeetsShape(*object, from, to, at, normal) &&
                at < fraction) {
                fraction = at;
                hitNormal = normal;
                body = &b;
            }
            return true;
        }
        btVector3 from, to;
        const Impl& impl;
        const Body* body = nullptr;
        btScalar fraction = 1;  // of the way from `from` to `to`; a hit must come before the end
        btVector3 hitNormal{0, 0, 0};
    } nearest(from, to, m);
    m.spaces[0]->broadphase.rayTest(from, to, nearest);
    if (!nearest.body) return false;
    hit.object = nearest.body->owner;
    hit.collider = nearest.body->collider;
    hit.point = ToGlm(from + (to - from) * nearest.fraction);
    hit.normal = ToGlm(nearest.hitNormal);
    hit.distance = nearest.fraction * maxDistance;
    return true;
}

}  // namespace Engine
