// The video memory GL reports through the vendors' memory extensions.

#include "Kits/D3d9/D3d9GlInt.h"

#include <cstring>
#include <mutex>
#include <thread>

namespace {

// GL_NVX_gpu_memory_info and GL_ATI_meminfo queries.
constexpr GLenum D3D9GL_NVX_DEDICATED_KIB = 0x9047;
constexpr GLenum D3D9GL_ATI_TEXTURE_FREE_KIB = 0x87FC;

bool D3d9GlHasExtension(const SD3d9GlApi& gl, const char* name) {
    GLint count = 0;
    gl.GetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint index = 0; index < count; ++index) {
        const auto* extension = reinterpret_cast<const char*>(gl.GetStringi(GL_EXTENSIONS, GLuint(index)));
        if (extension && !strcmp(extension, name))
            return true;
    }
    return false;
}

// Kibibytes the query answers in its first value (ATI's answers four).
uint64_t D3d9GlQueryBytes(const SD3d9GlApi& gl, GLenum query) {
    GLint values[4] = {};
    gl.GetIntegerv(query, values);
    return values[0] > 0 ? uint64_t(values[0]) * 1024 : 0;
}

uint64_t s_d3d9GlVideoMemory = 0;
std::once_flag s_d3d9GlVideoMemoryOnce;

// On a thread of its own, so that no context current on the caller's
// thread is disturbed.
void D3d9GlProbeOnce() {
    std::thread probe([] {
        std::unique_ptr<ID3d9GlContext> context = D3d9GlCreateEglContext();
        if (context)
            s_d3d9GlVideoMemory = D3d9GlVideoMemory(context->Gl());
    });
    probe.join();
}

}  // namespace

uint64_t D3d9GlVideoMemory(const SD3d9GlApi& gl) {
    if (D3d9GlHasExtension(gl, "GL_NVX_gpu_memory_info"))
        return D3d9GlQueryBytes(gl, D3D9GL_NVX_DEDICATED_KIB);
    if (D3d9GlHasExtension(gl, "GL_ATI_meminfo"))
        return D3d9GlQueryBytes(gl, D3D9GL_ATI_TEXTURE_FREE_KIB);
    return 0;
}

uint64_t D3d9GlProbeVideoMemory() {
    std::call_once(s_d3d9GlVideoMemoryOnce, D3d9GlProbeOnce);
    return s_d3d9GlVideoMemory;
}
