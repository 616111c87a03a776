#include "render/detail/ScenePass.h"

#include <cstddef>
#include <utility>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>

#include "engine/Model.h"
#include "engine/SceneObject.h"

namespace Render::detail {
namespace {

// Lit per vertex. The models are flat-shaded, so a face's diffuse light is the same at each of its
// corners and every pixel between them, and large faces are cut finer when uploaded so the broad
// highlight keeps its shape. Lit per pixel, the meshes took more than half of a frame's time on the
// two-core software rasteriser we hold the game to.
const char* MeshVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform vec4 uColor;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform int uUnlit;
out vec4 vColor;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vec3 n = normalize(uNormalMatrix * aNormal);
    float diffuse = max(dot(n, uToLight), 0.0);
    vec3 toEye = normalize(uEye - world.xyz);
    float specular = diffuse > 0.0 ? 0.25 * pow(max(dot(n, normalize(uToLight + toEye)), 0.0), 32.0) : 0.0;
    vec3 rgb = uUnlit != 0 ? uColor.rgb : uColor.rgb * (uAmbient + uLightColor * diffuse) + uLightColor * specular;
    vColor = vec4(rgb, uColor.a);
    gl_Position = uViewProjection * world;
}
)";

const char* MeshFragmentShader = R"(
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Meshes are lit at their corners; faces are cut down to about this size (scene units, before the
// object's scale) so the highlight across a large wall keeps its shape.
constexpr float FineEdge = 1.5f;
constexpr int FineSplits = 8;

// One triangle that covers the screen at the far plane, made from the vertex index alone.
const char* SkyVertex = R"(
out float vHeight;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vHeight = p.y;
    gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

const char* SkyFragment = R"(
in float vHeight;
uniform vec4 uTop;
uniform vec4 uBottom;
out vec4 fragColor;
void main() { fragColor = vec4(mix(uBottom.rgb, uTop.rgb, clamp(vHeight, 0.0, 1.0)), 1.0); }
)";

// Contact shadows: a soft dark ellipse on the ground under each shadow caster, drawn with the
// particles' quad and instance layout (centre on the ground; width, depth and darkness).
const char* ShadowVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCenter;
layout(location = 2) in vec4 aShape;
uniform mat4 uViewProjection;
out vec2 vCorner;
out float vDarkness;
void main() {
    vec3 p = aCenter.xyz + vec3(aCorner.x * aShape.x, 0.0, aCorner.y * aShape.y);
    gl_Position = uViewProjection * vec4(p, 1.0);
    vCorner = aCorner;
    vDarkness = aShape.z;
}
)";

const char* ShadowFragment = R"(
in vec2 vCorner;
in float vDarkness;
out vec4 fragColor;
void main() {
    float alpha = vDarkness * (1.0 - smoothstep(0.3, 1.0, length(vCorner) * 2.0));
    if (alpha <= 0.0) discard;
    fragColor = vec4(0.0, 0.0, 0.0, alpha);
}
)";

// Quads face the camera by being spread out in view space.
const char* ParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCenterSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uView;
uniform mat4 uProjection;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vec4 center = uView * vec4(aCenterSize.xyz, 1.0);
    center.xy += aCorner * aCenterSize.w;
    gl_Position = uProjection * center;
    vCorner = aCorner;
    vColor = aColor;
}
)";

// uEdge: where the soft rim starts, from the centre (0) to the quad's edge (0.5).
const char* ParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
uniform float uEdge;
out vec4 fragColor;
void main() {
    float falloff = 1.0 - smoothstep(uEdge, 0.5, length(vCorner));
    if (falloff <= 0.0) discard;
    fragColor = vec4(vColor.rgb, vColor.a * falloff);
}
)";

// What one sub-mesh is drawn with: its material slot, or the renderer's colour without one.
// Without a material, a colour with alpha below 1 is what makes a mesh transparent.
struct Look {
    glm::vec4 color;
    bool transparent;
    bool unlit;
};

Look LookOf(const Engine::MeshRenderer& m, size_t subMesh) {
    if (const Engine::Material* material = m.MaterialFor(subMesh)) {
        glm::vec4 color = material->color;
        if (!material->transparent) color.a = 1.0f;
        return {color, material->transparent, material->unlit};
    }
    return {m.color, m.color.a < 1.0f, false};
}

}  // namespace

