// The recording backend's device: logs every call, mirrors the state,
// creates the resources and checks what the system's runtime would refuse.

#include "Kits/D3d9/D3d9RecordInt.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <type_traits>

namespace {

// These size the arrays of SRecStates and the target list and double as the limits the setters
// check against; REC_MAX_TEXTURE bounds each side of a texture or surface. Sampler slots are the
// pixel samplers, one displacement map sampler and the vertex samplers, in that order.
enum : uint32_t {
    REC_SAMPLERS = D3D_PIXEL_SAMPLERS + 1 + D3D_VERTEX_SAMPLERS,
    REC_STREAMS = 16,
    REC_TARGETS = 4,
    REC_CLIP_PLANES = 6,
    REC_VS_FLOATS = 256,
    REC_PS_FLOATS = 224,
    REC_INT_REGISTERS = 16,
    REC_BOOL_REGISTERS = 16,
    REC_TRANSFORMS = 11,  // view, projection, eight texture transforms, world
    REC_MAX_TEXTURE = 8192,
};

// The slot of a sampler number, -1 for none.
int RecSamplerSlot(uint32_t sampler) {
    if (sampler < D3D_PIXEL_SAMPLERS)
        return int(sampler);
    // Relies on D3DVERTEXTEXTURESAMPLER0 following D3DDMAPSAMPLER directly (257 after 256). With
    // 16 pixel samplers, 256 maps to slot 16 and 257 to slot 17, so the sparse numbers fill one
    // dense array.
    if (sampler >= D3DDMAPSAMPLER && sampler < D3DVERTEXTEXTURESAMPLER0 + D3D_VERTEX_SAMPLERS)
        return int(D3D_PIXEL_SAMPLERS + sampler - D3DDMAPSAMPLER);
    return -1;
}

// Maps view and projection to 0 and 1, the eight texture transforms to 2 to 9 and world to 10;
// D3DTS_TEXTURE0 + 3 gives 5. Other states, such as further world matrices, give -1 and are
// refused by the callers.
int RecTransformSlot(D3DTRANSFORMSTATETYPE state) {
    if (state == D3DTS_VIEW || state == D3DTS_PROJECTION)
        return int(state - D3DTS_VIEW);
    if (state >= D3DTS_TEXTURE0 && state < D3DTS_TEXTURE0 + 8)
        return int(2 + state - D3DTS_TEXTURE0);
    return state == D3DTS_WORLD ? REC_TRANSFORMS - 1 : -1;
}

// Indexed by the D3DDECLTYPE value, so the order must follow that enumeration; RecElementsText
// writes the plain number for a value past the end.
const char* const s_recDeclTypes[] = {
    "FLOAT1", "FLOAT2", "FLOAT3", "FLOAT4", "D3DCOLOR", "UBYTE4", "SHORT2", "SHORT4", "UBYTE4N",
    "SHORT2N", "SHORT4N", "USHORT2N", "USHORT4N", "UDEC3", "DEC3N", "FLOAT16_2", "FLOAT16_4",
    "UNUSED",
};
// Indexed by the D3DDECLUSAGE value in the same way.
const char* const s_recDeclUsages[] = {
    "POSITION", "BLENDWEIGHT", "BLENDINDICES", "NORMAL", "PSIZE", "TEXCOORD", "TANGENT",
    "BINORMAL", "TESSFACTOR", "POSITIONT", "COLOR", "FOG", "DEPTH", "SAMPLE",
};

// A position and the terminator read {0:0 FLOAT3 POSITION0, END}: stream, offset, type, then the
// usage with its index.
std::string RecElementsText(const std::vector<D3DVERTEXELEMENT9>& elements) {
    std::string text = "{";
    for (const D3DVERTEXELEMENT9& element : elements) {
        if (text.size() > 1)
            text += ", ";
        if (element.Stream == 0xFF) {
            text += "END";
            continue;
        }
        text += std::to_string(element.Stream) + ":" + std::to_string(element.Offset) + " ";
        text += element.Type < std::size(s_recDeclTypes) ? s_recDeclTypes[element.Type]
                                                         : std::to_string(element.Type);
        text += " ";
        text += element.Usage < std::size(s_recDeclUsages) ? s_recDeclUsages[element.Usage]
                                                           : std::to_string(element.Usage);
        text += std::to_string(element.UsageIndex);
    }
    return text + "}";
}

// The elements up to and with the terminator; empty when there is none in
// reach or an element is malformed.
std::vector<D3DVERTEXELEMENT9> RecElements(const D3DVERTEXELEMENT9* elements) {
    std::vector<D3DVERTEXELEMENT9> list;
    // Reads at most MAXD3DDECLLENGTH elements plus the terminator, and none from a null pointer.
    // An array whose terminator lies further on gives an empty list.
    for (uint32_t i = 0; elements && i <= MAXD3DDECLLENGTH; ++i) {
        list.push_back(elements[i]);
        // Tested before the type, since the terminator D3DDECL_END carries D3DDECLTYPE_UNUSED,
        // which the next check refuses.
        if (elements[i].Stream == 0xFF)
            return list;
        if (elements[i].Type >= D3DDECLTYPE_UNUSED || elements[i].Stream >= REC_STREAMS)
            break;
    }
    return {};
}

// The first token of shader byte code is its version, so 0xfffe0300 marks a vs_3_0 shader in the
// log.
std::string RecShaderText(const std::vector<uint32_t>& tokens) {
    char text[48];
    snprintf(text, sizeof(text), "{0x%08x, %zu tokens}", tokens.empty() ? 0 : tokens[0],
             tokens.size());
    return text;
}

// A null rectangle means the whole surface and passes; an empty one, with equal edges, passes too,
// while one with swapped edges does not.
bool RecRectValid(const WinRect* rect) {
    return !rect || (rect->left <= rect->right && rect->top <= rect->bottom);
}

}  // namespace

// Outside the anonymous namespace: the device, which the backend's header
// names, keeps them.
struct SRecStream {
    // Holds no reference: the buffer can be destroyed while it is bound here, and
    // CRecDevice::Unbind is what clears the slot.
    IDirect3DVertexBuffer9* buffer;
    uint32_t offset;
    uint32_t stride;
    // 1 on a fresh device. SetStreamSource and the UP draws leave it alone, as it has its own
    // setter.
    uint32_t frequency;
};

// The states a state block captures: everything but the targets.
struct SRecStates {
    // The struct holds plain values and raw pointers, so a state block captures or applies
    // everything by one assignment. A member added here is captured with the rest, but ResetState
    // must give it a start value, and an object pointer also has to be known to Unbind and
    // D3dBoundObjects.
    uint32_t renderStates[D3D_RENDER_STATES];
    uint32_t samplerStates[REC_SAMPLERS][D3D_SAMPLER_STATES];
    uint32_t stageStates[D3D_TEXTURE_STAGES][D3D_STAGE_STATES];
    // The names of the bound objects matter: D3dBoundObjects reads textures, streams, indices,
    // declaration and the shaders by member name.
    IDirect3DBaseTexture9* textures[REC_SAMPLERS];
    SRecStream streams[REC_STREAMS];
    IDirect3DIndexBuffer9* indices;
    IDirect3DVertexDeclaration9* declaration;
    // Excludes the declaration: setting one clears the other, so at most one of them is non-zero.
    uint32_t fvf;
    IDirect3DVertexShader9* vertexShader;
    IDirect3DPixelShader9* pixelShader;
    float vsFloats[REC_VS_FLOATS * 4];
    float psFloats[REC_PS_FLOATS * 4];
    int32_t vsInts[REC_INT_REGISTERS * 4];
    int32_t psInts[REC_INT_REGISTERS * 4];
    int32_t vsBools[REC_BOOL_REGISTERS];
    int32_t psBools[REC_BOOL_REGISTERS];
    D3DVIEWPORT9 viewport;
    D3DMATRIX transforms[REC_TRANSFORMS];
    float clipPlanes[REC_CLIP_PLANES][4];
    WinRect scissor;
    D3DMATERIAL9 material;
};

// Most calls follow one path: build the log line, let Refused take an injected failure or judge
// the arguments, change the mirrored state and finish with Done. Child objects keep the device
// alive: Adopt takes a device reference for each and lists it, Forget undoes both. Bound objects
// are raw pointers that Unbind clears. The back buffer and the automatic depth surface belong to
// the device itself and are rebuilt by Reset.
class CRecDevice final : public TD3dRefCounted<IDirect3DDevice9>, public CD3dRecordObject {
public:
    CRecDevice(IDirect3D9* d3d, const D3DPRESENT_PARAMETERS& parameters)
        : CD3dRecordObject("dev"), m_d3d(d3d), m_parameters(parameters) {
        // Keeps the Direct3D object alive as long as the device; the destructor gives the
        // reference back.
        m_d3d->AddRef();
        // The surfaces must exist before ResetState binds them as target 0 and depth surface.
        MakeImplicitSurfaces();
        ResetState();
        // A linear ramp over 16 bits: entry 1 becomes 257 and entry 255 becomes 65535. It is set
        // here and not in ResetState, so a ramp set by the program lasts through Reset.
        for (uint16_t& entry : m_gamma.red)
            entry = uint16_t((&entry - m_gamma.red) * 0x101);
        memcpy(m_gamma.green, m_gamma.red, sizeof(m_gamma.red));
        memcpy(m_gamma.blue, m_gamma.red, sizeof(m_gamma.red));
    }

