#include "render/detail/UiPass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/Log.h"

namespace Render::detail {
namespace {

// Maps pixels with the origin at the top left to clip space: in an 800 pixel wide viewport x = 200
// becomes -0.5, and y = 0 becomes 1, the top. The radial edge is the direction in which the fill
// ends; an amount of 0.25 gives (1, 0), three o'clock. It can be flat because all four corners of
// a quad carry the same params.
const char* VertexShader = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;
layout(location = 4) in vec4 aParams;
uniform vec2 uViewport;
out vec2 vUv;
out vec4 vColor;
out vec4 vShape;
flat out vec4 vParams;
flat out vec2 vRadialEdge;
const float TwoPi = 6.2831853;
void main() {
    vec2 ndc = vec2(aPosition.x / uViewport.x * 2.0 - 1.0, 1.0 - aPosition.y / uViewport.y * 2.0);
    gl_Position = vec4(ndc, 0.0, 1.0);
    vUv = aUv;
    vColor = aColor;
    vShape = aShape;
    vParams = aParams;
    float edge = TwoPi * aParams.w;
    vRadialEdge = vec2(sin(edge), -cos(edge));
}
)";

// Written without branches on the mode or the fill: a software rasteriser runs every branch for
// every pixel anyway, so each costs what all of them cost together. One texture read serves
// sprites and glyphs; the radial fill compares against its edge direction instead of taking an
// angle per pixel.
const char* FragmentShader = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vShape;
flat in vec4 vParams;
flat in vec2 vRadialEdge;
uniform sampler2D uTexture;
out vec4 fragColor;
float RoundedBox(vec2 p, vec2 halfSize, float radius) {
    vec2 q = abs(p) - halfSize + radius;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
}
void main() {
    float mode = vParams.y;
    vec4 texel = texture(uTexture, vUv);
    vec4 color = vColor * mix(vec4(1.0), texel, float(mode == 1.0));
    vec2 p = vShape.xy;
    vec2 halfSize = max(vShape.zw, vec2(0.001));
    float radius = clamp(vParams.x, 0.0, min(halfSize.x, halfSize.y));
    float shape = clamp(0.5 - RoundedBox(p, halfSize, radius), 0.0, 1.0);
    color.a *= mode == 2.0 ? texel.r : shape;
    float fill = vParams.z;
    float amount = vParams.w;
    bool cut = fill == 1.0 && 0.5 + 0.5 * p.x / halfSize.x > amount;
    cut = cut || (fill == 2.0 && 0.5 - 0.5 * p.y / halfSize.y > amount);
    // Clockwise from twelve o'clock (y grows downwards): the sign of the cross product with the
    // edge tells which side of it a point lies on; past half way the filled part is the larger.
    float side = vRadialEdge.x * p.y - vRadialEdge.y * p.x;
    bool outside = amount <= 0.5 ? (p.x < 0.0 || side > 0.0) : (p.x < 0.0 && side > 0.0);
    cut = cut || (fill == 3.0 && outside);
    if (cut || color.a <= 0.0) discard;
    fragColor = color;
}
)";

// Shapes get one pixel of margin so their anti-aliased rim is not cut off by the quad.
constexpr float Rim = 1.0f;

}  // namespace

bool UiPass::Init() {
    program_.Reset(BuildProgram("UI", VertexShader, FragmentShader));
    if (!program_.Get()) return false;
    viewportUniform_ = glGetUniformLocation(program_.Get(), "uViewport");
    glUseProgram(program_.Get());
    glUniform1i(glGetUniformLocation(program_.Get(), "uTexture"), 0);

    vao_.Reset(NewVertexArray());
    vertexBuffer_.Reset(NewBuffer());
    indexBuffer_.Reset(NewBuffer());
    glBindVertexArray(vao_.Get());
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_.Get());
    // The element buffer binding is stored in the vertex array, so this must happen while vao_ is
    // bound. Flush then gets the index buffer back just by binding vao_.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_.Get());
    auto attribute = [](GLuint index, GLint size, size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offset));
    };
    attribute(0, 2, offsetof(Vertex, position));
    attribute(1, 2, offsetof(Vertex, uv));
    attribute(2, 4, offsetof(Vertex, color));
    attribute(3, 4, offsetof(Vertex, shape));
    attribute(4, 4, offsetof(Vertex, params));
    glBindVertexArray(0);

    const unsigned char whitePixel[4] = {255, 255, 255, 255};
    white_.Reset(NewTexture());
    glBindTexture(GL_TEXTURE_2D, white_.Get());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
    // The default minifying filter expects mipmaps. This texture has none and would be incomplete
    // without this line.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    vertices_.reserve(4 * 1024);
    batches_.reserve(64);
    lines_.reserve(16);
    return true;
}

