// The states of the GL backend's device: kept for the draws, which give GL
// what changed of them; the scissor test and the clip planes' switches reach
// GL at once. State blocks copy them.

#include "Kits/D3d9/D3d9GlDevice.h"

#include <cstring>

// Packs Direct3D's scattered transform numbers into one dense array: view 0, projection 1, then
// the texture matrices from 2, then four world matrices after those. For another number it returns
// false and leaves the slot unset, so callers check the result before they index.
bool D3d9GlTransformSlot(D3DTRANSFORMSTATETYPE state, uint32_t* slot) {
    if (state == D3DTS_VIEW || state == D3DTS_PROJECTION)
        *slot = state - D3DTS_VIEW;
    else if (state >= D3DTS_TEXTURE0 && state < D3DTS_TEXTURE0 + D3D_TEXTURE_STAGES)
        *slot = 2 + state - D3DTS_TEXTURE0;
    else if (state >= D3DTS_WORLD && state < D3DTS_WORLD + 4)
        *slot = 2 + D3D_TEXTURE_STAGES + state - D3DTS_WORLD;
    else
        return false;
    return true;
}

namespace {

// Pixel samplers, the displacement sampler, then the vertex samplers.
bool D3d9GlSamplerSlot(uint32_t sampler, uint32_t* slot) {
    // The displacement sampler and the four vertex samplers have consecutive numbers, so one
    // subtraction places them all. With 16 pixel samplers the displacement sampler gets slot 16
    // and the vertex samplers 17 to 20.
    if (sampler < D3D_PIXEL_SAMPLERS)
        *slot = sampler;
    else if (sampler >= D3DDMAPSAMPLER && sampler <= D3DVERTEXTEXTURESAMPLER0 + 3)
        *slot = D3D_PIXEL_SAMPLERS + sampler - D3DDMAPSAMPLER;
    else
        return false;
    return true;
}

// Common end of the getters: the caller receives a reference of its own and has to release it.
// Nothing bound is a success that hands out null.
template <class T>
HRESULT D3d9GlHandOut(T* object, T** out) {
    if (!out)
        return D3DERR_INVALIDCALL;
    if (object)
        object->AddRef();
    *out = object;
    return D3D_OK;
}

// Registers of width values each in a file of registers registers.
bool D3d9GlRegistersFit(uint32_t registers, uint32_t start, uint32_t count) {
    // Written without start + count, which could wrap: start 1 with count 0xFFFFFFFF would sum to
    // 0 and seem to fit. The first test keeps the subtraction from wrapping as well. A count of 0
    // fits, even at the very end.
    return start <= registers && count <= registers - start;
}

template <class T>
HRESULT D3d9GlStoreRegisters(T* file, uint32_t registers, uint32_t width, uint32_t start,
                             uint32_t count, const T* from) {
    // The range is checked before the copy, so a refused call changes no register.
    if (!from || !D3d9GlRegistersFit(registers, start, count))
        return D3DERR_INVALIDCALL;
    // Start and count are in registers and are scaled by the width: start 4 and count 1 with width
    // 4 write elements 16 to 19.
    memcpy(file + size_t(start) * width, from, size_t(count) * width * sizeof(T));
    return D3D_OK;
}

template <class T>
HRESULT D3d9GlLoadRegisters(const T* file, uint32_t registers, uint32_t width, uint32_t start,
                            uint32_t count, T* to) {
    // The same checks as for storing; a refused read leaves the caller's memory as it was.
    if (!to || !D3d9GlRegistersFit(registers, start, count))
        return D3DERR_INVALIDCALL;
    memcpy(to, file + size_t(start) * width, size_t(count) * width * sizeof(T));
    return D3D_OK;
}

// A state block of the device; it counts like a default-pool resource.
class CD3d9GlStateBlock final : public TD3dRefCounted<IDirect3DStateBlock9>, public CD3d9GlChild {
public:
    // Captures while being built, so a new block can be applied without a separate Capture.
    explicit CD3d9GlStateBlock(CD3d9GlDevice* device) : CD3d9GlChild(device, true) { Capture(); }

