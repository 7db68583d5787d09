// EGL (surfaceless) and SDL2 contexts for the GL backend.

#include "Kits/D3d9/D3d9GlContext.h"

#include "Core/Platform/Common/Log.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL.h>

#include <mutex>

namespace {

// The surfaceless display, initialised once per process and never
// terminated: terminating it would end every context made on it.
EGLDisplay s_d3d9GlEglDisplay = EGL_NO_DISPLAY;
// The flag counts as used even when the display could not be opened, since the function returns
// normally then. A failure is therefore remembered for the life of the process, and later calls
// find EGL_NO_DISPLAY without trying again.
std::once_flag s_d3d9GlEglOnce;

// Stores the display only after eglInitialize has succeeded, so any value other than
// EGL_NO_DISPLAY means one that is ready for use.
void D3d9GlEglOpenDisplay() {
    // This is an extension entry point, so it is looked up at run time, and null is an ordinary
    // answer on an EGL without it.
    auto getDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getDisplay) {
        LogMsg(LOG_SEVERITY_ERROR, "EGL lacks eglGetPlatformDisplayEXT");
        return;
    }
    EGLDisplay display = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
        LogMsg(LOG_SEVERITY_ERROR, "EGL surfaceless display unavailable (0x%x)",
               unsigned(eglGetError()));
        return;
    }
    s_d3d9GlEglDisplay = display;
}

// The kit's context current on this thread. Only this file makes contexts
// current, so asking EGL or SDL (a system call per question under glvnd)
// is needed only when a context is made or goes.
thread_local const ID3d9GlContext* s_d3d9GlCurrent = nullptr;

// Gives eglGetProcAddress, which returns a function pointer type, the void* signature that
// D3d9GlApiLoad expects.
void* D3d9GlEglGetProc(const char* name) {
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

void* D3d9GlSdlGetProc(const char* name) {
    return SDL_GL_GetProcAddress(name);
}

// Undoes what came with the window: first the window itself, then one hold on the video subsystem.
// SDL counts those holds, so video stays up while another user has one.
void D3d9GlSdlDrop(SDL_Window* window) {
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // With no part of SDL in use, its globals (the D-Bus connection) go too.
    if (!SDL_WasInit(SDL_INIT_EVERYTHING))
        SDL_Quit();
}

class CD3d9GlEglContext final : public ID3d9GlContext {
public:
    explicit CD3d9GlEglContext(EGLContext context) : m_context(context) {}
    // Asks EGL rather than the cached pointer, which may be null although this context is still
    // current. EGL only marks a current context for deletion, so it is unbound first. The cache is
    // cleared too, or a later context allocated at the same address would pass for current and
    // skip its real bind.
    ~CD3d9GlEglContext() override {
        if (eglGetCurrentContext() == m_context)
            eglMakeCurrent(s_d3d9GlEglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (s_d3d9GlCurrent == this)
            s_d3d9GlCurrent = nullptr;
        eglDestroyContext(s_d3d9GlEglDisplay, m_context);
    }
    // The cache changes only after EGL agrees, so a failed call is tried again the next time.
    bool MakeCurrent() override {
        if (s_d3d9GlCurrent == this)
            return true;
        if (!eglMakeCurrent(s_d3d9GlEglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context))
            return false;
        s_d3d9GlCurrent = this;
        return true;
    }
    void Swap() override {}
    void SetVsync(bool) override {}
    bool GetWindowSize(int32_t*, int32_t*) override { return false; }
    // The context must be current before the functions are looked up, so a failed bind ends the
    // load early.
    bool Load() { return MakeCurrent() && D3d9GlApiLoad(D3d9GlEglGetProc, &m_gl); }

private:
    EGLContext m_context;
};

class CD3d9GlSdlContext final : public ID3d9GlContext {
public:
    CD3d9GlSdlContext(SDL_Window* window, SDL_GLContext context)
        : m_window(window), m_context(context) {}
    // The GL context goes before the window it was made for.
    ~CD3d9GlSdlContext() override {
        if (s_d3d9GlCurrent == this)
            s_d3d9GlCurrent = nullptr;
        SDL_GL_DeleteContext(m_context);
        D3d9GlSdlDrop(m_window);
    }
    bool MakeCurrent() override {
        if (s_d3d9GlCurrent == this)
            return true;
        if (SDL_GL_MakeCurrent(m_window, m_context) != 0)
            return false;
        s_d3d9GlCurrent = this;
        return true;
    }
    void Swap() override { SDL_GL_SwapWindow(m_window); }
    void SetVsync(bool on) override { SDL_GL_SetSwapInterval(on ? 1 : 0); }
    bool GetWindowSize(int32_t* width, int32_t* height) override {
        int w = 0;
        int h = 0;
        SDL_GL_GetDrawableSize(m_window, &w, &h);
        *width = w;
        *height = h;
        return true;
    }
    bool Load() { return MakeCurrent() && D3d9GlApiLoad(D3d9GlSdlGetProc, &m_gl); }

private:
    SDL_Window* m_window;
    SDL_GLContext m_context;
};

}  // namespace

std::unique_ptr<ID3d9GlContext> D3d9GlCreateEglContext() {
    std::call_once(s_d3d9GlEglOnce, D3d9GlEglOpenDisplay);
    // The bound API is a per-thread setting in EGL, so it is chosen on each call and not inside
    // the once-only display setup.
    if (s_d3d9GlEglDisplay == EGL_NO_DISPLAY || !eglBindAPI(EGL_OPENGL_API))
        return nullptr;
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                 4,
                                 EGL_CONTEXT_MINOR_VERSION,
                                 5,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                 EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                 EGL_NONE};
    // No framebuffer configuration is named, because this context is only ever made current
    // without a surface.
    EGLContext context =
        eglCreateContext(s_d3d9GlEglDisplay, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT) {
        LogMsg(LOG_SEVERITY_ERROR, "EGL gives no OpenGL 4.5 core context (0x%x)",
               unsigned(eglGetError()));
        return nullptr;
    }
    // From here the object owns the EGL context, so returning null after a failed Load also
    // destroys it.
    auto result = std::make_unique<CD3d9GlEglContext>(context);
    if (!result->Load())
        return nullptr;
    return result;
}

std::unique_ptr<ID3d9GlContext> D3d9GlCreateSdlContext(SDL_Window* window) {
    // SDL reads these attributes when it creates a context, so they must be set before
    // SDL_GL_CreateContext.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    // This changes the current context behind the cache's back. The cache is therefore cleared
    // before the result is looked at, which makes the next MakeCurrent of any kit context on this
    // thread do a real bind.
    SDL_GLContext context = SDL_GL_CreateContext(window);
    // SDL makes the new context current.
    s_d3d9GlCurrent = nullptr;
    if (!context) {
        LogMsg(LOG_SEVERITY_ERROR, "SDL gives no OpenGL 4.5 core context: %s", SDL_GetError());
        // No context object exists yet to own the window, so it is dropped by hand. Once the
        // object below is made, its destructor does this, also when Load fails.
        D3d9GlSdlDrop(window);
        return nullptr;
    }
    auto result = std::make_unique<CD3d9GlSdlContext>(window, context);
    if (!result->Load())
        return nullptr;
    return result;
}
