#pragma once
// The GL 4.5 core contexts of the GL backend: offscreen through EGL on Mesa's
// surfaceless platform (no window, no display server), or an SDL2 window's
// context on the thread that owns the window.

#include "Kits/D3d9/D3d9GlApi.h"

#include <cstdint>
#include <memory>

struct SDL_Window;

class ID3d9GlContext {
public:
    virtual ~ID3d9GlContext() = default;
    // Makes the context current on the calling thread when it is not yet.
    virtual bool MakeCurrent() = 0;
    // Shows the window's default framebuffer; nothing without a window.
    virtual void Swap() = 0;
    // Whether Swap waits for the display's refresh.
    virtual void SetVsync(bool on) = 0;
    // The window's drawable size in pixels; false without a window.
    virtual bool GetWindowSize(int32_t* width, int32_t* height) = 0;
    // The functions, loaded when the context was made.
    const SD3d9GlApi& Gl() const { return m_gl; }

protected:
    SD3d9GlApi m_gl;
};

// Null (and a log line) when EGL, the surfaceless platform or a 4.5 core
// context cannot be had.
std::unique_ptr<ID3d9GlContext> D3d9GlCreateEglContext();
// A 4.5 core context for an SDL window that the context then owns, with one
// hold on SDL's video subsystem (destroyed and given back with the context,
// or at once on failure); null (and a log line) when SDL gives no context.
// Call on the window's thread.
std::unique_ptr<ID3d9GlContext> D3d9GlCreateSdlContext(SDL_Window* window);
