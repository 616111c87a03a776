#pragma once
// The 3D part of a frame: opaque meshes, the sky behind them, contact shadows and transparent
// meshes, then particles; particles meant to show over the panels again after the canvases.
#include <array>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/Camera.h"
#include "engine/Particles.h"
#include "render/Meshes.h"
#include "render/detail/Gl.h"

namespace Engine {
class Model;
}

namespace Render::detail {

class ScenePass {
public:
    bool Init();
    void Clear(const Engine::Camera* camera);  // to the sky's top colour, depth to the far plane
    void DrawOpaque(const std::vector<Engine::MeshRenderer*>& meshes, const Engine::Light* light,
                    const glm::mat4& view, const glm::mat4& projection);
    void DrawSky(const Engine::Camera& camera);
    void DrawTransparent(const std::vector<Engine::MeshRenderer*>& meshes, const Engine::Light* light,
                         const glm::mat4& view, const glm::mat4& projection);
    // The effects whose overUi matches `overUi`: over the UI they ignore the scene's depth.
    void DrawParticles(const std::vector<Engine::ParticleEffect*>& effects, const glm::mat4& view,
                       const glm::mat4& projection, bool overUi);
    int TakeDrawCalls();  // since the last call

private:
    struct GpuMesh {
        VertexArray vao;
        Buffer vertices, indices;
        GLsizei indexCount = 0;
        // Has to match the element type in the index buffer, because glDrawElements reads the
        // buffer by this type. 16-bit indices reach at most 65536 vertices.
        GLenum indexType = GL_UNSIGNED_SHORT;
    };
    template <class Index>
    static void Upload(GpuMesh& gpu, const void* vertices, size_t vertexCount, const Index* indices, size_t indexCount);
    static void UploadFine(GpuMesh& gpu, const FineMesh& mesh);
    const std::vector<GpuMesh>& ModelMeshes(const Engine::Model& model);
    struct Instance {
        glm::vec4 centerSize;
        glm::vec4 color;
    };
    void UseMeshProgram(const Engine::Light* light, const glm::mat4& view, const glm::mat4& projection);
    void DrawMeshList(const std::vector<Engine::MeshRenderer*>& meshes, bool transparent);
    void DrawShadows(const std::vector<Engine::MeshRenderer*>& meshes, const glm::mat4& viewProjection);

    Program meshProgram_, skyProgram_, particleProgram_, shadowProgram_;
    GLint shadowViewProjection_ = -1;
    struct {
        GLint model, viewProjection, normalMatrix, color, toLight, lightColor, ambient, eye, unlit;
    } mesh_{};
    GLint skyTop_ = -1, skyBottom_ = -1;
    GLint particleView_ = -1, particleProjection_ = -1, particleEdge_ = -1;
    std::array<GpuMesh, PrimitiveCount> primitives_;
    // Keyed by the model's address and not owning it: an entry does not keep its model alive.
    std::unordered_map<const Engine::Model*, std::vector<GpuMesh>> models_;
    // The core profile needs a bound vertex array for a draw, even one without attributes.
    VertexArray emptyVao_;
    VertexArray particleVao_;
    Buffer cornerBuffer_, instanceBuffer_;
    size_t instanceCapacity_ = 0;
    std::vector<Instance> instances_;
    int drawCalls_ = 0;
};

}  // namespace Render::detail
