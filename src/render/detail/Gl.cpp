/*
 * Compiles and links shader programs, creates and deletes GL object names, and streams data into
 * growing buffers. Failures in shader building are logged and come back as 0, with the partly
 * built objects deleted.
 */
#include "render/detail/Gl.h"

#include <algorithm>

#include "engine/Log.h"

namespace Render::detail {

const char* ShaderVersionHeader() {
#if GA_GLES
    // ES fragment shaders have no default float precision, so the header declares one for the
    // shared sources.
    return "#version 300 es\nprecision highp float;\n";
#else
    return "#version 330 core\n";
#endif
}

namespace {

GLuint Compile(const char* name, GLenum stage, const char* source) {
    GLuint shader = glCreateShader(stage);
    // GL joins the strings in order; the header goes first because #version must precede the rest
    // of the shader.
    const char* parts[] = {ShaderVersionHeader(), source};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        Engine::Log::Error("Render: {} {} shader does not compile: {}", name,
                           stage == GL_VERTEX_SHADER ? "vertex" : "fragment", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GLuint BuildProgram(const char* name, const char* vertexSource, const char* fragmentSource) {
    GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    // Both stages are compiled before this check, so one run reports errors in either; the one
    // that succeeded is deleted here.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // An attached shader is only marked for deletion and goes away with the program, so nothing
    // else has to track it.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        Engine::Log::Error("Render: {} shader program does not link: {}", name, log);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// These wrappers share the signature that GlName takes as its template argument.
void DeleteBuffer(GLuint id) { glDeleteBuffers(1, &id); }
void DeleteVertexArray(GLuint id) { glDeleteVertexArrays(1, &id); }
void DeleteTexture(GLuint id) { glDeleteTextures(1, &id); }
void DeleteProgram(GLuint id) { glDeleteProgram(id); }
void DeleteFramebuffer(GLuint id) { glDeleteFramebuffers(1, &id); }
void DeleteRenderbuffer(GLuint id) { glDeleteRenderbuffers(1, &id); }
GLuint NewBuffer() {
    GLuint id = 0;
    glGenBuffers(1, &id);
    return id;
}
GLuint NewVertexArray() {
    GLuint id = 0;
    glGenVertexArrays(1, &id);
    return id;
}
GLuint NewTexture() {
    GLuint id = 0;
    glGenTextures(1, &id);
    return id;
}

// capacity belongs to this one buffer and must start at 0, or the first call would skip the
// allocation. The buffer is left bound to target.
void StreamBuffer(GLenum target, Buffer& buffer, size_t& capacity, const void* data, size_t bytes) {
    if (!buffer.Get()) buffer.Reset(NewBuffer());
    glBindBuffer(target, buffer.Get());
    if (bytes > capacity) {
        // Doubling keeps reallocations rare: from 1000, a need of 1200 gives 2000, while 5000
        // gives 5000.
        capacity = std::max(bytes, capacity * 2);
        // This replaces the whole store and drops the old contents; the data follows below.
        glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
    }
    if (bytes) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

}  // namespace Render::detail
