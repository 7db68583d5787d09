#pragma once
// The GL backend's device: targets, clears, viewport, scissor, clip planes,
// copies, present and reset on a GL 4.5 core context, the mirror of the
// states, and the draws, which give GL what changed of them.

#include "Kits/D3d9/D3d9GlInt.h"
#include "Kits/D3d9/D3d9GlProgram.h"

#include <cstdint>
#include <memory>
#include <vector>

enum : uint32_t {
    D3D9GL_TARGETS = 4,
    D3D9GL_CLIP_PLANES = 6,
    D3D9GL_STREAMS = 16,
    D3D9GL_SAMPLERS = D3D_PIXEL_SAMPLERS + 1 + D3D_VERTEX_SAMPLERS,
    D3D9GL_VS_FLOAT_CONSTANTS = 256,
    D3D9GL_PS_FLOAT_CONSTANTS = 224,
    D3D9GL_INT_CONSTANTS = 16,
    D3D9GL_BOOL_CONSTANTS = 16,
    D3D9GL_TRANSFORMS = 14,  // view, projection, eight texture stages, four world matrices
};
// The slot of a transform in SD3d9GlStates, false for a state that is none.
bool D3d9GlTransformSlot(D3DTRANSFORMSTATETYPE state, uint32_t* slot);

// Constants of one shader stage; registers beyond the file are refused.
struct SD3d9GlConstants {
    std::vector<float> floats;  // 4 per register
    int32_t ints[D3D9GL_INT_CONSTANTS * 4] = {};
    int32_t bools[D3D9GL_BOOL_CONSTANTS] = {};

    HRESULT SetFloats(uint32_t start, const float* data, uint32_t count);
    HRESULT GetFloats(uint32_t start, float* data, uint32_t count) const;
    HRESULT SetInts(uint32_t start, const int32_t* data, uint32_t count);
    HRESULT SetBools(uint32_t start, const int32_t* data, uint32_t count);
};

struct SD3d9GlStream {
    IDirect3DVertexBuffer9* buffer = nullptr;
    uint32_t offset = 0;
    uint32_t stride = 0;
    uint32_t frequency = 1;

    bool operator==(const SD3d9GlStream&) const = default;
};

// What the device keeps of the states for draws; reset by Reset.
struct SD3d9GlStates {
    uint32_t render[D3D_RENDER_STATES] = {};
    uint32_t sampler[D3D9GL_SAMPLERS][D3D_SAMPLER_STATES] = {};
    uint32_t stage[D3D_TEXTURE_STAGES][D3D_STAGE_STATES] = {};
    D3DMATRIX transforms[D3D9GL_TRANSFORMS] = {};
    D3DMATERIAL9 material = {};
    float clipPlanes[D3D9GL_CLIP_PLANES][4] = {};
    IDirect3DBaseTexture9* textures[D3D9GL_SAMPLERS] = {};
    SD3d9GlStream streams[D3D9GL_STREAMS];
    IDirect3DIndexBuffer9* indices = nullptr;
    IDirect3DVertexDeclaration9* declaration = nullptr;
    uint32_t fvf = 0;  // the format of SetFVF, 0 while a declaration is set
    IDirect3DVertexShader9* vertexShader = nullptr;
    IDirect3DPixelShader9* pixelShader = nullptr;
    SD3d9GlConstants vertexConstants;
    SD3d9GlConstants pixelConstants;
};

// One draw call's arguments; vertices (and indices) non-null for the UP
// draws.
struct SD3d9GlDraw {
    D3DPRIMITIVETYPE type = D3DPT_POINTLIST;
    uint32_t primitives = 0;
    bool indexed = false;
    int32_t baseVertex = 0;
    uint32_t startVertex = 0;
    uint32_t startIndex = 0;
    uint32_t minVertex = 0;
    uint32_t numVertices = 0;
    const void* vertices = nullptr;
    uint32_t stride = 0;
    const void* indices = nullptr;
    D3DFORMAT indexFormat = D3DFMT_INDEX16;
};

// What the device last gave GL of one attribute and one stream binding.
struct SD3d9GlAttribute {
    uint32_t enabled = 0;
    GLint size = 0;
    GLenum type = 0;
    GLboolean normalized = GL_FALSE;
    GLuint offset = 0;
    GLuint binding = 0;
};
struct SD3d9GlBinding {
    GLuint buffer = 0;
    GLintptr offset = 0;
    GLsizei stride = 0;
    GLuint divisor = 0;
};

