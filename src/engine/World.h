#pragma once
// The running engine: the scene, its objects and components, time, the deferred queue, routines,
// tweens, input, physics and resources. One world is current at a time (tests make one each).
//
// A frame, top to bottom (RunFrame):
//   input (UI buttons take their presses) -> fixed steps (FixedUpdate, contacts; capped)
//   -> pending Starts, frame step (Update) -> routines and tweens -> deferred queue
//   -> HTTP completions -> end of frame: destruction, scene load -> (render, by the caller)
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/CallbackList.h"
#include "engine/Input.h"
#include "engine/MainQueue.h"
#include "engine/Resources.h"
#include "engine/Routine.h"
#include "engine/Screen.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"

namespace Engine {

class Physics;
class TweenRunner;
class RoutineRunner;
class UiEvents;
class HttpClient;
class PreferenceStore;

struct WorldOptions {
    std::filesystem::path assetsRoot;  // empty: the build's assets folder
    std::shared_ptr<IClock> clock;  // null: the steady clock
};

class World {
public:
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    static World& Current();  // asserts that a world exists
    static World* CurrentOrNull();

    // Objects.
    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
    // Copies an object tree (a template or a live object). The copy is named "<name>(Clone)",
    // references inside the tree point into the copy, others stay. It wakes at once if active.
    SceneObject* Instantiate(const SceneObject& original, SceneObject* parent = nullptr);
    SceneObject* Instantiate(const SceneObject& original, const glm::vec3& position,
                             const glm::quat& rotation, SceneObject* parent = nullptr);
    void Destroy(SceneObject* object);  // handles empty at once; memory freed at frame end
    void Destroy(Component* component);
    void DontDestroyOnLoad(SceneObject* object);  // on its root
    const SceneObject::ObjectList& Roots() const { return roots_; }
    SceneObject* Find(std::string_view path);  // "Root/Child", active or not
    // Components on active objects, in scene order (roots in order, depth first).
    template <class T>
    std::vector<T*> FindAll() {
        std::vector<T*> out;
        VisitActive([&](Component& c) {
            if (auto* t = ComponentCast<T>(&c)) out.push_back(t);
            return true;
        });
        return out;
    }
    template <class T>
    T* FindFirst() {
        T* found = nullptr;
        VisitActive([&](Component& c) { return !(found = ComponentCast<T>(&c)); });
        return found;
    }
    void ForEachActiveComponent(const std::function<void(Component&)>& visit);
    // The same walk inlined for the engine's own lookups; `visit` returns false to stop it.
    template <class Visit>
    void VisitActive(Visit&& visit) {
        for (size_t i = 0; i < roots_.size(); ++i)
            if (!VisitActiveTree(*roots_[i], visit)) return;
    }

    // Scenes. The build's scene list maps an index to a scene file (relative to the assets root).
    void SetBuildScenes(std::vector<std::string> scenePaths);
    const std::vector<std::string>& BuildScenes() const { return buildScenes_; }
    void LoadScene(int index);  // replaces the scene at the end of this frame
    // Replaces the scene now (start-up, tests). False, with one error line, if the file is
    // missing or broken; the current scene then stays. Inside any callback the engine runs (see
    // Guard.h) the caller's own object would be freed under its feet and the rest of the frame
    // would call into the old scene, so there both wait for the end of the frame like LoadScene,
    // say so in an error line and return true.
    bool LoadSceneNow(int index);
    bool LoadSceneFile(const std::filesystem::path& file);
    // A scene from text, replaced now as LoadSceneFile does outside callbacks; `name` stands for
    // the file in errors. For fuzzing and tools; refused (false) inside a callback.
    bool LoadSceneText(std::string_view text, const std::filesystem::path& name);
    int ActiveSceneIndex() const { return activeScene_; }
    int SceneLoadCount() const { return sceneLoads_; }

    // The frame. `realDelta` is the real time since the last frame, in seconds.
    void RunFrame(double realDelta);
    void NotifyFocus(bool hasFocus);
    void NotifyPause(bool paused);
    void NotifyQuit();
    // Raised by NotifyQuit before the components' OnApplicationQuit, so that a handler still finds
    // every component as it was. Each handler runs through the guard; one may unsubscribe itself.
    CallbackList<>& ApplicationQuitting() { return quitting_; }
    bool QuitRequested() const { return quitRequested_; }
    void RequestQuit() { quitRequested_ = true; }

    Time& GetTime() { return time_; }
    MainQueue& GetQueue() { return queue_; }
    Input& GetInput() { return input_; }
    Screen& GetScreen() { return screen_; }
    Resources& GetResources() { return resources_; }
    Physics& GetPhysics();
    TweenRunner& GetTweens();
    RoutineRunner& GetRoutines();
    HttpClient& GetHttp();  // created on first use
    // The preference store; opened by the app (or a test) with a data folder.
    PreferenceStore& GetPrefs();
    void SetPrefs(std::unique_ptr<PreferenceStore> prefs);