    HRESULT Capture() override {
        m_device->SaveStates(&m_snapshot);
        // Has to follow SaveStates, since it takes the bound objects from the snapshot just
        // filled. Holding them keeps what the snapshot refers to available until Apply or the next
        // Capture.
        m_held.Hold(D3dBoundObjects(m_snapshot.states));
        return D3D_OK;
    }
    // The snapshot is only read, so a block can be applied repeatedly.
    HRESULT Apply() override {
        m_device->RestoreStates(m_snapshot);
        return D3D_OK;
    }

private:
    SD3d9GlStateSnapshot m_snapshot;
    CD3dHeldObjects m_held;
};

}  // namespace

HRESULT CD3d9GlDevice::CreateStateBlock(D3DSTATEBLOCKTYPE type, IDirect3DStateBlock9** block) {
    // Only blocks of all states are offered; the vertex and pixel subsets are refused.
    if (!block || type != D3DSBT_ALL)
        return D3DERR_INVALIDCALL;
    *block = new CD3d9GlStateBlock(this);
    return D3D_OK;
}

// Viewport and scissor are kept outside m_states, so they are copied one by one. RestoreStates has
// to put back the same three parts.
void CD3d9GlDevice::SaveStates(SD3d9GlStateSnapshot* snapshot) const {
    snapshot->states = m_states;
    snapshot->viewport = m_viewport;
    snapshot->scissor = m_scissor;
}

void CD3d9GlDevice::RestoreStates(const SD3d9GlStateSnapshot& snapshot) {
    m_states = snapshot.states;
    m_viewport = snapshot.viewport;
    m_scissor = snapshot.scissor;
    // Comes before the GL calls below, as in SetRenderState.
    Use();
    ApplyViewport();
    ApplyScissor();
    // These two states reach GL from SetRenderState and not from a draw, so they are sent through
    // it again. The value passed is the one already in m_states: if SetRenderState returned early
    // on an equal value, GL would keep the switches from before the restore.
    for (D3DRENDERSTATETYPE state : {D3DRS_SCISSORTESTENABLE, D3DRS_CLIPPLANEENABLE})
        SetRenderState(state, m_states.render[state]);
    // The states were replaced as a whole without notes on what differs, so everything counts as
    // changed for the next draw.
    MarkAllStates();
    // The element list is derived from the vertex format and is not in the snapshot, so it is
    // rebuilt to match the restored format.
    m_fvfElements = D3d9GlElementsFromFvf(m_states.fvf);
}

// The matrix is copied, so the caller's may change afterwards. An unknown transform number is
// refused before anything is stored.
HRESULT CD3d9GlDevice::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
    uint32_t slot = 0;
    if (!matrix || !D3d9GlTransformSlot(state, &slot))
        return D3DERR_INVALIDCALL;
    m_states.transforms[slot] = *matrix;
    // The next draw has to recompute the uniforms that depend on the transforms.
    DrawUniformsChanged();
    return D3D_OK;
}

HRESULT CD3d9GlDevice::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) {
    uint32_t slot = 0;
    if (!matrix || !D3d9GlTransformSlot(state, &slot))
        return D3DERR_INVALIDCALL;
    *matrix = m_states.transforms[slot];
    return D3D_OK;
}

HRESULT CD3d9GlDevice::SetMaterial(const D3DMATERIAL9* material) {
    if (!material)
        return D3DERR_INVALIDCALL;
    m_states.material = *material;
    return D3D_OK;
}

HRESULT CD3d9GlDevice::GetMaterial(D3DMATERIAL9* material) {
    if (!material)
        return D3DERR_INVALIDCALL;
    *material = m_states.material;
    return D3D_OK;
}

// Copies one whole plane, so the caller's pointer must cover a full row of the array. The plane
// takes effect only if its bit in D3DRS_CLIPPLANEENABLE is set.
HRESULT CD3d9GlDevice::SetClipPlane(uint32_t index, const float* plane) {
    if (!plane || index >= D3D9GL_CLIP_PLANES)
        return D3DERR_INVALIDCALL;
    memcpy(m_states.clipPlanes[index], plane, sizeof(m_states.clipPlanes[index]));
    DrawUniformsChanged();
    return D3D_OK;
}

