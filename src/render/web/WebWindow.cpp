#include "render/Window.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/World.h"
#include "render/detail/FrameRenderer.h"
#include "render/detail/Gl.h"
#include "render/web/WebAudio.h"

// The page's canvas, which the page keeps at its CSS size times devicePixelRatio.
#define GA_CANVAS "#canvas"

namespace Render {
namespace {

constexpr const char* DefaultFont = "/fonts/DejaVuSans.ttf";

// The browser calls in between frames; what it said is kept in order and fed to the world at the
// start of the next frame, as the desktop's event queue is.
struct PageEvent {
    enum class EKind { Press, Release, Move, Cancel, Shown, Hidden } kind;
    glm::vec2 pixels{0.0f};  // Press, Release, Move: drawable pixels of the canvas
};

// What the callbacks keep between frames.
struct PageInput {
    std::vector<PageEvent> events;
    // The first finger down is the pointer until it lifts; others are ignored.
    bool touching = false;
    int touch = 0;
    bool mouseDown = false;
};

glm::ivec2 CanvasPixels() {
    int w = 0, h = 0;
    emscripten_get_canvas_element_size(GA_CANVAS, &w, &h);
    return {w, h};
}

EM_JS(void, GaCanvasBox, (double* box), {
    var rect = document.querySelector('#canvas').getBoundingClientRect();
    HEAPF64[box >> 3] = rect.left;
    HEAPF64[(box >> 3) + 1] = rect.top;
    HEAPF64[(box >> 3) + 2] = rect.width;
    HEAPF64[(box >> 3) + 3] = rect.height;
});

// A point of the page's viewport (an event's client position, in CSS pixels) to drawable pixels
// of the canvas, wherever the page has laid the canvas out.
glm::vec2 ClientToPixels(double x, double y) {
    double box[4] = {};
    GaCanvasBox(box);
    glm::ivec2 pixels = CanvasPixels();
    if (box[2] <= 0 || box[3] <= 0) return {float(x), float(y)};
    return {float((x - box[0]) * pixels.x / box[2]), float((y - box[1]) * pixels.y / box[3])};
}

}  // namespace

struct Window::Impl {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    std::string error;
    detail::FrameRenderer renderer;
    std::unique_ptr<WebAudio> audio;
    PageInput page;
    bool paused = false;

    bool Open(const WindowOptions& options);
    void Listen(PageInput* page);
};

namespace {

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    auto& d = *static_cast<PageInput*>(user);
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        const glm::vec2 at = ClientToPixels(double(t.clientX), double(t.clientY));
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            if (d.touching) continue;
            d.touching = true;
            d.touch = t.identifier;
            d.events.push_back({PageEvent::EKind::Press, at});
        } else if (d.touching && t.identifier == d.touch) {
            if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                d.events.push_back({PageEvent::EKind::Move, at});
                continue;
            }
            d.touching = false;
            d.events.push_back({type == EMSCRIPTEN_EVENT_TOUCHEND ? PageEvent::EKind::Release : PageEvent::EKind::Cancel, at});
        }
    }
    // Taken: no scrolling or zooming of the page, and no mouse events made up from the touch.
    return EM_TRUE;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    auto& d = *static_cast<PageInput*>(user);
    if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
    const glm::vec2 at = ClientToPixels(double(e->clientX), double(e->clientY));
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            d.mouseDown = true;
            d.events.push_back({PageEvent::EKind::Press, at});
            break;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            if (!d.mouseDown) break;
            d.mouseDown = false;
            d.events.push_back({PageEvent::EKind::Release, at});
            break;
        default: d.events.push_back({PageEvent::EKind::Move, at}); break;
    }
    return EM_TRUE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    auto& d = *static_cast<PageInput*>(user);
    d.events.push_back({e->hidden ? PageEvent::EKind::Hidden : PageEvent::EKind::Shown});
    return EM_FALSE;
}

// Browsers name their renderer "WebKit WebGL" whatever draws; the unmasked name, where the
// page may read it, tells a GPU from a software rasteriser.
std::string PageRenderer(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context) {
    constexpr GLenum UnmaskedRenderer = 0x9246;  // WEBGL_debug_renderer_info's UNMASKED_RENDERER_WEBGL
    const bool unmasked = emscripten_webgl_enable_extension(context, "WEBGL_debug_renderer_info");
    char* name = emscripten_webgl_get_parameter_utf8(unmasked ? UnmaskedRenderer : GL_RENDERER);
    std::string result = name ? name : "";
    std::free(name);
    return result;
}

}  // namespace