void UiPass::Draw(std::vector<Engine::Canvas*>& canvases, glm::vec2 viewport, float canvasScale, int frame) {
    if (!program_.Get()) return;
    // Insertion sort: stable, allocation-free, and there are only a handful of canvases.
    for (size_t i = 1; i < canvases.size(); ++i)
        for (size_t j = i; j > 0 && canvases[j - 1]->sortOrder > canvases[j]->sortOrder; --j)
            std::swap(canvases[j - 1], canvases[j]);

    // Set before the walk, because PixelRect, AddImage and AddText read both or one of them
    // instead of taking them as arguments.
    scale_ = canvasScale;
    frame_ = frame;
    // Clearing keeps the capacity, so a steady UI stops allocating after the first frames. The
    // lists stay filled after Flush, which is what QuadCount and BatchCount report.
    vertices_.clear();
    batches_.clear();
    for (Engine::Canvas* canvas : canvases) DrawTree(canvas->Owner(), true);
    Flush(viewport);
}

void UiPass::DrawTree(Engine::SceneObject& object, bool isCanvasRoot) {
    if (!object.ActiveInHierarchy() || object.IsDestroyed()) return;
    if (!isCanvasRoot) {
        // An enabled nested canvas draws in its own sort order; a disabled one hides its tree,
        // which takes no taps either.
        if (object.GetComponent<Engine::Canvas>()) return;
    }
    bool hasRect = false;
    Engine::Rect rect;
    glm::vec2 scale(1.0f);
    for (const auto& component : object.Components()) {
        if (!component->IsAlive() || !component->Enabled()) continue;
        Engine::Component* c = component.get();
        auto* image = dynamic_cast<Engine::Image*>(c);
        auto* slider = image ? nullptr : dynamic_cast<Engine::Slider*>(c);
        auto* text = image || slider ? nullptr : dynamic_cast<Engine::Text*>(c);
        if (!image && !slider && !text) continue;
        if (!hasRect) {
            rect = PixelRect(object, scale);
            hasRect = true;
            turn_ = TurnOf(object, rect);
        }
        if (image) AddImage(*image, object, rect);
        if (slider) AddSlider(*slider, rect);
        if (text) AddText(*text, rect, scale);
    }
    turn_ = Turn{};
    for (size_t i = 0; i < object.ChildCount(); ++i) DrawTree(*object.Child(i), false);
}

// A widget turned about the axis out of the screen draws turned about its centre, counter-
// clockwise for a positive angle (an arrow turned by 180 points the other way, a badge tilts);
// turns about the other axes are not drawn, and taps still take the upright rectangle.
UiPass::Turn UiPass::TurnOf(const Engine::SceneObject& object, const Engine::Rect& rect) {
    const glm::quat rotation = object.GetTransform().LocalRotation();
    if (rotation.x == 0.0f && rotation.y == 0.0f && rotation.z == 0.0f) return {};
    const glm::vec3 across = rotation * glm::vec3(1.0f, 0.0f, 0.0f);
    const float angle = std::atan2(across.y, across.x);
    if (!(std::abs(angle) > 1e-4f)) return {};
    return {rect.Center(), std::cos(angle), std::sin(angle), true};
}

