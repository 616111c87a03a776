/*
 * Draws a world in one path: Collect gathers the scene tree into per-frame lists, Render runs the
 * scene passes, Resolve moves an off-screen scene to its output, and the canvases go on top. Init
 * comes first and Release runs while the GL context is still current; once passes_ is gone, Draw
 * and Screenshot return early. EnsureTarget matches the off-screen buffers to the frame size and
 * may drop sceneSamples_ to 0 for good. Screenshot replays the last Draw through the same Render,
 * with the resolve framebuffer as output instead of the window.
 */
#include "render/detail/FrameRenderer.h"

#include <algorithm>
#include <filesystem>

#include <stb_image_write.h>

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Particles.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "render/detail/Font.h"
#include "render/detail/Gl.h"
#include "render/detail/ScenePass.h"
#include "render/detail/Sprites.h"
#include "render/detail/UiPass.h"

namespace Render::detail {

std::string BoldFontPath(const std::string& regular) {
    std::filesystem::path p(regular);
    std::filesystem::path bold = p.parent_path() / (p.stem().string() + "-Bold" + p.extension().string());
    std::error_code ec;
    // The error_code overload keeps a failed file lookup from throwing; it then counts as having
    // no bold font.
    return std::filesystem::exists(bold, ec) ? bold.string() : std::string();
}

struct FrameRenderer::Passes {
    SpriteCache sprites{{}};
    Font regular, bold;
    ScenePass scene;
    // Built from the three members above, so it has to stay declared after them.
    UiPass ui{sprites, regular, bold};
    // The scene goes through `target` when it is multisampled or the framebuffer came without a
    // depth buffer, and for the redraw a screenshot reads back; otherwise frames go straight to the
    // framebuffer. `resolved` takes the target's pixels one sample each: what a screenshot reads,
    // and the step between a multisampled target and a window, which a blit may not join
    // directly unless their formats are the same.
    Framebuffer target, resolved;
    Renderbuffer targetColor, targetDepth, resolvedColor;
    // Size the renderbuffers were last allocated for; EnsureTarget compares against it to skip
    // work.
    int targetWidth = 0, targetHeight = 0;
};

FrameRenderer::FrameRenderer() {
    meshes_.reserve(256);
    effects_.reserve(32);
    canvases_.reserve(16);
}

// Defaulted here because unique_ptr needs the complete Passes type to delete it.
FrameRenderer::~FrameRenderer() = default;

int SceneSamples(int asked, const std::string& glRenderer) {
    // An explicit request wins over the renderer check: 8 stays 8, while 1 becomes 0 because one
    // sample is no multisampling.
    if (asked >= 0) return asked > 1 ? asked : 0;
    for (const char* software : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"})
        if (glRenderer.find(software) != std::string::npos) return 0;
    return 4;
}

bool FrameRenderer::Init(const std::string& regularFontPath, bool framebufferHasDepth, int sceneSamples) {
    passes_ = std::make_unique<Passes>();
    framebufferHasDepth_ = framebufferHasDepth;
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    // Asking for 4 on a driver whose limit is 2 gives 2; a limit of 1 ends up as 0, which the rest
    // of the class reads as "not multisampled".
    sceneSamples_ = std::min(sceneSamples, int(most));
    if (sceneSamples_ <= 1) sceneSamples_ = 0;
    if (sceneSamples > 1 && sceneSamples_ == 0)
        Engine::Log::Info("Render: the driver offers no multisampling; the scene is drawn without it");
    else if (sceneSamples_ > 0)
        Engine::Log::Info("Render: the scene is drawn with {} samples a pixel", sceneSamples_);
    else
        Engine::Log::Info("Render: the scene is drawn without multisampling");
    passes_->regular.Load(regularFontPath);
    if (std::string boldPath = BoldFontPath(regularFontPath); !boldPath.empty()) passes_->bold.Load(boldPath);
    // Only the shader builds decide the result; a font that fails to load does not stop Init.
    if (!passes_->scene.Init() || !passes_->ui.Init()) {
        error_ = "the renderer's shaders do not build on this GL driver (see the log)";
        return false;
    }
    return true;
}

void FrameRenderer::Release() { passes_.reset(); }

void FrameRenderer::EnsureTarget(int width, int height) {
    Passes& p = *passes_;
    // An unchanged size costs nothing, so Render can call this every frame.
    if (p.target.Get() && width == p.targetWidth && height == p.targetHeight) return;
    GLuint ids[3] = {};
    // Framebuffer names survive a resize; only the renderbuffers below are replaced, each Reset
    // deleting the one it held.
    if (!p.target.Get()) {
        GLuint fbs[2] = {};
        glGenFramebuffers(2, fbs);
        p.target.Reset(fbs[0]);
        p.resolved.Reset(fbs[1]);
    }
    glGenRenderbuffers(3, ids);
    p.targetColor.Reset(ids[0]);
    p.targetDepth.Reset(ids[1]);
    p.resolvedColor.Reset(ids[2]);
    glBindRenderbuffer(GL_RENDERBUFFER, ids[0]);
    // A sample count of 0 makes this the same as plain glRenderbufferStorage, so one path serves
    // both kinds of target.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, sceneSamples_, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, ids[1]);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, sceneSamples_, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, ids[2]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, p.target.Get());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, ids[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, ids[1]);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        // A driver may report samples it cannot give at this size or format: the scene goes on
        // without them rather than into a target that draws nothing.
        if (sceneSamples_ > 0) {
            Engine::Log::Info("Render: a {}x{} target with {} samples a pixel is refused; the scene is drawn "
                              "without multisampling", width, height, sceneSamples_);
            sceneSamples_ = 0;
            // An empty target defeats the early return above and makes the nested call generate
            // new framebuffers. With the samples now 0, that call cannot come back here, so the
            // recursion is one level deep.
            p.target.Reset();
            EnsureTarget(width, height);
            return;
        }
        Engine::Log::Error("Render: the {}x{} frame target is incomplete", width, height);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, p.resolved.Get());
    // Colour only: this framebuffer just receives blits and is read back, so it needs no depth.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, ids[2]);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Engine::Log::Error("Render: the {}x{} resolve target is incomplete", width, height);
    p.targetWidth = width;
    p.targetHeight = height;
}

void FrameRenderer::Collect(Engine::SceneObject& object) {
    // Returning here skips the whole subtree, whereas a disabled component below is skipped alone.
    if (!object.ActiveInHierarchy() || object.IsDestroyed()) return;
    for (const auto& component : object.Components()) {
        if (!component->IsAlive() || !component->Enabled()) continue;
        Engine::Component* c = component.get();
        if (auto* mesh = dynamic_cast<Engine::MeshRenderer*>(c)) meshes_.push_back(mesh);
        else if (auto* effect = dynamic_cast<Engine::ParticleEffect*>(c)) effects_.push_back(effect);
        else if (auto* canvas = dynamic_cast<Engine::Canvas*>(c)) canvases_.push_back(canvas);
        else if (auto* l = dynamic_cast<Engine::Light*>(c); l && !light_) light_ = l;
    }
    for (size_t i = 0; i < object.ChildCount(); ++i) Collect(*object.Child(i));
}

// The target's scene into `output` (0: the window), through `resolved` when the target is
// multisampled.
void FrameRenderer::Resolve(glm::ivec2 size, unsigned output) {
    Passes& p = *passes_;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, p.target.Get());
    if (sceneSamples_ > 0) {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, p.resolved.Get());
        glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        // A screenshot asks for exactly this framebuffer, so the first blit has already finished
        // the job.
        if (output == p.resolved.Get()) return;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, p.resolved.Get());
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, output);
    glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

