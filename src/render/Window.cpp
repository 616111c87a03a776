/*
 * Opens an SDL window with an OpenGL context, turns its events into world input and draws the
 * world's scene and UI. Open brings up video, window, context, fonts, passes and audio in that
 * order, and Close undoes whatever part of it succeeded. PumpEvents passes pointer, focus, pause
 * and quit changes to the world; Draw gathers the scene's components through Collect, renders them
 * and swaps. Screenshot repeats the last drawn frame into an off-screen target. They share one
 * Impl, and after a failed Open these calls return early because Ok() is false.
 */
#include "render/Window.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include <stb_image_write.h>

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Particles.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "render/MixerAudio.h"
#include "render/detail/Font.h"
#include "render/detail/Gl.h"
#include "render/detail/ScenePass.h"
#include "render/detail/Sprites.h"
#include "render/detail/UiPass.h"

namespace Render {
namespace {

constexpr const char* DefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Closing the last window sends both a close and a quit event; the game hears of it once.
void Quit(Engine::World& world) {
    if (!world.QuitRequested()) world.NotifyQuit();
}

// The first non-empty choice wins: the option, then GA_FONT, then the default. A GA_FONT that is
// set but empty counts as unset.
std::string RegularFontPath(const WindowOptions& options) {
    if (!options.fontPath.empty()) return options.fontPath;
    if (const char* env = std::getenv("GA_FONT"); env && *env) return env;
    return DefaultFont;
}

// "DejaVuSans.ttf" -> "DejaVuSans-Bold.ttf" beside it; empty when there is none.
std::string BoldFontPath(const std::string& regular) {
    std::filesystem::path p(regular);
    std::filesystem::path bold = p.parent_path() / (p.stem().string() + "-Bold" + p.extension().string());
    // With an error code, exists() reports a folder it cannot look into as "no bold font" instead
    // of throwing.
    std::error_code ec;
    return std::filesystem::exists(bold, ec) ? bold.string() : std::string();
}

}  // namespace

// Its GL members have to be emptied by Close before the context is deleted; leaving them to this
// struct's own destruction would be too late.
struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool videoStarted = false;
    std::string error;

    detail::SpriteCache sprites{{}};
    detail::Font regular, bold;
    detail::ScenePass scene;
    std::unique_ptr<detail::UiPass> ui;
    std::unique_ptr<MixerAudio> audio;

    // Frames go straight to the window; this target only takes the redraw a screenshot reads
    // back, or every frame when the window's own framebuffer came without a depth buffer.
    detail::Framebuffer target;
    detail::Renderbuffer targetColor, targetDepth;
    int targetWidth = 0, targetHeight = 0;
    bool windowHasDepth = false;
    // Not owned, and possibly outlived: Screenshot compares it with the current world before
    // following it.
    Engine::World* drawnWorld = nullptr;  // what the last Draw showed, for Screenshot
    glm::ivec2 drawnSize{0};

    // Reused every frame.
    std::vector<Engine::MeshRenderer*> meshes;
    std::vector<Engine::ParticleEffect*> effects;
    std::vector<Engine::Canvas*> canvases;
    Engine::Light* light = nullptr;
    // Advanced by Draw alone, so the redraw for a screenshot hands the UI the same number as the
    // frame it repeats.
    int frame = 0;
    FrameStats stats;

    // Phones report going to the background twice, as an app event and as a minimised window;
    // the game hears of each change once.
    bool paused = false;
    void SetPaused(Engine::World& world, bool value) {
        if (value == paused) return;
        paused = value;
        world.NotifyPause(value);
    }
    // Together these name the touch that acts as the pointer; `finger` has no meaning while
    // fingerDown is false.
    bool fingerDown = false;
    SDL_FingerID finger = 0;

    bool Open(const WindowOptions& options);
    void Close();
    glm::ivec2 DrawableSize() const;
    glm::vec2 WindowToPixels(float x, float y) const;
    void EnsureTarget(int width, int height);
    void Collect(Engine::SceneObject& object);
    void Render(Engine::World& world, glm::ivec2 size);
};

// A false return leaves the steps already done in place, with the reason in `error`; the
// constructor then calls Close to undo them.
bool Window::Impl::Open(const WindowOptions& options) {
    // Lets the click that brings the window to the front also arrive as a button press, instead of
    // being used up by the focus change.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start the video system: ") + SDL_GetError();
        return false;
    }
    videoStarted = true;