// What a draw's vertex input is made of besides the streams (a change of
// a stream forgets the key): a draw with the same leaves GL's vertex array
// as the last one set it.
struct SD3d9GlInputKey {
    const void* program = nullptr;  // null: nothing set since the array or a stream last changed
    const IDirect3DVertexDeclaration9* declaration = nullptr;
    uint32_t fvf = 0;
    bool user = false;  // an UP draw, from the streaming buffer
    bool indexed = false;
    GLintptr userOffset = 0;
    uint32_t userStride = 0;

    bool operator==(const SD3d9GlInputKey&) const = default;
};

enum : uint32_t {
    D3D9GL_ATTRIBUTES = 16,
    D3D9GL_SAMPLER_UNITS = D3D_GLSL_PIXEL_SAMPLERS + D3D_GLSL_VERTEX_SAMPLERS,
};

// Render states in groups that a draw gives GL together.
enum : uint32_t {
    D3D9GL_GROUP_BLEND = 0x1,
    D3D9GL_GROUP_MASKS = 0x2,
    D3D9GL_GROUP_DEPTH_STENCIL = 0x4,
    D3D9GL_GROUP_RASTER = 0x8,  // cull mode, fill mode, depth bias, point size
    D3D9GL_GROUP_PROGRAM = 0x10,  // what the program cache's key reads
    D3D9GL_GROUP_UNIFORMS = 0x20,  // what the draw uniforms read (no GL state of their own)
};
uint32_t D3d9GlRenderStateGroups(D3DRENDERSTATETYPE state);
// A float state's value, and an ARGB colour as (R, G, B, A) in 0..1.
float D3d9GlFloatOf(uint32_t bits);
void D3d9GlColourOf(D3DCOLOR colour, float* rgba);
// The texture parts of a bound texture; null for none.
const CD3d9GlTextureCore* D3d9GlTextureCoreOf(IDirect3DBaseTexture9* texture);

// What a state block keeps: the states, the viewport and the scissor rectangle.
struct SD3d9GlStateSnapshot {
    SD3d9GlStates states;
    D3DVIEWPORT9 viewport = {};
    WinRect scissor = {};
};

class CD3d9GlDevice final : public IDirect3DDevice9 {
public:
    // A device on the context; null with the reason in result.
    static CD3d9GlDevice* Create(IDirect3D9* d3d, std::unique_ptr<ID3d9GlContext> context,
                                 bool window, D3DPRESENT_PARAMETERS* parameters, HRESULT* result);

    // For the objects of the device.
    const SD3d9GlApi& Gl() const { return m_context->Gl(); }
    // Makes the device's context current; every entry calls it first.
    void Use() { m_context->MakeCurrent(); }
    // A child takes a reference on the device; default-pool children keep
    // Reset from succeeding.
    void Adopt(bool defaultPool);
    void Forget(bool defaultPool);
    // Clears every binding of the object.
    void Unbind(const void* object);
    // Lock bytes of an earlier lock (empty when none is spare), and back.
    std::vector<uint8_t> TakeSpareStaging();
    void KeepSpareStaging(std::vector<uint8_t> bytes);

    uint32_t AddRef() override { return ++m_refs; }
    uint32_t Release() override;

