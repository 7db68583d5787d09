/*
 * Keeps the last value sent for each render state, shader constant register and viewport, and
 * skips a send that would repeat it. The setters go through DxMirrorSend, which compares, sends
 * and notes the outcome; render targets are sent without comparing. There is one static mirror,
 * not one per context.
 */
#include "Engine/Gr/Dx9/DxStateMirror.h"

#include "Core/Common/Assert.h"

#include <bitset>
#include <cstring>

namespace {

// One table of values, each known or not.
template <class T, size_t N>
struct TDxMirrorTable {
    T values[N];
    // Clear at the start, so the zeroed values are not taken for something the device was sent.
    std::bitset<N> known;

    // Whether value differs from the entry (or the entry is unknown).
    bool Differs(size_t index, const T& value) const {
        // Compares bytes, not numbers: 0.0 and -0.0 differ and are sent again.
        return !known.test(index) || std::memcmp(&values[index], &value, sizeof(T)) != 0;
    }
    void Note(size_t index, const T& value, HRESULT result) {
        values[index] = value;
        // A failed send clears the bit, even if an older value was known.
        known.set(index, SUCCEEDED(result));
    }
};

// Wraps the four floats so that a register can be assigned and compared as one value.
struct DxMirrorRegister {
    float v[4];
};

struct DxMirror {
    TDxMirrorTable<uint32_t, D3D_RENDER_STATES> renderStates;
    TDxMirrorTable<DxMirrorRegister, DX_MIRROR_VS_CONSTANTS> vertexConstants;
    TDxMirrorTable<DxMirrorRegister, DX_MIRROR_PS_CONSTANTS> pixelConstants;
    TDxMirrorTable<D3DVIEWPORT9, 1> viewport;
};

DxMirror s_dxMirror;

// Sends value through send when it differs from the table's entry.
template <class T, size_t N, class FSend>
HRESULT DxMirrorSend(TDxMirrorTable<T, N>& table, size_t index, const T& value, FSend send) {
    // An index outside the table is refused before the table or the device is touched.
    ASSERT(index < N);
    if (index >= N)
        return D3DERR_INVALIDCALL;
    if (!table.Differs(index, value))
        return D3D_OK;
    const HRESULT result = send();
    table.Note(index, value, result);
    return result;
}

// Reads four floats, so value must point to at least that many.
DxMirrorRegister DxMirrorRegisterOf(const float value[4]) {
    DxMirrorRegister reg;
    std::memcpy(reg.v, value, sizeof(reg.v));
    return reg;
}

}  // namespace

HRESULT DxMirrorSetRenderState(DxContext* context, D3DRENDERSTATETYPE state, uint32_t value) {
    return DxMirrorSend(s_dxMirror.renderStates, state, value,
                        [&] { return context->device->SetRenderState(state, value); });
}

HRESULT DxMirrorSetVertexConstant(DxContext* context, uint32_t reg, const float value[4]) {
    return DxMirrorSend(s_dxMirror.vertexConstants, reg, DxMirrorRegisterOf(value),
                        [&] { return context->device->SetVertexShaderConstantF(reg, value, 1); });
}

HRESULT DxMirrorSetPixelConstant(DxContext* context, uint32_t reg, const float value[4]) {
    return DxMirrorSend(s_dxMirror.pixelConstants, reg, DxMirrorRegisterOf(value),
                        [&] { return context->device->SetPixelShaderConstantF(reg, value, 1); });
}

HRESULT DxMirrorSetViewport(DxContext* context, const D3DVIEWPORT9& viewport) {
    return DxMirrorSend(s_dxMirror.viewport, 0, viewport,
                        [&] { return context->device->SetViewport(&viewport); });
}

HRESULT DxMirrorSetRenderTarget(DxContext* context, uint32_t index, IDirect3DSurface9* surface) {
    // Forgotten before the call and whatever its result; other target indices leave the viewport
    // known.
    if (!index)
        s_dxMirror.viewport.known.reset();
    return context->device->SetRenderTarget(index, surface);
}

// Clearing the bits is enough, as a value is not looked at while its bit is clear.
void DxMirrorForget() {
    s_dxMirror.renderStates.known.reset();
    s_dxMirror.vertexConstants.known.reset();
    s_dxMirror.pixelConstants.known.reset();
    s_dxMirror.viewport.known.reset();
}