#if GA_GLES
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#endif
    // Like the profile and version above, this has to be set before SDL_CreateWindow, because the
    // window's pixel format is chosen there.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The scene draws straight into the window when its framebuffer has a depth buffer; a display
    // that offers none still gets a window, and the scene goes through the target instead.
    for (int depthBits : {24, 16, 0}) {
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depthBits);
        window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                  options.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (window) break;
    }
    if (!window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    context = SDL_GL_CreateContext(window);
    if (!context) {
        error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
        return false;
    }
    // The context must be current before the swap interval, the glGetString calls and the shader
    // builds below, as all of them act on the current context.
    SDL_GL_MakeCurrent(window, context);
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    int depthBits = 0;
    // The sizes requested in the loop are only wishes, so the real one is read back. Fewer than 16
    // bits counts as no depth buffer and sends every frame through the target.
    windowHasDepth = SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depthBits) == 0 && depthBits >= 16;
    Engine::Log::Info("Render: {} on {}, {}", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                      reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                      windowHasDepth ? "drawing into the window" : "drawing through a target (no depth buffer)");

    std::string fontPath = RegularFontPath(options);
    regular.Load(fontPath);
    // The bold font is optional: without a file beside the regular one, `bold` stays unloaded and
    // opening goes on.
    if (std::string boldPath = BoldFontPath(fontPath); !boldPath.empty()) bold.Load(boldPath);
    ui = std::make_unique<detail::UiPass>(sprites, regular, bold);
    if (!scene.Init() || !ui->Init()) {
        error = "the renderer's shaders do not build on this GL driver (see the log)";
        return false;
    }
    // Audio comes last, so a failure above never leaves a backend registered. A missing sound
    // device does not fail Open, since MixerAudio then just stays silent.
    audio = std::make_unique<MixerAudio>();
    Engine::Audio::SetBackend(audio.get());
    return true;
}

// Each step checks or clears its own handle, so this works after a partly failed Open and may run
// twice: once from the constructor on failure and again from the destructor.
void Window::Impl::Close() {
    // Engine::Audio holds a bare pointer to our mixer, so it is taken back before the mixer is
    // destroyed. A backend that someone else has set since is left alone.
    if (audio && Engine::Audio::Backend() == audio.get()) Engine::Audio::SetBackend(nullptr);
    audio.reset();
    if (context) {
        // GL objects go while their context is still current.
        SDL_GL_MakeCurrent(window, context);
        // The UI pass goes first, as it was built on the sprites and fonts released below.
        ui.reset();
        scene = detail::ScenePass();
        sprites.SetRoot({});
        regular = detail::Font();
        bold = detail::Font();
        target.Reset();
        targetColor.Reset();
        targetDepth.Reset();
        SDL_GL_DeleteContext(context);
        context = nullptr;
    }
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
    if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    videoStarted = false;
}

glm::ivec2 Window::Impl::DrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return {w, h};
}

// Mouse events come in window units, which differ from pixels on a high-DPI display. With an
// 800x600 window and a 1600x1200 drawable, (100, 50) becomes (200, 100). A window size of zero
// returns the input unchanged, which avoids dividing by zero.
glm::vec2 Window::Impl::WindowToPixels(float x, float y) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    glm::ivec2 d = DrawableSize();
    if (ww <= 0 || wh <= 0) return {x, y};
    return {x * float(d.x) / float(ww), y * float(d.y) / float(wh)};
}