bool Window::Impl::Open(const WindowOptions& options) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;  // the page behind must not show through
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    context = emscripten_webgl_create_context(GA_CANVAS, &attributes);
    if (context <= 0) {
        context = 0;
        error = "this browser offers no WebGL 2 on the page's canvas";
        return false;
    }
    emscripten_webgl_make_context_current(context);
    Engine::Log::Info("Render: {} on {}, drawing into the canvas", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                      reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    if (!renderer.Init(options.fontPath.empty() ? DefaultFont : options.fontPath, true,
                       detail::SceneSamples(options.samples, PageRenderer(context)))) {
        error = renderer.Error();
        return false;
    }
    audio = std::make_unique<WebAudio>();
    Engine::Audio::SetBackend(audio.get());
    Listen(&page);
    return true;
}

// The page's events go to `page`, or to no one when it is null.
void Window::Impl::Listen(PageInput* page) {
    const EM_BOOL capture = EM_TRUE;
    auto touch = page ? OnTouch : nullptr;
    auto mouse = page ? OnMouse : nullptr;
    emscripten_set_touchstart_callback(GA_CANVAS, page, capture, touch);
    emscripten_set_touchend_callback(GA_CANVAS, page, capture, touch);
    emscripten_set_touchmove_callback(GA_CANVAS, page, capture, touch);
    emscripten_set_touchcancel_callback(GA_CANVAS, page, capture, touch);
    emscripten_set_mousedown_callback(GA_CANVAS, page, capture, mouse);
    // A release outside the canvas still ends the press, as a desktop window's capture does.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, page, capture, mouse);
    emscripten_set_mousemove_callback(GA_CANVAS, page, capture, mouse);
    emscripten_set_visibilitychange_callback(page, capture, page ? OnVisibility : nullptr);
}

Window::Window(const WindowOptions& options) : impl_(std::make_unique<Impl>()) {
    impl_->page.events.reserve(64);
    if (!impl_->Open(options)) {
        Engine::Log::Error("Render: {}", impl_->error);
        return;
    }
    glm::ivec2 size = CanvasPixels();
    if (Engine::World* world = Engine::World::CurrentOrNull(); world && size.x > 0 && size.y > 0)
        world->GetScreen().SetSize(size.x, size.y);
}

Window::~Window() {
    Impl& d = *impl_;
    if (!d.context) return;
    d.Listen(nullptr);
    if (d.audio && Engine::Audio::Backend() == d.audio.get()) Engine::Audio::SetBackend(nullptr);
    d.audio.reset();
    emscripten_webgl_make_context_current(d.context);
    d.renderer.Release();
    emscripten_webgl_destroy_context(d.context);
}

bool Window::Ok() const { return impl_->context && impl_->error.empty(); }
const std::string& Window::Error() const { return impl_->error; }

void Window::PumpEvents(Engine::World& world) {
    if (!Ok()) return;
    Impl& d = *impl_;
    Engine::Screen& screen = world.GetScreen();
    Engine::Input& input = world.GetInput();
    // Pointer positions map through the screen size, so it must be right before the first Draw.
    glm::ivec2 size = CanvasPixels();
    if (size.x > 0 && size.y > 0 && (screen.Width() != size.x || screen.Height() != size.y))
        screen.SetSize(size.x, size.y);
    for (const PageEvent& e : d.page.events) {
        switch (e.kind) {
            case PageEvent::EKind::Press:
            case PageEvent::EKind::Release:
                input.FeedPointer(e.kind == PageEvent::EKind::Press, screen.ToReference(e.pixels));
                break;
            case PageEvent::EKind::Move: input.FeedMove(screen.ToReference(e.pixels)); break;
            case PageEvent::EKind::Cancel: input.CancelPointer(); break;
            // A hidden page is a phone app sent to the background: it loses focus and pauses.
            case PageEvent::EKind::Hidden:
                input.CancelPointer();
                d.page.touching = d.page.mouseDown = false;
                world.NotifyFocus(false);
                if (!d.paused) world.NotifyPause(d.paused = true);
                break;
            case PageEvent::EKind::Shown:
                if (d.paused) world.NotifyPause(d.paused = false);
                world.NotifyFocus(true);
                break;
        }
    }
    d.page.events.clear();
}

void Window::Draw(Engine::World& world) {
    if (!Ok()) return;
    emscripten_webgl_make_context_current(impl_->context);
    // The browser shows what was drawn when the frame's callback returns.
    impl_->renderer.Draw(world, CanvasPixels());
}

const FrameStats& Window::LastFrameStats() const { return impl_->renderer.Stats(); }

bool Window::Screenshot(const std::string& pngPath) {
    if (!Ok()) return false;
    emscripten_webgl_make_context_current(impl_->context);
    return impl_->renderer.Screenshot(pngPath);
}

}  // namespace Render
