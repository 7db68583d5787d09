// The GL backend's Direct3D object: one adapter with the kit's capabilities,
// limited to the formats that have a GL form, its display modes, and device
// creation on an EGL (no window) or SDL2 (the game window) context.

#include "Kits/D3d9/D3d9GlDevice.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The modes of an adapter without a display to ask.
const D3DDISPLAYMODE s_d3d9GlFixedModes[] = {
    {640, 480, 60, D3DFMT_X8R8G8B8},   {800, 600, 60, D3DFMT_X8R8G8B8},
    {1024, 768, 60, D3DFMT_X8R8G8B8},  {1280, 720, 60, D3DFMT_X8R8G8B8},
    {1280, 1024, 60, D3DFMT_X8R8G8B8}, {1920, 1080, 60, D3DFMT_X8R8G8B8},
};
// The count follows the table, but the order matters too: D3d9GlDesktopMode takes the last entry
// as its fallback desktop, so a mode appended here also changes that fallback.
const uint32_t s_d3d9GlFixedModeCount = sizeof(s_d3d9GlFixedModes) / sizeof(s_d3d9GlFixedModes[0]);

// Asks without starting anything: SDL's video subsystem first comes up in D3d9GlWrapWindow, so
// until then the callers have to use their non-SDL sources.
bool D3d9GlSdlVideo() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

// A mode of the window backend's display 0 (SDL), false past the last.
bool D3d9GlSdlMode(int index, D3DDISPLAYMODE* mode) {
    SDL_DisplayMode found;
    // The video check comes first so that SDL's display call is skipped while the subsystem is
    // down. On failure *mode stays untouched.
    if (!D3d9GlSdlVideo() || SDL_GetDisplayMode(0, index, &found) != 0)
        return false;
    *mode = {uint32_t(found.w), uint32_t(found.h), uint32_t(found.refresh_rate), D3DFMT_X8R8G8B8};
    return true;
}

// Chooses the mode source for both D3d9GlModeCount and D3d9GlMode, so that an index below the
// count refers to the same list. The comparison with 0 also rejects the negative error value,
// which sends both to the fixed modes.
bool D3d9GlSdlListsModes(bool window) {
    return window && D3d9GlSdlVideo() && SDL_GetNumDisplayModes(0) > 0;
}

// The X11 screen, while SDL's video does not run (before the first device):
// false without a display.
bool D3d9GlScreenMode(D3DDISPLAYMODE* mode) {
    int32_t width = 0;
    int32_t height = 0;
    // Both sizes start at 0, so a call that leaves them unset counts as no display.
    WinGetScreenSize(&width, &height);
    if (width <= 0 || height <= 0)
        return false;
    *mode = {uint32_t(width), uint32_t(height), 60, D3DFMT_X8R8G8B8};
    return true;
}

// The modes without SDL: the fixed ones that fit the X11 screen, then the
// screen's own size when it is not among them; all fixed ones without a
// display.
std::vector<D3DDISPLAYMODE> D3d9GlFixedModes(bool window) {
    D3DDISPLAYMODE screen;
    // Screen is filled in only when D3d9GlScreenMode returns true; the early return keeps the code
    // below from reading it unset.
    if (!window || !D3d9GlScreenMode(&screen))
        return {s_d3d9GlFixedModes, s_d3d9GlFixedModes + s_d3d9GlFixedModeCount};
    // For a 1366x768 screen the loop keeps 640x480, 800x600, 1024x768 and 1280x720, then 1366x768
    // is appended, giving five modes. For 1280x1024 the first five table entries fit and the last
    // of them is the screen itself, so nothing is appended. A screen smaller than 640x480 yields
    // just its own size, so the list is never empty.
    std::vector<D3DDISPLAYMODE> modes;
    bool listed = false;
    for (const D3DDISPLAYMODE& mode : s_d3d9GlFixedModes) {
        if (mode.Width <= screen.Width && mode.Height <= screen.Height)
            modes.push_back(mode);
        listed = listed || (mode.Width == screen.Width && mode.Height == screen.Height);
    }
    if (!listed)
        modes.push_back(screen);
    return modes;
}

// The answer can change during a run: once SDL's video is up, a windowed adapter counts SDL's
// modes instead of the fixed ones. A count taken before that does not bound indices used after it.
uint32_t D3d9GlModeCount(bool window) {
    if (D3d9GlSdlListsModes(window))
        return uint32_t(SDL_GetNumDisplayModes(0));
    return uint32_t(D3d9GlFixedModes(window).size());
}

bool D3d9GlMode(bool window, uint32_t index, D3DDISPLAYMODE* mode) {
    if (D3d9GlSdlListsModes(window))
        return D3d9GlSdlMode(int(index), mode);
    // The list is built anew on each call, so an index is only checked against the current screen
    // size.
    const std::vector<D3DDISPLAYMODE> modes = D3d9GlFixedModes(window);
    if (index >= modes.size())
        return false;
    *mode = modes[index];
    return true;
}

