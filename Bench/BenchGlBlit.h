#pragma once
// The floor of an image pass on GL: two colour targets of a size on an EGL
// context of their own, the first copied onto the second a number of times
// per frame with glBlitFramebuffer.

#include "Kits/D3d9/D3d9GlContext.h"

#include <memory>

class CBenchGlBlit {
public:
    CBenchGlBlit(GLsizei width, GLsizei height)
        : m_width(width), m_height(height), m_context(D3d9GlCreateEglContext()) {
        if (!m_context || !m_context->MakeCurrent())
            return;
        const SD3d9GlApi& gl = m_context->Gl();
        gl.CreateTextures(GL_TEXTURE_2D, 2, m_textures);
        gl.CreateFramebuffers(2, m_framebuffers);
        for (int i = 0; i < 2; ++i) {
            gl.TextureStorage2D(m_textures[i], 1, GL_RGBA8, width, height);
            gl.NamedFramebufferTexture(m_framebuffers[i], GL_COLOR_ATTACHMENT0, m_textures[i], 0);
        }
        const float grey[4] = {0.5f, 0.5f, 0.5f, 1};
        gl.ClearNamedFramebufferfv(m_framebuffers[0], GL_COLOR, 0, grey);
        m_ready = true;
    }
    ~CBenchGlBlit() {
        if (!m_ready || !m_context->MakeCurrent())
            return;
        const SD3d9GlApi& gl = m_context->Gl();
        gl.DeleteFramebuffers(2, m_framebuffers);
        gl.DeleteTextures(2, m_textures);
    }
    CBenchGlBlit(const CBenchGlBlit&) = delete;
    CBenchGlBlit& operator=(const CBenchGlBlit&) = delete;

    bool Ready() const { return m_ready; }

    // The copies of one frame, waited for.
    void Frame(unsigned copies) {
        m_context->MakeCurrent();
        const SD3d9GlApi& gl = m_context->Gl();
        for (unsigned i = 0; i < copies; ++i)
            gl.BlitNamedFramebuffer(m_framebuffers[0], m_framebuffers[1], 0, 0, m_width, m_height, 0, 0, m_width,
                                    m_height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        gl.Finish();
    }

private:
    GLsizei m_width;
    GLsizei m_height;
    std::unique_ptr<ID3d9GlContext> m_context;
    GLuint m_textures[2] = {};
    GLuint m_framebuffers[2] = {};
    bool m_ready = false;
};
