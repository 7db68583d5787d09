/*
 * Compiles GLSL texts on a real context and reads back what they compute, so that tests can
 * compare it with the shader interpreter. SetUp gives every test its own context, and the helpers
 * record the programs, buffers, textures and texts they make, which TearDown validates and frees.
 * Link or LinkCaptured comes first, then Feedback for vertex outputs or Draw for pixels; both set
 * the shared uniforms and the inputs themselves. A failed link gives program 0, which both answer
 * with an array of -12345 instead of drawing. Other uniforms, such as shader constants, belong to
 * the program and must be set by the test before the run.
 */
#pragma once
// Test support for running GLSL texts on the surfaceless GL context: vertex
// stages through transform feedback, pixel stages drawn into a small float
// render target. The tests skip when EGL gives no 4.5 core context.

#include "Kits/D3d9/D3d9GlContext.h"
#include "Kits/D3d9/D3d9GlslTestUtil.h"
#include "Tests/TestShaderInterp.h"

#include <EGL/egl.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

// The one list of entry points, as pairs of pointer type and name without "gl". It is expanded
// twice, into the members of SD3dGlslTestGlApi and into the loading code of SetUp, so a function
// added here is both declared and loaded.
#define D3D_GLSL_TEST_GL_FUNCTIONS(X)                                    \
    X(PFNGLCREATESHADERPROC, CreateShader)                               \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                               \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                             \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                                 \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                       \
    X(PFNGLDELETESHADERPROC, DeleteShader)                               \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                             \
    X(PFNGLATTACHSHADERPROC, AttachShader)                               \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                                 \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                               \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                     \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                             \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                   \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                   \
    X(PFNGLUNIFORM4FVPROC, Uniform4fv)                                   \
    X(PFNGLUNIFORM4IVPROC, Uniform4iv)                                   \
    X(PFNGLUNIFORM1IVPROC, Uniform1iv)                                   \
    X(PFNGLUNIFORM2FPROC, Uniform2f)                                     \
    X(PFNGLUNIFORM1FPROC, Uniform1f)                                     \
    X(PFNGLTRANSFORMFEEDBACKVARYINGSPROC, TransformFeedbackVaryings)     \
    X(PFNGLCREATEVERTEXARRAYSPROC, CreateVertexArrays)                   \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                   \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                         \
    X(PFNGLVERTEXATTRIB4FVPROC, VertexAttrib4fv)                         \
    X(PFNGLENABLEVERTEXARRAYATTRIBPROC, EnableVertexArrayAttrib)         \
    X(PFNGLVERTEXARRAYVERTEXBUFFERPROC, VertexArrayVertexBuffer)         \
    X(PFNGLVERTEXARRAYATTRIBFORMATPROC, VertexArrayAttribFormat)         \
    X(PFNGLVERTEXARRAYATTRIBBINDINGPROC, VertexArrayAttribBinding)       \
    X(PFNGLBINDBUFFERBASEPROC, BindBufferBase)                           \
    X(PFNGLBEGINTRANSFORMFEEDBACKPROC, BeginTransformFeedback)           \
    X(PFNGLENDTRANSFORMFEEDBACKPROC, EndTransformFeedback)               \
    X(PFNGLDRAWARRAYSPROC, DrawArrays)                                   \
    X(PFNGLGETNAMEDBUFFERSUBDATAPROC, GetNamedBufferSubData)             \
    X(PFNGLBINDTEXTUREUNITPROC, BindTextureUnit)                         \
    X(PFNGLFRONTFACEPROC, FrontFace)

// The pointers stay null until SetUp has loaded them with its context current.
struct SD3dGlslTestGlApi {
#define D3D_GLSL_TEST_GL_MEMBER(type, name) type name = nullptr;
    D3D_GLSL_TEST_GL_FUNCTIONS(D3D_GLSL_TEST_GL_MEMBER)
#undef D3D_GLSL_TEST_GL_MEMBER
};

// Values in [-1, 1) from a fixed sequence.
inline float D3dGlslTestValue(uint32_t* state) {
    *state = *state * 1664525u + 1013904223u;
    // The state wraps modulo 2^32. Its low 8 bits, the least random of such a sequence, are
    // dropped, and the 24 left fit a float exactly: 0x800000 gives 1 - 1 = 0, and the largest,
    // 0xFFFFFF, stays just below 1.
    return float(*state >> 8) / float(1u << 23) - 1.0f;
}

