#pragma once
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/Bounds.h"
#include "engine/Component.h"
#include "engine/Material.h"

namespace Engine {

class Model;

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
};

// Looks along its object's +Z with +Y up; world +X shows on the right of the screen.
class Camera final : public Component {
public:
    bool orthographic = false;
    float fieldOfView = 60.0f;  // vertical, degrees
    float orthographicSize = 5.0f;  // half the view height, world units
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    glm::vec4 clearColor{0.45f, 0.62f, 0.8f, 1.0f};
    glm::vec4 skyBottomColor{0.85f, 0.9f, 0.95f, 1.0f};  // gradient to clearColor at the top
    bool isMain = true;
    // A picture composed for a screen of frameAspect (width / height; 0: the screen's own shape)
    // and laid into `frame` of the actual screen (x, y, width, height in fractions of it, from
    // the top left), the scene going on past the frame's edges. So the framing a scene was made
    // for lands in whatever part of a wider or taller screen its UI leaves free.
    float frameAspect = 0.0f;
    glm::vec4 frame{0.0f, 0.0f, 1.0f, 1.0f};
    void VisitFields(FieldVisitor& v) override;

    static Camera* Main();  // the first active main camera of the current world
    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix(float aspect) const;  // for a screen of that shape, frame included
    glm::mat4 BaseProjection(float aspect) const;  // the picture composed for that shape, no frame
    // A ray through a point given in reference pixels (origin top left).
    Ray ScreenPointToRay(glm::vec2 referencePoint) const;
    glm::vec2 WorldToScreenPoint(const glm::vec3& world) const;  // reference pixels

private:
    // The view as of a pose mark: every frame's drawing, framing and taps ask for it again.
    mutable glm::mat4 view_{1.0f};
    mutable uint64_t viewMark_ = 0;
};

// One directional light for the scene plus ambient light; the first active one is used.
class Light final : public Component {
public:
    glm::vec3 color{1.0f, 0.97f, 0.9f};
    float intensity = 1.0f;
    glm::vec3 ambient{0.35f, 0.37f, 0.42f};
    void VisitFields(FieldVisitor& v) override;
    glm::vec3 Direction() const;  // the way the light travels: the object's +Z
};

enum class EPrimitive : int32_t { Box = 0, Cylinder = 1, Sphere = 2, Cone = 3, Plane = 4, Torus = 5 };
template <>
struct EnumNames<EPrimitive> {
    static constexpr const char* type = "EPrimitive";
    static constexpr EnumName<EPrimitive> values[] = {
        {EPrimitive::Box, "Box"},     {EPrimitive::Cylinder, "Cylinder"}, {EPrimitive::Sphere, "Sphere"},
        {EPrimitive::Cone, "Cone"},   {EPrimitive::Plane, "Plane"},       {EPrimitive::Torus, "Torus"}};
};

// The box around a unit primitive in its own space; empty for a value that names none.
Bounds PrimitiveBounds(EPrimitive primitive);

// A primitive shape of unit size (box 1x1x1, sphere and cylinder diameter 1, plane 1x1 in XZ),
// scaled by the transform and drawn with its materials, or coloured.
//
// Material slots follow the mesh's sub-meshes: slot i draws sub-mesh i, so a model made of N
// parts (one per material of its file) takes N slots. A primitive is a single sub-mesh. A
// sub-mesh past the last slot uses the last slot; with no slots, or an empty one, `color` is used.
// A renderer of a model whose slots are left empty in the scene gets the model's own materials
// (its MTL colours) when it wakes, so code that swaps slots finds one per sub-mesh.
class MeshRenderer final : public Component {
public:
    EPrimitive mesh = EPrimitive::Box;
    std::string model;  // "Models/Safe.obj" below the assets root; empty: the primitive `mesh`
    glm::vec4 color{1.0f};  // for meshes without materials
    std::vector<std::shared_ptr<Material>> materials;
    // A soft contact shadow on the ground under the mesh's world box, so objects standing on the
    // floor read as resting on it.
    bool castShadow = false;
    void VisitFields(FieldVisitor& v) override;
    void Awake() override;
    // The model named by `model`, read once per process and shared; nullptr for a primitive or
    // a model that cannot be read (one error line naming the object, then the primitive is used).
    const Model* GetModel() const;
    const Material* MaterialFor(size_t subMesh) const;  // nullptr: draw with `color`
    Bounds LocalBounds() const;  // the mesh's box in the object's own space
    // The local box carried into the world (scale, rotation, position of the whole hierarchy)
    // and boxed again along the world axes, so a turned box yields a larger world box.
    Bounds WorldBounds() const;

private:
    mutable std::shared_ptr<const Model> model_;
    mutable const std::string* loadedModel_ = nullptr;  // the `model` model_ was looked up for
};

}  // namespace Engine