// Both vertex types are a position followed by a normal, so one layout serves primitives and
// models alike.
static_assert(sizeof(MeshVertex) == sizeof(Engine::ModelVertex));

template <class Index>
void ScenePass::Upload(GpuMesh& gpu, const void* vertices, size_t vertexCount, const Index* indices, size_t indexCount) {
    gpu.vao.Reset(NewVertexArray());
    gpu.vertices.Reset(NewBuffer());
    gpu.indices.Reset(NewBuffer());
    glBindVertexArray(gpu.vao.Get());
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices.Get());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexCount * sizeof(MeshVertex)), vertices, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices.Get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indexCount * sizeof(Index)), indices, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    gpu.indexCount = GLsizei(indexCount);
    gpu.indexType = sizeof(Index) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    glBindVertexArray(0);
}

void ScenePass::UploadFine(GpuMesh& gpu, const FineMesh& mesh) {
    Upload(gpu, mesh.vertices.data(), mesh.vertices.size(), mesh.indices.data(), mesh.indices.size());
}

// A model is uploaded the first time it is drawn and stays for the window's life: models are
// shared per process, so their addresses are stable keys.
const std::vector<ScenePass::GpuMesh>& ScenePass::ModelMeshes(const Engine::Model& model) {
    auto found = models_.find(&model);
    if (found != models_.end()) return found->second;
    std::vector<GpuMesh>& meshes = models_[&model];
    meshes.resize(model.SubMeshes().size());
    for (size_t i = 0; i < meshes.size(); ++i) {
        const Engine::SubMesh& sub = model.SubMeshes()[i];
        UploadFine(meshes[i], Subdivide(reinterpret_cast<const MeshVertex*>(sub.vertices.data()), sub.vertices.size(),
                                        sub.indices.data(), sub.indices.size(), FineEdge, FineSplits));
    }
    return meshes;
}

bool ScenePass::Init() {
    meshProgram_.Reset(BuildProgram("mesh", MeshVertexShader, MeshFragmentShader));
    skyProgram_.Reset(BuildProgram("sky", SkyVertex, SkyFragment));
    particleProgram_.Reset(BuildProgram("particle", ParticleVertex, ParticleFragment));
    shadowProgram_.Reset(BuildProgram("shadow", ShadowVertex, ShadowFragment));
    if (!meshProgram_.Get() || !skyProgram_.Get() || !particleProgram_.Get() || !shadowProgram_.Get()) return false;
    shadowViewProjection_ = glGetUniformLocation(shadowProgram_.Get(), "uViewProjection");

    GLuint p = meshProgram_.Get();
    mesh_.model = glGetUniformLocation(p, "uModel");
    mesh_.viewProjection = glGetUniformLocation(p, "uViewProjection");
    mesh_.normalMatrix = glGetUniformLocation(p, "uNormalMatrix");
    mesh_.color = glGetUniformLocation(p, "uColor");
    mesh_.toLight = glGetUniformLocation(p, "uToLight");
    mesh_.lightColor = glGetUniformLocation(p, "uLightColor");
    mesh_.ambient = glGetUniformLocation(p, "uAmbient");
    mesh_.eye = glGetUniformLocation(p, "uEye");
    mesh_.unlit = glGetUniformLocation(p, "uUnlit");
    skyTop_ = glGetUniformLocation(skyProgram_.Get(), "uTop");
    skyBottom_ = glGetUniformLocation(skyProgram_.Get(), "uBottom");
    particleView_ = glGetUniformLocation(particleProgram_.Get(), "uView");
    particleProjection_ = glGetUniformLocation(particleProgram_.Get(), "uProjection");
    particleEdge_ = glGetUniformLocation(particleProgram_.Get(), "uEdge");

    for (int i = 0; i < PrimitiveCount; ++i) {
        MeshData data = BuildPrimitive(static_cast<Engine::EPrimitive>(i));
        UploadFine(primitives_[i], Subdivide(data.vertices.data(), data.vertices.size(), data.indices.data(),
                                             data.indices.size(), FineEdge, FineSplits));
    }

    emptyVao_.Reset(NewVertexArray());

    particleVao_.Reset(NewVertexArray());
    cornerBuffer_.Reset(NewBuffer());
    instanceBuffer_.Reset(NewBuffer());
    glBindVertexArray(particleVao_.Get());
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    glBindBuffer(GL_ARRAY_BUFFER, cornerBuffer_.Get());
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    instanceCapacity_ = 256 * sizeof(Instance);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.Get());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity_), nullptr, GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(offsetof(Instance, centerSize)));
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(offsetof(Instance, color)));
    glVertexAttribDivisor(2, 1);
    glBindVertexArray(0);
    instances_.reserve(1024);
    return true;
}