// A value computed on GL against the interpreter's: relative tolerance,
// NaN only where the interpreter gives NaN.
inline void D3dGlslTestExpectSame(float got, float expect, const std::string& what) {
    // NaN is near nothing, not even itself, so it needs its own check. A NaN from GL where a
    // number is expected fails the comparison below.
    if (std::isnan(expect)) {
        EXPECT_TRUE(std::isnan(got)) << what;
        return;
    }
    // Relative above 1 and absolute below: an expected 250 allows 0.025, an expected 0.01 allows
    // 0.0001. Without the floor of 1, results near zero would have to match almost exactly.
    const float tolerance = 1e-4f * std::max(1.0f, std::fabs(expect));
    EXPECT_NEAR(got, expect, tolerance) << what;
}

// Uniform values the stages share, as the draw code would set them.
struct SD3dGlslTestUniforms {
    // The vertex text multiplies this by the position's w, so it is an offset after the
    // perspective divide; zero moves nothing.
    float halfPixel[2] = {0, 0};
    float flipY = 1;
    // The last two numbers match kSize, the width and height of the target that Draw renders to.
    float viewport[4] = {0, 0, 4, 4};
    float clipPlanes[6][4] = {};
    float alphaRef = 0;
    float fogColor[4] = {0, 0, 0, 0};
    float fogParams[4] = {0, 1, 0, 0};
};

// Fixture for tests that run texts on GL. The GL objects made through its helpers belong to it and
// live until TearDown, so a test does not delete them.
class CD3dGlslGlTest : public testing::Test {
protected:
    static constexpr int32_t kSize = 4;  // of the render target, in pixels