    ~CRecDevice() override {
        // The surfaces were given a pointer to this device, so they go while its other members are
        // still there. The Direct3D object is released after them.
        m_backBuffer.reset();
        m_autoDepth.reset();
        m_d3d->Release();
    }

    // The reference keeps the device alive for as long as the child is listed, even when the
    // program has released its own.
    void Adopt(CRecChild* child) {
        AddRef();
        m_children.push_back(child);
    }

    void Forget(CRecChild* child) {
        // The child must be in the list, since erasing at end() is undefined.
        m_children.erase(std::find(m_children.begin(), m_children.end(), child));
        // Comes last, because giving back this reference may destroy the device and m_children
        // with it.
        Release();
    }

    // Clears each slot that holds the object, as one texture may sit at several samplers. Slots
    // are compared by address, so the pointer passed must be the interface pointer that was bound,
    // not that of another base of the object.
    void Unbind(const void* object) {
        auto clear = [object](auto*& slot) {
            if (slot == object)
                slot = nullptr;
        };
        for (IDirect3DBaseTexture9*& texture : m_states.textures)
            clear(texture);
        for (SRecStream& stream : m_states.streams)
            clear(stream.buffer);
        for (IDirect3DSurface9*& target : m_targets)
            clear(target);
        clear(m_depthStencil);
        clear(m_states.indices);
        clear(m_states.declaration);
        clear(m_states.vertexShader);
        clear(m_states.pixelShader);
    }

    HRESULT TestCooperativeLevel() override {
        CD3dRecordCall call(*this, "TestCooperativeLevel", REC_CALL_DEVICE);
        HRESULT injected = call.Injected();
        if (FAILED(injected))
            return call.Done(injected);
        // Tells the program how to go on: wait while the device is lost, call Reset once
        // D3dRecordAllowReset has moved it to REC_DEVICE_NOT_RESET.
        switch (D3dRecordJournal().deviceState) {
        case REC_DEVICE_LOST: return call.Done(D3DERR_DEVICELOST);
        case REC_DEVICE_NOT_RESET: return call.Done(D3DERR_DEVICENOTRESET);
        default: return call.Done(D3D_OK);
        }
    }

    uint32_t GetAvailableTextureMem() override {
        CD3dRecordCall call(*this, "GetAvailableTextureMem");
        // A fixed 536870912 bytes, independent of D3dRecordSetVideoMemory and of the textures
        // created.
        return call.Answer(512u << 20);
    }

    HRESULT EvictManagedResources() override { return Simple("EvictManagedResources"); }

    HRESULT GetDirect3D(IDirect3D9** d3d) override {
        CD3dRecordCall call(*this, "GetDirect3D", REC_CALL_DEVICE);
        if (HRESULT result = Refused(call, d3d))
            return call.Done(result);
        // The caller receives a reference of its own and must release it.
        m_d3d->AddRef();
        *d3d = m_d3d;
        return call.Done(D3D_OK, D3dRecordObjectOf(m_d3d));
    }

    HRESULT GetDeviceCaps(D3DCAPS9* caps) override {
        CD3dRecordCall call(*this, "GetDeviceCaps", REC_CALL_DEVICE);
        if (HRESULT result = Refused(call, caps))
            return call.Done(result);
        D3dRecordAdapterCaps(0, caps);
        return call.Done(D3D_OK);
    }

    HRESULT GetDisplayMode(uint32_t swapChain, D3DDISPLAYMODE* mode) override {
        CD3dRecordCall call(*this, "GetDisplayMode", REC_CALL_DEVICE);
        call.Arg(swapChain);
        // Swap chain 0 is the one accepted; another number is turned into a missing output and so
        // into D3DERR_INVALIDCALL.
        if (HRESULT result = Refused(call, swapChain ? nullptr : mode))
            return call.Done(result);
        // In a window the desktop's mode is in force. Fullscreen, the mode comes from the device's
        // parameters, with a refresh rate of 0 handed on as it was asked for.
        if (m_parameters.Windowed)
            *mode = D3dRecordJournal().desktop;
        else
            *mode = {m_parameters.BackBufferWidth, m_parameters.BackBufferHeight,
                     m_parameters.FullScreen_RefreshRateInHz, m_parameters.BackBufferFormat};
        return call.Done(D3D_OK);
    }