HRESULT CD3d9GlDevice::GetClipPlane(uint32_t index, float* plane) {
    if (!plane || index >= D3D9GL_CLIP_PLANES)
        return D3DERR_INVALIDCALL;
    memcpy(plane, m_states.clipPlanes[index], sizeof(m_states.clipPlanes[index]));
    return D3D_OK;
}

// Stores the value, notes which groups of GL state it touches, and sends the two immediate
// switches. It does not compare with the old value, which RestoreStates depends on.
HRESULT CD3d9GlDevice::SetRenderState(D3DRENDERSTATETYPE state, uint32_t value) {
    if (state >= D3D_RENDER_STATES)
        return D3DERR_INVALIDCALL;
    m_states.render[state] = value;
    const uint32_t groups = D3d9GlRenderStateGroups(state);
    // Groups are added to those already waiting, so several changes between two draws add up. One
    // state may belong to more than one group.
    m_changedGroups |= groups;
    m_programChanged |= (groups & D3D9GL_GROUP_PROGRAM) != 0;
    if (groups & D3D9GL_GROUP_UNIFORMS)
        DrawUniformsChanged();
    Use();
    const SD3d9GlApi& gl = Gl();
    if (state == D3DRS_SCISSORTESTENABLE) {
        if (value)
            gl.Enable(GL_SCISSOR_TEST);
        else
            gl.Disable(GL_SCISSOR_TEST);
    } else if (state == D3DRS_CLIPPLANEENABLE) {
        // GL clips against the distances the vertex shader writes.
        for (uint32_t plane = 0; plane < D3D9GL_CLIP_PLANES; ++plane) {
            // Bit n stands for plane n and every plane is set either way: 0x5 enables planes 0 and
            // 2 and disables the rest.
            if (value & (1u << plane))
                gl.Enable(GL_CLIP_DISTANCE0 + plane);
            else
                gl.Disable(GL_CLIP_DISTANCE0 + plane);
        }
    }
    return D3D_OK;
}

HRESULT CD3d9GlDevice::GetRenderState(D3DRENDERSTATETYPE state, uint32_t* value) {
    if (!value || state >= D3D_RENDER_STATES)
        return D3DERR_INVALIDCALL;
    *value = m_states.render[state];
    return D3D_OK;
}

// The slot indexes the stored states, the unit the change masks. The two differ because the
// displacement sampler has a slot but no unit.
HRESULT CD3d9GlDevice::SetTexture(uint32_t sampler, IDirect3DBaseTexture9* texture) {
    uint32_t slot = 0;
    if (!D3d9GlSamplerSlot(sampler, &slot))
        return D3DERR_INVALIDCALL;
    m_states.textures[slot] = texture;
    // Units: pixel samplers, then the vertex samplers past the displacement one.
    if (slot != D3D_PIXEL_SAMPLERS) {
        // Vertex samplers move down by one to close the gap: with 16 pixel samplers, slot 17
        // becomes unit 16. The displacement slot is skipped above, so its texture is stored and
        // can be read back but marks no unit.
        const uint32_t unit = slot < D3D_PIXEL_SAMPLERS ? slot : slot - 1;
        m_changedTextures |= 1u << unit;
        // A new texture marks its sampler states too, so both are looked at again for this unit.
        m_changedSamplers |= 1u << unit;
        // The program is chosen anew as well, as a change of texture may call for another one.
        m_programChanged = true;
    }
    return D3D_OK;
}

HRESULT CD3d9GlDevice::GetTexture(uint32_t sampler, IDirect3DBaseTexture9** texture) {
    uint32_t slot = 0;
    if (!D3d9GlSamplerSlot(sampler, &slot))
        return D3DERR_INVALIDCALL;
    // Returns a reference of the caller's own, or null for an empty slot.
    return D3d9GlHandOut(m_states.textures[slot], texture);
}