    // GL never loses the device; only a Reset that could not make the back
    // buffer leaves it waiting for another.
    HRESULT TestCooperativeLevel() override { return m_backBuffer ? D3D_OK : D3DERR_DEVICENOTRESET; }
    uint32_t GetAvailableTextureMem() override;
    HRESULT EvictManagedResources() override { return D3D_OK; }
    HRESULT GetDirect3D(IDirect3D9** d3d) override;
    HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
    HRESULT GetDisplayMode(uint32_t swapChain, D3DDISPLAYMODE* mode) override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) override;
    HRESULT Present(const WinRect* sourceRect, const WinRect* destRect, HWND destWindowOverride,
                    const void* dirtyRegion) override;
    HRESULT GetBackBuffer(uint32_t swapChain, uint32_t backBuffer, D3DBACKBUFFER_TYPE type,
                          IDirect3DSurface9** surface) override;
    HRESULT SetDialogBoxMode(bool) override { return D3D_OK; }
    void SetGammaRamp(uint32_t swapChain, uint32_t flags, const D3DGAMMARAMP* ramp) override;
    void GetGammaRamp(uint32_t swapChain, D3DGAMMARAMP* ramp) override;

    HRESULT CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture,
                          void* sharedHandle) override;
    HRESULT CreateVolumeTexture(uint32_t width, uint32_t height, uint32_t depth, uint32_t levels,
                                uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                                IDirect3DVolumeTexture9** texture, void* sharedHandle) override;
    HRESULT CreateCubeTexture(uint32_t edgeLength, uint32_t levels, uint32_t usage,
                              D3DFORMAT format, D3DPOOL pool, IDirect3DCubeTexture9** texture,
                              void* sharedHandle) override;
    HRESULT CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer9** buffer, void* sharedHandle) override;
    HRESULT CreateIndexBuffer(uint32_t length, uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer9** buffer, void* sharedHandle) override;
    HRESULT CreateRenderTarget(uint32_t width, uint32_t height, D3DFORMAT format,
                               D3DMULTISAMPLE_TYPE multiSample, uint32_t quality, bool lockable,
                               IDirect3DSurface9** surface, void* sharedHandle) override;
    HRESULT CreateDepthStencilSurface(uint32_t width, uint32_t height, D3DFORMAT format,
                                      D3DMULTISAMPLE_TYPE multiSample, uint32_t quality,
                                      bool discard, IDirect3DSurface9** surface,
                                      void* sharedHandle) override;
    HRESULT CreateOffscreenPlainSurface(uint32_t width, uint32_t height, D3DFORMAT format,
                                        D3DPOOL pool, IDirect3DSurface9** surface,
                                        void* sharedHandle) override;

    HRESULT UpdateSurface(IDirect3DSurface9* source, const WinRect* sourceRect,
                          IDirect3DSurface9* dest, const D3DPOINT* destPoint) override;
    HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* dest) override;
    HRESULT StretchRect(IDirect3DSurface9* source, const WinRect* sourceRect,
                        IDirect3DSurface9* dest, const WinRect* destRect,
                        D3DTEXTUREFILTERTYPE filter) override;
    HRESULT ColorFill(IDirect3DSurface9* surface, const WinRect* rect, D3DCOLOR color) override;

    HRESULT SetRenderTarget(uint32_t index, IDirect3DSurface9* surface) override;
    HRESULT GetRenderTarget(uint32_t index, IDirect3DSurface9** surface) override;
    HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) override;

    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(uint32_t count, const D3DRECT* rects, uint32_t flags, D3DCOLOR color, float z,
                  uint32_t stencil) override;

    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
    HRESULT SetMaterial(const D3DMATERIAL9* material) override;
    HRESULT GetMaterial(D3DMATERIAL9* material) override;
    HRESULT SetClipPlane(uint32_t index, const float* plane) override;
    HRESULT GetClipPlane(uint32_t index, float* plane) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, uint32_t value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, uint32_t* value) override;
    HRESULT SetTexture(uint32_t sampler, IDirect3DBaseTexture9* texture) override;
    HRESULT GetTexture(uint32_t sampler, IDirect3DBaseTexture9** texture) override;
    HRESULT SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type,
                                 uint32_t value) override;
    HRESULT GetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type,
                                 uint32_t* value) override;
    HRESULT SetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value) override;
    HRESULT GetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t* value) override;
    HRESULT SetScissorRect(const WinRect* rect) override;
    HRESULT GetScissorRect(WinRect* rect) override;

    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t startVertex,
                          uint32_t primitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int32_t baseVertexIndex,
                                 uint32_t minVertexIndex, uint32_t numVertices,
                                 uint32_t startIndex, uint32_t primitiveCount) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t primitiveCount, const void* vertices,
                            uint32_t stride) override;
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t minVertexIndex,
                                   uint32_t numVertices, uint32_t primitiveCount,
                                   const void* indices, D3DFORMAT indexFormat,
                                   const void* vertices, uint32_t stride) override;

    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                    IDirect3DVertexDeclaration9** declaration) override;
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) override;
    HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) override;
    HRESULT SetFVF(uint32_t fvf) override;
    HRESULT GetFVF(uint32_t* fvf) override;
    HRESULT SetStreamSource(uint32_t stream, IDirect3DVertexBuffer9* buffer, uint32_t offset,
                            uint32_t stride) override;
    HRESULT GetStreamSource(uint32_t stream, IDirect3DVertexBuffer9** buffer, uint32_t* offset,
                            uint32_t* stride) override;
    HRESULT SetStreamSourceFreq(uint32_t stream, uint32_t setting) override;
    HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) override;
    HRESULT GetIndices(IDirect3DIndexBuffer9** buffer) override;

    HRESULT CreateVertexShader(const uint32_t* function, IDirect3DVertexShader9** shader) override;
    HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override;
    HRESULT GetVertexShader(IDirect3DVertexShader9** shader) override;
    HRESULT SetVertexShaderConstantF(uint32_t startRegister, const float* data,
                                     uint32_t vector4fCount) override;
    HRESULT GetVertexShaderConstantF(uint32_t startRegister, float* data,
                                     uint32_t vector4fCount) override;
    HRESULT SetVertexShaderConstantI(uint32_t startRegister, const int32_t* data,
                                     uint32_t vector4iCount) override;
    HRESULT SetVertexShaderConstantB(uint32_t startRegister, const int32_t* data,
                                     uint32_t boolCount) override;
    HRESULT CreatePixelShader(const uint32_t* function, IDirect3DPixelShader9** shader) override;
    HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override;
    HRESULT GetPixelShader(IDirect3DPixelShader9** shader) override;
    HRESULT SetPixelShaderConstantF(uint32_t startRegister, const float* data,
                                    uint32_t vector4fCount) override;
    HRESULT GetPixelShaderConstantF(uint32_t startRegister, float* data,
                                    uint32_t vector4fCount) override;
    HRESULT SetPixelShaderConstantI(uint32_t startRegister, const int32_t* data,
                                    uint32_t vector4iCount) override;
    HRESULT SetPixelShaderConstantB(uint32_t startRegister, const int32_t* data,
                                    uint32_t boolCount) override;

    HRESULT CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** query) override;
    HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE type, IDirect3DStateBlock9** block) override;

    // For the state blocks: a copy of the states, and giving one back (the
    // states that reach GL at once reach it again).
    void SaveStates(SD3d9GlStateSnapshot* snapshot) const;
    void RestoreStates(const SD3d9GlStateSnapshot& snapshot);
    // Clears and copies write every channel: the masks go open until the
    // next draw sets them again.
    void OpenWriteMasks();
    // The programs and vertex input made of an object that goes.
    void ForgetDrawObject(const void* object);
    // The programs made so far, for tests.
    size_t ProgramCount() const { return m_programs ? m_programs->Size() : 0; }