    // The order decides which error is seen: an injected failure, then a lost device, then
    // resources that block the reset, then the parameters. The surfaces and mirrored states change
    // after all of these have passed.
    HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) override {
        CD3dRecordCall call(*this, "Reset", REC_CALL_RESET);
        call.Text(parameters ? D3dRecordParametersText(*parameters) : "null");
        SD3dRecordJournal& journal = D3dRecordJournal();
        HRESULT result = call.Injected();
        if (SUCCEEDED(result) && journal.deviceState == REC_DEVICE_LOST)
            return call.Done(D3DERR_DEVICELOST);
        // HeldAcrossReset is asked before the check, which writes to the caller's structure, so a
        // blocked reset leaves the parameters as they were.
        if (SUCCEEDED(result))
            result = parameters && !HeldAcrossReset() ? D3dRecordCheckParameters(parameters)
                                                      : D3DERR_INVALIDCALL;
        if (FAILED(result)) {
            // A failed reset leaves a working device unusable until a later one succeeds. A device
            // that is lost stays lost, as it still needs D3dRecordAllowReset.
            if (journal.deviceState == REC_DEVICE_OK)
                journal.deviceState = REC_DEVICE_NOT_RESET;
            return call.Done(result);
        }
        // Stored first, because MakeImplicitSurfaces and ResetState read sizes, formats and flags
        // from m_parameters; ResetState in turn binds the surfaces made just before it.
        m_parameters = *parameters;
        MakeImplicitSurfaces();
        ResetState();
        journal.deviceState = REC_DEVICE_OK;
        return call.Done(D3D_OK);
    }

    HRESULT Present(const WinRect* sourceRect, const WinRect* destRect, HWND window,
                    const void* dirtyRegion) override {
        CD3dRecordCall call(*this, "Present", REC_CALL_PRESENT);
        call.Rect(sourceRect).Rect(destRect).Text(window ? "window" : "null");
        call.Text(dirtyRegion ? "region" : "null");
        HRESULT injected = call.Injected();
        if (FAILED(injected))
            return call.Done(injected);
        // Presenting between BeginScene and EndScene is refused, and this error is given ahead of
        // that for a lost device.
        if (m_inScene)
            return call.Done(D3DERR_INVALIDCALL);
        // REC_DEVICE_NOT_RESET is reported as lost too; TestCooperativeLevel tells the two apart.
        return call.Done(Lost() ? D3DERR_DEVICELOST : D3D_OK);
    }

    HRESULT GetBackBuffer(uint32_t swapChain, uint32_t backBuffer, D3DBACKBUFFER_TYPE type,
                          IDirect3DSurface9** surface) override {
        CD3dRecordCall call(*this, "GetBackBuffer", REC_CALL_DEVICE);
        call.Arg(swapChain).Arg(backBuffer).Arg(type);
        // Each back buffer number below the count gives the same surface, as the device keeps just
        // one.
        bool valid = !swapChain && backBuffer < m_parameters.BackBufferCount &&
                     type == D3DBACKBUFFER_TYPE_MONO;
        if (HRESULT result = Refused(call, valid ? surface : nullptr))
            return call.Done(result);
        // Until the program releases this reference, the surface counts as held and blocks Reset.
        m_backBuffer->AddRef();
        *surface = m_backBuffer.get();
        return call.Done(D3D_OK, m_backBuffer.get());
    }

    HRESULT SetDialogBoxMode(bool enable) override {
        CD3dRecordCall call(*this, "SetDialogBoxMode", REC_CALL_DEVICE);
        call.Arg(enable);
        HRESULT injected = call.Injected();
        if (FAILED(injected))
            return call.Done(injected);
        // Enabling dialogs needs a lockable back buffer; turning them off passes with any flags.
        if (enable && !(m_parameters.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER))
            return call.Done(D3DERR_INVALIDCALL);
        return call.Done(D3D_OK);
    }

    void SetGammaRamp(uint32_t swapChain, uint32_t flags, const D3DGAMMARAMP* ramp) override {
        CD3dRecordCall call(*this, "SetGammaRamp");
        call.Arg(swapChain).Hex(flags).Text(ramp ? RampText(*ramp) : "null");
        // There is no result to return, so a null ramp or another swap chain is logged and
        // otherwise ignored.
        if (ramp && !swapChain)
            m_gamma = *ramp;
        call.Done();
    }

    void GetGammaRamp(uint32_t swapChain, D3DGAMMARAMP* ramp) override {
        CD3dRecordCall call(*this, "GetGammaRamp");
        call.Arg(swapChain);
        if (ramp)
            *ramp = m_gamma;
        call.Done();
    }

    HRESULT CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture,
                          void* sharedHandle) override {
        CD3dRecordCall call(*this, "CreateTexture", REC_CALL_CREATE);
        call.Arg(width).Arg(height).Arg(levels).Hex(usage).Text(D3dRecordFormatText(format));
        call.Named(D3dNamePool(pool), pool);
        // The larger and the smaller side are enough for TextureValid: the larger is held against
        // the limit and the smaller against 0. 256x0 fails on the smaller side, 16384x1 on the
        // larger.
        bool valid = TextureValid(D3DRTYPE_TEXTURE, std::max(width, height), std::min(width, height),
                                  levels, usage, format, pool, sharedHandle);
        // Wrong arguments are passed on as a null output, so one test in Refused covers both, and
        // an injected failure still wins over them.
        if (HRESULT result = Refused(call, valid ? texture : nullptr))
            return call.Done(result);
        auto* made = new CRecTexture(this, width, height, levels, usage, format, pool);
        *texture = made;
        return call.Done(D3D_OK, made);
    }

    HRESULT CreateVolumeTexture(uint32_t width, uint32_t height, uint32_t depth, uint32_t levels,
                                uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                                IDirect3DVolumeTexture9** texture, void* sharedHandle) override {
        CD3dRecordCall call(*this, "CreateVolumeTexture", REC_CALL_CREATE);
        call.Arg(width).Arg(height).Arg(depth).Arg(levels).Hex(usage);
        call.Text(D3dRecordFormatText(format)).Named(D3dNamePool(pool), pool);
        // All three sides count, so a depth of 0 is refused like a width of 0.
        bool valid = TextureValid(D3DRTYPE_VOLUMETEXTURE, std::max({width, height, depth}),
                                  std::min({width, height, depth}), levels, usage, format, pool,
                                  sharedHandle);
        if (HRESULT result = Refused(call, valid ? texture : nullptr))
            return call.Done(result);
        auto* made = new CRecVolumeTexture(this, width, height, depth, levels, usage, format, pool);
        *texture = made;
        return call.Done(D3D_OK, made);
    }

    HRESULT CreateCubeTexture(uint32_t edgeLength, uint32_t levels, uint32_t usage,
                              D3DFORMAT format, D3DPOOL pool, IDirect3DCubeTexture9** texture,
                              void* sharedHandle) override {
        CD3dRecordCall call(*this, "CreateCubeTexture", REC_CALL_CREATE);
        call.Arg(edgeLength).Arg(levels).Hex(usage).Text(D3dRecordFormatText(format));
        call.Named(D3dNamePool(pool), pool);
        bool valid = TextureValid(D3DRTYPE_CUBETEXTURE, edgeLength, edgeLength, levels, usage,
                                  format, pool, sharedHandle);
        if (HRESULT result = Refused(call, valid ? texture : nullptr))
            return call.Done(result);
        auto* made = new CRecCubeTexture(this, edgeLength, levels, usage, format, pool);
        *texture = made;
        return call.Done(D3D_OK, made);
    }

    HRESULT CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer9** buffer, void* sharedHandle) override {
        CD3dRecordCall call(*this, "CreateVertexBuffer", REC_CALL_CREATE);
        call.Arg(length).Hex(usage).Hex(fvf).Named(D3dNamePool(pool), pool);
        bool valid = length && BufferPoolValid(usage, pool) && !sharedHandle;
        if (HRESULT result = Refused(call, valid ? buffer : nullptr))
            return call.Done(result);
        auto* made = new CRecVertexBuffer(
            this, "vb", {D3DFMT_UNKNOWN, D3DRTYPE_VERTEXBUFFER, usage, pool, length, fvf});
        *buffer = made;
        return call.Done(D3D_OK, made);
    }

    HRESULT CreateIndexBuffer(uint32_t length, uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer9** buffer, void* sharedHandle) override {
        CD3dRecordCall call(*this, "CreateIndexBuffer", REC_CALL_CREATE);
        call.Arg(length).Hex(usage).Text(D3dRecordFormatText(format));
        call.Named(D3dNamePool(pool), pool);
        // An index buffer takes 16-bit or 32-bit indices and no other format.
        bool valid = length && BufferPoolValid(usage, pool) && !sharedHandle &&
                     (format == D3DFMT_INDEX16 || format == D3DFMT_INDEX32);
        if (HRESULT result = Refused(call, valid ? buffer : nullptr))
            return call.Done(result);
        auto* made =
            new CRecIndexBuffer(this, "ib", {format, D3DRTYPE_INDEXBUFFER, usage, pool, length});
        *buffer = made;
        return call.Done(D3D_OK, made);
    }

    HRESULT CreateRenderTarget(uint32_t width, uint32_t height, D3DFORMAT format,
                               D3DMULTISAMPLE_TYPE multiSample, uint32_t quality, bool lockable,
                               IDirect3DSurface9** surface, void* sharedHandle) override {
        CD3dRecordCall call(*this, "CreateRenderTarget", REC_CALL_CREATE);
        call.Arg(width).Arg(height).Text(D3dRecordFormatText(format));
        call.Named(D3dNameMultiSample(multiSample), multiSample).Arg(quality).Arg(lockable);
        D3DSURFACE_DESC desc = {format, D3DRTYPE_SURFACE, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT,
                                multiSample, quality, width, height};
        // D3DMULTISAMPLE_NONE is 0, so any multisampled target that is to be lockable is refused.
        bool valid = SurfaceValid(desc, sharedHandle) && !(lockable && multiSample);
        return MadeSurface(call, valid, "rt", desc, lockable, surface);
    }

    HRESULT CreateDepthStencilSurface(uint32_t width, uint32_t height, D3DFORMAT format,
                                      D3DMULTISAMPLE_TYPE multiSample, uint32_t quality,
                                      bool discard, IDirect3DSurface9** surface,
                                      void* sharedHandle) override {
        CD3dRecordCall call(*this, "CreateDepthStencilSurface", REC_CALL_CREATE);
        call.Arg(width).Arg(height).Text(D3dRecordFormatText(format));
        call.Named(D3dNameMultiSample(multiSample), multiSample).Arg(quality).Arg(discard);
        D3DSURFACE_DESC desc = {format, D3DRTYPE_SURFACE, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT,
                                multiSample, quality, width, height};
        // The discard flag is just logged; the depth surface is made unlockable in either case.
        return MadeSurface(call, SurfaceValid(desc, sharedHandle), "dss", desc, false, surface);
    }

    HRESULT CreateOffscreenPlainSurface(uint32_t width, uint32_t height, D3DFORMAT format,
                                        D3DPOOL pool, IDirect3DSurface9** surface,
                                        void* sharedHandle) override {
        CD3dRecordCall call(*this, "CreateOffscreenPlainSurface", REC_CALL_CREATE);
        call.Arg(width).Arg(height).Text(D3dRecordFormatText(format));
        call.Named(D3dNamePool(pool), pool);
        D3DSURFACE_DESC desc = {format, D3DRTYPE_SURFACE, 0, pool, D3DMULTISAMPLE_NONE, 0,
                                width, height};
        // The managed pool is refused for plain surfaces. The ones made are lockable in every
        // other pool.
        bool valid = pool != D3DPOOL_MANAGED && SurfaceValid(desc, sharedHandle);
        return MadeSurface(call, valid, "surf", desc, true, surface);
    }

    HRESULT UpdateSurface(IDirect3DSurface9* source, const WinRect* sourceRect,
                          IDirect3DSurface9* dest, const D3DPOINT* destPoint) override {
        CD3dRecordCall call(*this, "UpdateSurface", REC_CALL_DEVICE);
        call.Object(D3dRecordObjectOf(source)).Rect(sourceRect).Object(D3dRecordObjectOf(dest));
        call.Text(destPoint ? "{" + std::to_string(destPoint->x) + ", " +
                                  std::to_string(destPoint->y) + "}"
                            : "null");
        CRecSurface* from = D3dRecordSurface(source);
        CRecSurface* to = D3dRecordSurface(dest);
        // Data moves one way, from system memory to the default pool, between equal formats. A
        // null surface fails the first tests, so its description is not read.
        bool valid = from && to && from->Desc().Pool == D3DPOOL_SYSTEMMEM &&
                     to->Desc().Pool == D3DPOOL_DEFAULT &&
                     from->Desc().Format == to->Desc().Format && RecRectValid(sourceRect);
        if (HRESULT result = Refused(call, valid ? this : nullptr))
            return call.Done(result);
        // A destination point of {0, 0} equals none and allows the full copy. With any other
        // point, or with a source rectangle, the call succeeds and is logged, but no bits are
        // copied.
        CopyWhole(*from, sourceRect, *to, destPoint ? (destPoint->x || destPoint->y) : false);
        return call.Done(D3D_OK);
    }

    HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget,
                                IDirect3DSurface9* dest) override {
        CD3dRecordCall call(*this, "GetRenderTargetData", REC_CALL_DEVICE);
        call.Object(D3dRecordObjectOf(renderTarget)).Object(D3dRecordObjectOf(dest));
        CRecSurface* from = D3dRecordSurface(renderTarget);
        CRecSurface* to = D3dRecordSurface(dest);
        // Reads a target back into system memory, which needs equal formats, equal sizes and no
        // multisampling, because nothing is scaled or resolved here.
        bool valid = from && to && (from->Desc().Usage & D3DUSAGE_RENDERTARGET) &&
                     from->Desc().MultiSampleType == D3DMULTISAMPLE_NONE &&
                     to->Desc().Pool == D3DPOOL_SYSTEMMEM &&
                     from->Desc().Format == to->Desc().Format &&
                     from->Desc().Width == to->Desc().Width &&
                     from->Desc().Height == to->Desc().Height;
        if (HRESULT result = Refused(call, valid ? this : nullptr))
            return call.Done(result);
        // A device that is lost or awaiting its reset cannot be read back; wrong arguments are
        // reported ahead of that.
        if (Lost())
            return call.Done(D3DERR_DEVICELOST);
        to->CopyFrom(*from);
        return call.Done(D3D_OK);
    }

    HRESULT StretchRect(IDirect3DSurface9* source, const WinRect* sourceRect,
                        IDirect3DSurface9* dest, const WinRect* destRect,
                        D3DTEXTUREFILTERTYPE filter) override {
        CD3dRecordCall call(*this, "StretchRect", REC_CALL_DEVICE);
        call.Object(D3dRecordObjectOf(source)).Rect(sourceRect).Object(D3dRecordObjectOf(dest));
        call.Rect(destRect).Named(D3dNameFilter(filter), filter);
        CRecSurface* from = D3dRecordSurface(source);
        CRecSurface* to = D3dRecordSurface(dest);
        // Scaling is allowed, so sizes are not compared. Point and linear filters pass, as does
        // none; values above D3DTEXF_LINEAR are refused.
        bool valid = from && to && from != to && from->Desc().Pool == D3DPOOL_DEFAULT &&
                     to->Desc().Pool == D3DPOOL_DEFAULT &&
                     !(to->Desc().Usage & D3DUSAGE_DEPTHSTENCIL) && RecRectValid(sourceRect) &&
                     RecRectValid(destRect) && filter <= D3DTEXF_LINEAR;
        if (HRESULT result = Refused(call, valid ? this : nullptr))
            return call.Done(result);
        // A stretch between different formats, sizes or parts succeeds without moving bits; a test
        // sees it in the log. Any destination rectangle counts as a placement, even one that
        // covers the whole surface.
        if (from->Desc().Format == to->Desc().Format)
            CopyWhole(*from, sourceRect, *to, destRect != nullptr);
        return call.Done(D3D_OK);
    }

    HRESULT ColorFill(IDirect3DSurface9* surface, const WinRect* rect, D3DCOLOR color) override {
        CD3dRecordCall call(*this, "ColorFill", REC_CALL_DEVICE);
        call.Object(D3dRecordObjectOf(surface)).Rect(rect).Hex(color);
        CRecSurface* target = D3dRecordSurface(surface);
        // Depth surfaces take no colour, and the fill works on default-pool surfaces alone.
        bool valid = target && target->Desc().Pool == D3DPOOL_DEFAULT &&
                     !(target->Desc().Usage & D3DUSAGE_DEPTHSTENCIL);
        if (HRESULT result = Refused(call, valid ? this : nullptr))
            return call.Done(result);
        target->Fill(rect, color);
        return call.Done(D3D_OK);
    }

    HRESULT SetRenderTarget(uint32_t index, IDirect3DSurface9* surface) override {
        CD3dRecordCall call(*this, "SetRenderTarget", REC_CALL_DEVICE);
        call.Arg(index).Object(D3dRecordObjectOf(surface));
        CRecSurface* target = D3dRecordSurface(surface);
        // Target 0 must have a surface, while 1 to 3 may be set to null. That is why target can be
        // read without a test further down when the index is 0.
        bool valid = index < REC_TARGETS && (target || index) &&
                     (!target || (target->Desc().Usage & D3DUSAGE_RENDERTARGET));
        if (HRESULT result = Refused(call, valid ? this : nullptr))
            return call.Done(result);
        // No reference is taken, so the slot relies on Unbind when the surface is destroyed.
        m_targets[index] = surface;
        // Setting target 0 resets the viewport to the whole surface: a 512x256 target gives {0, 0,
        // 512, 256} with depth 0 to 1. A program that wants another viewport must set it
        // afterwards.
        if (!index)
            m_states.viewport = {0, 0, target->Desc().Width, target->Desc().Height, 0.0f, 1.0f};
        return call.Done(D3D_OK);
    }

    HRESULT GetRenderTarget(uint32_t index, IDirect3DSurface9** surface) override {
        CD3dRecordCall call(*this, "GetRenderTarget", REC_CALL_DEVICE);
        call.Arg(index);
        if (HRESULT result = Refused(call, index < REC_TARGETS ? surface : nullptr))
            return call.Done(result);
        // An empty slot is an error here, D3DERR_NOTFOUND with a null output, unlike GetTexture,
        // which reports success.
        HRESULT handed = Handed(m_targets[index], surface);
        return call.Done(handed, D3dRecordObjectOf(*surface));
    }

    HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) override {
        CD3dRecordCall call(*this, "SetDepthStencilSurface", REC_CALL_DEVICE);
        call.Object(D3dRecordObjectOf(surface));
        CRecSurface* depth = D3dRecordSurface(surface);
        // Null is accepted and unbinds the depth surface; Clear then refuses a depth or stencil
        // clear.
        bool valid = !surface || (depth && (depth->Desc().Usage & D3DUSAGE_DEPTHSTENCIL));
        if (HRESULT result = Refused(call, valid ? this : nullptr))
            return call.Done(result);
        m_depthStencil = surface;
        return call.Done(D3D_OK);
    }

    HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) override {
        CD3dRecordCall call(*this, "GetDepthStencilSurface", REC_CALL_DEVICE);
        if (HRESULT result = Refused(call, surface))
            return call.Done(result);
        HRESULT handed = Handed(m_depthStencil, surface);
        return call.Done(handed, D3dRecordObjectOf(*surface));
    }

    HRESULT BeginScene() override { return SceneEdge("BeginScene", true); }
    HRESULT EndScene() override { return SceneEdge("EndScene", false); }

    HRESULT Clear(uint32_t count, const D3DRECT* rects, uint32_t flags, D3DCOLOR color, float z,
                  uint32_t stencil) override {
        CD3dRecordCall call(*this, "Clear", REC_CALL_DEVICE);
        call.Arg(count).Text(rects ? "rects" : "null").Hex(flags).Hex(color).Float(z).Arg(stencil);
        CRecSurface* depth = D3dRecordSurface(m_depthStencil);
        // Rectangles without a count clear nothing.
        const bool nothing = !count && rects;
        // A count needs rectangles, a depth clear needs a depth surface and a stencil clear one in
        // D3DFMT_D24S8. An empty list skips these tests: a count of 0 with a rectangle pointer
        // passes whatever the flags.
        bool valid = nothing || ((!count || rects) && (!(flags & D3DCLEAR_ZBUFFER) || depth) &&
                                 (!(flags & D3DCLEAR_STENCIL) ||
                                  (depth && depth->Desc().Format == D3DFMT_D24S8)));
        if (HRESULT result = Refused(call, valid ? this : nullptr))
            return call.Done(result);
        // Just colour is written to the surfaces; depth and stencil clears are checked and logged.
        if ((flags & D3DCLEAR_TARGET) && !nothing)
            FillTargets(count, rects, color);
        return call.Done(D3D_OK);
    }

    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override {
        CD3dRecordCall call(*this, "SetTransform", REC_CALL_DEVICE);
        // The matrix is logged as its 16 floats in row order before the state is judged, so a
        // refused matrix shows in the log too.
        call.Named(D3dNameTransform(state), state).Floats(matrix ? &matrix->m[0][0] : nullptr, 16);
        int slot = RecTransformSlot(state);
        // The slot is -1 for a state without storage, and this test keeps it from being used as an
        // index.
        if (HRESULT result = Refused(call, slot >= 0 ? matrix : nullptr))
            return call.Done(result);
        m_states.transforms[slot] = *matrix;
        return call.Done(D3D_OK);
    }

    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override {
        CD3dRecordCall call(*this, "GetTransform", REC_CALL_DEVICE);
        call.Named(D3dNameTransform(state), state);
        int slot = RecTransformSlot(state);
        if (HRESULT result = Refused(call, slot >= 0 ? matrix : nullptr))
            return call.Done(result);
        *matrix = m_states.transforms[slot];
        return call.Done(D3D_OK);
    }

    HRESULT SetViewport(const D3DVIEWPORT9* viewport) override {
        CD3dRecordCall call(*this, "SetViewport", REC_CALL_DEVICE);
        if (viewport)
            call.Text("{" + std::to_string(viewport->X) + ", " + std::to_string(viewport->Y) +
                      ", " + std::to_string(viewport->Width) + ", " +
                      std::to_string(viewport->Height) + "}")
                .Float(viewport->MinZ)
                .Float(viewport->MaxZ);
        else
            call.Text("null");
        // As on the system: a viewport may reach past the target, and MaxZ
        // need not pass MinZ.
        bool valid = viewport && viewport->MinZ >= 0.0f && viewport->MinZ <= 1.0f &&
                     viewport->MaxZ >= 0.0f && viewport->MaxZ <= 1.0f;
        if (HRESULT result = Refused(call, valid ? this : nullptr))
            return call.Done(result);
        m_states.viewport = *viewport;
        return call.Done(D3D_OK);
    }

    HRESULT GetViewport(D3DVIEWPORT9* viewport) override {
        return Fetch("GetViewport", viewport, m_states.viewport);
    }

    HRESULT SetMaterial(const D3DMATERIAL9* material) override {
        CD3dRecordCall call(*this, "SetMaterial", REC_CALL_DEVICE);
        // Reads the structure as 17 floats in a row: four colours of 4 and the power. This depends
        // on D3DMATERIAL9 starting with Diffuse and having no padding.
        call.Floats(material ? &material->Diffuse.r : nullptr, 17);
        if (HRESULT result = Refused(call, material))
            return call.Done(result);
        m_states.material = *material;
        return call.Done(D3D_OK);
    }

    HRESULT GetMaterial(D3DMATERIAL9* material) override {
        return Fetch("GetMaterial", material, m_states.material);
    }

    HRESULT SetClipPlane(uint32_t index, const float* plane) override {
        CD3dRecordCall call(*this, "SetClipPlane", REC_CALL_DEVICE);
        call.Arg(index).Floats(plane, 4);
        if (HRESULT result = Refused(call, index < REC_CLIP_PLANES ? plane : nullptr))
            return call.Done(result);
        memcpy(m_states.clipPlanes[index], plane, sizeof(m_states.clipPlanes[index]));
        return call.Done(D3D_OK);
    }

    HRESULT GetClipPlane(uint32_t index, float* plane) override {
        CD3dRecordCall call(*this, "GetClipPlane", REC_CALL_DEVICE);
        call.Arg(index);
        if (HRESULT result = Refused(call, index < REC_CLIP_PLANES ? plane : nullptr))
            return call.Done(result);
        memcpy(plane, m_states.clipPlanes[index], sizeof(m_states.clipPlanes[index]));
        return call.Done(D3D_OK);
    }

    HRESULT SetRenderState(D3DRENDERSTATETYPE state, uint32_t value) override {
        CD3dRecordCall call(*this, "SetRenderState", REC_CALL_DEVICE);
        call.Named(D3dNameRenderState(state), state).Value(value);
        // Any number inside the table is stored, with or without a name; an unnamed one is logged
        // as a number.
        if (HRESULT result = Refused(call, state < D3D_RENDER_STATES ? this : nullptr))
            return call.Done(result);
        m_states.renderStates[state] = value;
        return call.Done(D3D_OK);
    }

    HRESULT GetRenderState(D3DRENDERSTATETYPE state, uint32_t* value) override {
        CD3dRecordCall call(*this, "GetRenderState", REC_CALL_DEVICE);
        call.Named(D3dNameRenderState(state), state);
        if (HRESULT result = Refused(call, state < D3D_RENDER_STATES ? value : nullptr))
            return call.Done(result);
        *value = m_states.renderStates[state];
        return call.Done(D3D_OK);
    }

    HRESULT SetTexture(uint32_t sampler, IDirect3DBaseTexture9* texture) override {
        CD3dRecordCall call(*this, "SetTexture", REC_CALL_DEVICE);
        call.Arg(sampler).Object(D3dRecordObjectOf(texture));
        int slot = RecSamplerSlot(sampler);
        if (HRESULT result = Refused(call, slot >= 0 ? this : nullptr))
            return call.Done(result);
        // A null texture empties the slot. The binding adds no reference, which is why a destroyed
        // texture has to go through Unbind.
        m_states.textures[slot] = texture;
        return call.Done(D3D_OK);
    }

    HRESULT GetTexture(uint32_t sampler, IDirect3DBaseTexture9** texture) override {
        CD3dRecordCall call(*this, "GetTexture", REC_CALL_DEVICE);
        call.Arg(sampler);
        int slot = RecSamplerSlot(sampler);
        if (HRESULT result = Refused(call, slot >= 0 ? texture : nullptr))
            return call.Done(result);
        // The result of Handed is dropped: an empty sampler is a normal answer, D3D_OK with a null
        // texture.
        Handed(m_states.textures[slot], texture);
        return call.Done(D3D_OK, D3dRecordObjectOf(*texture));
    }

    HRESULT SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type,
                                 uint32_t value) override {
        CD3dRecordCall call(*this, "SetTextureStageState", REC_CALL_DEVICE);
        call.Arg(stage).Named(D3dNameStageState(type), type).Value(value);
        // Both bounds are checked before the array is touched, as the stage and the type index it
        // directly.
        bool valid = stage < D3D_TEXTURE_STAGES && type < D3D_STAGE_STATES;
        if (HRESULT result = Refused(call, valid ? this : nullptr))
            return call.Done(result);
        m_states.stageStates[stage][type] = value;
        return call.Done(D3D_OK);
    }

    HRESULT GetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type,
                                 uint32_t* value) override {
        CD3dRecordCall call(*this, "GetTextureStageState", REC_CALL_DEVICE);
        call.Arg(stage).Named(D3dNameStageState(type), type);
        bool valid = stage < D3D_TEXTURE_STAGES && type < D3D_STAGE_STATES;
        if (HRESULT result = Refused(call, valid ? value : nullptr))
            return call.Done(result);
        *value = m_states.stageStates[stage][type];
        return call.Done(D3D_OK);
    }

    HRESULT SetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value) override {
        CD3dRecordCall call(*this, "SetSamplerState", REC_CALL_DEVICE);
        call.Arg(sampler).Named(D3dNameSamplerState(type), type).Value(value);
        int slot = RecSamplerSlot(sampler);
        // The sampler is turned into a checked slot but the type indexes the array as it stands,
        // so it needs its own bound.
        if (HRESULT result = Refused(call, slot >= 0 && type < D3D_SAMPLER_STATES ? this : nullptr))
            return call.Done(result);
        m_states.samplerStates[slot][type] = value;
        return call.Done(D3D_OK);
    }

    HRESULT GetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t* value) override {
        CD3dRecordCall call(*this, "GetSamplerState", REC_CALL_DEVICE);
        call.Arg(sampler).Named(D3dNameSamplerState(type), type);
        int slot = RecSamplerSlot(sampler);
        if (HRESULT result = Refused(call, slot >= 0 && type < D3D_SAMPLER_STATES ? value : nullptr))
            return call.Done(result);
        *value = m_states.samplerStates[slot][type];
        return call.Done(D3D_OK);
    }

    HRESULT SetScissorRect(const WinRect* rect) override {
        CD3dRecordCall call(*this, "SetScissorRect", REC_CALL_DEVICE);
        call.Rect(rect);
        // Null is refused here although RecRectValid lets it pass, so it is tested first.
        if (HRESULT result = Refused(call, rect && RecRectValid(rect) ? rect : nullptr))
            return call.Done(result);
        m_states.scissor = *rect;
        return call.Done(D3D_OK);
    }

    HRESULT GetScissorRect(WinRect* rect) override {
        return Fetch("GetScissorRect", rect, m_states.scissor);
    }

    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t startVertex,
                          uint32_t primitiveCount) override {
        CD3dRecordCall call(*this, "DrawPrimitive", REC_CALL_DEVICE);
        call.Named(D3dNamePrimitiveType(type), type).Arg(startVertex).Arg(primitiveCount);
        // Stream 0 is the one stream that must have a buffer; the vertex range is logged for the
        // test to judge.
        bool valid = CanDraw(type, primitiveCount) && m_states.streams[0].buffer;
        return call.Done(Refused(call, valid ? this : nullptr));
    }

    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int32_t baseVertexIndex,
                                 uint32_t minVertexIndex, uint32_t numVertices,
                                 uint32_t startIndex, uint32_t primitiveCount) override {
        CD3dRecordCall call(*this, "DrawIndexedPrimitive", REC_CALL_DEVICE);
        call.Named(D3dNamePrimitiveType(type), type).Int(baseVertexIndex).Arg(minVertexIndex);
        call.Arg(numVertices).Arg(startIndex).Arg(primitiveCount);
        // As in DrawPrimitive, with a bound index buffer needed as well.
        bool valid = CanDraw(type, primitiveCount) && m_states.streams[0].buffer && m_states.indices;
        return call.Done(Refused(call, valid ? this : nullptr));
    }

    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t primitiveCount, const void* vertices,
                            uint32_t stride) override {
        CD3dRecordCall call(*this, "DrawPrimitiveUP", REC_CALL_DEVICE);
        call.Named(D3dNamePrimitiveType(type), type).Arg(primitiveCount);
        call.Text(vertices ? "vertices" : "null").Arg(stride);
        bool valid = CanDraw(type, primitiveCount) && vertices && stride;
        // The draw is logged with its result before the streams are dropped; a refused draw leaves
        // the bindings as they were.
        HRESULT result = call.Done(Refused(call, valid ? this : nullptr));
        if (SUCCEEDED(result))
            DropUserStreams();
        return result;
    }

    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t minVertexIndex,
                                   uint32_t numVertices, uint32_t primitiveCount,
                                   const void* indices, D3DFORMAT indexFormat,
                                   const void* vertices, uint32_t stride) override {
        CD3dRecordCall call(*this, "DrawIndexedPrimitiveUP", REC_CALL_DEVICE);
        call.Named(D3dNamePrimitiveType(type), type).Arg(minVertexIndex).Arg(numVertices);
        call.Arg(primitiveCount).Text(indices ? "indices" : "null");
        call.Text(D3dRecordFormatText(indexFormat)).Text(vertices ? "vertices" : "null");
        call.Arg(stride);
        bool valid = CanDraw(type, primitiveCount) && indices && vertices && stride &&
                     (indexFormat == D3DFMT_INDEX16 || indexFormat == D3DFMT_INDEX32);
        HRESULT result = call.Done(Refused(call, valid ? this : nullptr));
        if (SUCCEEDED(result))
            DropUserStreams();
        return result;
    }

    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                    IDirect3DVertexDeclaration9** declaration) override {
        CD3dRecordCall call(*this, "CreateVertexDeclaration", REC_CALL_CREATE);
        std::vector<D3DVERTEXELEMENT9> list = RecElements(elements);
        // Must be logged before the list is moved into the new object.
        call.Text(list.empty() ? "invalid" : RecElementsText(list));
        if (HRESULT result = Refused(call, list.empty() ? nullptr : declaration))
            return call.Done(result);
        auto* made = new CRecVertexDeclaration(this, std::move(list));
        *declaration = made;
        return call.Done(D3D_OK, made);
    }

    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) override {
        CD3dRecordCall call(*this, "SetVertexDeclaration", REC_CALL_DEVICE);
        call.Object(D3dRecordObjectOf(declaration));
        if (HRESULT result = Refused(call, this))
            return call.Done(result);
        // A declaration and a vertex format replace each other. Null is accepted too and leaves
        // neither, so draws are refused until one is set.
        m_states.declaration = declaration;
        m_states.fvf = 0;
        return call.Done(D3D_OK);
    }

    HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) override {
        CD3dRecordCall call(*this, "GetVertexDeclaration", REC_CALL_DEVICE);
        if (HRESULT result = Refused(call, declaration))
            return call.Done(result);
        Handed(m_states.declaration, declaration);
        return call.Done(D3D_OK, D3dRecordObjectOf(*declaration));
    }

    HRESULT SetFVF(uint32_t fvf) override {
        CD3dRecordCall call(*this, "SetFVF", REC_CALL_DEVICE);
        call.Hex(fvf);
        if (HRESULT result = Refused(call, this))
            return call.Done(result);
        m_states.fvf = fvf;
        // The counterpart of SetVertexDeclaration: CanDraw needs one of the two, and the latest
        // setter wins. A format of 0 leaves neither.
        m_states.declaration = nullptr;
        return call.Done(D3D_OK);
    }

    HRESULT GetFVF(uint32_t* fvf) override { return Fetch("GetFVF", fvf, m_states.fvf); }

    HRESULT SetStreamSource(uint32_t stream, IDirect3DVertexBuffer9* buffer, uint32_t offset,
                            uint32_t stride) override {
        CD3dRecordCall call(*this, "SetStreamSource", REC_CALL_DEVICE);
        call.Arg(stream).Object(D3dRecordObjectOf(buffer)).Arg(offset).Arg(stride);
        if (HRESULT result = Refused(call, stream < REC_STREAMS ? this : nullptr))
            return call.Done(result);
        // The new entry is built with the old frequency before it is assigned, so a frequency set
        // earlier survives a change of buffer.
        m_states.streams[stream] = {buffer, offset, stride, m_states.streams[stream].frequency};
        return call.Done(D3D_OK);
    }

    HRESULT GetStreamSource(uint32_t stream, IDirect3DVertexBuffer9** buffer, uint32_t* offset,
                            uint32_t* stride) override {
        CD3dRecordCall call(*this, "GetStreamSource", REC_CALL_DEVICE);
        call.Arg(stream);
        // All three outputs are needed; with one missing the call is refused and none is written.
        bool valid = stream < REC_STREAMS && buffer && offset && stride;
        if (HRESULT result = Refused(call, valid ? this : nullptr))
            return call.Done(result);
        Handed(m_states.streams[stream].buffer, buffer);
        *offset = m_states.streams[stream].offset;
        *stride = m_states.streams[stream].stride;
        return call.Done(D3D_OK, D3dRecordObjectOf(*buffer));
    }

    HRESULT SetStreamSourceFreq(uint32_t stream, uint32_t setting) override {
        CD3dRecordCall call(*this, "SetStreamSourceFreq", REC_CALL_DEVICE);
        call.Arg(stream).Hex(setting);
        if (HRESULT result = Refused(call, stream < REC_STREAMS ? this : nullptr))
            return call.Done(result);
        m_states.streams[stream].frequency = setting;
        return call.Done(D3D_OK);
    }

    HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) override {
        CD3dRecordCall call(*this, "SetIndices", REC_CALL_DEVICE);
        call.Object(D3dRecordObjectOf(buffer));
        if (HRESULT result = Refused(call, this))
            return call.Done(result);
        m_states.indices = buffer;
        return call.Done(D3D_OK);
    }

    HRESULT GetIndices(IDirect3DIndexBuffer9** buffer) override {
        CD3dRecordCall call(*this, "GetIndices", REC_CALL_DEVICE);
        if (HRESULT result = Refused(call, buffer))
            return call.Done(result);
        Handed(m_states.indices, buffer);
        return call.Done(D3D_OK, D3dRecordObjectOf(*buffer));
    }

    HRESULT CreateVertexShader(const uint32_t* function, IDirect3DVertexShader9** shader) override {
        return MadeShader<CRecVertexShader>("CreateVertexShader", "vs", D3D_SHADER_VERTEX, function,
                                           shader);
    }

    HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override {
        return Bind("SetVertexShader", shader, m_states.vertexShader);
    }

    HRESULT GetVertexShader(IDirect3DVertexShader9** shader) override {
        return Hand("GetVertexShader", m_states.vertexShader, shader);
    }

    HRESULT SetVertexShaderConstantF(uint32_t startRegister, const float* data,
                                     uint32_t vector4fCount) override {
        return SetConstants("SetVertexShaderConstantF", m_states.vsFloats, startRegister, data,
                            vector4fCount, 4);
    }

    HRESULT GetVertexShaderConstantF(uint32_t startRegister, float* data,
                                     uint32_t vector4fCount) override {
        return GetConstants("GetVertexShaderConstantF", m_states.vsFloats, startRegister, data,
                            vector4fCount);
    }

    HRESULT SetVertexShaderConstantI(uint32_t startRegister, const int32_t* data,
                                     uint32_t vector4iCount) override {
        return SetConstants("SetVertexShaderConstantI", m_states.vsInts, startRegister, data,
                            vector4iCount, 4);
    }

    HRESULT SetVertexShaderConstantB(uint32_t startRegister, const int32_t* data,
                                     uint32_t boolCount) override {
        // One value per register here, so the width is 1 and 16 registers take 16 values.
        return SetConstants("SetVertexShaderConstantB", m_states.vsBools, startRegister, data, boolCount,
                            1);
    }

    HRESULT CreatePixelShader(const uint32_t* function, IDirect3DPixelShader9** shader) override {
        return MadeShader<CRecPixelShader>("CreatePixelShader", "ps", D3D_SHADER_PIXEL, function,
                                          shader);
    }

    HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override {
        return Bind("SetPixelShader", shader, m_states.pixelShader);
    }

    HRESULT GetPixelShader(IDirect3DPixelShader9** shader) override {
        return Hand("GetPixelShader", m_states.pixelShader, shader);
    }

    HRESULT SetPixelShaderConstantF(uint32_t startRegister, const float* data,
                                    uint32_t vector4fCount) override {
        return SetConstants("SetPixelShaderConstantF", m_states.psFloats, startRegister, data,
                            vector4fCount, 4);
    }

    HRESULT GetPixelShaderConstantF(uint32_t startRegister, float* data,
                                    uint32_t vector4fCount) override {
        return GetConstants("GetPixelShaderConstantF", m_states.psFloats, startRegister, data,
                            vector4fCount);
    }

    HRESULT SetPixelShaderConstantI(uint32_t startRegister, const int32_t* data,
                                    uint32_t vector4iCount) override {
        return SetConstants("SetPixelShaderConstantI", m_states.psInts, startRegister, data,
                            vector4iCount, 4);
    }

    HRESULT SetPixelShaderConstantB(uint32_t startRegister, const int32_t* data,
                                    uint32_t boolCount) override {
        return SetConstants("SetPixelShaderConstantB", m_states.psBools, startRegister, data, boolCount,
                            1);
    }

    HRESULT CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** query) override {
        CD3dRecordCall call(*this, "CreateQuery", REC_CALL_CREATE);
        call.Named(D3dNameQueryType(type), type).Text(query ? "query" : "null");
        HRESULT injected = call.Injected();
        if (FAILED(injected))
            return call.Done(injected);
        // The type is judged before the output, so a null query is a way to ask whether a type is
        // served: D3D_OK for occlusion and event, D3DERR_NOTAVAILABLE for others. This is why
        // Refused, which rejects a null output, is not used.
        if (type != D3DQUERYTYPE_OCCLUSION && type != D3DQUERYTYPE_EVENT)
            return call.Done(D3DERR_NOTAVAILABLE);
        if (!query)
            return call.Done(D3D_OK);
        auto* made = new CRecQuery(this, type);
        *query = made;
        return call.Done(D3D_OK, made);
    }

    // Defined after CRecStateBlock, which it creates and which in turn needs this class complete.
    HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE type, IDirect3DStateBlock9** block) override;

    const SRecStates& States() const { return m_states; }
    // Overwrites all captured states, bindings included, without touching references, the render
    // targets or the depth surface.
    void SetStates(const SRecStates& states) { m_states = states; }

