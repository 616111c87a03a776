/*
 * Puts a World on screen through an SDL window with an OpenGL context, and feeds it the player's
 * input. The constructor opens video, window, context, renderer and audio in that order, and Close
 * takes them down again, also after a half-finished start. PumpEvents turns SDL events into
 * pointer, focus, pause and quit calls on the world; Draw renders it and swaps buffers. Pointer
 * positions go from window units to drawable pixels to the screen's reference coordinates, so the
 * screen size has to follow the drawable size.
 */
#include "render/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/Log.h"
#include "engine/World.h"
#include "render/detail/FrameRenderer.h"
#include "render/detail/Gl.h"
#include "render/sdl/MixerAudio.h"

namespace Render {
namespace {

constexpr const char* DefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Closing the last window sends both a close and a quit event; the game hears of it once.
void Quit(Engine::World& world) {
    if (!world.QuitRequested()) world.NotifyQuit();
}

// The first non-empty choice wins: the option, then GA_FONT, then the default. Whether the file
// exists is not tested here.
std::string RegularFontPath(const WindowOptions& options) {
    if (!options.fontPath.empty()) return options.fontPath;
    if (const char* env = std::getenv("GA_FONT"); env && *env) return env;
    return DefaultFont;
}

// When no display answers (DISPLAY names a server that is not running), SDL falls back to a
// driver that shows nothing, and the game would play on unseen until killed. A player who names
// such a driver in SDL_VIDEODRIVER has chosen it on purpose.
std::string UnseenDriver() {
    // SDL knows its driver only once video has started, so Open calls this after
    // SDL_InitSubSystem. An empty result means opening may go on.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return "no video driver";
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if (chosen && *chosen) return {};
    for (const char* unseen : {"offscreen", "dummy", "evdev"})
        if (std::strcmp(driver, unseen) == 0) return driver;
    return {};
}

}  // namespace

// Holds everything that Open acquires and Close gives back. Null handles and videoStarted record
// how far Open got.
struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool videoStarted = false;
    std::string error;
    detail::FrameRenderer renderer;
    std::unique_ptr<MixerAudio> audio;

    // Phones report going to the background twice, as an app event and as a minimised window;
    // the game hears of each change once.
    bool paused = false;
    void SetPaused(Engine::World& world, bool value) {
        if (value == paused) return;
        paused = value;
        world.NotifyPause(value);
    }
    bool fingerDown = false;
    // Meaningful only while fingerDown is true.
    SDL_FingerID finger = 0;

    // F3 shows what frames cost in the title bar: the mean time from one frame to the next and the
    // longest, over half a second.
    bool showFrameTime = false;
    std::string title;
    // Times in performance counter ticks, not milliseconds.
    Uint64 lastDraw = 0, periodStart = 0, longest = 0;
    // Zero makes the next drawn frame start a new measuring period.
    int framesInPeriod = 0;
    void CountFrame();

    bool Open(const WindowOptions& options);
    void Close();
    glm::ivec2 DrawableSize() const;
    glm::vec2 WindowToPixels(float x, float y) const;
};

// Stops at the first failure with error set and cleans up nothing itself; the constructor then
// calls Close.
bool Window::Impl::Open(const WindowOptions& options) {
    // Lets the click that brings the window to the front also reach the game as a press.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start the video system: ") + SDL_GetError();
        return false;
    }
    // Set before anything else can fail, so that Close shuts the video system down on every later
    // error path.
    videoStarted = true;
    title = options.title;
    if (std::string unseen = UnseenDriver(); !unseen.empty()) {
        error = "no display answers (SDL could only start its '" + unseen +
                "' video driver, which shows nothing); check DISPLAY, or run with --headless";
        return false;
    }
#if GA_GLES
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#endif
    // Like the context attributes above, this must be set before the window is created, since SDL
    // picks the window's pixel format from them.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The scene draws straight into the window when its framebuffer has a depth buffer; a display
    // that offers none still gets a window, and the scene goes through the target instead.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    for (int depthBits : {24, 16, 0}) {
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depthBits);
        window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                  options.height, flags);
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
    // glGetString and the renderer's setup below need a current context.
    SDL_GL_MakeCurrent(window, context);
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    int depthBits = 0;
    // The size requested is only a minimum, so the depth actually granted is read back: a window
    // made on the last try, with 0 bits, may still have a usable buffer.
    const bool windowHasDepth = SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depthBits) == 0 && depthBits >= 16;
    Engine::Log::Info("Render: {} on {}, {}", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                      reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                      windowHasDepth ? "drawing into the window" : "drawing through a target (no depth buffer)");
    const int samples = detail::SceneSamples(options.samples, reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    if (!renderer.Init(RegularFontPath(options), windowHasDepth, samples)) {
        error = renderer.Error();
        return false;
    }
    // Audio comes last, so a window that failed to open never replaces the audio backend already
    // set. The backend is a plain pointer to an object this window owns.
    audio = std::make_unique<MixerAudio>();
    Engine::Audio::SetBackend(audio.get());
    return true;
}

// Runs twice after a failed start, from the constructor and again from the destructor, so each
// step checks its handle and clears it afterwards.
void Window::Impl::Close() {
    // Unregisters before the mixer is destroyed, so no dangling backend remains. A backend that
    // someone else has set since is left in place.
    if (audio && Engine::Audio::Backend() == audio.get()) Engine::Audio::SetBackend(nullptr);
    audio.reset();
    if (context) {
        // The renderer's GL objects can be freed only while their context is current, and another
        // window may have made its own current meanwhile.
        SDL_GL_MakeCurrent(window, context);
        renderer.Release();
        SDL_GL_DeleteContext(context);
        context = nullptr;
    }
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
    if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    videoStarted = false;
}