// The same rectangle the UI's hit test uses, so a widget takes taps where it is drawn.
Engine::Rect UiPass::PixelRect(const Engine::SceneObject& object, glm::vec2& objectScale) const {
    // The rectangle includes the object's own scale and the canvas scale, but objectScale comes
    // back without the canvas scale. AddText relies on that when it divides the object's scale out
    // again.
    const Engine::Rect r = Engine::WidgetRect(object, &objectScale);
    return {r.min * scale_, r.max * scale_};
}

void UiPass::AddImage(const Engine::Image& image, const Engine::SceneObject& object, const Engine::Rect& rect) {
    glm::vec4 color = image.color;
    const std::string* spritePath = &image.sprite;
    if (auto* button = object.GetComponent<Engine::Button>(); button && button->Enabled()) {
        color *= button->CurrentColor();  // the button tints its picture, as the state says
        const std::string& stateSprite = button->CurrentSprite();
        if (!stateSprite.empty()) spritePath = &stateSprite;
    }
    // Both early returns come before the sprite lookup, so an image that would show nothing does
    // not cause its file to be loaded.
    if (color.a <= 0.0f) return;
    float amount = image.fillMethod == Engine::EFill::None ? 1.0f : std::clamp(image.fillAmount, 0.0f, 1.0f);
    if (amount <= 0.0f) return;

    GLuint texture = 0;
    Engine::Rect box = rect;
    if (!spritePath->empty()) {
        const SpriteTexture& sprite = sprites_.Get(*spritePath);
        texture = sprite.texture;
        if (texture && image.preserveAspect && sprite.size.x > 0 && sprite.size.y > 0) {
            glm::vec2 size = rect.Size();
            // The smaller ratio makes the whole sprite fit: 200x100 in a 100x100 rectangle gives
            // min(0.5, 1) = 0.5, a 100x50 box centred in it.
            float fit = std::min(size.x / sprite.size.x, size.y / sprite.size.y);
            glm::vec2 half = sprite.size * fit * 0.5f;
            box = {rect.Center() - half, rect.Center() + half};
        }
    }
    // With no sprite, or one that failed to load, the texture is 0 and the image becomes a plain
    // box in its colour.
    AddBox(box, color, image.cornerRadius * scale_, texture ? Sprite : Solid, texture, image.fillMethod, amount);
}

void UiPass::AddSlider(const Engine::Slider& slider, const Engine::Rect& rect) {
    glm::vec2 size = rect.Size();
    if (size.x <= 0.0f || size.y <= 0.0f) return;
    // A track of half the height with a round handle as tall as the slider; the fill runs to the
    // handle's centre so it never peeks out behind it.
    float trackHalf = size.y * 0.25f;
    float cy = rect.Center().y;
    Engine::Rect track{{rect.min.x, cy - trackHalf}, {rect.max.x, cy + trackHalf}};
    // Limiting the radius by the width as well keeps `travel` from going negative on a slider that
    // is taller than wide.
    float handleRadius = std::min(size.y * 0.5f, size.x * 0.5f);
    float travel = size.x - 2.0f * handleRadius;
    float handleX = rect.min.x + handleRadius + travel * std::clamp(slider.Normalized(), 0.0f, 1.0f);
    // The share of the whole track left of the handle's centre. For a 200x20 slider the radius is
    // 10 and the travel 180, so a value of 0 puts the handle at 10 and the fill at 0.05, and a
    // value of 1 gives 190 and 0.95.
    float fill = (handleX - rect.min.x) / size.x;
    AddBox(track, slider.backgroundColor, trackHalf, Solid, 0, Engine::EFill::None, 1.0f);
    // The same full box as the track, cut by the shader at `fill`, so the rounded left ends
    // coincide. The handle comes last to cover the cut edge.
    AddBox(track, slider.fillColor, trackHalf, Solid, 0, Engine::EFill::Horizontal, fill);
    Engine::Rect handle{{handleX - handleRadius, cy - handleRadius}, {handleX + handleRadius, cy + handleRadius}};
    AddBox(handle, slider.handleColor, handleRadius, Solid, 0, Engine::EFill::None, 1.0f);
}