    void SetUp() override {
        TEST_REQUIRE(D3dGlslTestEglAvailable(),
                     "EGL gives no OpenGL 4.5 core context on Mesa's surfaceless platform");
        // Assigned only after the check above, so a skipped test leaves it null, which TearDown
        // tests for.
        m_context = D3d9GlCreateEglContext();
        ASSERT_TRUE(m_context && m_context->MakeCurrent());
// Joins the two strings into the full name: CreateShader is looked up as "glCreateShader". A
// missing function ends SetUp with its name in the message.
#define D3D_GLSL_TEST_GL_LOAD(type, name)                                                   \
    m_api.name = reinterpret_cast<type>(eglGetProcAddress("gl" #name));                     \
    ASSERT_NE(m_api.name, nullptr) << "gl" #name;
        D3D_GLSL_TEST_GL_FUNCTIONS(D3D_GLSL_TEST_GL_LOAD)
#undef D3D_GLSL_TEST_GL_LOAD
        Gl().ClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
        // A core context refuses to draw without a vertex array bound, even when no attribute
        // reads from a buffer, as in Feedback. This one stays bound for the whole test.
        m_api.CreateVertexArrays(1, &m_vertexArray);
        m_api.BindVertexArray(m_vertexArray);
    }

    void TearDown() override {
        // Googletest calls TearDown after a skipped SetUp too; without a context there is nothing
        // to free.
        if (!m_context)
            return;
        // One run of the validator covers all texts of the test. In CI it is tried even when the
        // program is not found, so that a missing tool fails the test there instead of passing
        // unnoticed.
        if (!m_texts.empty() && (TestHasProgram("glslangValidator") || TestRunsInCi())) {
            EXPECT_EQ(D3dGlslTestValidatorErrors(m_texts), "");
        }
        // The deletes need the context, which outlives this method, as m_context goes only with
        // the fixture. Programs that failed to link are in the list too.
        for (GLuint program : m_programs)
            m_api.DeleteProgram(program);
        if (!m_buffers.empty())
            Gl().DeleteBuffers(GLsizei(m_buffers.size()), m_buffers.data());
        if (!m_textures.empty())
            Gl().DeleteTextures(GLsizei(m_textures.size()), m_textures.data());
        if (m_framebuffer)
            Gl().DeleteFramebuffers(1, &m_framebuffer);
        m_api.DeleteVertexArrays(1, &m_vertexArray);
    }

    static bool D3dGlslTestEglAvailable() {
        // Probed once per process, on the first call, and then remembered. The probe's context is
        // dropped at once; SetUp creates another for the test.
        static const bool s_available = D3d9GlCreateEglContext() != nullptr;
        return s_available;
    }

    const SD3d9GlApi& Gl() const { return m_context->Gl(); }

    // Compiles a text; glslangValidator checks the test's texts at its end.
    GLuint Compile(GLenum stage, const std::string& text) {
        // Recorded before the driver sees it, so the validator also judges a text that the driver
        // refuses.
        m_texts.push_back({text, stage == GL_VERTEX_SHADER ? "vert" : "frag"});
        GLuint shader = m_api.CreateShader(stage);
        const char* source = text.c_str();
        // A null length array means that the source ends at its terminating zero.
        m_api.ShaderSource(shader, 1, &source, nullptr);
        m_api.CompileShader(shader);
        GLint status = 0;
        m_api.GetShaderiv(shader, GL_COMPILE_STATUS, &status);
        // A refused text is reported here, but the shader is still returned; linking it then
        // fails, and Link answers 0.
        if (!status) {
            char log[4096] = {};
            m_api.GetShaderInfoLog(shader, sizeof(log), nullptr, log);
            ADD_FAILURE() << log << "\n" << text;
        }
        return shader;
    }

    // A program of the texts (no pixel text: vertex only), linked with the
    // varyings captured; 0 on failure.
    GLuint Link(const std::string& vertex, const std::string& pixel,
                const std::vector<const char*>& captured = {}) {
        GLuint program = m_api.CreateProgram();
        // Listed before linking, so that TearDown deletes it whether or not the link succeeds.
        m_programs.push_back(program);
        GLuint shaders[2] = {Compile(GL_VERTEX_SHADER, vertex),
                             pixel.empty() ? 0 : Compile(GL_FRAGMENT_SHADER, pixel)};
        for (GLuint shader : shaders) {
            if (shader)
                m_api.AttachShader(program, shader);
        }
        // The captured names take effect only at the next link, so this must precede LinkProgram.
        // Interleaved puts the outputs into one buffer in the order of the names: with vec4
        // outputs, number 2 starts at float 8.
        if (!captured.empty())
            m_api.TransformFeedbackVaryings(program, GLsizei(captured.size()), captured.data(),
                                            GL_INTERLEAVED_ATTRIBS);
        m_api.LinkProgram(program);
        for (GLuint shader : shaders) {
            // An attached shader is only marked for deletion here and goes away with its program.
            if (shader)
                m_api.DeleteShader(shader);
        }
        GLint status = 0;
        m_api.GetProgramiv(program, GL_LINK_STATUS, &status);
        if (!status) {
            char log[4096] = {};
            m_api.GetProgramInfoLog(program, sizeof(log), nullptr, log);
            ADD_FAILURE() << log << "\n" << vertex << "\n" << pixel;
            return 0;
        }
        return program;
    }

    // A vertex text linked with its varyings captured and gl_Position last;
    // names answers the captured names.
    GLuint LinkCaptured(const SD3dGlslStage& stage, std::vector<std::string>* names) {
        names->clear();
        for (uint16_t varying : stage.varyings)
            names->push_back(D3dGlslVaryingName(varying));
        // Its place, right after the varyings, is how ExpectOutputsOfRun recognises the position.
        names->push_back("gl_Position");
        // The pointers are taken only once names is complete: a later push_back could move the
        // strings and leave pointers to freed memory. The vector must stay unchanged until Link
        // returns.
        std::vector<const char*> captured;
        for (const std::string& name : *names)
            captured.push_back(name.c_str());
        return Link(stage.text, std::string(), captured);
    }

    // The captured outputs of LinkCaptured against the interpreter's run.
    static void ExpectOutputsOfRun(const SD3dShaderProgram& program, const SD3dGlslStage& stage,
                                   const std::vector<std::string>& names, const STestVertexRun& run,
                                   const std::vector<float>& got, const std::string& what) {
        for (size_t v = 0; v < names.size(); ++v) {
            // names has one entry more than stage.varyings, and that last one is gl_Position,
            // which has no key of its own in the stage.
            const bool position = v == stage.varyings.size();
            const uint16_t key = position ? D3dGlslVarying(D3DDECLUSAGE_POSITION, 0) : stage.varyings[v];
            // A key holds the usage above the low four bits and the usage index in them:
            // texcoord1, with usage 5, is 0x51 and splits into 5 and 1.
            const float* expect = TestShaderVertexOutput(program, run, uint8_t(key >> 4), uint8_t(key & 15));
            ASSERT_NE(expect, nullptr) << names[v];
            // Colours below 3.0 reach the pixel stage clamped.
            const bool clamped = program.major < 3 && (key >> 4) == D3DDECLUSAGE_COLOR;
            // Every output takes four floats of got, so got needs 4 * names.size() of them;
            // component w of output 2 is got[11].
            for (uint32_t c = 0; c < 4; ++c) {
                const float value = clamped ? std::clamp(expect[c], 0.0f, 1.0f) : expect[c];
                D3dGlslTestExpectSame(got[4 * v + c], value, names[v] + "." + "xyzw"[c] + "\n" + what);
            }
        }
    }

    void SetUniforms(GLuint program, const SD3dGlslTestUniforms& u) {
        // Must come first, as the Uniform calls write to the program in use. It stays in use for
        // the draw that follows.
        m_api.UseProgram(program);
        // A uniform that the text lacks or the linker dropped has location -1, and GL ignores
        // writes to it, so one routine serves vertex-only and full programs.
        m_api.Uniform2f(m_api.GetUniformLocation(program, "d3d_halfPixel"), u.halfPixel[0], u.halfPixel[1]);
        m_api.Uniform1f(m_api.GetUniformLocation(program, "d3d_flipY"), u.flipY);
        m_api.Uniform4fv(m_api.GetUniformLocation(program, "d3d_viewport"), 1, u.viewport);
        // The six planes lie one after another in memory, so the address of the first uploads all
        // 24 floats.
        m_api.Uniform4fv(m_api.GetUniformLocation(program, "d3d_clipPlane"), 6, u.clipPlanes[0]);
        m_api.Uniform1f(m_api.GetUniformLocation(program, "d3d_alphaRef"), u.alphaRef);
        m_api.Uniform4fv(m_api.GetUniformLocation(program, "d3d_fogColor"), 1, u.fogColor);
        m_api.Uniform4fv(m_api.GetUniformLocation(program, "d3d_fogParams"), 1, u.fogParams);
    }

    // Generic attribute i reads inputs[i] (no arrays enabled).
    void SetInputs(const std::vector<std::vector<float>>& inputs) {
        for (size_t i = 0; i < inputs.size(); ++i) {
            // Missing components take the usual defaults, so {2, 3} becomes (2, 3, 0, 1) and an
            // empty input (0, 0, 0, 1). Components past the fourth are ignored.
            float value[4] = {0, 0, 0, 1};
            for (size_t c = 0; c < 4 && c < inputs[i].size(); ++c)
                value[c] = inputs[i][c];
            m_api.VertexAttrib4fv(GLuint(i), value);
        }
    }

    // One point through the program with the inputs; `floats` captured.
    std::vector<float> Feedback(GLuint program, const std::vector<std::vector<float>>& inputs, size_t floats,
                                const SD3dGlslTestUniforms& uniforms = {}) {
        // The buffer starts with the same odd value, so floats that the program does not capture
        // come back as -12345 and cannot pass for a result of zero.
        std::vector<float> out(floats, -12345.0f);
        if (!program)
            return out;
        GLuint buffer = NewBuffer(out.data(), out.size() * sizeof(float));
        SetUniforms(program, uniforms);
        SetInputs(inputs);
        m_api.BindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, buffer);
        // The surfaceless context has no default framebuffer to draw to.
        BindTarget();
        // Only the vertex outputs matter, and the program may have no pixel stage, so nothing is
        // rasterized. It is switched off again below, or a later Draw would leave its target
        // untouched.
        Gl().Enable(GL_RASTERIZER_DISCARD);
        // The mode must match that of DrawArrays. One point runs the vertex stage for one captured
        // vertex, so the outputs appear once.
        m_api.BeginTransformFeedback(GL_POINTS);
        m_api.DrawArrays(GL_POINTS, 0, 1);
        m_api.EndTransformFeedback();
        Gl().Disable(GL_RASTERIZER_DISCARD);
        Gl().BindFramebuffer(GL_FRAMEBUFFER, 0);
        // Read after the feedback has ended; GL finishes the pending writes to the buffer before
        // it answers.
        m_api.GetNamedBufferSubData(buffer, 0, GLsizeiptr(out.size() * sizeof(float)), out.data());
        EXPECT_EQ(Gl().GetError(), GLenum(GL_NO_ERROR));
        return out;
    }

    // The kSize x kSize float target, made on first use.
    void BindTarget() {
        if (!m_framebuffer) {
            GLuint target = 0;
            Gl().CreateTextures(GL_TEXTURE_2D, 1, &target);
            m_textures.push_back(target);
            // 32-bit floats keep results outside 0 to 1 and avoid rounding to bytes. With this as
            // the only attachment there is no depth buffer, and of the pixel outputs only colour 0
            // is stored.
            Gl().TextureStorage2D(target, 1, GL_RGBA32F, kSize, kSize);
            Gl().CreateFramebuffers(1, &m_framebuffer);
            Gl().NamedFramebufferTexture(m_framebuffer, GL_COLOR_ATTACHMENT0, target, 0);
        }
        Gl().BindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    }

    GLuint NewBuffer(const void* data, size_t size) {
        GLuint buffer = 0;
        Gl().CreateBuffers(1, &buffer);
        // GL copies the bytes, so the caller's memory may go away after the call. TearDown frees
        // the buffer.
        Gl().NamedBufferData(buffer, GLsizeiptr(size), data, GL_DYNAMIC_DRAW);
        m_buffers.push_back(buffer);
        return buffer;
    }

    // 2 x 2 texels at the unit: red, green / blue, white with alpha 0.2.
    void BindTexels(GLuint unit) {
        // The last byte, 51, is 51 / 255 = 0.2, an alpha that differs from the 1.0 of the other
        // texels. Coordinate (0.75, 0.25) reads green and (0.25, 0.75) blue.
        BindTexture(unit, 2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 51});
    }