// Into `output` (0: the window), at `size` pixels.
void FrameRenderer::Render(Engine::World& world, glm::ivec2 size, unsigned output) {
    Passes& p = *passes_;
    // clear() keeps the capacity, and it drops the raw pointers of the previous frame before its
    // components could be used again.
    meshes_.clear();
    effects_.clear();
    canvases_.clear();
    light_ = nullptr;
    for (const auto& root : world.Roots()) Collect(*root);

    // Decided before EnsureTarget, which may set sceneSamples_ to 0. This frame then still goes
    // through the target with a direct blit, and later ones go straight to a window that has
    // depth.
    const bool throughTarget = output != 0 || sceneSamples_ > 0 || !framebufferHasDepth_;
    if (throughTarget) EnsureTarget(size.x, size.y);
    glBindFramebuffer(GL_FRAMEBUFFER, throughTarget ? p.target.Get() : output);
    glViewport(0, 0, size.x, size.y);
    Engine::Camera* camera = Engine::Camera::Main();
    p.scene.Clear(camera);
    glm::mat4 view(1.0f), projection(1.0f);
    if (camera) {
        view = camera->ViewMatrix();
        projection = camera->ProjectionMatrix(float(size.x) / float(size.y));
        p.scene.DrawOpaque(meshes_, light_, view, projection);
        p.scene.DrawSky(*camera);
        // Transparent surfaces blend with what is already drawn, so the opaque meshes and the sky
        // have to come first.
        p.scene.DrawTransparent(meshes_, light_, view, projection);
        p.scene.DrawParticles(effects_, view, projection, false);
    }
    if (throughTarget) {
        Resolve(size, output);
        // The canvases are drawn at one sample straight onto the output, after the resolve.
        glBindFramebuffer(GL_FRAMEBUFFER, output);
    }
    p.ui.Draw(canvases_, glm::vec2(size), world.GetScreen().CanvasScale(), frame_);
    // The second particle call, with true, draws the effects meant to show over the panels.
    if (camera) p.scene.DrawParticles(effects_, view, projection, true);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    stats_.meshes = camera ? int(meshes_.size()) : 0;
    stats_.uiQuads = int(p.ui.QuadCount());
    stats_.uiBatches = int(p.ui.BatchCount());
    stats_.drawCalls = p.scene.TakeDrawCalls() + stats_.uiBatches;
    stats_.samples = sceneSamples_;
}

