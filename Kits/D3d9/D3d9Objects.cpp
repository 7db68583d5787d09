// Shader byte code and declaration elements as the backends hand them out,
// and the references of captured states.

#include "Kits/D3d9/D3d9Objects.h"

#include <cstring>
#include <utility>

// The parse must run first because it fills program->tokenCount, which bounds the copy: a count of
// 5 copies 5 values.
std::vector<uint32_t> D3dShaderTokens(const uint32_t* function, ED3dShaderKind kind,
                                      SD3dShaderProgram* program) {
    if (FAILED(D3dShaderParse(function, kind, program)))
        return {};
    return std::vector<uint32_t>(function, function + program->tokenCount);
}

// A null data pointer just asks for the size: 5 tokens report 20 bytes. A buffer smaller than that
// is refused with nothing written.
HRESULT D3dShaderCopyTokens(const std::vector<uint32_t>& tokens, void* data, uint32_t* bytes) {
    if (!bytes)
        return D3DERR_INVALIDCALL;
    uint32_t size = uint32_t(tokens.size() * sizeof(uint32_t));
    if (data) {
        if (*bytes < size)
            return D3DERR_INVALIDCALL;
        memcpy(data, tokens.data(), size);
    }
    *bytes = size;
    return D3D_OK;
}

HRESULT D3dCopyElements(const std::vector<D3DVERTEXELEMENT9>& elements,
                        D3DVERTEXELEMENT9* data, uint32_t* count) {
    if (!count)
        return D3DERR_INVALIDCALL;
    // The count is an output alone and gives no capacity, so data must have room for every
    // element, terminator included.
    if (data)
        memcpy(data, elements.data(), elements.size() * sizeof(D3DVERTEXELEMENT9));
    *count = uint32_t(elements.size());
    return D3D_OK;
}

void CD3dHeldObjects::Hold(std::vector<ID3dUnknown*> objects) {
    for (ID3dUnknown* object : objects) {
        if (object)
            object->AddRef();
    }
    // The new references are taken before the old ones go, so an object in both sets does not drop
    // to zero in between.
    Drop();
    m_objects = std::move(objects);
}

void CD3dHeldObjects::Drop() {
    for (ID3dUnknown* object : m_objects) {
        if (object)
            object->Release();
    }
    m_objects.clear();
}
