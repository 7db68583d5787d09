#pragma once
// What the backends' shaders, vertex declarations, queries and state blocks
// share: the byte code's tokens and the declaration's elements, kept as they
// were given, the query's type and the references a state block holds.

#include "Kits/D3d9/D3d9.h"
#include "Kits/D3d9/D3d9ShaderProgram.h"

#include <cstdint>
#include <iterator>
#include <vector>

// The tokens of shader byte code up to and with its end token, read into
// `program`; empty when D3dShaderParse refuses the code.
std::vector<uint32_t> D3dShaderTokens(const uint32_t* function, ED3dShaderKind kind,
                                      SD3dShaderProgram* program);

// Copies the values out as GetFunction and GetDeclaration do: the size (in
// bytes or elements) always, the values when there is room for them.
HRESULT D3dShaderCopyTokens(const std::vector<uint32_t>& tokens, void* data, uint32_t* bytes);
HRESULT D3dCopyElements(const std::vector<D3DVERTEXELEMENT9>& elements,
                        D3DVERTEXELEMENT9* data, uint32_t* count);

// A shader of either kind with its tokens.
template <class TInterface>
class TD3dShader : public TD3dRefCounted<TInterface> {
public:
    explicit TD3dShader(std::vector<uint32_t> tokens) : m_tokens(std::move(tokens)) {}

    HRESULT GetFunction(void* data, uint32_t* bytes) override {
        return D3dShaderCopyTokens(m_tokens, data, bytes);
    }

private:
    std::vector<uint32_t> m_tokens;
};

// A vertex declaration with its elements (the terminator included).
class CD3dVertexDeclaration : public TD3dRefCounted<IDirect3DVertexDeclaration9> {
public:
    explicit CD3dVertexDeclaration(std::vector<D3DVERTEXELEMENT9> elements)
        : m_elements(std::move(elements)) {}

    HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, uint32_t* count) override {
        return D3dCopyElements(m_elements, elements, count);
    }
    const std::vector<D3DVERTEXELEMENT9>& Elements() const { return m_elements; }

private:
    std::vector<D3DVERTEXELEMENT9> m_elements;
};

// A query of its type, answering 32-bit values.
class CD3dQuery : public TD3dRefCounted<IDirect3DQuery9> {
public:
    explicit CD3dQuery(D3DQUERYTYPE type) : m_type(type) {}

    D3DQUERYTYPE GetType() override { return m_type; }
    uint32_t GetDataSize() override { return sizeof(uint32_t); }

protected:
    D3DQUERYTYPE m_type;
};

// The objects a backend's states bind: its textures, stream buffers,
// indices, declaration and shaders, under those member names.
template <class TStates>
std::vector<ID3dUnknown*> D3dBoundObjects(const TStates& states) {
    std::vector<ID3dUnknown*> objects(std::begin(states.textures), std::end(states.textures));
    for (const auto& stream : states.streams)
        objects.push_back(stream.buffer);
    objects.insert(objects.end(), {states.indices, states.declaration, states.vertexShader,
                                   states.pixelShader});
    return objects;
}

// One reference on each object a state block captured; holding a new set
// gives the old one back. Null entries are skipped.
class CD3dHeldObjects {
public:
    CD3dHeldObjects() = default;
    ~CD3dHeldObjects() { Drop(); }
    CD3dHeldObjects(const CD3dHeldObjects&) = delete;
    CD3dHeldObjects& operator=(const CD3dHeldObjects&) = delete;

    void Hold(std::vector<ID3dUnknown*> objects);

private:
    void Drop();

    std::vector<ID3dUnknown*> m_objects;
};