HRESULT CD3d9GlDevice::SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type,
                                            uint32_t value) {
    if (stage >= D3D_TEXTURE_STAGES || type >= D3D_STAGE_STATES)
        return D3DERR_INVALIDCALL;
    m_states.stage[stage][type] = value;
    // Stage states shape the program that stands in for the fixed stages, so a change here selects
    // a program and not just a uniform.
    m_programChanged = true;
    return D3D_OK;
}

HRESULT CD3d9GlDevice::GetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type,
                                            uint32_t* value) {
    if (!value || stage >= D3D_TEXTURE_STAGES || type >= D3D_STAGE_STATES)
        return D3DERR_INVALIDCALL;
    *value = m_states.stage[stage][type];
    return D3D_OK;
}

HRESULT CD3d9GlDevice::SetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type,
                                       uint32_t value) {
    uint32_t slot = 0;
    if (!D3d9GlSamplerSlot(sampler, &slot) || type >= D3D_SAMPLER_STATES)
        return D3DERR_INVALIDCALL;
    m_states.sampler[slot][type] = value;
    // The same unit numbering as in SetTexture. Only the unit's sampler is marked; the texture and
    // the program stay as they are.
    if (slot != D3D_PIXEL_SAMPLERS)
        m_changedSamplers |= 1u << (slot < D3D_PIXEL_SAMPLERS ? slot : slot - 1);
    return D3D_OK;
}

HRESULT CD3d9GlDevice::GetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type,
                                       uint32_t* value) {
    uint32_t slot = 0;
    if (!value || !D3d9GlSamplerSlot(sampler, &slot) || type >= D3D_SAMPLER_STATES)
        return D3DERR_INVALIDCALL;
    *value = m_states.sampler[slot][type];
    return D3D_OK;
}

HRESULT CD3d9GlDevice::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                               IDirect3DVertexDeclaration9** declaration) {
    // An empty list means the elements were refused. The checked copy is then moved into the new
    // object, so the caller's array is not needed after the call.
    std::vector<D3DVERTEXELEMENT9> checked = D3d9GlCheckElements(elements);
    if (!declaration || checked.empty())
        return D3DERR_INVALIDCALL;
    *declaration = new CD3d9GlVertexDeclaration(this, std::move(checked));
    return D3D_OK;
}

// A declaration and a vertex format exclude each other: setting one drops the other. Here the
// format goes to 0 and its derived elements are cleared, and GetVertexDeclaration uses that 0 to
// tell which is in force.
HRESULT CD3d9GlDevice::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) {
    m_states.declaration = declaration;
    m_states.fvf = 0;
    m_fvfElements.clear();
    m_programChanged = true;
    return D3D_OK;
}

HRESULT CD3d9GlDevice::GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) {
    if (!declaration)
        return D3DERR_INVALIDCALL;
    if (m_states.fvf) {
        // The device keeps no object for a format: a new one describes it.
        *declaration =
            new CD3d9GlVertexDeclaration(this, D3d9GlElementsFromFvf(m_states.fvf));
        return D3D_OK;
    }
    // Without a format this is the declaration that was set, or null if there is none.
    return D3d9GlHandOut(m_states.declaration, declaration);
}

HRESULT CD3d9GlDevice::SetFVF(uint32_t fvf) {
    // The elements are worked out before any member changes, so a format that yields none leaves
    // the previous input layout in force.
    std::vector<D3DVERTEXELEMENT9> elements = D3d9GlElementsFromFvf(fvf);
    if (elements.empty())
        return D3DERR_INVALIDCALL;
    m_states.fvf = fvf;
    // The other side of the exclusion in SetVertexDeclaration.
    m_states.declaration = nullptr;
    m_fvfElements = std::move(elements);
    m_programChanged = true;
    return D3D_OK;
}

HRESULT CD3d9GlDevice::GetFVF(uint32_t* fvf) {
    if (!fvf)
        return D3DERR_INVALIDCALL;
    *fvf = m_states.fvf;
    return D3D_OK;
}

