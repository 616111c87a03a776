#pragma once
// Draws every Canvas as batched quads: one vertex stream, one draw per run of quads that share a
// texture. Plain and rounded rectangles, fills and sprite tinting happen in the fragment shader.
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/SceneObject.h"
#include "engine/Ui.h"
#include "render/TextLayout.h"
#include "render/detail/Font.h"
#include "render/detail/Gl.h"
#include "render/detail/Sprites.h"

namespace Render::detail {

class UiPass {
public:
    UiPass(SpriteCache& sprites, Font& regular, Font& bold) : sprites_(sprites), regular_(regular), bold_(bold) {}
    bool Init();
    // `canvases` in scene order; drawn by sortOrder, ties in scene order.
    void Draw(std::vector<Engine::Canvas*>& canvases, glm::vec2 viewport, float canvasScale, int frame);
    uint32_t QuadCount() const { return uint32_t(vertices_.size() / 4); }  // of the last Draw
    uint32_t BatchCount() const { return uint32_t(batches_.size()); }      // one draw call each

private:
    struct Vertex {
        glm::vec2 position;  // pixels, origin top left
        glm::vec2 uv;
        glm::vec4 color;
        glm::vec4 shape;  // pixel offset from the rectangle's centre, half size
        glm::vec4 params;  // corner radius, mode, fill method, fill amount
    };
    struct Batch {
        GLuint texture = 0;
        uint32_t firstQuad = 0;
        uint32_t quadCount = 0;
    };
    enum Mode { Solid = 0, Sprite = 1, Glyph = 2 };

    void DrawTree(Engine::SceneObject& object, bool isCanvasRoot);
    Engine::Rect PixelRect(const Engine::SceneObject& object, glm::vec2& objectScale) const;
    struct Turn;
    static Turn TurnOf(const Engine::SceneObject& object, const Engine::Rect& rect);
    void AddImage(const Engine::Image& image, const Engine::SceneObject& object, const Engine::Rect& rect);
    void AddSlider(const Engine::Slider& slider, const Engine::Rect& rect);
    void AddText(const Engine::Text& text, const Engine::Rect& scaledRect, glm::vec2 objectScale);
    void AddBox(const Engine::Rect& rect, glm::vec4 color, float radius, Mode mode, GLuint texture,
                Engine::EFill fill, float fillAmount);
    void AddQuad(const Engine::Rect& rect, glm::vec2 uv0, glm::vec2 uv1, glm::vec4 color,
                 glm::vec4 shape0, glm::vec4 shape1, glm::vec4 params, GLuint texture);
    void Flush(glm::vec2 viewport);

    SpriteCache& sprites_;
    Font& regular_;
    Font& bold_;
    Program program_;
    GLint viewportUniform_ = -1;
    VertexArray vao_;
    Buffer vertexBuffer_, indexBuffer_;
    size_t vertexCapacity_ = 0;
    uint32_t indexedQuads_ = 0;
    Texture white_;
    std::vector<Vertex> vertices_;
    std::vector<Batch> batches_;
    std::vector<uint32_t> indices_;
    std::vector<TextLine> lines_;
    float scale_ = 1.0f;
    int frame_ = 0;
    // The turn of the widget being drawn (its own rotation about the screen's axis), about the
    // centre of its rectangle; quads are laid out upright and turned as they are added.
    struct Turn {
        glm::vec2 center{0.0f};
        float cos = 1.0f, sin = 0.0f;
        bool any = false;
    } turn_;
};

}  // namespace Render::detail
