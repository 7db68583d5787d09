#pragma once
// What the backends' shaders, vertex declarations and queries share: the
// byte code's tokens and the declaration's elements, kept as they were
// given, and the query's type.

#include "Kits/D3d9/D3d9.h"

#include <cstdint>
#include <vector>

// The tokens of shader byte code up to and with its end token; empty when the
// code is not of the kind (versionTag 0xFFFE vertex, 0xFFFF pixel) or of a
// version above 3.0.
std::vector<uint32_t> D3dShaderTokens(const uint32_t* function, uint32_t versionTag);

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
