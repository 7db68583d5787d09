#pragma once
// A shader object: one shader id's technique of its pack, chosen for the
// device and the quality level, with its passes prepared for drawing. It
// lives in the context's shader-object array at its id. Driver thread only.

#include "Engine/Gr/Dx9/DxContext.h"
#include "Engine/Gr/Dx9/DxShaderObject.h"
#include "Engine/Gr/Dx9/DxShaderPasses.h"

#include <cstddef>
#include <cstdint>

enum : uint32_t {
    DX_SHADER_OBJECT_MEM_CATEGORY = 33,  // "Gr"
    DX_ITEM_NO_CULL = 0x8000,            // a draw item's flag: no culling
};

// What the vertex shader of a pass is made from.
struct DxShaderVsInputs {
    int32_t vertexShaderId = -1;  // shader data id; -1: generated
    uint32_t vsGenFlags = 0;
    uint32_t texGenCount = 0;
    const TexGenEntry* texGen = nullptr;
    uint32_t version = 0;  // the technique's maxPsVersion
};

namespace IDx9 {

class CDxShader {
public:
    CDxShader(const CDxShader&) = delete;
    CDxShader& operator=(const CDxShader&) = delete;
    virtual ~CDxShader() = default;
    // Applies the pass's effect for the token (render states, culling,
    // samplers, pixel shader) and fills out; 0 when there is no such pass or
    // effect.
    virtual uint32_t ApplyPass(uint32_t pass, uint64_t token, uint32_t itemFlags,
                               DxShaderPassOutputs* out) = 0;
    virtual uint32_t GetPassCount() const = 0;
    virtual uint32_t GetPixelCost() const = 0;
    // The vertex-shader inputs of the effect ApplyPass chose; false when
    // there is none.
    virtual bool GetVertexShaderInputs(uint32_t pass, uint64_t token, DxShaderVsInputs* out) const = 0;
    // Whether pass 0 has an effect of exactly this token.
    virtual bool HasEffect(uint64_t token) const = 0;
    // A technique was chosen.
    virtual bool IsValid() const = 0;

protected:
    explicit CDxShader(DxContext* context) : m_context(context) {}
    DxContext* m_context;
};

class CDxShaderBinary final : public CDxShader {
public:
    // Enters itself at its id (the array holds the id) and builds its passes
    // with the context's shader cache, which must exist.
    CDxShaderBinary(DxContext* context, int32_t shaderId);
    ~CDxShaderBinary() override;
    static void* operator new(size_t bytes);
    static void operator delete(void* shader);

    uint32_t ApplyPass(uint32_t pass, uint64_t token, uint32_t itemFlags, DxShaderPassOutputs* out) override;
    uint32_t GetPassCount() const override { return m_passes.passes.Count(); }
    uint32_t GetPixelCost() const override { return m_passes.pixelCost; }
    bool GetVertexShaderInputs(uint32_t pass, uint64_t token, DxShaderVsInputs* out) const override;
    bool HasEffect(uint64_t token) const override;
    bool IsValid() const override { return m_technique != DX_NO_TECHNIQUE; }

private:
    const AmatDx9Technique& Technique() const;
    // The runtime effect of the pack effect DxFindEffect answers.
    const DxShaderRuntimeEffect* FindEffect(uint32_t pass, uint64_t token) const;
    const uint32_t* Words(uint32_t at) const { return m_passes.words.Ptr() + at; }
    void ApplySamplers(const DxShaderRuntimeEffect& effect);
    const TFArray<uint32_t>* BindPixelShader(const DxShaderRuntimeEffect& effect);

    const AmatDx9Material* m_data = nullptr;  // null without a technique
    DxShaderPasses m_passes;
    int32_t m_shaderId;
    uint32_t m_technique = DX_NO_TECHNIQUE;
};

}  // namespace IDx9