// Does nothing while the size stays the same. On a change the framebuffer object is kept and only
// its two renderbuffers are replaced. It leaves the target bound only when it rebuilds, so callers
// bind it themselves afterwards.
void Window::Impl::EnsureTarget(int width, int height) {
    if (target.Get() && width == targetWidth && height == targetHeight) return;
    GLuint ids[2] = {};
    if (!target.Get()) {
        GLuint fb = 0;
        glGenFramebuffers(1, &fb);
        target.Reset(fb);
    }
    glGenRenderbuffers(2, ids);
    targetColor.Reset(ids[0]);
    targetDepth.Reset(ids[1]);
    glBindRenderbuffer(GL_RENDERBUFFER, ids[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, ids[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, target.Get());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, ids[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, ids[1]);
    // An incomplete target is only logged; the caller carries on and draws into it.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Engine::Log::Error("Render: the {}x{} frame target is incomplete", width, height);
    targetWidth = width;
    targetHeight = height;
}

// Walks the tree depth first, parents before children. An inactive or destroyed object hides its
// whole subtree, while a disabled component is skipped alone. Each component lands in at most one
// list, and the first enabled light found is the one used.
void Window::Impl::Collect(Engine::SceneObject& object) {
    if (!object.ActiveInHierarchy() || object.IsDestroyed()) return;
    for (const auto& component : object.Components()) {
        if (!component->IsAlive() || !component->Enabled()) continue;
        Engine::Component* c = component.get();
        if (auto* mesh = dynamic_cast<Engine::MeshRenderer*>(c)) meshes.push_back(mesh);
        else if (auto* effect = dynamic_cast<Engine::ParticleEffect*>(c)) effects.push_back(effect);
        else if (auto* canvas = dynamic_cast<Engine::Canvas*>(c)) canvases.push_back(canvas);
        else if (auto* l = dynamic_cast<Engine::Light*>(c); l && !light) light = l;
    }
    for (size_t i = 0; i < object.ChildCount(); ++i) Collect(*object.Child(i));
}

// Never throws for a failed Open: it logs the error, closes everything and leaves Ok() false, with
// the text still readable through Error().
Window::Window(const WindowOptions& options) : impl_(std::make_unique<Impl>()) {
    if (!impl_->Open(options)) {
        Engine::Log::Error("Render: {}", impl_->error);
        impl_->Close();
        return;
    }
    // Gives the world its real pixel size at once, so code that runs before the first PumpEvents
    // or Draw can already use it.
    glm::ivec2 size = impl_->DrawableSize();
    if (Engine::World* world = Engine::World::CurrentOrNull(); world && size.x > 0 && size.y > 0)
        world->GetScreen().SetSize(size.x, size.y);
    // Room for an ordinary scene up front; larger ones grow the vectors once, and clear() keeps
    // that capacity for later frames.
    impl_->meshes.reserve(256);
    impl_->effects.reserve(32);
    impl_->canvases.reserve(16);
}

Window::~Window() { impl_->Close(); }

// Close nulls both pointers, so this is false after any failure in Open, including shaders that
// did not build.
bool Window::Ok() const { return impl_->window && impl_->context; }
const std::string& Window::Error() const { return impl_->error; }

void Window::PumpEvents(Engine::World& world) {
    if (!Ok()) return;
    Engine::Screen& screen = world.GetScreen();
    Engine::Input& input = world.GetInput();
    // Pointer positions map through the screen size, so it must be right before the first Draw.
    glm::ivec2 drawable = impl_->DrawableSize();
    if (drawable.x > 0 && drawable.y > 0) screen.SetSize(drawable.x, drawable.y);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: Quit(world); break;
            // On the desktop Esc closes the window, as its close button does.
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_ESCAPE) Quit(world);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Touch arrives on its own below; SDL's mouse copies of it would press twice.
                if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) break;
                // A position takes two steps: window units to pixels, then pixels to the screen's
                // reference units, which is what Input is fed.
                input.FeedPointer(e.type == SDL_MOUSEBUTTONDOWN,
                                  screen.ToReference(impl_->WindowToPixels(float(e.button.x), float(e.button.y))));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                input.FeedMove(screen.ToReference(impl_->WindowToPixels(float(e.motion.x), float(e.motion.y))));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                // The first finger down is the pointer until it lifts; others are ignored.
                bool isDown = e.type == SDL_FINGERDOWN;
                if (isDown && impl_->fingerDown) break;
                // isDown is false for motion as well as for lifting, so this one test covers both.
                // If A is down and B touches, B's press, moves and release are all dropped, and
                // only A's release ends the press.
                if (!isDown && (!impl_->fingerDown || e.tfinger.fingerId != impl_->finger)) break;
                // Finger positions are fractions of the window from 0 to 1, so they scale by the
                // drawable size directly and skip WindowToPixels.
                glm::vec2 pixels(e.tfinger.x * float(drawable.x), e.tfinger.y * float(drawable.y));
                glm::vec2 reference = screen.ToReference(pixels);
                if (e.type == SDL_FINGERMOTION) {
                    input.FeedMove(reference);
                    break;
                }
                impl_->fingerDown = isDown;
                impl_->finger = e.tfinger.fingerId;
                input.FeedPointer(isDown, reference);
                break;
            }
            case SDL_APP_DIDENTERBACKGROUND: impl_->SetPaused(world, true); break;
            case SDL_APP_WILLENTERFOREGROUND: impl_->SetPaused(world, false); break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_GAINED: world.NotifyFocus(true); break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        input.CancelPointer();
                        // Forgets the finger along with the cancelled press: its later moves and
                        // release are ignored, and the next finger down becomes the pointer.
                        impl_->fingerDown = false;
                        world.NotifyFocus(false);
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED: impl_->SetPaused(world, true); break;
                    // A window that was maximised before it was minimised comes back maximised,
                    // with no restore event.
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED: impl_->SetPaused(world, false); break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        // Refreshes the local copy too, because finger events later in this same
                        // loop scale by it.
                        drawable = impl_->DrawableSize();
                        if (drawable.x > 0 && drawable.y > 0) screen.SetSize(drawable.x, drawable.y);
                        break;
                    case SDL_WINDOWEVENT_CLOSE: Quit(world); break;
                    default: break;
                }
                break;
            default: break;
        }
    }
}