// An SDL window over the game window's X11 window, able to take a GL
// context.
SDL_Window* D3d9GlWrapWindow(HWND window) {
    // Each successful SDL_InitSubSystem adds a reference to the subsystem. A null window returns
    // before one is taken.
    if (!window || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return nullptr;
    // The hint must be set before the window is wrapped, because SDL reads it while creating the
    // window; without it a foreign window is not set up for OpenGL and cannot get a context.
    SDL_SetHint(SDL_HINT_VIDEO_FOREIGN_WINDOW_OPENGL, "1");
    SDL_Window* wrapped = SDL_CreateWindowFrom(
        reinterpret_cast<void*>(uintptr_t(WinGetNativeWindow(window))));
    // Gives back the reference taken above when wrapping fails. On success it stays held, since
    // the wrapped window needs the video subsystem.
    if (!wrapped)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return wrapped;
}

// One class serves both backends: m_window selects the mode source, the description text and the
// kind of context. Adapter 0 is the only valid one, so the methods test for a nonzero adapter
// before anything else.
class CD3d9GlDirect3D final : public TD3dRefCounted<IDirect3D9> {
public:
    explicit CD3d9GlDirect3D(bool window) : m_window(window) {}

    uint32_t GetAdapterCount() override { return 1; }

    HRESULT GetAdapterIdentifier(uint32_t adapter, uint32_t,
                                 D3DADAPTER_IDENTIFIER9* identifier) override {
        if (adapter || !identifier)
            return D3DERR_INVALIDCALL;
        memset(identifier, 0, sizeof(*identifier));
        snprintf(identifier->Driver, sizeof(identifier->Driver), "OpenGL 4.5 core");
        snprintf(identifier->Description, sizeof(identifier->Description), "OpenGL 4.5 core (%s)",
                 m_window ? "SDL2 window" : "EGL surfaceless");
        snprintf(identifier->DeviceName, sizeof(identifier->DeviceName), "\\\\.\\DISPLAY1");
        identifier->DriverVersion = {0, 1 << 16};
        return D3D_OK;
    }

    uint32_t GetAdapterModeCount(uint32_t adapter, D3DFORMAT format) override {
        // The && binds tighter than the ?:, so a nonzero adapter or any other format gives 0
        // modes, matching the refusal in EnumAdapterModes.
        return !adapter && format == D3DFMT_X8R8G8B8 ? D3d9GlModeCount(m_window) : 0;
    }

    HRESULT EnumAdapterModes(uint32_t adapter, D3DFORMAT format, uint32_t mode,
                             D3DDISPLAYMODE* displayMode) override {
        if (adapter || format != D3DFMT_X8R8G8B8 || !displayMode ||
            !D3d9GlMode(m_window, mode, displayMode))
            return D3DERR_INVALIDCALL;
        return D3D_OK;
    }

    HRESULT GetAdapterDisplayMode(uint32_t adapter, D3DDISPLAYMODE* mode) override {
        if (adapter || !mode)
            return D3DERR_INVALIDCALL;
        D3d9GlDesktopMode(m_window, mode);
        return D3D_OK;
    }

    HRESULT CheckDeviceType(uint32_t adapter, D3DDEVTYPE deviceType, D3DFORMAT,
                            D3DFORMAT backBufferFormat, bool) override {
        if (adapter || deviceType != D3DDEVTYPE_HAL)
            return D3DERR_INVALIDCALL;
        // The display format and the windowed flag are ignored; the answer depends only on whether
        // the back buffer format can be a render target.
        return D3d9GlCheckFormat(D3DRTYPE_SURFACE, D3DUSAGE_RENDERTARGET, backBufferFormat)
                   ? D3D_OK
                   : D3DERR_NOTAVAILABLE;
    }

    HRESULT CheckDeviceFormat(uint32_t adapter, D3DDEVTYPE deviceType, D3DFORMAT, uint32_t usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) override {
        if (adapter || deviceType != D3DDEVTYPE_HAL)
            return D3DERR_INVALIDCALL;
        return D3d9GlCheckFormat(resourceType, usage, checkFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
    }

    HRESULT CheckDeviceMultiSampleType(uint32_t adapter, D3DDEVTYPE deviceType,
                                       D3DFORMAT surfaceFormat, bool,
                                       D3DMULTISAMPLE_TYPE multiSampleType,
                                       uint32_t* qualityLevels) override {
        if (adapter || deviceType != D3DDEVTYPE_HAL)
            return D3DERR_INVALIDCALL;
        // The kit reports no multisampling.
        bool target = D3d9GlCheckFormat(D3DRTYPE_SURFACE, D3DUSAGE_RENDERTARGET, surfaceFormat) ||
                      D3d9GlCheckFormat(D3DRTYPE_SURFACE, D3DUSAGE_DEPTHSTENCIL, surfaceFormat);
        if (!target || multiSampleType != D3DMULTISAMPLE_NONE)
            return D3DERR_NOTAVAILABLE;
        // The pointer is optional, and it is written only on success.
        if (qualityLevels)
            *qualityLevels = 1;
        return D3D_OK;
    }

    HRESULT CheckDepthStencilMatch(uint32_t adapter, D3DDEVTYPE deviceType, D3DFORMAT,
                                   D3DFORMAT renderTargetFormat,
                                   D3DFORMAT depthStencilFormat) override {
        if (adapter || deviceType != D3DDEVTYPE_HAL)
            return D3DERR_INVALIDCALL;
        // GL renders any colour target with any depth buffer.
        bool fits =
            D3d9GlCheckFormat(D3DRTYPE_SURFACE, D3DUSAGE_RENDERTARGET, renderTargetFormat) &&
            D3d9GlCheckFormat(D3DRTYPE_SURFACE, D3DUSAGE_DEPTHSTENCIL, depthStencilFormat);
        return fits ? D3D_OK : D3DERR_NOTAVAILABLE;
    }

    HRESULT GetDeviceCaps(uint32_t adapter, D3DDEVTYPE deviceType, D3DCAPS9* caps) override {
        if (adapter || !caps)
            return D3DERR_INVALIDCALL;
        if (deviceType != D3DDEVTYPE_HAL)
            return D3DERR_NOTAVAILABLE;
        D3dKitGetCaps(adapter, caps);
        return D3D_OK;
    }

    HRESULT CreateDevice(uint32_t adapter, D3DDEVTYPE deviceType, HWND focusWindow, uint32_t,
                         D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) override {
        if (adapter || !parameters || !device)
            return D3DERR_INVALIDCALL;
        if (deviceType != D3DDEVTYPE_HAL)
            return D3DERR_NOTAVAILABLE;
        std::unique_ptr<ID3d9GlContext> context;
        if (m_window) {
            // The device window from the parameters wins; the focus window is used only when that
            // one is null.
            HWND window = parameters->hDeviceWindow ? parameters->hDeviceWindow : focusWindow;
            SDL_Window* wrapped = D3d9GlWrapWindow(window);
            if (wrapped)
                context = D3d9GlCreateSdlContext(wrapped);
        } else {
            context = D3d9GlCreateEglContext();
        }
        // Covers a window that could not be wrapped as well as a context that could not be
        // created. *device is not written on this path.
        if (!context)
            return D3DERR_NOTAVAILABLE;
        // Create reports its outcome through result, so it must be read after the call. The
        // context's ownership moves into the call, and context must not be used afterwards.
        HRESULT result = D3D_OK;
        *device = CD3d9GlDevice::Create(this, std::move(context), m_window, parameters, &result);
        return result;
    }

private:
    bool m_window;
};

IDirect3D9* D3d9GlCreateWindowed(uint32_t) {
    return new CD3d9GlDirect3D(true);
}

IDirect3D9* D3d9GlCreateSurfaceless(uint32_t) {
    return new CD3d9GlDirect3D(false);
}

// The constructor of the static object below registers both backends during static initialization,
// so no explicit call is needed. Each gets its own factory, and they share one video memory probe.
struct SD3d9GlRegistration {
    SD3d9GlRegistration() {
        D3dRegisterBackend(D3D_BACKEND_GL_WINDOW, D3d9GlCreateWindowed, D3d9GlProbeVideoMemory);
        D3dRegisterBackend(D3D_BACKEND_GL_SURFACELESS, D3d9GlCreateSurfaceless,
                           D3d9GlProbeVideoMemory);
    }
} s_d3d9GlRegistration;

}  // namespace

// Tries three sources in order: SDL's desktop mode, the X11 screen size, then the last fixed mode,
// 1920x1080 at 60. A surfaceless adapter goes straight to the last, so *mode is set on every path.
void D3d9GlDesktopMode(bool window, D3DDISPLAYMODE* mode) {
    SDL_DisplayMode desktop;
    if (window && D3d9GlSdlVideo() && SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
        *mode = {uint32_t(desktop.w), uint32_t(desktop.h), uint32_t(desktop.refresh_rate),
                 D3DFMT_X8R8G8B8};
        return;
    }
    // D3d9GlScreenMode fills *mode itself when it succeeds, so the assignment runs only for a
    // surfaceless adapter or when there is no display.
    if (!window || !D3d9GlScreenMode(mode))
        *mode = s_d3d9GlFixedModes[s_d3d9GlFixedModeCount - 1];
}