void UiPass::AddText(const Engine::Text& text, const Engine::Rect& scaledRect, glm::vec2 objectScale) {
    if (text.text.empty() || text.color.a <= 0.0f) return;
    // Written as a negated test so that NaN is refused too; the scale is a divisor further down.
    if (!(objectScale.x > 0.0f && objectScale.y > 0.0f)) return;  // scaled away, like its rectangle
    Font& font = text.bold && bold_.Ok() ? bold_ : regular_;
    if (!font.Ok()) return;
    float pixelSize = text.fontSize * scale_;
    if (pixelSize < 1.0f) return;
    const FontAtlas& atlas = font.Atlas(pixelSize, frame_);
    if (!atlas.texture.Get()) return;

    // Laid out as at scale 1, then shrunk or grown about the centre with its rectangle: a panel
    // that pops in by scale shows its text growing with it, already wrapped as it will end up,
    // and the atlas stays the one of the unscaled size.
    const glm::vec2 center = scaledRect.Center();
    const bool scaled = objectScale != glm::vec2(1.0f);
    const glm::vec2 half = scaledRect.Size() * 0.5f / objectScale;
    const Engine::Rect rect{center - half, center + half};
    auto place = [&](glm::vec2 p) { return scaled ? center + (p - center) * objectScale : p; };

    BreakLines(text.text, text.wrap ? rect.Size().x : 0.0f, atlas, lines_);
    float top = AlignBlockTop(text.alignment, rect, atlas.lineHeight * float(lines_.size()));
    glm::vec2 texel(1.0f / float(atlas.width), 1.0f / float(atlas.height));
    const glm::vec4 noShape(0.0f);
    // Fill method 0 with amount 1 cuts nothing. In glyph mode the shader takes alpha from the
    // atlas's red channel and ignores the rounded box, which is why the shape can be zero.
    const glm::vec4 params(0.0f, float(Glyph), 0.0f, 1.0f);
    for (size_t l = 0; l < lines_.size(); ++l) {
        const TextLine& line = lines_[l];
        float pen = std::round(AlignLineLeft(text.alignment, rect, line.width));
        float baseline = std::round(top + atlas.ascent + atlas.lineHeight * float(l));
        size_t i = line.begin;
        while (i < line.end) {
            // DecodeUtf8 moves `i` past the character it reads; nothing else advances this loop.
            uint32_t cp = DecodeUtf8(text.text, i);
            const stbtt_packedchar* g = atlas.Glyph(cp);
            // A glyph without pixels, such as a space, adds no quad but still moves the pen.
            if (g->x1 > g->x0) {
                // Only the drawn position is rounded, not the pen, so the error does not build up:
                // with an advance of 7.4 the glyphs land at 0, 7 and 15, where a rounded pen would
                // reach 14.
                float x = std::round(pen);
                Engine::Rect quad{place({x + g->xoff * atlas.quadScale, baseline + g->yoff * atlas.quadScale}),
                                  place({x + g->xoff2 * atlas.quadScale, baseline + g->yoff2 * atlas.quadScale})};
                AddQuad(quad, glm::vec2(g->x0, g->y0) * texel, glm::vec2(g->x1, g->y1) * texel, text.color,
                        noShape, noShape, params, atlas.texture.Get());
            }
            pen += g->xadvance * atlas.quadScale;
        }
    }
}

void UiPass::AddBox(const Engine::Rect& rect, glm::vec4 color, float radius, Mode mode, GLuint texture,
                    Engine::EFill fill, float fillAmount) {
    glm::vec2 half = rect.Size() * 0.5f;
    if (half.x <= 0.0f || half.y <= 0.0f) return;
    Engine::Rect outer{rect.min - Rim, rect.max + Rim};
    // UVs run past 0..1 over the rim; clamping repeats the edge texels and the shape cuts them.
    glm::vec2 uvRim = glm::vec2(Rim) / rect.Size();
    // Interpolated over the quad, the first two values give each pixel its offset from the centre.
    // A 100x40 box has half size (50, 20) and corners at (-51, -21) and (51, 21), rim included.
    // The shader's distance is therefore in pixels, and coverage falls from 1 to 0 across one
    // pixel centred on the edge.
    glm::vec4 shape0(-half - Rim, half), shape1(half + Rim, half);
    // The shader compares these numbers with fixed values, so renumbering Mode or EFill changes
    // what is drawn.
    glm::vec4 params(radius, float(mode), float(static_cast<int>(fill)), fillAmount);
    AddQuad(outer, -uvRim, glm::vec2(1.0f) + uvRim, color, shape0, shape1, params, texture);
}

