// The shader translator's cost: a skinning vs_3_0 program of about 150
// instructions (bones by relative constant reads, dp4, mad, eight lights
// with nrm and lit) translated to GLSL, against the GL driver compiling and
// linking that text on the surfaceless EGL context (Mesa's shader cache
// off, and a fresh comment in each text so that nothing is looked up).
// "speed" is the driver's time over the translator's.

#include "Bench/BenchRatioReporter.h"
#include "Kits/D3d9/D3d9GlContext.h"
#include "Kits/D3d9/D3d9Glsl.h"
#include "Kits/D3d9/D3d9ShaderAsm.h"

#include <EGL/egl.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Measures how long a vertex shader takes to become GLSL text, relative to the GL driver building
// a program from that text. BenchGlslSkinning generates the assembly and BenchGlslProgram turns it
// into the parsed form the translator takes, both outside the timed loop. In the loop one side
// writes the vertex text and the other links the text last written, so the driver's side depends
// on the translator's having run. The GL functions come from EGL and need a current context first.
constexpr double BENCH_GLSL_MIN_SECONDS = 0.5;
// Each light takes two constants from c16 on, so eight use c16 to c31. More than twelve would run
// into the bone rows, which start at c40.
constexpr uint32_t BENCH_GLSL_LIGHTS = 8;

// The skinning program's assembly.
std::string BenchGlslSkinning() {
    // A bone occupies three constant registers, hence the index times 3: bone index 5 gives an
    // address of 15 and reads c55 to c57. The other parts of c200 supply 0.5, 1 and 0.
    std::string text =
        "vs_3_0\ndcl_position v0\ndcl_normal v1\ndcl_blendweight v2\ndcl_blendindices v3\n"
        "dcl_texcoord0 v4\ndcl_position o0\ndcl_texcoord0 o1\ndcl_color0 o2\n"
        "def c200, 3, 0.5, 1, 0\nmul r0, v3, c200.x\nmova a0, r0\n";
    for (uint32_t bone = 0; bone < 4; ++bone) {
        const char c = "xyzw"[bone];
        for (uint32_t row = 0; row < 3; ++row) {
            const std::string r = "r" + std::to_string(1 + row);
            // Sums the four weighted bones into the matrix rows r1 to r3. The first bone uses mul
            // because the registers hold nothing yet, the others add with mad: bone 1, row 2 gives
            // "mad r3, c[a0.y + 42], v2.y, r3".
            text += bone == 0 ? "mul " + r + ", c[a0." + c + " + " + std::to_string(40 + row) + "], v2." + c + "\n"
                              : "mad " + r + ", c[a0." + c + " + " + std::to_string(40 + row) + "], v2." + c + ", " +
                                    r + "\n";
        }
    }
    // The bone rows yield only x, y and z, so w is set to 1 before the m4x4 with c0 to c3. The
    // sums r14 and r15 start at 0.
    text += "dp4 r4.x, v0, r1\ndp4 r4.y, v0, r2\ndp4 r4.z, v0, r3\nmov r4.w, c200.z\n"
            "dp3 r5.x, v1, r1\ndp3 r5.y, v1, r2\ndp3 r5.z, v1, r3\nnrm r6, r5\nm4x4 o0, r4, c0\n"
            "mov r14, c200.w\nmov r15, c200.w\n";
    for (uint32_t light = 0; light < BENCH_GLSL_LIGHTS; ++light) {
        const std::string position = "c" + std::to_string(16 + 2 * light);
        const std::string color = "c" + std::to_string(17 + 2 * light);
        // lit takes the light's cosine in x, the half vector's in y and the exponent in w, which
        // comes from the colour's w; it ignores z. Its y and z results scale the colour into the
        // diffuse sum r14 and the specular sum r15. A light adds 14 instructions, so the eight
        // make up 112.
        text += "sub r7, " + position + ", r4\ndp3 r8.x, r7, r7\nrsq r8.y, r8.x\nmul r7, r7, r8.y\n"
                "dp3 r9.x, r6, r7\nadd r10, c8, -r4\nnrm r11, r10\nadd r11, r11, r7\nnrm r12, r11\n"
                "dp3 r9.y, r6, r12\nmov r9.w, " + color + ".w\nlit r13, r9\n"
                "mad r14, r13.y, " + color + ", r14\nmad r15, r13.z, " + color + ", r15\n";
    }
    text += "mov o1, v4\nadd o2, r14, r15\n";
    return text;
}

// False when assembling or parsing fails; the parser does not run on a failed assembly.
bool BenchGlslProgram(SD3dShaderProgram* program) {
    const std::string text = BenchGlslSkinning();
    std::vector<uint32_t> tokens;
    std::string error;
    return D3dShaderAssemble(text.data(), text.size(), &tokens, &error) &&
           D3dShaderParse(tokens.data(), D3D_SHADER_VERTEX, program) == D3D_OK;
}

