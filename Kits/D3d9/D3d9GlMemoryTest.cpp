// The video memory the GL backend reads from the vendors' memory
// extensions: a stand-in GL answers the queries, and the surfaceless
// backend's answer agrees with its own context.

#include "Kits/D3d9/D3d9GlInt.h"
#include "Kits/D3d9/D3d9GlTestDevice.h"

#include <EGL/egl.h>

#include <cstring>
#include <vector>

namespace {

// What the stand-in GL reports: its extensions and the first value of the
// two memory queries in KiB.
struct SGlMemoryTestGl {
    std::vector<const char*> extensions;
    GLint nvxDedicatedKib;
    GLint atiTextureFreeKib;
};
const SGlMemoryTestGl* s_glMemoryTestGl = nullptr;

void APIENTRY GlMemoryTestGetIntegerv(GLenum name, GLint* values) {
    switch (name) {
    case GL_NUM_EXTENSIONS:
        *values = GLint(s_glMemoryTestGl->extensions.size());
        break;
    case 0x9047:  // GPU_MEMORY_INFO_DEDICATED_VIDMEM_NVX
        *values = s_glMemoryTestGl->nvxDedicatedKib;
        break;
    case 0x87FC:  // TEXTURE_FREE_MEMORY_ATI: four values
        values[0] = s_glMemoryTestGl->atiTextureFreeKib;
        values[1] = values[2] = values[3] = 1;
        break;
    default:
        ADD_FAILURE() << "unexpected query 0x" << std::hex << name;
    }
}

const GLubyte* APIENTRY GlMemoryTestGetStringi(GLenum name, GLuint index) {
    EXPECT_EQ(name, GLenum(GL_EXTENSIONS));
    return reinterpret_cast<const GLubyte*>(s_glMemoryTestGl->extensions.at(index));
}

TEST(D3d9GlMemory, ReadsTheFirstMemoryExtensionThereIs) {
    struct SCase {
        const char* what;
        SGlMemoryTestGl gl;
        uint64_t bytes;
    };
    const SCase cases[] = {
        {"no memory extension", {{"GL_ARB_debug_output"}, 512, 256}, 0},
        {"dedicated memory", {{"GL_ARB_debug_output", "GL_NVX_gpu_memory_info"}, 4 << 20, 0},
         uint64_t(4) << 30},
        {"free texture memory", {{"GL_ATI_meminfo"}, 0, 3 << 20}, uint64_t(3) << 30},
        {"dedicated memory first", {{"GL_ATI_meminfo", "GL_NVX_gpu_memory_info"}, 2048, 4096},
         uint64_t(2) << 20},
        {"a prefix is no match", {{"GL_NVX_gpu_memory_info_x", "GL_ATI"}, 2048, 4096}, 0},
        {"a negative answer", {{"GL_NVX_gpu_memory_info"}, -1, 0}, 0},
    };
    SD3d9GlApi gl;
    gl.GetIntegerv = GlMemoryTestGetIntegerv;
    gl.GetStringi = GlMemoryTestGetStringi;
    for (const SCase& test : cases) {
        s_glMemoryTestGl = &test.gl;
        EXPECT_EQ(D3d9GlVideoMemory(gl), test.bytes) << test.what;
    }
    s_glMemoryTestGl = nullptr;
}

// The kit asks a context of its own and leaves the caller's current.
TEST(D3d9GlMemory, SurfacelessBackendAnswersWhatItsContextReports) {
    TEST_REQUIRE(D3d9GlTestEglAvailable(),
                 "EGL gives no OpenGL 4.5 core context on Mesa's surfaceless platform");
    std::unique_ptr<ID3d9GlContext> context = D3d9GlCreateEglContext();
    ASSERT_TRUE(context);
    const EGLContext current = eglGetCurrentContext();
    ASSERT_NE(current, EGL_NO_CONTEXT);
    const ED3dBackend previous = D3dSelectedBackend();
    D3dSelectBackend(D3D_BACKEND_GL_SURFACELESS);
    const uint64_t bytes = D3dKitVideoMemory();
    D3dSelectBackend(previous);
    EXPECT_EQ(bytes, D3d9GlVideoMemory(context->Gl()));
    EXPECT_EQ(eglGetCurrentContext(), current);
}

}  // namespace
