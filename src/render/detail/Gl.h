#pragma once
// Small OpenGL helpers shared by the passes. Shaders are written once for desktop GL 3.3 core and
// OpenGL ES 3.0: the sources carry no #version line; ShaderVersionHeader() supplies it.
// Phones get an OpenGL ES 3.0 context, and a browser WebGL 2, which is ES 3.0; GA_GLES=1 asks for
// one on the desktop too, to check that the renderer keeps to what ES has.
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
#if (defined(__ANDROID__) || defined(__EMSCRIPTEN__)) && !defined(GA_GLES)
#define GA_GLES 1
#endif

#include <string>

namespace Render::detail {

const char* ShaderVersionHeader();
// Compiles and links; 0 (and one error line naming `name`) on failure.
GLuint BuildProgram(const char* name, const char* vertexSource, const char* fragmentSource);

// A GL object name that deletes itself.
template <void (*Delete)(GLuint)>
class GlName {
public:
    GlName() = default;
    explicit GlName(GLuint id) : id_(id) {}
    ~GlName() { Reset(); }
    GlName(GlName&& o) noexcept : id_(o.id_) { o.id_ = 0; }
    GlName& operator=(GlName&& o) noexcept {
        if (this != &o) {
            Reset();
            id_ = o.id_;
            o.id_ = 0;
        }
        return *this;
    }
    GLuint Get() const { return id_; }
    void Reset(GLuint id = 0) {
        if (id_) Delete(id_);
        id_ = id;
    }

private:
    GLuint id_ = 0;
};

void DeleteBuffer(GLuint id);
void DeleteVertexArray(GLuint id);
void DeleteTexture(GLuint id);
void DeleteProgram(GLuint id);
void DeleteFramebuffer(GLuint id);
void DeleteRenderbuffer(GLuint id);
GLuint NewBuffer();
GLuint NewVertexArray();
GLuint NewTexture();

using Buffer = GlName<DeleteBuffer>;
using VertexArray = GlName<DeleteVertexArray>;
using Texture = GlName<DeleteTexture>;
using Program = GlName<DeleteProgram>;
using Framebuffer = GlName<DeleteFramebuffer>;
using Renderbuffer = GlName<DeleteRenderbuffer>;

// Uploads `bytes` into a dynamic buffer, growing it (never shrinking) so a warm frame only
// re-specifies the used range.
void StreamBuffer(GLenum target, Buffer& buffer, size_t& capacity, const void* data, size_t bytes);

}  // namespace Render::detail