// The size in real pixels, which on a high-DPI display can exceed the window size that mouse
// events are measured in.
glm::ivec2 Window::Impl::DrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return {w, h};
}

// Scales by drawable size over window size: with an 800x600 window and a 1600x1200 drawable, (100,
// 50) becomes (200, 100). A window without area returns the point as it came, which avoids
// dividing by zero.
glm::vec2 Window::Impl::WindowToPixels(float x, float y) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    glm::ivec2 d = DrawableSize();
    if (ww <= 0 || wh <= 0) return {x, y};
    return {x * float(d.x) / float(ww), y * float(d.y) / float(wh)};
}

// Failure is not thrown: Ok() turns false and Error() keeps the reason, as Close leaves the text
// alone.
Window::Window(const WindowOptions& options) : impl_(std::make_unique<Impl>()) {
    if (!impl_->Open(options)) {
        Engine::Log::Error("Render: {}", impl_->error);
        impl_->Close();
        return;
    }
    // Gives a world that already exists the real size before its first frame.
    glm::ivec2 size = impl_->DrawableSize();
    if (Engine::World* world = Engine::World::CurrentOrNull(); world && size.x > 0 && size.y > 0)
        world->GetScreen().SetSize(size.x, size.y);
}

Window::~Window() { impl_->Close(); }

bool Window::Ok() const { return impl_->window && impl_->context; }
const std::string& Window::Error() const { return impl_->error; }

// Handles everything queued since the last call and returns without waiting for more.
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
                // A held key sends repeats, which would flip the display on and off.
                if (e.key.keysym.sym == SDLK_F3 && !e.key.repeat) {
                    impl_->showFrameTime = !impl_->showFrameTime;
                    impl_->framesInPeriod = 0;
                    if (!impl_->showFrameTime) SDL_SetWindowTitle(impl_->window, impl_->title.c_str());
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Touch arrives on its own below; SDL's mouse copies of it would press twice.
                if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) break;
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
                // Moves and lifts count only for the tracked finger. A second finger still down
                // after the first lifts stays ignored until it touches anew.
                if (!isDown && (!impl_->fingerDown || e.tfinger.fingerId != impl_->finger)) break;
                // SDL gives touch positions as fractions of the window, so they scale straight to
                // pixels without WindowToPixels: 0.5 on a drawable 1080 wide is 540.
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
                        // The release may go to another window, so the press is cancelled here.
                        // Forgetting the finger lets the next touch become the pointer, and a late
                        // lift of the old one is dropped by the test above.
                        input.CancelPointer();
                        impl_->fingerDown = false;
                        world.NotifyFocus(false);
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED: impl_->SetPaused(world, true); break;
                    // A window that was maximised before it was minimised comes back maximised,
                    // with no restore event.
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED: impl_->SetPaused(world, false); break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        // Refreshes the local copy too, because touch events later in this same
                        // loop are scaled by it.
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

void Window::Draw(Engine::World& world) {
    if (!Ok()) return;
    Impl& d = *impl_;
    // The context current on this thread may belong to another window.
    SDL_GL_MakeCurrent(d.window, d.context);
    glm::ivec2 size = d.DrawableSize();
    if (size.x <= 0 || size.y <= 0) return;  // minimised
    d.renderer.Draw(world, size);
    SDL_GL_SwapWindow(d.window);
    // Counted after the swap, so the time includes any wait for vsync.
    if (d.showFrameTime) d.CountFrame();
}

// The first frame only sets the starting point; later ones add intervals until half a second has
// passed. Frames at 0, 200, 400 and 600 ms raise the count to 3 by the third, and the fourth
// reports 600 / 3 = 200 ms, or 5 fps.
void Window::Impl::CountFrame() {
    const Uint64 now = SDL_GetPerformanceCounter();
    const double tick = 1000.0 / double(SDL_GetPerformanceFrequency());
    if (framesInPeriod == 0) {
        periodStart = lastDraw = now;
        longest = 0;
        framesInPeriod = 1;
        return;
    }
    longest = std::max(longest, now - lastDraw);
    lastDraw = now;
    if (double(now - periodStart) * tick < 500.0) {
        ++framesInPeriod;
        return;
    }
    // The count started at 1 and was not raised for this frame, so it equals the number of
    // intervals, not of frames.
    const double mean = double(now - periodStart) * tick / framesInPeriod;
    char text[160];
    std::snprintf(text, sizeof text, "%s - %.1f ms a frame (%.0f fps), longest %.1f ms", title.c_str(), mean,
                  1000.0 / mean, double(longest) * tick);
    SDL_SetWindowTitle(window, text);
    framesInPeriod = 0;
}

const FrameStats& Window::LastFrameStats() const { return impl_->renderer.Stats(); }

bool Window::Screenshot(const std::string& pngPath) {
    if (!Ok()) {
        Engine::Log::Error("Render: no frame drawn yet for screenshot '{}'", pngPath);
        return false;
    }
    // Reading the picture back needs this window's context, just as drawing does.
    SDL_GL_MakeCurrent(impl_->window, impl_->context);
    return impl_->renderer.Screenshot(pngPath);
}

}  // namespace Render