private:
    // The state is the journal's, so it is shared by all recording devices, and a device awaiting
    // its reset counts as lost too.
    bool Lost() const { return D3dRecordJournal().deviceState != REC_DEVICE_OK; }

    // The injected failure, or D3DERR_INVALIDCALL without the output (or
    // without this device where a call's arguments are wrong); 0 when none.
    HRESULT Refused(CD3dRecordCall& call, const void* output) {
        // Asked first so that an injected failure shows whether or not the arguments hold. Use
        // this once per logged call, as it may spend a count.
        HRESULT injected = call.Injected();
        if (FAILED(injected))
            return injected;
        return output ? D3D_OK : D3DERR_INVALIDCALL;
    }

    // For methods without arguments and without effect on the mirrored state; passing this as the
    // output leaves an injected failure as the one way to fail.
    HRESULT Simple(const char* method) {
        CD3dRecordCall call(*this, method, REC_CALL_DEVICE);
        return call.Done(Refused(call, this));
    }

    // The body of getters that copy one stored value out; the value comes as a reference into
    // m_states and is read after the call is accepted.
    template <class TValue>
    HRESULT Fetch(const char* method, TValue* output, const TValue& value) {
        CD3dRecordCall call(*this, method, REC_CALL_DEVICE);
        if (HRESULT result = Refused(call, output))
            return call.Done(result);
        *output = value;
        return call.Done(D3D_OK);
    }

    // Hands out a bound object with a reference; D3DERR_NOTFOUND for none.
    template <class TInterface>
    HRESULT Handed(TInterface* bound, TInterface** output) {
        *output = bound;
        if (!bound)
            return D3DERR_NOTFOUND;
        // The caller owns this reference. The output has been written before this point, null
        // included.
        bound->AddRef();
        return D3D_OK;
    }

    // The getter for a bound shader. Null is handed out with D3D_OK, as the result of Handed is
    // ignored.
    template <class TInterface>
    HRESULT Hand(const char* method, TInterface* bound, TInterface** output) {
        CD3dRecordCall call(*this, method, REC_CALL_DEVICE);
        if (HRESULT result = Refused(call, output))
            return call.Done(result);
        Handed(bound, output);
        return call.Done(D3D_OK, D3dRecordObjectOf(*output));
    }

    // The slot refers to the member in m_states and changes when the call passes. Null unbinds,
    // and no reference is added.
    template <class TInterface>
    HRESULT Bind(const char* method, TInterface* object, TInterface*& slot) {
        CD3dRecordCall call(*this, method, REC_CALL_DEVICE);
        call.Object(D3dRecordObjectOf(object));
        if (HRESULT result = Refused(call, this))
            return call.Done(result);
        slot = object;
        return call.Done(D3D_OK);
    }

    // The body of both shader creators. Byte code that does not parse gives no tokens, which is
    // logged as invalid and refused like a missing output. D3dShaderTokens copies the code, so the
    // caller's array is not needed after the call.
    template <class TShader, class TInterface>
    HRESULT MadeShader(const char* method, const char* kind, ED3dShaderKind shaderKind,
                       const uint32_t* function, TInterface** shader) {
        CD3dRecordCall call(*this, method, REC_CALL_CREATE);
        SD3dShaderProgram program;
        std::vector<uint32_t> tokens = D3dShaderTokens(function, shaderKind, &program);
        call.Text(tokens.empty() ? "invalid" : RecShaderText(tokens));
        if (HRESULT result = Refused(call, tokens.empty() ? nullptr : shader))
            return call.Done(result);
        auto* made = new TShader(this, kind, std::move(tokens));
        *shader = made;
        return call.Done(D3D_OK, made);
    }

    // N counts single values and width is the number of values per register. For vertex floats N
    // is 1024: start 254 with count 2 ends at 256 * 4 = 1024 and passes, count 3 ends at 1028 and
    // is refused.
    template <class TValue, size_t N>
    HRESULT SetConstants(const char* method, TValue (&registers)[N], uint32_t start,
                         const TValue* data, uint32_t count, uint32_t width) {
        CD3dRecordCall call(*this, method, REC_CALL_DEVICE);
        call.Arg(start);
        // The values are logged before the range is judged, so non-null data must hold count *
        // width values even in a call that is refused.
        if constexpr (std::is_floating_point_v<TValue>)
            call.Floats(data, count * width);
        else
            call.Ints(data, count * width);
        call.Arg(count);
        bool valid = data && uint64_t(start + count) * width <= N;
        if (HRESULT result = Refused(call, valid ? this : nullptr))
            return call.Done(result);
        std::copy(data, data + count * width, registers + start * width);
        return call.Done(D3D_OK);
    }

    // Float registers take 4 values each: start 2 with count 3 copies values 8 to 19.
    template <size_t N>
    HRESULT GetConstants(const char* method, const float (&registers)[N], uint32_t start,
                         float* data, uint32_t count) {
        CD3dRecordCall call(*this, method, REC_CALL_DEVICE);
        call.Arg(start).Arg(count);
        bool valid = data && uint64_t(start + count) * 4 <= N;
        if (HRESULT result = Refused(call, valid ? this : nullptr))
            return call.Done(result);
        std::copy(registers + start * 4, registers + (start + count) * 4, data);
        return call.Done(D3D_OK);
    }

    // A scene edge must change the flag: a second BeginScene, or an EndScene without a scene,
    // finds it already at the wanted value and is refused.
    HRESULT SceneEdge(const char* method, bool begin) {
        CD3dRecordCall call(*this, method, REC_CALL_DEVICE);
        if (HRESULT result = Refused(call, m_inScene != begin ? this : nullptr))
            return call.Done(result);
        m_inScene = begin;
        return call.Done(D3D_OK);
    }

    // What all draws share: an open scene, a vertex layout by declaration or format, at least one
    // primitive and a known type.
    bool CanDraw(D3DPRIMITIVETYPE type, uint32_t primitiveCount) const {
        return m_inScene && (m_states.declaration || m_states.fvf) && primitiveCount &&
               type >= D3DPT_POINTLIST && type <= D3DPT_TRIANGLEFAN;
    }

    // The UP draws leave stream 0 and the indices unbound.
    void DropUserStreams() {
        // The stream's frequency is kept, as in SetStreamSource.
        m_states.streams[0] = {nullptr, 0, 0, m_states.streams[0].frequency};
        m_states.indices = nullptr;
    }

    // Rules for all texture kinds. A non-zero smallest side and a largest side within 8192 cover
    // every side. Targets must be in the default pool, dynamic textures outside the managed one,
    // and generated mipmaps go with a level count of 0 or 1.
    bool TextureValid(D3DRESOURCETYPE type, uint32_t largest, uint32_t smallest, uint32_t levels,
                      uint32_t usage, D3DFORMAT format, D3DPOOL pool, void* sharedHandle) const {
        bool target = usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL);
        // The dynamic flag is taken out before the format is checked, since it has been judged
        // against the pool already.
        return smallest && largest <= REC_MAX_TEXTURE && !sharedHandle &&
               (!target || pool == D3DPOOL_DEFAULT) &&
               !((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED) &&
               !((usage & D3DUSAGE_AUTOGENMIPMAP) && levels > 1) &&
               D3dRecordFormatServes(type, usage & ~D3DUSAGE_DYNAMIC, format);
    }

    // Any of the four pools will do, except that a dynamic buffer may not be managed.
    static bool BufferPoolValid(uint32_t usage, D3DPOOL pool) {
        return pool <= D3DPOOL_SCRATCH && !((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED);
    }

    static bool SurfaceValid(const D3DSURFACE_DESC& desc, void* sharedHandle) {
        const SD3dRecordJournal& journal = D3dRecordJournal();
        // The bound on the type keeps the shift within 32 bits, so it must stay ahead of the mask
        // test.
        bool multiSample = desc.MultiSampleType == D3DMULTISAMPLE_NONE ||
                           (desc.MultiSampleType <= D3DMULTISAMPLE_16_SAMPLES &&
                            (journal.multiSampleMask & 1u << desc.MultiSampleType) &&
                            desc.MultiSampleQuality < journal.qualityLevels);
        return desc.Width && desc.Height && desc.Width <= REC_MAX_TEXTURE &&
               desc.Height <= REC_MAX_TEXTURE && !sharedHandle && multiSample &&
               D3dRecordFormatServes(D3DRTYPE_SURFACE, desc.Usage, desc.Format);
    }

    // The shared end of the surface creators: the caller has logged and judged its arguments, and
    // this finishes the call's line whether it succeeds or fails.
    HRESULT MadeSurface(CD3dRecordCall& call, bool valid, const char* kind,
                        const D3DSURFACE_DESC& desc, bool lockable, IDirect3DSurface9** surface) {
        if (HRESULT result = Refused(call, valid ? surface : nullptr))
            return call.Done(result);
        auto* made = new CRecOwnSurface(this, kind, desc, lockable);
        *surface = made;
        return call.Done(D3D_OK, made);
    }

    // Copies the bits when whole surfaces of one size meet.
    static void CopyWhole(CRecSurface& from, const WinRect* sourceRect, CRecSurface& to,
                          bool placed) {
        // Anything partial, moved or scaled is left out without an error, so after such a copy the
        // destination still has its earlier contents.
        if (!sourceRect && !placed && from.Desc().Width == to.Desc().Width &&
            from.Desc().Height == to.Desc().Height && from.Desc().Format == to.Desc().Format)
            to.CopyFrom(from);
    }

    // With a count of 0 the whole of each bound target is filled and the loop over rectangles does
    // not run; otherwise each rectangle is filled on each bound target.
    void FillTargets(uint32_t count, const D3DRECT* rects, D3DCOLOR color) {
        for (IDirect3DSurface9* target : m_targets) {
            CRecSurface* surface = D3dRecordSurface(target);
            if (!surface)
                continue;
            if (!count)
                surface->Fill(nullptr, color);
            for (uint32_t i = 0; i < count; ++i) {
                WinRect rect = {rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2};
                surface->Fill(&rect, color);
            }
        }
    }

    // Logs the first and last entry of each channel; the initial ramp reads {0..65535, 0..65535,
    // 0..65535}.
    static std::string RampText(const D3DGAMMARAMP& ramp) {
        return "{" + std::to_string(ramp.red[0]) + ".." + std::to_string(ramp.red[255]) + ", " +
               std::to_string(ramp.green[0]) + ".." + std::to_string(ramp.green[255]) + ", " +
               std::to_string(ramp.blue[0]) + ".." + std::to_string(ramp.blue[255]) + "}";
    }

    // Default-pool resources and held back-buffer surfaces block a reset.
    bool HeldAcrossReset() const {
        for (const CRecChild* child : m_children) {
            if (child->InDefaultPool())
                return true;
        }
        // The back buffer exists from the constructor on, while the depth surface is there just
        // when the parameters asked for it, so that one is tested for null.
        return m_backBuffer->OutsideRefs() || (m_autoDepth && m_autoDepth->OutsideRefs());
    }

    // Builds the surfaces anew from m_parameters. On a reset the old ones are destroyed here, so
    // ResetState must follow to bind the new ones.
    void MakeImplicitSurfaces() {
        const D3DPRESENT_PARAMETERS& p = m_parameters;
        D3DSURFACE_DESC back = {p.BackBufferFormat, D3DRTYPE_SURFACE, D3DUSAGE_RENDERTARGET,
                                D3DPOOL_DEFAULT,    p.MultiSampleType, p.MultiSampleQuality,
                                p.BackBufferWidth,  p.BackBufferHeight};
        m_backBuffer = std::make_unique<CRecSurface>(
            std::string(Name()) + ".bb", this, CRecSurface::ROLE_IMPLICIT, back,
            (p.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0);
        // Dropped first, so a reset without an automatic depth surface leaves none behind.
        m_autoDepth.reset();
        if (p.EnableAutoDepthStencil) {
            // Size and multisampling are taken over from the back buffer, as the two are bound
            // together; format and usage differ.
            D3DSURFACE_DESC depth = back;
            depth.Format = p.AutoDepthStencilFormat;
            depth.Usage = D3DUSAGE_DEPTHSTENCIL;
            m_autoDepth = std::make_unique<CRecSurface>(std::string(Name()) + ".ds", this,
                                                        CRecSurface::ROLE_IMPLICIT, depth, false);
        }
    }

    // The state of a new or reset device.
    void ResetState() {
        // The automatic depth flag is passed on because in Direct3D 9 D3DRS_ZENABLE starts on when
        // such a surface is asked for and off otherwise.
        for (uint32_t state = 0; state < D3D_RENDER_STATES; ++state) {
            m_states.renderStates[state] = D3dKitDefaultRenderState(D3DRENDERSTATETYPE(state),
                                                             m_parameters.EnableAutoDepthStencil);
        }
        for (auto& sampler : m_states.samplerStates) {
            for (uint32_t type = 0; type < D3D_SAMPLER_STATES; ++type)
                sampler[type] = D3dKitDefaultSamplerState(D3DSAMPLERSTATETYPE(type));
        }
        for (uint32_t stage = 0; stage < D3D_TEXTURE_STAGES; ++stage) {
            for (uint32_t type = 0; type < D3D_STAGE_STATES; ++type)
                m_states.stageStates[stage][type] =
                    D3dKitDefaultStageState(stage, D3DTEXTURESTAGESTATETYPE(type));
        }
        std::fill(std::begin(m_states.textures), std::end(m_states.textures), nullptr);
        // A frequency of 1 is the neutral setting; the other fields start empty.
        std::fill(std::begin(m_states.streams), std::end(m_states.streams), SRecStream{nullptr, 0, 0, 1});
        std::fill(std::begin(m_targets), std::end(m_targets), nullptr);
        // Target 0 and the depth surface start as the device's own; without an automatic depth
        // surface get() gives null and no depth is bound.
        m_targets[0] = m_backBuffer.get();
        m_depthStencil = m_autoDepth.get();
        m_states.indices = nullptr;
        m_states.declaration = nullptr;
        m_states.fvf = 0;
        m_states.vertexShader = nullptr;
        m_states.pixelShader = nullptr;
        std::fill(std::begin(m_states.vsFloats), std::end(m_states.vsFloats), 0.0f);
        std::fill(std::begin(m_states.psFloats), std::end(m_states.psFloats), 0.0f);
        std::fill(std::begin(m_states.vsInts), std::end(m_states.vsInts), 0);
        std::fill(std::begin(m_states.psInts), std::end(m_states.psInts), 0);
        std::fill(std::begin(m_states.vsBools), std::end(m_states.vsBools), 0);
        std::fill(std::begin(m_states.psBools), std::end(m_states.psBools), 0);
        m_states.viewport = {0, 0, m_parameters.BackBufferWidth, m_parameters.BackBufferHeight, 0.0f,
                      1.0f};
        D3DMATRIX identity = {};
        for (int i = 0; i < 4; ++i)
            identity.m[i][i] = 1.0f;
        std::fill(std::begin(m_states.transforms), std::end(m_states.transforms), identity);
        memset(m_states.clipPlanes, 0, sizeof(m_states.clipPlanes));
        m_states.scissor = {0, 0, int32_t(m_parameters.BackBufferWidth),
                     int32_t(m_parameters.BackBufferHeight)};
        m_states.material = {};
        // A reset inside a scene ends it, and the program must call BeginScene again before
        // drawing.
        m_inScene = false;
    }

    IDirect3D9* m_d3d;
    D3DPRESENT_PARAMETERS m_parameters;
    std::unique_ptr<CRecSurface> m_backBuffer;
    std::unique_ptr<CRecSurface> m_autoDepth;
    // Not owned: each child holds a reference on the device and is listed between Adopt and
    // Forget.
    std::vector<CRecChild*> m_children;
    // Raw pointers without references. These and the depth surface lie outside SRecStates, so
    // state blocks do not change them.
    IDirect3DSurface9* m_targets[REC_TARGETS];
    IDirect3DSurface9* m_depthStencil;
    SRecStates m_states;
    // Kept apart from the states: neither Reset nor a state block changes it.
    D3DGAMMARAMP m_gamma;
    bool m_inScene;
};

namespace {

// A state block: logs its calls and copies the device's states.
class CRecStateBlock final : public TD3dRefCounted<IDirect3DStateBlock9>,
                             public CD3dRecordObject,
                             public CRecChild {
public:
    // The block captures at once, so it can be applied without a Capture. The states sit on the
    // heap, as the float registers alone take 7680 bytes.
    explicit CRecStateBlock(CRecDevice* device)
        : CD3dRecordObject("sb"), CRecChild(device, true), m_states(std::make_unique<SRecStates>()) {
        Take();
    }

    HRESULT Capture() override {
        CD3dRecordCall call(*this, "Capture");
        const HRESULT injected = call.Injected();
        if (FAILED(injected))
            return call.Done(injected);
        Take();
        return call.Done(D3D_OK);
    }

    HRESULT Apply() override {
        CD3dRecordCall call(*this, "Apply");
        const HRESULT injected = call.Injected();
        if (FAILED(injected))
            return call.Done(injected);
        // Restores everything captured, changed since or not. The objects are still alive because
        // m_held has kept a reference on each since the capture; the device itself takes none.
        m_device->SetStates(*m_states);
        return call.Done(D3D_OK);
    }

private:
    // The copy comes first, as the references are taken on the objects named in the copy. Hold
    // then gives back those of the previous capture.
    void Take() {
        *m_states = m_device->States();
        m_held.Hold(D3dBoundObjects(*m_states));
    }

    std::unique_ptr<SRecStates> m_states;
    // Must match the pointers in m_states; Take is the one place that changes either.
    CD3dHeldObjects m_held;
};

}  // namespace

HRESULT CRecDevice::CreateStateBlock(D3DSTATEBLOCKTYPE type, IDirect3DStateBlock9** block) {
    // Logged as a device call, not a creation, so D3D_FAULT_OUT_OF_VIDEO_MEMORY does not apply to
    // it.
    CD3dRecordCall call(*this, "CreateStateBlock", REC_CALL_DEVICE);
    call.Named(D3dNameStateBlockType(type), type);
    HRESULT result = Refused(call, block);
    // Blocks copy the whole of SRecStates, so just D3DSBT_ALL is served.
    if (SUCCEEDED(result) && type != D3DSBT_ALL)
        result = D3DERR_INVALIDCALL;
    if (FAILED(result))
        return call.Done(result);
    auto* made = new CRecStateBlock(this);
    *block = made;
    return call.Done(D3D_OK, made);
}

// This and the next two functions let code that knows CRecDevice by name alone reach its methods,
// as the class is defined in this source file.
void D3dRecordDeviceAdopt(CRecDevice* device, CRecChild* child) {
    device->Adopt(child);
}

void D3dRecordDeviceForget(CRecDevice* device, CRecChild* child) {
    device->Forget(child);
}

void D3dRecordDeviceUnbind(CRecDevice* device, const void* object) {
    device->Unbind(object);
}

// The parameters must have been through D3dRecordCheckParameters, because the constructor builds
// the surfaces from them without a check of its own.
IDirect3DDevice9* D3dRecordCreateDevice(IDirect3D9* d3d, const D3DPRESENT_PARAMETERS& parameters) {
    return new CRecDevice(d3d, parameters);
}
