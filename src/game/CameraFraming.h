#pragma once
// Lays the main camera's picture into the part of the screen that the UI leaves free, on a
// screen of any shape. The camera's poses are composed for the 1080x1920 reference screen; on
// another shape the same picture is scaled and moved (Camera::frame) so that
//  - on the reference shape nothing changes, unless the shown items would not fit between the
//    cards, when it shrinks just enough;
//  - the picture grows as the free area grows (by the square root of its area's growth), but
//    never so much that the garage's shell stops fitting the free height it fitted before, nor
//    that an item leaves the free area;
//  - it stays centred in the free area, moved only as far as keeps the items inside it.
// The free area lies between the lowest widget of the canvas's upper half and the highest one
// of its lower half (cards, buttons, hints), inset by _margin. Since the UI keeps its top and
// bottom widgets at fixed distances from their edges, the same widgets on the reference screen
// bound the reference free area.
#include <array>
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/Bounds.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Ui.h"

class Garage;
namespace Engine {
class Camera;
class MeshRenderer;
class SceneObject;
}  // namespace Engine

class CameraFraming : public Engine::Component {
public:
    int ExecutionOrder() const override { return 900; }  // after the panels moved this frame
    void VisitFields(Engine::FieldVisitor& v) override;
    void Start() override { Refit(true); }
    void Update() override { Refit(false); }

private:
    static constexpr int kFramesBetweenLooks = 15;
    static constexpr size_t kUsualWidgets = 64;
    void Refit(bool snap);
    // The free area of the canvas now, in reference pixels.
    Engine::Rect FreeArea();
    // The shown items' box in the picture as composed for the reference screen; false if none.
    // Takes the shell's box too.
    bool ItemsInPicture(const Engine::Camera& camera, Engine::Rect& box);
    void CollectWidgets(const Engine::SceneObject& object, int parent);
    struct MeshBox {
        const Engine::MeshRenderer* mesh = nullptr;
        Engine::Bounds world;  // as of `mark`
        uint64_t mark = 0;
    };
    static void CollectMeshes(const Engine::SceneObject& object, std::vector<MeshBox>& out);
    void AddMeshes(const glm::mat4& viewProjection, std::vector<MeshBox>& meshes, Engine::Rect& box, bool& any) const;
    // Where the picture (1080x1920 reference pixels) should lie, in reference pixels of the
    // canvas; the camera eases there.
    Engine::Rect TargetFor(const Engine::Rect& free, const Engine::Rect& items, bool anyItems) const;
    // The round's garage while it is shown; a new one is searched for only if `search`.
    Garage* RoundGarage(bool search = true) const;

    Engine::Ref<Engine::SceneObject> _canvas;
    std::vector<Engine::Ref<Engine::SceneObject>> _overScene;  // widgets that sit on the scene
    float _margin = 24.0f;  // reference pixels kept clear around the items
    float _easeRate = 6.0f;  // per second; 0 jumps
    mutable Engine::Ref<Garage> garage_;
    int screenVersion_ = -1;
    // The last look at the screen: its free area, the items' box, and the frame it asks for.
    uint64_t posesMark_ = 0;
    uint64_t activitySeen_ = 0;
    uint64_t listedAt_ = 0;  // the activity when the lists below were made
    int framesSinceLook_ = 0;
    Engine::Rect free_;
    Engine::Rect items_;
    bool anyItems_ = false;
    glm::vec4 wanted_{0.0f};
    Engine::Ref<Garage> lookedGarage_;  // the garage whose items items_ holds
    glm::mat4 lookedProjection_{0.0f};  // the camera's reference view and projection items_ was seen by
    Engine::Rect shellBox_;
    bool shellShown_ = false;

    // What a look reads, listed at each full look (see Refit).
    struct Widget {
        const Engine::SceneObject* object = nullptr;
        int parent = -1;  // index into widgets_, earlier in the list
        bool canvas = false;
        const Engine::UiRect* rect = nullptr;
        const Engine::Image* image = nullptr;
        const Engine::Text* text = nullptr;
    };
    struct Placed {
        Engine::UiPlacement placement;
        glm::vec2 shift{0.0f};
        // What the placement was worked out from, so that a look works it out again only when
        // something of that changed: the pose (the widget's own or an ancestor's) after `mark`,
        // the rect's fields, the parent's placement.
        uint64_t mark = 0;  // 0: not placed yet
        std::array<glm::vec2, 4> rectFields{};
        bool changed = false;  // in this look
        enum class Bound : uint8_t { None, Top, Bottom } bound = Bound::None;
    };
    std::vector<Widget> widgets_;
    std::vector<const Engine::SceneObject*> overScene_;  // _overScene's objects during a listing
    std::vector<Placed> placements_;
    glm::vec2 placedCanvas_{0.0f};
    std::vector<MeshBox> itemMeshes_, shellMeshes_;
};