private:
    CD3d9GlDevice(IDirect3D9* d3d, std::unique_ptr<ID3d9GlContext> context, bool window);
    ~CD3d9GlDevice();

    // The back buffer, the automatic depth-stencil surface, the targets and
    // the states of checked parameters.
    HRESULT Start(const D3DPRESENT_PARAMETERS& parameters);
    void ResetStates();
    void BindFramebuffer();
    // The bound targets that store colour (bit n: target n).
    uint32_t StoredTargets() const;
    // The targets draws and clears reach: draw buffer n is target n or none.
    void SetDrawBuffers(uint32_t targets);
    void ApplyViewport();
    void ApplyScissor();
    // A surface made by the device for itself or a caller.
    std::unique_ptr<CD3d9GlSurface> MakeSurface(CD3d9GlSurface::ERole role, const D3DSURFACE_DESC& desc,
                                                bool lockable, HRESULT* result);
    HRESULT CreateOwnSurface(const D3DSURFACE_DESC& desc, bool lockable,
                             IDirect3DSurface9** surface);
    // Attaches a surface to a copy framebuffer; false when it cannot be.
    bool AttachForCopy(GLuint framebuffer, CD3d9GlSurface& surface, GLbitfield* buffers);
    // Clears one rectangle of the framebuffer: the colour draw buffers of
    // the mask (bit n: draw buffer n), depth and stencil as flags say.
    void ClearRect(GLuint framebuffer, uint32_t colourBuffers, const WinRect& rect, uint32_t flags,
                   D3DCOLOR color, float z, uint32_t stencil);
    void DetachCopies();
    // A blit between framebuffers that the scissor test leaves alone; the
    // rectangles carry GL's coordinates (the destination's may be flipped).
    void Blit(GLuint source, GLuint dest, const WinRect& from, const WinRect& to,
              GLbitfield buffers, GLenum filter);
    // Checks and completes presentation parameters.
    HRESULT CheckParameters(D3DPRESENT_PARAMETERS* parameters) const;
    uint32_t TargetWidth() const;
    uint32_t TargetHeight() const;

    // Draws: checks, the program, the vertex input, the states, then GL.
    void CreateDrawObjects();
    void DeleteDrawObjects();
    void MarkAllStates();
    HRESULT Draw(const SD3d9GlDraw& draw);
    bool CheckDraw(const SD3d9GlDraw& draw) const;
    SD3d9GlProgram* ChooseProgram();
    SD3d9GlProgramKey ProgramKey() const;
    void UploadUniforms(SD3d9GlProgram& program);
    // A constant file's values and changes, for the program cache.
    SD3d9GlConstantFile ConstantFile(uint32_t file) const;
    // The draw uniforms of the states, viewport and orientation; a change of
    // any of them calls DrawUniformsChanged.
    SD3d9GlDrawUniforms DrawUniforms(const SD3d9GlProgram& program) const;
    void DrawUniformsChanged() { ++m_drawUniformsSerial; }
    const std::vector<D3DVERTEXELEMENT9>& DrawElements() const;
    HRESULT ApplyVertexInput(const SD3d9GlProgram& program, const SD3d9GlDraw& draw,
                             GLintptr userOffset, uint32_t* instances);
    // The vertex array for the draw, whatever it held.
    HRESULT SetVertexInput(const SD3d9GlProgram& program, const SD3d9GlDraw& draw, GLintptr userOffset,
                           uint32_t* instances);
    // A stream's source and frequency; a change forgets the vertex input.
    void SetStream(uint32_t stream, const SD3d9GlStream& value);
    void SetAttribute(uint32_t location, const SD3d9GlAttribute& attribute);
    void SetBinding(uint32_t binding, const SD3d9GlBinding& value);
    bool CheckVertexRange(const SD3d9GlDraw& draw, uint32_t vertices) const;
    // Copies a draw's vertex bytes and (when indexBytes) its index bytes
    // into the streaming buffer in one piece; false when GL cannot map it.
    bool StreamBytes(const void* vertices, size_t vertexBytes, const void* indices, size_t indexBytes,
                     GLintptr* vertexOffset, GLintptr* indexOffset);
    void ApplyStates();
    void ApplyBlend();
    void ApplyWriteMasks();
    void ApplyDepthStencil();
    void ApplyRaster();
    void ApplyCull();
    void ApplyOrientation(D3DPRIMITIVETYPE type);
    void ApplySampler(uint32_t unit);
    void ApplyTexture(uint32_t unit);
    void ConstantsChanged(uint32_t file, uint32_t start, uint32_t count);
    HRESULT ConstantsChanged(uint32_t file, uint32_t start, uint32_t count, HRESULT result);

    uint32_t m_refs = 1;
    IDirect3D9* m_d3d;
    std::unique_ptr<ID3d9GlContext> m_context;
    bool m_window;
    D3DPRESENT_PARAMETERS m_parameters = {};
    std::unique_ptr<CD3d9GlSurface> m_backBuffer;
    std::unique_ptr<CD3d9GlSurface> m_autoDepth;
    GLuint m_drawFramebuffer = 0;
    uint32_t m_drawBuffers = ~0u;  // of SetDrawBuffers; none set yet
    GLint m_maxViewport[2] = {};   // GL maps viewports exactly up to these
    GLuint m_copyFramebuffers[2] = {};
    CD3d9GlSurface* m_targets[D3D9GL_TARGETS] = {};
    CD3d9GlSurface* m_depth = nullptr;
    D3DVIEWPORT9 m_viewport = {};
    WinRect m_scissor = {};
    SD3d9GlStates m_states;
    D3DGAMMARAMP m_gamma = {};
    uint32_t m_defaultPoolChildren = 0;
    bool m_inScene = false;
    std::vector<std::vector<uint8_t>> m_spareStaging;

    // Draw state: what GL was last given, and what changed since.
    std::unique_ptr<CD3d9GlProgramCache> m_programs;
    SD3d9GlProgram* m_program = nullptr;
    GLuint m_usedProgram = 0;
    bool m_flipped = false;  // y turned over for filled triangles (ApplyOrientation)
    bool m_programChanged = true;
    uint64_t m_serial = 0;
    // Per constant file: the serial of its last change, and the registers
    // changed since the range's serial.
    struct SConstantChanges {
        uint64_t serial = 0;
        uint64_t rangeSerial = 0;
        uint32_t low = 0, high = 0;
    };
    SConstantChanges m_constantChanges[D3D9GL_CONSTANT_FILES];
    uint64_t m_drawUniformsSerial = 1;  // programs start at 0: their first draw takes them
    uint32_t m_changedGroups = ~0u;
    uint32_t m_changedSamplers = ~0u;
    uint32_t m_changedTextures = ~0u;
    GLuint m_vertexArray = 0;
    SD3d9GlAttribute m_attributes[D3D9GL_ATTRIBUTES];
    SD3d9GlBinding m_bindings[D3D9GL_STREAMS];
    SD3d9GlInputKey m_inputKey;  // of the last vertex input set
    uint32_t m_inputInstances = 1;
    GLuint m_elementBuffer = 0;
    GLuint m_streamBuffer = 0;
    size_t m_streamSize = 0;
    size_t m_streamUsed = 0;
    GLuint m_samplers[D3D9GL_SAMPLER_UNITS] = {};
    std::vector<D3DVERTEXELEMENT9> m_fvfElements;
};