    // A 2D texture of RGBA bytes, sampled nearest, at the unit.
    void BindTexture(GLuint unit, int32_t width, int32_t height, const std::vector<uint8_t>& rgba) {
        GLuint texture = 0;
        Gl().CreateTextures(GL_TEXTURE_2D, 1, &texture);
        m_textures.push_back(texture);
        Gl().TextureStorage2D(texture, 1, GL_RGBA8, width, height);
        // Reads width * height * 4 bytes from the vector, which must hold that many, first row at
        // v = 0.
        Gl().TextureSubImage2D(texture, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        Gl().TextureParameteri(texture, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        Gl().TextureParameteri(texture, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // Units follow the bindings written in the texts, where d3d_s3 has 3 and the vertex
        // sampler d3d_vs0 has 16.
        m_api.BindTextureUnit(unit, texture);
    }

    // Clears a kSize x kSize float target to `clear`, draws the triangles
    // (x, y, z, w per vertex, attribute 0) with the other inputs constant,
    // and answers the target's pixels, rows top first.
    std::vector<float> Draw(GLuint program, const std::vector<float>& positions,
                            const std::vector<std::vector<float>>& inputs, const SD3dGlslTestUniforms& uniforms,
                            const float clear[4]) {
        std::vector<float> pixels(size_t(kSize) * kSize * 4, -12345.0f);
        if (!program)
            return pixels;
        BindTarget();
        Gl().Viewport(0, 0, kSize, kSize);
        Gl().ClearNamedFramebufferfv(m_framebuffer, GL_COLOR, 0, clear);
        GLuint buffer = NewBuffer(positions.data(), positions.size() * sizeof(float));
        // Four floats, 16 bytes, from one vertex to the next; the format and binding calls below
        // tie attribute 0 to this buffer.
        m_api.VertexArrayVertexBuffer(m_vertexArray, 0, buffer, 0, 4 * sizeof(float));
        m_api.VertexArrayAttribFormat(m_vertexArray, 0, 4, GL_FLOAT, GL_FALSE, 0);
        m_api.VertexArrayAttribBinding(m_vertexArray, 0, 0);
        m_api.EnableVertexArrayAttrib(m_vertexArray, 0);
        SetUniforms(program, uniforms);
        // Copied because inputs is const and its first entry is emptied: with its array enabled,
        // attribute 0 ignores the constant value. Input i still goes to attribute i.
        std::vector<std::vector<float>> constant = inputs;
        if (!constant.empty())
            constant[0].clear();  // attribute 0 comes from the buffer
        SetInputs(constant);
        // Six vertices, 24 floats, make two triangles; vertices left over from a group of three
        // draw nothing.
        m_api.DrawArrays(GL_TRIANGLES, 0, GLsizei(positions.size() / 4));
        // Needs the target still bound. With the upper-left clip origin set in SetUp, row 0 is the
        // top, so no rows are swapped. Pixel (x, y) starts at 4 * (y * kSize + x): (1, 2) at float
        // 36.
        Gl().ReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_FLOAT, pixels.data());
        Gl().BindFramebuffer(GL_FRAMEBUFFER, 0);
        EXPECT_EQ(Gl().GetError(), GLenum(GL_NO_ERROR));
        return pixels;
    }

    std::unique_ptr<ID3d9GlContext> m_context;
    SD3dGlslTestGlApi m_api;
    GLuint m_vertexArray = 0;
    GLuint m_framebuffer = 0;
    // Names to delete in TearDown; the target's texture is among m_textures, while its framebuffer
    // is held apart.
    std::vector<GLuint> m_programs, m_buffers, m_textures;
    std::vector<SD3dGlslTestText> m_texts;
};