// Filled by BenchGlslLoadGl and usable only after that has returned true: the members have no
// initial values, and loading stops at the first missing function.
struct SBenchGlslGl {
    PFNGLCREATESHADERPROC CreateShader;
    PFNGLSHADERSOURCEPROC ShaderSource;
    PFNGLCOMPILESHADERPROC CompileShader;
    PFNGLDELETESHADERPROC DeleteShader;
    PFNGLCREATEPROGRAMPROC CreateProgram;
    PFNGLATTACHSHADERPROC AttachShader;
    PFNGLLINKPROGRAMPROC LinkProgram;
    PFNGLGETPROGRAMIVPROC GetProgramiv;
    PFNGLDELETEPROGRAMPROC DeleteProgram;
};

// T is deduced from the table's member, so each pointer is cast to that function's own type.
template <class T>
bool BenchGlslLoad(const char* name, T* function) {
    *function = reinterpret_cast<T>(eglGetProcAddress(name));
    return *function != nullptr;
}

bool BenchGlslLoadGl(SBenchGlslGl* gl) {
    return BenchGlslLoad("glCreateShader", &gl->CreateShader) &&
           BenchGlslLoad("glShaderSource", &gl->ShaderSource) &&
           BenchGlslLoad("glCompileShader", &gl->CompileShader) &&
           BenchGlslLoad("glDeleteShader", &gl->DeleteShader) &&
           BenchGlslLoad("glCreateProgram", &gl->CreateProgram) &&
           BenchGlslLoad("glAttachShader", &gl->AttachShader) && BenchGlslLoad("glLinkProgram", &gl->LinkProgram) &&
           BenchGlslLoad("glGetProgramiv", &gl->GetProgramiv) && BenchGlslLoad("glDeleteProgram", &gl->DeleteProgram);
}

// Compiles and links the vertex text with a pixel text; false when the
// driver refuses.
bool BenchGlslLink(const SBenchGlslGl& gl, const std::string& vertex, const std::string& pixel) {
    const std::string texts[2] = {vertex, pixel};
    const GLenum stages[2] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER};
    GLuint program = gl.CreateProgram();
    for (uint32_t i = 0; i < 2; ++i) {
        GLuint shader = gl.CreateShader(stages[i]);
        const char* source = texts[i].c_str();
        gl.ShaderSource(shader, 1, &source, nullptr);
        gl.CompileShader(shader);
        gl.AttachShader(program, shader);
        // An attached shader is only marked for deletion here and goes away with the program.
        gl.DeleteShader(shader);
    }
    gl.LinkProgram(program);
    GLint linked = 0;
    // Asking for the link status makes the driver finish the link, even if it works on other
    // threads, so the full cost is timed. A shader that failed to compile shows up here too, as a
    // failed link.
    gl.GetProgramiv(program, GL_LINK_STATUS, &linked);
    gl.DeleteProgram(program);
    return linked != 0;
}

void BM_GlslTranslateVsDriver(benchmark::State& state) {
    // Set before the context is created, so that Mesa finds it when it starts up.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    SD3dShaderProgram program;
    std::unique_ptr<ID3d9GlContext> context = D3d9GlCreateEglContext();
    SBenchGlslGl gl;
    if (!BenchGlslProgram(&program)) {
        state.SkipWithError("the skinning program does not assemble");
        return;
    }
    if (!context || !context->MakeCurrent() || !BenchGlslLoadGl(&gl)) {
        state.SkipWithError("EGL gives no OpenGL 4.5 core context");
        return;
    }
    const SD3dGlslOptions options;
    SD3dGlslStage vertex, pixel;
    const SD3dGlslFixedPixel stages;
    // The pixel text is written once, outside the timing. It reads colour 0, which the vertex
    // program writes as o2.
    if (!D3dGlslWriteFixedPixel(stages, options, {D3dGlslVarying(D3DDECLUSAGE_COLOR, 0)}, &pixel)) {
        state.SkipWithError("no pixel text");
        return;
    }
    uint64_t serial = 0;
    bool fine = true;
    // Each lambda does its work before testing fine, so a failure does not shorten later rounds.
    // The growing serial number makes each linked text differ from the last ("// 1", then "// 2").
    BenchRatioLoop(
        state, [&] { fine = D3dGlslWriteVertex(program, options, &vertex) && fine; },
        [&] { fine = BenchGlslLink(gl, vertex.text + "// " + std::to_string(++serial) + "\n", pixel.text) && fine; });
    if (!fine)
        state.SkipWithError("a translation or link failed");
    state.counters["instructions"] = double(program.instrs.size());
}

BENCHMARK(BM_GlslTranslateVsDriver)->MinTime(BENCH_GLSL_MIN_SECONDS)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv,
                               "Shader translation against the GL driver's compile and link "
                               "(driver time / translator's time):");
}