    // Called by components and objects; not for game code.
    void OnComponentAdded(Component& component);
    void OnActivated(SceneObject& object);

private:
    friend class SceneObject;
    void WakeTree(SceneObject& object, std::vector<Component*>& woken);
    void AwakeAndQueue(std::vector<Component*>& woken);
    void RunPendingStarts();
    void AdvanceTime(double realDelta);
    void RunFixedSteps();
    // Calls every component of `list` that is alive, active and enabled (and started, if asked)
    // in execution order, through the guard.
    template <class Fn>
    void CallEach(std::vector<Component*>& list, const char* phase, bool startedOnly, Fn&& call);
    void RebuildCallLists();
    void FlushDestroyed();
    void ReplaceScene(const std::filesystem::path& file, int index, const std::string_view* text = nullptr);
    void LoadPendingScene();  // the load that a callback asked for, at the end of the frame
    void DestroyRecursive(SceneObject& object);
    void DestroyInOrder(const std::vector<SceneObject*>& trees);  // OnDestroy by execution order
    // Sorts by execution order, ties keeping their places, without the buffer a stable sort takes.
    void SortByOrderKeepingPlace(std::vector<Component*>& list) { SortByOrderKeepingPlace(list.data(), list.data() + list.size()); }
    void SortByOrderKeepingPlace(Component** first, Component** last);
    // Into RunsBeforeOrder, the same as std::sort by it; in about linear time for lists that are
    // nearly in creation order already, as the ones the world sorts are.
    void SortInRunOrder(Component** first, Component** last);
    void DestroyComponent(Component& component);  // OnDestroy if awake, then handles empty
    void DestroyRemnants(SceneObject& object, bool insideDead);
    // Execution order, then creation order: a total order, so sorting needs no stable
    // (allocating) variant. A function object, so the sorts and merges inline it.
    struct RunsBeforeOrder {
        bool operator()(const Component* a, const Component* b) const {
            return a->order_ != b->order_ ? a->order_ < b->order_ : a->sequence_ < b->sequence_;
        }
    };
    void AttachRoot(std::unique_ptr<SceneObject> root);
    template <class Visit>
    static bool VisitActiveTree(SceneObject& object, Visit& visit) {
        if (!object.ActiveInHierarchy()) return true;
        for (const auto& c : object.Components())
            if (c->IsAlive() && !visit(*c)) return false;
        for (size_t i = 0; i < object.ChildCount(); ++i)
            if (!VisitActiveTree(*object.Child(i), visit)) return false;
        return true;
    }
    std::unique_ptr<SceneObject> CopyTree(const SceneObject& original);  // named "(Clone)"

    Time time_;
    MainQueue queue_;
    Input input_;
    Screen screen_;
    Resources resources_;
    std::unique_ptr<Physics> physics_;
    std::unique_ptr<TweenRunner> tweens_;
    std::unique_ptr<RoutineRunner> routines_;
    std::unique_ptr<UiEvents> ui_;
    std::unique_ptr<HttpClient> http_;
    std::unique_ptr<PreferenceStore> prefs_;

    SceneObject::ObjectList roots_;
    SceneObject::ObjectList graveyard_;
    std::vector<std::unique_ptr<Component>> componentGraveyard_;
    std::vector<Component*> live_;  // awake components, sorted by execution order
    std::vector<Component*> updating_;  // those of live_ whose class defines Update, same order
    std::vector<Component*> fixedUpdating_;  // ... FixedUpdate
    std::vector<Component*> merged_;  // the rebuild's buffer, kept so that it allocates once
    std::vector<uint64_t> orderKeys_;  // SortByOrderKeepingPlace's buffers, likewise
    std::vector<Component*> sortScratch_;
    // Lists of components a walk gathers before it calls them, one a level of nesting (an Awake
    // may activate more objects, an OnDestroy destroy more), each keeping its buffer for the
    // next walk at its level.
    class NestedLists {
    public:
        class Taken {
        public:
            explicit Taken(NestedLists& owner) : owner_(owner) {
                if (owner.depth_ == owner.lists_.size()) owner.lists_.push_back(std::make_unique<std::vector<Component*>>());
                list_ = owner.lists_[owner.depth_++].get();
                list_->clear();
            }
            ~Taken() { --owner_.depth_; }
            Taken(const Taken&) = delete;
            Taken& operator=(const Taken&) = delete;
            std::vector<Component*>& operator*() const { return *list_; }

        private:
            NestedLists& owner_;
            std::vector<Component*>* list_;
        };

    private:
        std::vector<std::unique_ptr<std::vector<Component*>>> lists_;
        size_t depth_ = 0;
    };
    NestedLists wakeLists_, destroyLists_;
    std::vector<Component*> pendingStart_;
    std::vector<Component*> startBatch_;
    std::vector<Component*> startWaiting_;
    // Components that wait for Start only while inactive or disabled: nothing to retry until
    // some activity changes or another joins the queue.
    uint64_t startsCheckedAt_ = ~uint64_t(0);
    bool startsQueued_ = false;
    bool liveDirty_ = false;
    bool destroyPending_ = false;
    // Whether a tree began to die since the last flush, and the structure then (see FlushDestroyed).
    bool destroyedSinceFlush_ = false;
    uint64_t structureAtFirstDestroy_ = 0;
    std::vector<std::string> buildScenes_;
    int pendingScene_ = -1;
    std::filesystem::path pendingSceneFile_;  // instead of pendingScene_: a LoadSceneFile that waits
    int activeScene_ = -1;
    int sceneLoads_ = 0;
    bool quitRequested_ = false;
    CallbackList<> quitting_;
    uint64_t nextSequence_ = 1;
    // nextSequence_ at the last rebuild: live_ is sorted up to its first newer component
    uint64_t rebuiltAt_ = 1;
    static inline World* current_ = nullptr;
};

}  // namespace Engine
