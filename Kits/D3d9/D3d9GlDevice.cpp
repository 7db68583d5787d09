// The GL backend's device: life, presentation parameters, present, reset and
// the creation of resources.

#include "Kits/D3d9/D3d9GlDevice.h"

#include <algorithm>

namespace {

// Hands a new object out when it could be made; releases it otherwise.
template <class T, class TOut>
HRESULT D3d9GlHandOver(T* made, bool created, TOut** out) {
    // On failure the caller's pointer is left untouched and only the error code tells. The object
    // is counted, so it is ended through Release and not deleted directly.
    if (!created) {
        made->Release();
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *out = made;
    return D3D_OK;
}

// Relies on D3DPOOL_SCRATCH, 3, being the highest pool value: 0 to 3 pass and 4 does not.
bool D3d9GlValidPool(D3DPOOL pool) {
    return pool <= D3DPOOL_SCRATCH;
}

// What the usages of a texture allow of its pool.
bool D3d9GlTexturePoolFits(uint32_t usage, D3DPOOL pool) {
    if (!D3d9GlValidPool(pool))
        return false;
    // Render targets and depth textures may live in the default pool only. Other textures may use
    // any valid pool, except that a dynamic one may not be managed.
    if (usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL))
        return pool == D3DPOOL_DEFAULT;
    return !((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED);
}

}  // namespace

// Works in two steps, because a constructor cannot return an error: the object is built first,
// then the parameters are checked and the surfaces made. The caller's parameters are changed in
// place where values were left open. On failure null is returned and result holds the reason.
CD3d9GlDevice* CD3d9GlDevice::Create(IDirect3D9* d3d, std::unique_ptr<ID3d9GlContext> context,
                                     bool window, D3DPRESENT_PARAMETERS* parameters,
                                     HRESULT* result) {
    auto* device = new CD3d9GlDevice(d3d, std::move(context), window);
    *result = device->CheckParameters(parameters);
    // Start relies on checked parameters, since MakeSurface looks up the format and uses the entry
    // without testing it for null.
    if (SUCCEEDED(*result))
        *result = device->Start(*parameters);
    if (FAILED(*result)) {
        device->Release();
        return nullptr;
    }
    return device;
}

CD3d9GlDevice::CD3d9GlDevice(IDirect3D9* d3d, std::unique_ptr<ID3d9GlContext> context,
                             bool window)
    : m_d3d(d3d), m_context(std::move(context)), m_window(window) {
    // The device keeps this reference for its whole life and gives it back at the end of the
    // destructor.
    m_d3d->AddRef();
    Use();
    const SD3d9GlApi& gl = Gl();
    // Direct3D's window origin and depth range.
    gl.ClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    // With alignment 1, rows are packed without padding in both directions. GL's default of 4
    // would round a row of 3 bytes up to 4 and shift every row after it.
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.GetIntegerv(GL_MAX_VIEWPORT_DIMS, m_maxViewport);
    gl.CreateFramebuffers(1, &m_drawFramebuffer);
    gl.CreateFramebuffers(2, m_copyFramebuffers);
    // Draw and read buffers are part of a framebuffer's own state, so setting them once here
    // serves every later copy. Each copy then only has to attach its images.
    for (GLuint framebuffer : m_copyFramebuffers) {
        const GLenum colour = GL_COLOR_ATTACHMENT0;
        gl.NamedFramebufferDrawBuffers(framebuffer, 1, &colour);
        gl.NamedFramebufferReadBuffer(framebuffer, colour);
    }
    CreateDrawObjects();
    for (uint32_t i = 0; i < 256; ++i) {
        // Spreads 8 bits over 16 so that both ends are exact: 0 gives 0, 128 gives 0x8080 and 255
        // gives 0xFFFF. The result is a straight ramp that changes nothing.
        uint16_t value = uint16_t(i * 0x101);
        m_gamma.red[i] = m_gamma.green[i] = m_gamma.blue[i] = value;
    }
}

// GL objects are deleted in the body, while m_context still exists, because members are destroyed
// only after the body ends. Use comes first, as GL deletes names in whichever context is current.
CD3d9GlDevice::~CD3d9GlDevice() {
    Use();
    m_backBuffer.reset();
    m_autoDepth.reset();
    DeleteDrawObjects();
    Gl().DeleteFramebuffers(1, &m_drawFramebuffer);
    Gl().DeleteFramebuffers(2, m_copyFramebuffers);
    m_d3d->Release();
}

uint32_t CD3d9GlDevice::Release() {
    // The count is kept in a local, since the members are gone once the object has deleted itself.
    uint32_t left = --m_refs;
    if (!left)
        delete this;
    return left;
}

// Called for a child object of the device. The child holds a device reference, so the device
// outlives it, and a child in the default pool is also counted, because Reset must refuse while
// one is alive.
void CD3d9GlDevice::Adopt(bool defaultPool) {
    ++m_refs;
    m_defaultPoolChildren += defaultPool ? 1 : 0;
}

// Undoes Adopt and must be given the same flag, or the count drifts and Reset gives wrong answers.
// The count is lowered before Release, which may delete the device.
void CD3d9GlDevice::Forget(bool defaultPool) {
    m_defaultPoolChildren -= defaultPool ? 1 : 0;
    Release();
}

HRESULT CD3d9GlDevice::CheckParameters(D3DPRESENT_PARAMETERS* parameters) const {
    if (!parameters)
        return D3DERR_INVALIDCALL;
    D3DPRESENT_PARAMETERS& p = *parameters;
    int32_t width = 0;
    int32_t height = 0;
    // Only a size left at zero is filled in. With 800 by 0 asked for and a window of 1024 by 768,
    // the result is 800 by 768. A window that reports 0 counts as 1. Without a window the zeros
    // stay and are refused below.
    if ((!p.BackBufferWidth || !p.BackBufferHeight) && m_context->GetWindowSize(&width, &height)) {
        p.BackBufferWidth = p.BackBufferWidth ? p.BackBufferWidth : uint32_t(std::max(width, 1));
        p.BackBufferHeight = p.BackBufferHeight ? p.BackBufferHeight : uint32_t(std::max(height, 1));
    }
    // The desktop's format stands in for an unknown one in windowed mode only; a full-screen
    // request must name its own.
    if (p.BackBufferFormat == D3DFMT_UNKNOWN && p.Windowed) {
        D3DDISPLAYMODE desktop;
        D3d9GlDesktopMode(m_window, &desktop);
        p.BackBufferFormat = desktop.Format;
    }
    // A count of 0 means one back buffer. The test below accepts at most 3.
    p.BackBufferCount = std::max(p.BackBufferCount, 1u);
    // The depth format is looked at only when an automatic depth buffer is asked for, so otherwise
    // the field may hold anything.
    bool depthFits = !p.EnableAutoDepthStencil ||
                     D3d9GlCheckFormat(D3DRTYPE_SURFACE, D3DUSAGE_DEPTHSTENCIL, p.AutoDepthStencilFormat);
    if (!p.BackBufferWidth || !p.BackBufferHeight || p.BackBufferCount > 3 ||
        !D3d9GlCheckFormat(D3DRTYPE_SURFACE, D3DUSAGE_RENDERTARGET, p.BackBufferFormat) ||
        p.BackBufferFormat == D3DFMT_NULL || !depthFits ||
        !D3d9GlSingleSample(p.MultiSampleType, p.MultiSampleQuality))
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

// Shared by Create and Reset, and expects parameters that CheckParameters has accepted. If the
// back buffer cannot be made, m_backBuffer stays null, and Present answers D3DERR_DEVICELOST until
// a later Reset succeeds.
HRESULT CD3d9GlDevice::Start(const D3DPRESENT_PARAMETERS& parameters) {
    m_parameters = parameters;
    D3DSURFACE_DESC desc = {};
    desc.Format = parameters.BackBufferFormat;
    desc.Type = D3DRTYPE_SURFACE;
    desc.Usage = D3DUSAGE_RENDERTARGET;
    desc.Pool = D3DPOOL_DEFAULT;
    desc.MultiSampleType = parameters.MultiSampleType;
    desc.MultiSampleQuality = parameters.MultiSampleQuality;
    desc.Width = parameters.BackBufferWidth;
    desc.Height = parameters.BackBufferHeight;
    bool lockable = (parameters.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0;
    HRESULT result = D3D_OK;
    m_backBuffer = MakeSurface(CD3d9GlSurface::ROLE_IMPLICIT, desc, lockable, &result);
    // The description is reused with only format and usage changed, so the depth buffer has the
    // same size and sampling as the back buffer.
    if (m_backBuffer && parameters.EnableAutoDepthStencil) {
        desc.Format = parameters.AutoDepthStencilFormat;
        desc.Usage = D3DUSAGE_DEPTHSTENCIL;
        m_autoDepth = MakeSurface(CD3d9GlSurface::ROLE_IMPLICIT, desc, false, &result);
    }
    if (FAILED(result))
        return result;
    // The interval is reduced to on or off: everything except D3DPRESENT_INTERVAL_IMMEDIATE waits,
    // so an interval of two refreshes is treated like one.
    m_context->SetVsync(parameters.PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE);
    ResetStates();
    return D3D_OK;
}

// Brings the recorded Direct3D state and the matching GL state back to their defaults. It must run
// after the implicit surfaces are made, because they become the first target and the depth buffer.
void CD3d9GlDevice::ResetStates() {
    m_states = {};
    // The kit is told whether an automatic depth buffer exists, since Direct3D 9 starts with the
    // depth test on only in that case.
    for (uint32_t state = 0; state < D3D_RENDER_STATES; ++state)
        m_states.render[state] =
            D3dKitDefaultRenderState(D3DRENDERSTATETYPE(state), m_autoDepth != nullptr);
    for (auto& sampler : m_states.sampler) {
        for (uint32_t type = 0; type < D3D_SAMPLER_STATES; ++type)
            sampler[type] = D3dKitDefaultSamplerState(D3DSAMPLERSTATETYPE(type));
    }
    for (uint32_t stage = 0; stage < D3D_TEXTURE_STAGES; ++stage) {
        for (uint32_t type = 0; type < D3D_STAGE_STATES; ++type)
            m_states.stage[stage][type] =
                D3dKitDefaultStageState(stage, D3DTEXTURESTAGESTATETYPE(type));
    }
    // The assignment above has zeroed the matrices, so setting the diagonal is enough to make each
    // one the identity.
    for (D3DMATRIX& matrix : m_states.transforms) {
        for (int i = 0; i < 4; ++i)
            matrix.m[i][i] = 1.0f;
    }
    // Each constant register takes four floats in a flat array, so register 5 starts at index 20.
    m_states.vertexConstants.floats.assign(D3D9GL_VS_FLOAT_CONSTANTS * 4, 0.0f);
    m_states.pixelConstants.floats.assign(D3D9GL_PS_FLOAT_CONSTANTS * 4, 0.0f);
    // These are plain pointers that own nothing. The implicit surfaces belong to m_backBuffer and
    // m_autoDepth, so the pointers must be cleared before those are freed, as Reset does.
    std::fill(std::begin(m_targets), std::end(m_targets), nullptr);
    m_targets[0] = m_backBuffer.get();
    m_depth = m_autoDepth.get();
    m_viewport = {0, 0, TargetWidth(), TargetHeight(), 0.0f, 1.0f};
    m_scissor = {0, 0, int32_t(TargetWidth()), int32_t(TargetHeight())};
    m_inScene = false;
    Use();
    const SD3d9GlApi& gl = Gl();
    // The GL context lives on through a Reset, so switches left on by earlier drawing must be
    // turned off here to match the cleared state.
    gl.Disable(GL_SCISSOR_TEST);
    for (uint32_t plane = 0; plane < D3D9GL_CLIP_PLANES; ++plane)
        gl.Disable(GL_CLIP_DISTANCE0 + plane);
    BindFramebuffer();
    ApplyViewport();
    ApplyScissor();
    m_fvfElements.clear();
    MarkAllStates();
}

// Makes a surface, with a GL texture behind it where one is needed. The format must already have
// been accepted by the caller, because its table entry is used without a null test. The result is
// written only on failure, so callers start it at D3D_OK.
std::unique_ptr<CD3d9GlSurface> CD3d9GlDevice::MakeSurface(CD3d9GlSurface::ERole role,
                                                           const D3DSURFACE_DESC& desc,
                                                           bool lockable, HRESULT* result) {
    const SD3d9GlFormat& format = *D3d9GlFindFormat(desc.Format);
    SD3d9GlImage image;
    bool inMemory = desc.Pool == D3DPOOL_SYSTEMMEM || desc.Pool == D3DPOOL_SCRATCH;
    // Surfaces in system memory or the scratch pool, and formats marked as having no storage, keep
    // an empty image without a GL texture.
    if (!inMemory && !(format.flags & D3D9GL_FORMAT_NO_STORAGE)) {
        image.target = GL_TEXTURE_2D;
        Use();
        image.texture = D3d9GlCreateStorage(Gl(), image.target, format, desc.Width, desc.Height, 1, 1);
        if (!image.texture) {
            *result = D3DERR_OUTOFVIDEOMEMORY;
            return nullptr;
        }
    }
    return std::make_unique<CD3d9GlSurface>(this, role, this, desc, image, lockable);
}

HRESULT CD3d9GlDevice::CreateOwnSurface(const D3DSURFACE_DESC& desc, bool lockable,
                                        IDirect3DSurface9** surface) {
    // The size and pointer tests for render targets, depth surfaces and plain surfaces are made
    // here, so those functions do not repeat them.
    if (!surface || !desc.Width || !desc.Height)
        return D3DERR_INVALIDCALL;
    HRESULT result = D3D_OK;
    std::unique_ptr<CD3d9GlSurface> made =
        MakeSurface(CD3d9GlSurface::ROLE_OWN, desc, lockable, &result);
    *surface = made.release();
    return result;
}

// The value is 512 * 2^20 = 536870912 bytes and does not fall as textures are made, so it cannot
// be used to measure free memory.
uint32_t CD3d9GlDevice::GetAvailableTextureMem() {
    // GL does not say; the kit reports a fixed amount.
    return 512u << 20;
}

HRESULT CD3d9GlDevice::GetDirect3D(IDirect3D9** d3d) {
    if (!d3d)
        return D3DERR_INVALIDCALL;
    // The caller receives a reference of its own and must release it.
    m_d3d->AddRef();
    *d3d = m_d3d;
    return D3D_OK;
}

HRESULT CD3d9GlDevice::GetDeviceCaps(D3DCAPS9* caps) {
    if (!caps)
        return D3DERR_INVALIDCALL;
    D3dKitGetCaps(0, caps);
    return D3D_OK;
}

HRESULT CD3d9GlDevice::GetDisplayMode(uint32_t swapChain, D3DDISPLAYMODE* mode) {
    if (swapChain || !mode)
        return D3DERR_INVALIDCALL;
    // In a window the mode is the desktop's; in full screen it is what the device was created or
    // last reset with.
    if (m_parameters.Windowed) {
        D3d9GlDesktopMode(m_window, mode);
        return D3D_OK;
    }
    *mode = {m_parameters.BackBufferWidth, m_parameters.BackBufferHeight,
             m_parameters.FullScreen_RefreshRateInHz, m_parameters.BackBufferFormat};
    return D3D_OK;
}

HRESULT CD3d9GlDevice::Reset(D3DPRESENT_PARAMETERS* parameters) {
    // Refuses while default-pool objects are alive or the application still holds an implicit
    // surface, since those surfaces are about to be freed. Up to this point and through the
    // parameter check the device's surfaces and states are unchanged, so a refused Reset leaves it
    // working.
    if (m_defaultPoolChildren || (m_backBuffer && m_backBuffer->OutsideRefs()) ||
        (m_autoDepth && m_autoDepth->OutsideRefs()))
        return D3DERR_INVALIDCALL;
    HRESULT result = CheckParameters(parameters);
    if (FAILED(result))
        return result;
    Use();
    // The surfaces are taken off the targets and the framebuffer is bound again before they are
    // freed, so nothing goes on pointing at them.
    m_targets[0] = nullptr;
    m_depth = nullptr;
    BindFramebuffer();
    // The old surfaces go before Start makes the new ones, so both sets need not fit in memory at
    // once. The price is that a failure in Start cannot bring the old ones back.
    m_backBuffer.reset();
    m_autoDepth.reset();
    return Start(*parameters);
}

// Copies the back buffer to the window's framebuffer, stretching if needed, and swaps. It is
// refused between BeginScene and EndScene.
HRESULT CD3d9GlDevice::Present(const WinRect* sourceRect, const WinRect* destRect, HWND,
                               const void*) {
    if (m_inScene)
        return D3DERR_INVALIDCALL;
    if (!m_backBuffer)
        return D3DERR_DEVICELOST;
    Use();
    int32_t width = 0;
    int32_t height = 0;
    // An offscreen device has nothing to show, so the queued commands are only sent on their way
    // and the picture stays in the back buffer.
    if (!m_context->GetWindowSize(&width, &height)) {
        Gl().Flush();
        return D3D_OK;
    }
    const D3DSURFACE_DESC& desc = m_backBuffer->Desc();
    // A null rectangle stands for the whole back buffer as source and the whole window as
    // destination.
    WinRect source = sourceRect ? *sourceRect
                                : WinRect{0, 0, int32_t(desc.Width), int32_t(desc.Height)};
    WinRect dest = destRect ? *destRect : WinRect{0, 0, width, height};
    GLbitfield buffers = 0;
    AttachForCopy(m_copyFramebuffers[0], *m_backBuffer, &buffers);
    // Equal sizes are copied pixel for pixel; 640 by 480 shown at 1280 by 960 is filtered. The
    // destination's top and bottom are measured from the lower edge: in a window 600 high, top 10
    // and bottom 110 become 590 and 490. The first value being larger makes the blit turn the
    // picture over, which is needed because the back buffer stores its top row first.
    bool sameSize = source.right - source.left == dest.right - dest.left &&
                    source.bottom - source.top == dest.bottom - dest.top;
    // The window's framebuffer has its origin at the bottom.
    Blit(m_copyFramebuffers[0], 0, source,
         {dest.left, height - dest.top, dest.right, height - dest.bottom}, GL_COLOR_BUFFER_BIT,
         sameSize ? GL_NEAREST : GL_LINEAR);
    DetachCopies();
    m_context->Swap();
    return D3D_OK;
}

HRESULT CD3d9GlDevice::GetBackBuffer(uint32_t swapChain, uint32_t backBuffer,
                                     D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) {
    // CheckParameters has raised the count to at least 1, so index 0 is valid on a started device.
    // The reference handed out must be released before Reset, which refuses while outside
    // references remain.
    if (!m_backBuffer || swapChain || backBuffer >= m_parameters.BackBufferCount ||
        type != D3DBACKBUFFER_TYPE_MONO || !surface)
        return D3DERR_INVALIDCALL;
    // Every back buffer is the one GL surface that Present shows.
    m_backBuffer->AddRef();
    *surface = m_backBuffer.get();
    return D3D_OK;
}

void CD3d9GlDevice::SetGammaRamp(uint32_t, uint32_t, const D3DGAMMARAMP* ramp) {
    // A null ramp is ignored and the stored one stays.
    if (ramp)
        m_gamma = *ramp;
}

void CD3d9GlDevice::GetGammaRamp(uint32_t, D3DGAMMARAMP* ramp) {
    if (ramp)
        *ramp = m_gamma;
}

HRESULT CD3d9GlDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels,
                                     uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                                     IDirect3DTexture9** texture, void* sharedHandle) {
    // Only these usages matter to the format check, so other bits, such as the dynamic one, are
    // masked off before it. A level count of 0 passes the limit and is Direct3D's way to ask for
    // the full chain. At 256 by 64 a full chain has 9 levels, from 256 down to 1, so asking for 10
    // is refused.
    const uint32_t kinds = D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL | D3DUSAGE_AUTOGENMIPMAP;
    if (!texture || sharedHandle || !D3d9GlTexturePoolFits(usage, pool) ||
        !D3d9GlCheckFormat(D3DRTYPE_TEXTURE, usage & kinds, format) || !width || !height ||
        levels > D3d9GlFullLevels(width, height, 1))
        return D3DERR_INVALIDCALL;
    auto* made = new CD3d9GlTexture(this, *D3d9GlFindFormat(format), usage, pool);
    return D3d9GlHandOver(made, made->Create(width, height, levels), texture);
}

HRESULT CD3d9GlDevice::CreateVolumeTexture(uint32_t width, uint32_t height, uint32_t depth,
                                           uint32_t levels, uint32_t usage, D3DFORMAT format,
                                           D3DPOOL pool, IDirect3DVolumeTexture9** texture,
                                           void* sharedHandle) {
    // Depth counts towards the chain as well: 16 by 16 by 64 allows 7 levels, as 64 is the largest
    // side. Zero sizes are turned away before the level limit is worked out.
    if (!texture || sharedHandle || !D3d9GlTexturePoolFits(usage, pool) ||
        !D3d9GlCheckFormat(D3DRTYPE_VOLUMETEXTURE, usage & D3DUSAGE_AUTOGENMIPMAP, format) ||
        !width || !height || !depth || levels > D3d9GlFullLevels(width, height, depth))
        return D3DERR_INVALIDCALL;
    auto* made = new CD3d9GlVolumeTexture(this, *D3d9GlFindFormat(format), usage, pool);
    return D3d9GlHandOver(made, made->Create(width, height, depth, levels), texture);
}

HRESULT CD3d9GlDevice::CreateCubeTexture(uint32_t edgeLength, uint32_t levels, uint32_t usage,
                                         D3DFORMAT format, D3DPOOL pool,
                                         IDirect3DCubeTexture9** texture, void* sharedHandle) {
    const uint32_t kinds = D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL | D3DUSAGE_AUTOGENMIPMAP;
    // The faces are square, so one edge sets the limit: 128 allows 8 levels.
    if (!texture || sharedHandle || !D3d9GlTexturePoolFits(usage, pool) ||
        !D3d9GlCheckFormat(D3DRTYPE_CUBETEXTURE, usage & kinds, format) || !edgeLength ||
        levels > D3d9GlFullLevels(edgeLength, edgeLength, 1))
        return D3DERR_INVALIDCALL;
    auto* made = new CD3d9GlCubeTexture(this, *D3d9GlFindFormat(format), usage, pool);
    return D3d9GlHandOver(made, made->Create(edgeLength, levels), texture);
}

HRESULT CD3d9GlDevice::CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf,
                                          D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                                          void* sharedHandle) {
    if (!buffer || sharedHandle || !length || !D3d9GlValidPool(pool))
        return D3DERR_INVALIDCALL;
    D3DVERTEXBUFFER_DESC desc = {D3DFMT_UNKNOWN, D3DRTYPE_VERTEXBUFFER, usage, pool, length, fvf};
    auto* made = new CD3d9GlVertexBuffer(this, desc);
    // The constructor cannot return an error, so the buffer is asked afterwards whether it was
    // created, and is released if not.
    return D3d9GlHandOver(made, made->Created(), buffer);
}

HRESULT CD3d9GlDevice::CreateIndexBuffer(uint32_t length, uint32_t usage, D3DFORMAT format,
                                         D3DPOOL pool, IDirect3DIndexBuffer9** buffer,
                                         void* sharedHandle) {
    // The format is the size of one index, so only the 16-bit and 32-bit ones are accepted.
    if (!buffer || sharedHandle || !length || !D3d9GlValidPool(pool) ||
        (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    D3DINDEXBUFFER_DESC desc = {format, D3DRTYPE_INDEXBUFFER, usage, pool, length};
    auto* made = new CD3d9GlIndexBuffer(this, desc);
    return D3d9GlHandOver(made, made->Created(), buffer);
}

HRESULT CD3d9GlDevice::CreateRenderTarget(uint32_t width, uint32_t height, D3DFORMAT format,
                                          D3DMULTISAMPLE_TYPE multiSample, uint32_t quality,
                                          bool lockable, IDirect3DSurface9** surface,
                                          void* sharedHandle) {
    // Only single-sampled targets are accepted. The pool is fixed to the default one, so the
    // surface gets a GL texture unless its format has no storage.
    if (sharedHandle || !D3d9GlCheckFormat(D3DRTYPE_SURFACE, D3DUSAGE_RENDERTARGET, format) ||
        !D3d9GlSingleSample(multiSample, quality))
        return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC desc = {format, D3DRTYPE_SURFACE, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT,
                            multiSample, quality, width, height};
    return CreateOwnSurface(desc, lockable, surface);
}

// The unnamed flag is Direct3D's discard hint. It is accepted and ignored, and the surface is made
// as not lockable.
HRESULT CD3d9GlDevice::CreateDepthStencilSurface(uint32_t width, uint32_t height,
                                                 D3DFORMAT format,
                                                 D3DMULTISAMPLE_TYPE multiSample,
                                                 uint32_t quality, bool, IDirect3DSurface9** surface,
                                                 void* sharedHandle) {
    if (sharedHandle || !D3d9GlCheckFormat(D3DRTYPE_SURFACE, D3DUSAGE_DEPTHSTENCIL, format) ||
        !D3d9GlSingleSample(multiSample, quality))
        return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC desc = {format, D3DRTYPE_SURFACE, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT,
                            multiSample, quality, width, height};
    return CreateOwnSurface(desc, false, surface);
}

HRESULT CD3d9GlDevice::CreateOffscreenPlainSurface(uint32_t width, uint32_t height,
                                                   D3DFORMAT format, D3DPOOL pool,
                                                   IDirect3DSurface9** surface,
                                                   void* sharedHandle) {
    // The managed pool is refused for plain surfaces. The pool then decides the storage in
    // MakeSurface: a default-pool surface gets a texture, while system memory and scratch ones do
    // not. All are made lockable.
    if (sharedHandle || !D3d9GlValidPool(pool) || pool == D3DPOOL_MANAGED ||
        !D3d9GlCheckFormat(D3DRTYPE_SURFACE, 0, format) || format == D3DFMT_NULL)
        return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC desc = {format, D3DRTYPE_SURFACE, 0, pool, D3DMULTISAMPLE_NONE, 0,
                            width, height};
    return CreateOwnSurface(desc, true, surface);
}

HRESULT CD3d9GlDevice::BeginScene() {
    // Scenes do not nest: a second BeginScene fails and leaves the first one open. The flag is
    // also what makes Present refuse, and ResetStates clears it, so a Reset ends an open scene.
    if (m_inScene)
        return D3DERR_INVALIDCALL;
    m_inScene = true;
    return D3D_OK;
}

HRESULT CD3d9GlDevice::EndScene() {
    if (!m_inScene)
        return D3DERR_INVALIDCALL;
    m_inScene = false;
    return D3D_OK;
}

HRESULT CD3d9GlDevice::CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** query) {
    // The type is tested before the pointer, so a caller can pass null to learn whether a query
    // type is supported without making one.
    if (type != D3DQUERYTYPE_EVENT && type != D3DQUERYTYPE_OCCLUSION)
        return D3DERR_NOTAVAILABLE;
    if (query)
        *query = new CD3d9GlQuery(this, type);
    return D3D_OK;
}