HRESULT CD3d9GlDevice::SetStreamSource(uint32_t stream, IDirect3DVertexBuffer9* buffer,
                                       uint32_t offset, uint32_t stride) {
    if (stream >= D3D9GL_STREAMS)
        return D3DERR_INVALIDCALL;
    // The frequency belongs to the stream and not to the buffer, so it is carried over;
    // SetStreamSourceFreq does the reverse.
    SetStream(stream, {buffer, offset, stride, m_states.streams[stream].frequency});
    return D3D_OK;
}

HRESULT CD3d9GlDevice::GetStreamSource(uint32_t stream, IDirect3DVertexBuffer9** buffer,
                                       uint32_t* offset, uint32_t* stride) {
    if (stream >= D3D9GL_STREAMS || !offset || !stride)
        return D3DERR_INVALIDCALL;
    *offset = m_states.streams[stream].offset;
    *stride = m_states.streams[stream].stride;
    return D3d9GlHandOut(m_states.streams[stream].buffer, buffer);
}

HRESULT CD3d9GlDevice::SetStreamSourceFreq(uint32_t stream, uint32_t setting) {
    if (stream >= D3D9GL_STREAMS)
        return D3DERR_INVALIDCALL;
    const SD3d9GlStream& bound = m_states.streams[stream];
    // The braces build a separate value from the bound stream before SetStream assigns to it, so
    // reading through the reference is fine.
    SetStream(stream, {bound.buffer, bound.offset, bound.stride, setting});
    return D3D_OK;
}

void CD3d9GlDevice::SetStream(uint32_t stream, const SD3d9GlStream& value) {
    SD3d9GlStream& bound = m_states.streams[stream];
    // Setting the same stream again costs nothing. Any difference in buffer, offset, stride or
    // frequency resets the input key, so that the next draw does not take its vertex input for
    // unchanged.
    if (bound == value)
        return;
    bound = value;
    m_inputKey = {};
}

HRESULT CD3d9GlDevice::SetIndices(IDirect3DIndexBuffer9* buffer) {
    m_states.indices = buffer;
    return D3D_OK;
}

HRESULT CD3d9GlDevice::GetIndices(IDirect3DIndexBuffer9** buffer) {
    return D3d9GlHandOut(m_states.indices, buffer);
}

HRESULT CD3d9GlDevice::CreateVertexShader(const uint32_t* function,
                                          IDirect3DVertexShader9** shader) {
    SD3dShaderProgram program;
    // Checks the code as a vertex shader and fills the parsed program beside the tokens. An empty
    // result means refused; otherwise both are moved into the new object.
    std::vector<uint32_t> tokens = D3dShaderTokens(function, D3D_SHADER_VERTEX, &program);
    if (!shader || tokens.empty())
        return D3DERR_INVALIDCALL;
    *shader = new CD3d9GlVertexShader(this, std::move(tokens), std::move(program));
    return D3D_OK;
}

// Null is stored like a shader. Either way the next draw has to look for its program again, since
// that depends on the pair of shaders.
HRESULT CD3d9GlDevice::SetVertexShader(IDirect3DVertexShader9* shader) {
    m_states.vertexShader = shader;
    m_programChanged = true;
    return D3D_OK;
}

HRESULT CD3d9GlDevice::GetVertexShader(IDirect3DVertexShader9** shader) {
    return D3d9GlHandOut(m_states.vertexShader, shader);
}

HRESULT CD3d9GlDevice::CreatePixelShader(const uint32_t* function, IDirect3DPixelShader9** shader) {
    SD3dShaderProgram program;
    // As for vertex shaders, but with the rules of the pixel stage; a ps_3_0 input declared as
    // position 0, for instance, makes the creation fail.
    std::vector<uint32_t> tokens = D3dShaderTokens(function, D3D_SHADER_PIXEL, &program);
    if (!shader || tokens.empty())
        return D3DERR_INVALIDCALL;
    *shader = new CD3d9GlPixelShader(this, std::move(tokens), std::move(program));
    return D3D_OK;
}