// Into whatever framebuffer is bound, at `size` pixels.
void Window::Impl::Render(Engine::World& world, glm::ivec2 size) {
    // The lists hold bare pointers into the scene, so they are rebuilt on every call and not
    // relied on between frames.
    meshes.clear();
    effects.clear();
    canvases.clear();
    light = nullptr;
    for (const auto& root : world.Roots()) Collect(*root);

    glViewport(0, 0, size.x, size.y);
    Engine::Camera* camera = Engine::Camera::Main();
    // Clearing and the UI happen even without a camera, so a world that has only canvases still
    // shows them.
    scene.Clear(camera);
    if (camera) {
        glm::mat4 view = camera->ViewMatrix();
        // The height must not be zero here. Draw returns early for an empty size, and Screenshot
        // reuses a size that Draw has accepted.
        glm::mat4 projection = camera->ProjectionMatrix(float(size.x) / float(size.y));
        // Opaque meshes come first so that their depth can hide what lies behind; transparent
        // meshes and particles follow the sky because they blend with what is already there.
        scene.DrawOpaque(meshes, light, view, projection);
        scene.DrawSky(*camera);
        scene.DrawTransparent(meshes, light, view, projection);
        scene.DrawParticles(effects, view, projection);
    }
    ui->Draw(canvases, glm::vec2(size), world.GetScreen().CanvasScale(), frame);
    // Counts the meshes collected, whether or not each reached the screen, and zero without a
    // camera because the scene passes were skipped.
    stats.meshes = camera ? int(meshes.size()) : 0;
    stats.uiQuads = int(ui->QuadCount());
    stats.uiBatches = int(ui->BatchCount());
    stats.drawCalls = scene.TakeDrawCalls() + stats.uiBatches;
}

void Window::Draw(Engine::World& world) {
    if (!Ok()) return;
    Impl& d = *impl_;
    SDL_GL_MakeCurrent(d.window, d.context);
    glm::ivec2 size = d.DrawableSize();
    // Returning here leaves drawnWorld and drawnSize alone, so Screenshot can still repeat the
    // last frame that was shown.
    if (size.x <= 0 || size.y <= 0) return;  // minimised
    Engine::Screen& screen = world.GetScreen();
    if (screen.Width() != size.x || screen.Height() != size.y) screen.SetSize(size.x, size.y);
    d.sprites.SetRoot(world.GetResources().AssetsRoot());
    ++d.frame;

    if (d.windowHasDepth) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        d.Render(world, size);
    } else {
        d.EnsureTarget(size.x, size.y);
        glBindFramebuffer(GL_FRAMEBUFFER, d.target.Get());
        d.Render(world, size);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, d.target.Get());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Both rectangles have the same size, so this is a one-to-one copy. Colour is enough, as
        // depth is not needed once the scene is finished.
        glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    SDL_GL_SwapWindow(d.window);
    d.drawnWorld = &world;
    d.drawnSize = size;
}

const FrameStats& Window::LastFrameStats() const { return impl_->stats; }

// After the swap the window's back buffer holds nothing we may read, so the last frame is drawn
// once more, into the target: nothing has changed the world since, so it comes out the same.
bool Window::Screenshot(const std::string& pngPath) {
    Impl& d = *impl_;
    // The remembered world is accepted only while it is still the current one; a replaced world
    // counts as nothing drawn.
    if (!Ok() || !d.drawnWorld || d.drawnWorld != Engine::World::CurrentOrNull()) {
        Engine::Log::Error("Render: no frame drawn yet for screenshot '{}'", pngPath);
        return false;
    }
    SDL_GL_MakeCurrent(d.window, d.context);
    // Render overwrites the stats, so they are put back afterwards and LastFrameStats() keeps
    // describing the frame on screen.
    const FrameStats shown = d.stats;
    const int w = d.drawnSize.x, h = d.drawnSize.y;
    d.EnsureTarget(w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, d.target.Get());
    d.Render(*d.drawnWorld, d.drawnSize);
    d.stats = shown;
    std::vector<unsigned char> pixels(size_t(w) * h * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.target.Get());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Blending can leave alpha below 255 in the target, which would make parts of the PNG
    // see-through.
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    // GL's rows run bottom-up; PNG's top-down.
    std::vector<unsigned char> flipped(pixels.size());
    size_t row = size_t(w) * 4;
    // With h = 3, output rows 0, 1 and 2 come from GL rows 2, 1 and 0.
    for (int y = 0; y < h; ++y)
        std::copy_n(&pixels[size_t(h - 1 - y) * row], row, &flipped[size_t(y) * row]);
    if (!stbi_write_png(pngPath.c_str(), w, h, 4, flipped.data(), int(row))) {
        Engine::Log::Error("Render: cannot write screenshot '{}'", pngPath);
        return false;
    }
    return true;
}

}  // namespace Render
