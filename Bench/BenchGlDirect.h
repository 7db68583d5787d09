#pragma once
// The direct GL side of the driver layer's benchmarks: a render target on a
// context of its own, and programs linked from the translator's texts of
// the shaders the kit draws with.

#include "Kits/D3d9/D3d9GlContext.h"
#include "Kits/D3d9/D3d9Glsl.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A size x size colour and depth-stencil target and its framebuffer.
struct SBenchGlTarget {
    GLuint textures[2] = {};
    GLuint framebuffer = 0;
};

// The target on the current context, bound and covered by the viewport,
// with Direct3D's clip conventions as the kit sets them; depth cleared to 1
// and stencil to 0.
inline SBenchGlTarget BenchCreateGlTarget(const SD3d9GlApi& gl, GLsizei size) {
    SBenchGlTarget target;
    gl.ClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    gl.CreateTextures(GL_TEXTURE_2D, 2, target.textures);
    gl.TextureStorage2D(target.textures[0], 1, GL_RGBA8, size, size);
    gl.TextureStorage2D(target.textures[1], 1, GL_DEPTH24_STENCIL8, size, size);
    gl.CreateFramebuffers(1, &target.framebuffer);
    gl.NamedFramebufferTexture(target.framebuffer, GL_COLOR_ATTACHMENT0, target.textures[0], 0);
    gl.NamedFramebufferTexture(target.framebuffer, GL_DEPTH_STENCIL_ATTACHMENT, target.textures[1], 0);
    gl.BindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    gl.ClearNamedFramebufferfi(target.framebuffer, GL_DEPTH_STENCIL, 0, 1, 0);
    gl.Viewport(0, 0, size, size);
    return target;
}

inline void BenchDeleteGlTarget(const SD3d9GlApi& gl, SBenchGlTarget* target) {
    gl.DeleteFramebuffers(1, &target->framebuffer);
    gl.DeleteTextures(2, target->textures);
    *target = {};
}

// The pixels of the bottom left size x size of the bound framebuffer, RGBA.
inline std::vector<uint8_t> BenchReadGlPixels(const SD3d9GlApi& gl, GLsizei size) {
    std::vector<uint8_t> pixels(size_t(size) * size_t(size) * 4);
    gl.ReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// The pixels of an RGBA picture that are not the kits' clear colour, pure
// blue.
inline uint32_t BenchCoveredGlPixels(const std::vector<uint8_t>& pixels) {
    uint32_t covered = 0;
    for (size_t i = 0; i + 3 < pixels.size(); i += 4)
        covered += pixels[i] || pixels[i + 1] || pixels[i + 2] != 0xFF;
    return covered;
}

// A program of the translator's texts readied to draw filled triangles as
// the kit draws them: the tail's half-pixel shift, and y turned over
// (d3d_flipY = -1) under the lower-left origin, where turning y over turns
// the winding GL sees. The pixels in memory are those of the upper-left
// origin; level edges through pixel centres go to the triangle below them.
inline void BenchGlFilledTriangles(const SD3d9GlApi& gl, GLuint program, GLsizei targetSize) {
    gl.ProgramUniform2f(program, gl.GetUniformLocation(program, "d3d_halfPixel"), 1.0f / float(targetSize),
                        -1.0f / float(targetSize));
    gl.ProgramUniform1f(program, gl.GetUniformLocation(program, "d3d_flipY"), -1.0f);
    gl.ClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
    gl.FrontFace(GL_CCW);
}

// Two GLSL texts linked on the current context; 0 when the program does
// not link.
inline GLuint BenchLinkGlsl(const SD3d9GlApi& gl, const char* vertexText, const char* pixelText) {
    const GLuint program = gl.CreateProgram();
    for (const auto& [type, text] : {std::pair{GL_VERTEX_SHADER, vertexText}, std::pair{GL_FRAGMENT_SHADER, pixelText}}) {
        GLuint shader = gl.CreateShader(type);
        gl.ShaderSource(shader, 1, &text, nullptr);
        gl.CompileShader(shader);
        gl.AttachShader(program, shader);
        gl.DeleteShader(shader);
    }
    gl.LinkProgram(program);
    GLint linked = GL_FALSE;
    gl.GetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked == GL_TRUE)
        return program;
    gl.DeleteProgram(program);
    return 0;
}

// The translator's texts of the two shaders linked on the current context;
// 0 when a text cannot be written or the program does not link.
inline GLuint BenchLinkShaders(const SD3d9GlApi& gl, const SD3dShaderProgram& vs, const SD3dShaderProgram& ps,
                               const SD3dGlslOptions& options) {
    SD3dGlslStage vertex, pixel;
    if (!D3dGlslWriteVertex(vs, options, &vertex) || !D3dGlslWritePixel(ps, options, vertex.varyings, &pixel))
        return 0;
    return BenchLinkGlsl(gl, vertex.text.c_str(), pixel.text.c_str());
}