// Null hands the pixel stage to the fixed texture stages.
HRESULT CD3d9GlDevice::SetPixelShader(IDirect3DPixelShader9* shader) {
    m_states.pixelShader = shader;
    m_programChanged = true;
    return D3D_OK;
}

HRESULT CD3d9GlDevice::GetPixelShader(IDirect3DPixelShader9** shader) {
    return D3d9GlHandOut(m_states.pixelShader, shader);
}

HRESULT SD3d9GlConstants::SetFloats(uint32_t start, const float* data, uint32_t count) {
    // The number of registers comes from the size of the array, four floats each, so the vertex
    // and the pixel constants can share this code with files of different lengths.
    return D3d9GlStoreRegisters(floats.data(), uint32_t(floats.size() / 4), 4, start, count, data);
}

HRESULT SD3d9GlConstants::GetFloats(uint32_t start, float* data, uint32_t count) const {
    return D3d9GlLoadRegisters(floats.data(), uint32_t(floats.size() / 4), 4, start, count, data);
}

HRESULT SD3d9GlConstants::SetInts(uint32_t start, const int32_t* data, uint32_t count) {
    return D3d9GlStoreRegisters(ints, D3D9GL_INT_CONSTANTS, 4, start, count, data);
}

HRESULT SD3d9GlConstants::SetBools(uint32_t start, const int32_t* data, uint32_t count) {
    // A boolean register is a single 32-bit integer, hence the width of 1 where the other kinds
    // have 4.
    return D3d9GlStoreRegisters(bools, D3D9GL_BOOL_CONSTANTS, 1, start, count, data);
}

HRESULT CD3d9GlDevice::SetVertexShaderConstantF(uint32_t start, const float* data, uint32_t count) {
    // The store runs first, as an argument; ConstantsChanged then gets its result together with
    // the range, and what it returns goes to the caller. The other constant setters follow the
    // same pattern with their own kind.
    return ConstantsChanged(D3D9GL_VS_FLOATS, start, count, m_states.vertexConstants.SetFloats(start, data, count));
}

HRESULT CD3d9GlDevice::GetVertexShaderConstantF(uint32_t start, float* data, uint32_t count) {
    return m_states.vertexConstants.GetFloats(start, data, count);
}

HRESULT CD3d9GlDevice::SetVertexShaderConstantI(uint32_t start, const int32_t* data,
                                                uint32_t count) {
    return ConstantsChanged(D3D9GL_VS_INTS, start, count, m_states.vertexConstants.SetInts(start, data, count));
}

HRESULT CD3d9GlDevice::SetVertexShaderConstantB(uint32_t start, const int32_t* data,
                                                uint32_t count) {
    return ConstantsChanged(D3D9GL_VS_BOOLS, start, count, m_states.vertexConstants.SetBools(start, data, count));
}

HRESULT CD3d9GlDevice::SetPixelShaderConstantF(uint32_t start, const float* data, uint32_t count) {
    // Pixel constants are stored apart from the vertex constants, so c0 here and c0 there are
    // different registers.
    return ConstantsChanged(D3D9GL_PS_FLOATS, start, count, m_states.pixelConstants.SetFloats(start, data, count));
}

HRESULT CD3d9GlDevice::GetPixelShaderConstantF(uint32_t start, float* data, uint32_t count) {
    return m_states.pixelConstants.GetFloats(start, data, count);
}

HRESULT CD3d9GlDevice::SetPixelShaderConstantI(uint32_t start, const int32_t* data,
                                               uint32_t count) {
    return ConstantsChanged(D3D9GL_PS_INTS, start, count, m_states.pixelConstants.SetInts(start, data, count));
}

HRESULT CD3d9GlDevice::SetPixelShaderConstantB(uint32_t start, const int32_t* data,
                                               uint32_t count) {
    return ConstantsChanged(D3D9GL_PS_BOOLS, start, count, m_states.pixelConstants.SetBools(start, data, count));
}