void FrameRenderer::Draw(Engine::World& world, glm::ivec2 size) {
    // A zero height would also divide by zero in Render's aspect ratio.
    if (!passes_ || size.x <= 0 || size.y <= 0) return;
    Passes& p = *passes_;
    Engine::Screen& screen = world.GetScreen();
    // Must precede Render, which takes the canvas scale from this screen.
    if (screen.Width() != size.x || screen.Height() != size.y) screen.SetSize(size.x, size.y);
    p.sprites.SetRoot(world.GetResources().AssetsRoot());
    ++frame_;
    Render(world, size, 0);
    drawnWorld_ = &world;
    drawnSize_ = size;
}

// After the swap the window's back buffer holds nothing we may read, so the last frame is drawn
// once more, into `resolved`: nothing has changed the world since, so it comes out the same.
bool FrameRenderer::Screenshot(const std::string& pngPath) {
    // The pointer is compared with the current world before it is dereferenced, so a world that
    // has since been replaced is not drawn.
    if (!passes_ || !drawnWorld_ || drawnWorld_ != Engine::World::CurrentOrNull()) {
        Engine::Log::Error("Render: no frame drawn yet for screenshot '{}'", pngPath);
        return false;
    }
    Passes& p = *passes_;
    // The replay overwrites stats_, so the figures of the frame really shown are put back
    // afterwards.
    const FrameStats shown = stats_;
    const int w = drawnSize_.x, h = drawnSize_.y;
    // When frames go straight to the window, no target exists yet. Without this call, resolved
    // would still be 0 when passed below, and Render would take that as the window.
    EnsureTarget(w, h);
    Render(*drawnWorld_, drawnSize_, p.resolved.Get());
    stats_ = shown;
    std::vector<unsigned char> pixels(size_t(w) * h * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, p.resolved.Get());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Blending can leave alpha below 255, which would make parts of the PNG see-through.
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    // GL's rows run bottom-up; PNG's top-down.
    std::vector<unsigned char> flipped(pixels.size());
    size_t row = size_t(w) * 4;
    // With h = 3, output row 0 copies GL row 2, row 1 stays in place and row 2 copies GL row 0.
    for (int y = 0; y < h; ++y)
        std::copy_n(&pixels[size_t(h - 1 - y) * row], row, &flipped[size_t(y) * row]);
    if (!stbi_write_png(pngPath.c_str(), w, h, 4, flipped.data(), int(row))) {
        Engine::Log::Error("Render: cannot write screenshot '{}'", pngPath);
        return false;
    }
    return true;
}

}  // namespace Render::detail