void UiPass::AddQuad(const Engine::Rect& r, glm::vec2 uv0, glm::vec2 uv1, glm::vec4 color, glm::vec4 shape0,
                     glm::vec4 shape1, glm::vec4 params, GLuint texture) {
    // Untextured quads fit in any batch: they never sample.
    if (batches_.empty() || (texture && batches_.back().texture && batches_.back().texture != texture)) {
        batches_.push_back({texture, uint32_t(vertices_.size() / 4), 0});
    } else if (texture && !batches_.back().texture) {
        batches_.back().texture = texture;
    }
    ++batches_.back().quadCount;
    // Screen pixels run down: a counter-clockwise turn takes right to up.
    const auto at = [this](glm::vec2 p) {
        if (!turn_.any) return p;
        const glm::vec2 d = p - turn_.center;
        return turn_.center + glm::vec2(d.x * turn_.cos + d.y * turn_.sin, -d.x * turn_.sin + d.y * turn_.cos);
    };
    vertices_.push_back({at(r.min), uv0, color, {shape0.x, shape0.y, shape0.z, shape0.w}, params});
    vertices_.push_back({at({r.max.x, r.min.y}), {uv1.x, uv0.y}, color, {shape1.x, shape0.y, shape0.z, shape0.w}, params});
    vertices_.push_back({at(r.max), uv1, color, {shape1.x, shape1.y, shape0.z, shape0.w}, params});
    vertices_.push_back({at({r.min.x, r.max.y}), {uv0.x, uv1.y}, color, {shape0.x, shape1.y, shape0.z, shape0.w}, params});
}

void UiPass::Flush(glm::vec2 viewport) {
    if (vertices_.empty()) return;
    uint32_t quads = uint32_t(vertices_.size() / 4);
    glBindVertexArray(vao_.Get());
    if (quads > indexedQuads_) {
        // The indices depend only on the number of quads, so they are rebuilt only when a frame
        // needs more than before. Growing at least twofold keeps that rare: with 100 indexed and
        // 120 needed, 200 are made.
        uint32_t count = std::max(quads, indexedQuads_ * 2);
        indices_.resize(size_t(count) * 6);
        for (uint32_t q = 0; q < count; ++q) {
            uint32_t v = q * 4;
            uint32_t* out = &indices_[size_t(q) * 6];
            out[0] = v; out[1] = v + 1; out[2] = v + 2;
            out[3] = v; out[4] = v + 2; out[5] = v + 3;
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_.Get());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices_.size() * sizeof(uint32_t)), indices_.data(),
                     GL_STATIC_DRAW);
        indexedQuads_ = count;
    }
    StreamBuffer(GL_ARRAY_BUFFER, vertexBuffer_, vertexCapacity_, vertices_.data(), vertices_.size() * sizeof(Vertex));

    // These states are not restored afterwards, so whatever draws next has to set its own depth,
    // culling and blending.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha uses a factor of one so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 1 *
    // 0.5 = 1, where the colour factors would leave 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_.Get());
    glUniform2f(viewportUniform_, viewport.x, viewport.y);
    glActiveTexture(GL_TEXTURE0);
    for (const Batch& batch : batches_) {
        glBindTexture(GL_TEXTURE_2D, batch.texture ? batch.texture : white_.Get());
        // With a buffer bound the pointer argument is a byte offset: quad 10 starts at 10 * 6 * 4
        // = 240.
        glDrawElements(GL_TRIANGLES, GLsizei(batch.quadCount * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(size_t(batch.firstQuad) * 6 * sizeof(uint32_t)));
    }
    glBindVertexArray(0);
}

}  // namespace Render::detail