void ScenePass::Clear(const Engine::Camera* camera) {
    const glm::vec4 color = camera ? camera->clearColor : glm::vec4(0.1f, 0.1f, 0.12f, 1.0f);
    glDepthMask(GL_TRUE);
    glClearColor(color.r, color.g, color.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Drawn after the opaque meshes at the far plane, so only the pixels they left empty are shaded.
void ScenePass::DrawSky(const Engine::Camera& camera) {
    const glm::vec4& top = camera.clearColor;
    const glm::vec4& bottom = camera.skyBottomColor;
    // A transparent or identical bottom colour means a flat sky: the clear has drawn it.
    if (bottom.a <= 0.0f || bottom == top) return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(skyProgram_.Get());
    glUniform4fv(skyTop_, 1, glm::value_ptr(top));
    glUniform4fv(skyBottom_, 1, glm::value_ptr(bottom));
    glBindVertexArray(emptyVao_.Get());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls_;
    glBindVertexArray(0);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
}

int ScenePass::TakeDrawCalls() { return std::exchange(drawCalls_, 0); }

void ScenePass::UseMeshProgram(const Engine::Light* light, const glm::mat4& view, const glm::mat4& projection) {
    glUseProgram(meshProgram_.Get());
    glm::mat4 viewProjection = projection * view;
    glm::vec3 eye = glm::vec3(glm::inverse(view)[3]);
    // Without a light the scene shows its plain colours.
    glm::vec3 toLight(0.0f, 1.0f, 0.0f), lightColor(0.0f), ambient(1.0f);
    if (light) {
        toLight = -glm::normalize(light->Direction());
        lightColor = light->color * light->intensity;
        ambient = light->ambient;
    }
    glUniformMatrix4fv(mesh_.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(mesh_.toLight, 1, glm::value_ptr(toLight));
    glUniform3fv(mesh_.lightColor, 1, glm::value_ptr(lightColor));
    glUniform3fv(mesh_.ambient, 1, glm::value_ptr(ambient));
    glUniform3fv(mesh_.eye, 1, glm::value_ptr(eye));
}

void ScenePass::DrawOpaque(const std::vector<Engine::MeshRenderer*>& meshes, const Engine::Light* light,
                           const glm::mat4& view, const glm::mat4& projection) {
    if (meshes.empty()) return;
    UseMeshProgram(light, view, projection);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    DrawMeshList(meshes, false);
    glFrontFace(GL_CCW);
}

void ScenePass::DrawTransparent(const std::vector<Engine::MeshRenderer*>& meshes, const Engine::Light* light,
                                const glm::mat4& view, const glm::mat4& projection) {
    if (meshes.empty()) return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glDepthMask(GL_FALSE);
    DrawShadows(meshes, projection * view);
    UseMeshProgram(light, view, projection);
    glEnable(GL_CULL_FACE);
    DrawMeshList(meshes, true);
    glDepthMask(GL_TRUE);
    glFrontFace(GL_CCW);
}

void ScenePass::DrawMeshList(const std::vector<Engine::MeshRenderer*>& meshes, bool transparent) {
    for (const Engine::MeshRenderer* m : meshes) {
        const Engine::Model* model = m->GetModel();
        const GpuMesh* single = nullptr;
        const std::vector<GpuMesh>* parts = nullptr;
        if (model) {
            parts = &ModelMeshes(*model);
        } else {
            const int index = static_cast<int>(m->mesh);
            if (index < 0 || index >= PrimitiveCount) continue;
            single = &primitives_[index];
        }
        const size_t count = parts ? parts->size() : 1;
        bool placed = false;
        for (size_t i = 0; i < count; ++i) {
            const Look look = LookOf(*m, i);
            if (look.color.a <= 0.0f || look.transparent != transparent) continue;
            if (!placed) {
                const glm::mat4 world = m->Owner().GetTransform().WorldMatrix();
                const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(world));
                // Meshes wind counter-clockwise seen from outside; the left-handed view shows them
                // clockwise, and a mirroring scale turns that inside out once more.
                glFrontFace(glm::determinant(glm::mat3(world)) < 0.0f ? GL_CCW : GL_CW);
                glUniformMatrix4fv(mesh_.model, 1, GL_FALSE, glm::value_ptr(world));
                glUniformMatrix3fv(mesh_.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
                placed = true;
            }
            glUniform4fv(mesh_.color, 1, glm::value_ptr(look.color));
            glUniform1i(mesh_.unlit, look.unlit ? 1 : 0);
            const GpuMesh& gpu = parts ? (*parts)[i] : *single;
            glBindVertexArray(gpu.vao.Get());
            glDrawElements(GL_TRIANGLES, gpu.indexCount, gpu.indexType, nullptr);
            ++drawCalls_;
        }
    }
    glBindVertexArray(0);
}

void ScenePass::DrawShadows(const std::vector<Engine::MeshRenderer*>& meshes, const glm::mat4& viewProjection) {
    instances_.clear();
    for (const Engine::MeshRenderer* m : meshes) {
        if (!m->castShadow) continue;
        const Engine::Bounds box = m->WorldBounds();
        // Just above the ground under the box, a little wider than the box, so it shows round it.
        const glm::vec3 ground(box.center.x, box.min().y + 0.01f, box.center.z);
        instances_.push_back({glm::vec4(ground, 0.0f), glm::vec4(box.extents.x * 2.5f, box.extents.z * 2.5f, 0.7f, 0.0f)});
    }
    if (instances_.empty()) return;
    StreamBuffer(GL_ARRAY_BUFFER, instanceBuffer_, instanceCapacity_, instances_.data(),
                 instances_.size() * sizeof(Instance));
    glUseProgram(shadowProgram_.Get());
    glUniformMatrix4fv(shadowViewProjection_, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glDisable(GL_CULL_FACE);
    glBindVertexArray(particleVao_.Get());
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(instances_.size()));
    ++drawCalls_;
    glBindVertexArray(0);
}

void ScenePass::DrawParticles(const std::vector<Engine::ParticleEffect*>& effects, const glm::mat4& view,
                              const glm::mat4& projection, bool overUi) {
    bool programSet = false;
    for (const bool additive : {true, false}) {
        instances_.clear();
        for (const Engine::ParticleEffect* effect : effects)
            if (effect->overUi == overUi && effect->additive == additive)
                for (const Engine::Particle& p : effect->Live())
                    if (const glm::vec4 color = effect->ColorOf(p); color.a > 0.0f && p.size > 0.0f)
                        instances_.push_back({glm::vec4(p.position, p.size), color});
        if (instances_.empty()) continue;
        StreamBuffer(GL_ARRAY_BUFFER, instanceBuffer_, instanceCapacity_, instances_.data(),
                     instances_.size() * sizeof(Instance));
        if (!programSet) {
            programSet = true;
            glUseProgram(particleProgram_.Get());
            glUniformMatrix4fv(particleView_, 1, GL_FALSE, glm::value_ptr(view));
            glUniformMatrix4fv(particleProjection_, 1, GL_FALSE, glm::value_ptr(projection));
            if (overUi)
                glDisable(GL_DEPTH_TEST);
            else
                glEnable(GL_DEPTH_TEST);
            glDepthMask(GL_FALSE);
            glDisable(GL_CULL_FACE);
            glEnable(GL_BLEND);
        }
        if (additive) {
            // Sparks brighten what is behind them and need no sorting.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            glUniform1f(particleEdge_, 0.2f);
        } else {
            // Confetti covers what is behind it in its own colours, with a crisp rim; pieces
            // this small need no sorting either.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
            glUniform1f(particleEdge_, 0.4f);
        }
        glBindVertexArray(particleVao_.Get());
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(instances_.size()));
        ++drawCalls_;
        glBindVertexArray(0);
    }
    if (programSet) glDepthMask(GL_TRUE);
}

}  // namespace Render::detail
