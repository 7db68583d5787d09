// The generated vertex shader's geometry: inputs, skinning, instancing, the
// tangent frame, the deformers, the billboard, the transforms and the
// position output.

#include "Engine/Gr/Dx9/DxShaderGen.h"

#include "Core/Platform/Common/Log.h"

namespace {

// Input registers.
enum : unsigned {
    DX_VS_IN_POSITION = 0,
    DX_VS_IN_BLEND_INDICES = 1,
    DX_VS_IN_BLEND_WEIGHT = 2,
    DX_VS_IN_NORMAL = 3,
    DX_VS_IN_TANGENT = 4,
    DX_VS_IN_BINORMAL = 5,
    DX_VS_IN_COLOR = 6,
    // Texture coordinates take the last slot because their number varies. With instancing, the
    // three matrix rows and the optional instance colour follow them in the registers after the
    // last set.
    DX_VS_IN_TEXCOORD = 7,
};

// The YZX and ZXY pair forms the two halves of a cross product: a.yzx * b.zxy - a.zxy * b.yzx.
constexpr uint32_t DX_SWZ_YZX = D3dShaderSwizzle(1, 2, 0, 3);
constexpr uint32_t DX_SWZ_ZXY = D3dShaderSwizzle(2, 0, 1, 3);
constexpr uint32_t DX_SWZ_XYX = D3dShaderSwizzle(0, 1, 0, 3);
constexpr uint32_t DX_SWZ_XYXY = D3dShaderSwizzle(0, 1, 0, 1);
constexpr uint32_t DX_SWZ_YZZZ = D3dShaderSwizzle(1, 2, 2, 2);
constexpr uint32_t DX_SWZ_ZZWW = D3dShaderSwizzle(2, 2, 3, 3);
// Lets a loop over matrix rows write the dot product with row k into component k of the
// destination.
constexpr uint32_t DX_MASK_COMPONENT[3] = {DX_MASK_X, DX_MASK_Y, DX_MASK_Z};
constexpr unsigned DX_VS_SAMPLER_WAVE_FORM = 2;
constexpr unsigned DX_VS_SAMPLER_GROUND_COVER = 3;

void DxShaderGenDclInput(CDxShaderGen* gen, uint32_t usage, uint32_t index, unsigned reg) {
    gen->EmitDcl(D3dShaderDclUsage(usage, index), CDxShaderGen::Dst(CDxShaderGen::InputReg(reg)));
}

}  // namespace

// ---- Inputs ----

void CDxShaderGen::CheckVertexColor(uint32_t fileId) {
    // With a vertex colour present, the deformer flags stay as they are. Otherwise one message is
    // logged, for the first deformer found in the order below, and the flags are cleared together.
    // A fileId of 0 means there is no id to print.
    if (m_fvf & DX_FVF_DIFFUSE)
        return;
    if (m_vegetation) {
        if (fileId)
            LogMsg(LOG_SEVERITY_DEBUG,
                   "FileId '%x': Material expected vertex color for vegetation animation but it's missing",
                   fileId);
        else
            LogMsg(LOG_SEVERITY_DEBUG,
                   "Material expected vertex color for vegetation animation but it's missing");
    } else if (m_groundCover) {
        if (fileId)
            LogMsg(LOG_SEVERITY_DEBUG,
                   "FileId '%x' : Material expected vertex color for ground cover but it's missing",
                   fileId);
        else
            LogMsg(LOG_SEVERITY_DEBUG,
                   "Material expected vertex color for ground cover but it's missing");
    } else if (m_waveForm) {
        if (fileId)
            LogMsg(LOG_SEVERITY_DEBUG,
                   "FileId '%x' : Material expected vertex color for wave form but it's missing",
                   fileId);
        else
            LogMsg(LOG_SEVERITY_DEBUG, "Material expected vertex color for wave form but it's missing");
    }
    // Every deformer reads the colour: none may run without it.
    m_vegetation = false;
    m_groundCover = false;
    m_groundCoverTexture = false;
    m_waveForm = false;
}

void CDxShaderGen::DeclareInputs(uint32_t fileId) {
    DxShaderGenDclInput(this, D3DDECLUSAGE_POSITION, 0, DX_VS_IN_POSITION);
    if (m_skinned)
        DxShaderGenDclInput(this, D3DDECLUSAGE_BLENDINDICES, 0, DX_VS_IN_BLEND_INDICES);
    if (m_fvf & DX_FVF_WEIGHTS)
        DxShaderGenDclInput(this, D3DDECLUSAGE_BLENDWEIGHT, 0, DX_VS_IN_BLEND_WEIGHT);
    // The packed tangent frame needs the three vectors together, so its flag declares the normal,
    // tangent and binormal even when their own flags are absent.
    if (m_fvf & (DX_FVF_NORMAL | DX_FVF_TANGENT_FRAME))
        DxShaderGenDclInput(this, D3DDECLUSAGE_NORMAL, 0, DX_VS_IN_NORMAL);
    if (m_fvf & (DX_FVF_TANGENT | DX_FVF_TANGENT_FRAME))
        DxShaderGenDclInput(this, D3DDECLUSAGE_TANGENT, 0, DX_VS_IN_TANGENT);
    if (m_fvf & (DX_FVF_BITANGENT | DX_FVF_TANGENT_FRAME))
        DxShaderGenDclInput(this, D3DDECLUSAGE_BINORMAL, 0, DX_VS_IN_BINORMAL);
    if (m_fvf & DX_FVF_DIFFUSE)
        DxShaderGenDclInput(this, D3DDECLUSAGE_COLOR, 0, DX_VS_IN_COLOR);
    // This may clear the deformer flags. DeclareSamplers reads two of them, so it has to run after
    // this call, or it would declare a sampler for a deformer that is then dropped.
    CheckVertexColor(fileId);

    // Instancing adds three registers for the matrix rows and the instance colour one more. For
    // example, two coordinate sets with instancing and a colour need 2 + 3 + 1 = 6 registers: v7
    // and v8 for the sets, v9 to v11 for the rows and v12 for the colour.
    const unsigned numTexCoords = m_numTexCoords + (m_instancing ? 3 : 0) +
                                  ((m_fvf & DX_FVF_INSTANCE_COLOR) ? 1 : 0);
    DX_SHADER_GEN_ASSERT(numTexCoords <= D3DVSDE_TEXCOORD_MAX);
    // The assertion may not stop the program, so the excess is also recorded in m_failed.
    // Returning here leaves the coordinate inputs undeclared, so the shader must not be used once
    // the flag is set.
    if (numTexCoords > D3DVSDE_TEXCOORD_MAX) {
        m_failed = true;
        return;
    }
    // The instance rows continue the TEXCOORD usage indices after the mesh's own sets, so the
    // instance stream's vertex declaration has to number them the same way.
    for (unsigned i = 0; i < m_numTexCoords + (m_instancing ? 3 : 0); ++i)
        DxShaderGenDclInput(this, D3DDECLUSAGE_TEXCOORD, i, DX_VS_IN_TEXCOORD + i);
    // The instance colour uses COLOR index 1 because index 0 is the vertex colour. Its register
    // must match the one SetupInstancing reads.
    if (m_fvf & DX_FVF_INSTANCE_COLOR)
        DxShaderGenDclInput(this, D3DDECLUSAGE_COLOR, 1, DX_VS_IN_TEXCOORD + m_numTexCoords + 3);
}

void CDxShaderGen::DeclareSamplers() {
    const uint32_t dcl2d = D3DSP_TOKEN_BIT | D3DSTT_2D;
    if (m_groundCoverTexture)
        EmitDcl(dcl2d, Dst(SamplerReg(DX_VS_SAMPLER_GROUND_COVER)));
    if (m_waveForm)
        EmitDcl(dcl2d, Dst(SamplerReg(DX_VS_SAMPLER_WAVE_FORM)));
}

// ---- Skinning and instancing ----

void CDxShaderGen::SetupSkinIndex() {
    // The returned register is not needed here. WorldRow asks for the same range with the same
    // count when it addresses the bone rows.
    GetBuiltinConst(DX_CONST_BONES, 3 * m_bonePaletteSize);
    const uint32_t r = NewTemp();
    // A bone takes three constant registers, so its index is scaled by 3 to get a register offset.
    // Index 5 gives a0.x = 15, and WorldRow then reads registers 15, 16 and 17 of the palette.
    Emit(D3DSIO_MUL, Dst(r, DX_MASK_X), Src(InputReg(DX_VS_IN_BLEND_INDICES), DX_SWZ_X),
         Src(GetFloatConst(3.0f)));
    Emit(D3DSIO_MOVA, Dst(D3dShaderRegister(D3DSPR_ADDR, 0), DX_MASK_X), Src(r, DX_SWZ_X));
    FreeTempToken(r);
}

void CDxShaderGen::SetupSkinWeights() {
    // Blends the bone matrices into one 3x4 matrix per vertex, so that positions and directions
    // are later transformed once instead of once per bone. The weights are used as they arrive:
    // unless they sum to 1, the blended matrix is scaled.
    for (uint32_t& row : m_temp.combinedWorldMatrix)
        row = NewTemp();
    DX_SHADER_GEN_ASSERT(m_temp.combinedWorldMatrix[1] == m_temp.combinedWorldMatrix[0] + 1);
    DX_SHADER_GEN_ASSERT(m_temp.combinedWorldMatrix[2] == m_temp.combinedWorldMatrix[1] + 1);
    const uint32_t bones = GetBuiltinConst(DX_CONST_BONES, 3 * m_bonePaletteSize);
    const uint32_t r = NewTemp();
    // The four indices are scaled and loaded into a0 at once, so the loop below can choose a bone
    // by address component without reloading the address register.
    Emit(D3DSIO_MUL, Dst(r), Src(InputReg(DX_VS_IN_BLEND_INDICES)), Src(GetFloatConst(3.0f)));
    Emit(D3DSIO_MOVA, Dst(D3dShaderRegister(D3DSPR_ADDR, 0)), Src(r));
    FreeTempToken(r);
    // Weight x pairs with index z and weight z with index x: the indices
    // arrive as a colour whose red and blue are swapped.
    const unsigned indexOfWeight[4] = {2, 1, 0, 3};
    const uint32_t weightSwizzle[4] = {DX_SWZ_X, DX_SWZ_Y, DX_SWZ_Z, DX_SWZ_W};
    const uint32_t weights = InputReg(DX_VS_IN_BLEND_WEIGHT);
    for (unsigned w = 0; w < 4; ++w) {
        for (unsigned k = 0; k < 3; ++k) {
            const uint32_t row = m_temp.combinedWorldMatrix[k];
            // The constant base selects row k and the address component selects the bone. With
            // index z = 4, weight x and row 1 read palette register 12 + 1 = 13.
            const SDxSrc bone = SrcRelative(bones + k, indexOfWeight[w]);
            // The first weight uses MUL because the row register holds nothing yet; a MAD would
            // read an unwritten temp. The later weights add to it.
            if (w == 0)
                Emit(D3DSIO_MUL, Dst(row), Src(weights, weightSwizzle[w]), bone);
            else
                Emit(D3DSIO_MAD, Dst(row), Src(weights, weightSwizzle[w]), bone, Src(row));
        }
    }
}

void CDxShaderGen::SetupInstancing() {
    // The rows stay in their input registers and no instruction is emitted. They are therefore
    // read-only and must not be freed as temps, and code that combines them with another input has
    // to copy them first.
    for (unsigned k = 0; k < 3; ++k)
        m_temp.instanceWorldMatrix[k] = InputReg(DX_VS_IN_TEXCOORD + m_numTexCoords + k);
    DX_SHADER_GEN_ASSERT(m_temp.instanceWorldMatrix[1] == m_temp.instanceWorldMatrix[0] + 1);
    DX_SHADER_GEN_ASSERT(m_temp.instanceWorldMatrix[2] == m_temp.instanceWorldMatrix[1] + 1);
    if (m_fvf & DX_FVF_INSTANCE_COLOR) {
        m_temp.instanceColor = InputReg(DX_VS_IN_TEXCOORD + m_numTexCoords + 3);
        DX_SHADER_GEN_ASSERT(m_temp.instanceColor == m_temp.instanceWorldMatrix[2] + 1);
    }
}

// ---- Tangent frame ----

void CDxShaderGen::SetupTangentFrame() {
    // Fills the normal, tangent and binormal slots from one of three sources: packed inputs
    // expanded into temps, a frame derived from the normal, or the raw input registers. In the
    // last case a slot can name an input that was not declared, which ZeroMissingFrameInputs
    // replaces.
    if (m_fvf & DX_FVF_TANGENT_FRAME) {
        uint32_t one;
        uint32_t two;
        GetFloatPairConst(1.0f, 2.0f, &one, &two);
        m_temp.tangent = NewTemp();
        m_temp.binormal = NewTemp();
        m_temp.normal = NewTemp();
        const uint32_t slots[3] = {m_temp.tangent, m_temp.binormal, m_temp.normal};
        const unsigned inputs[3] = {DX_VS_IN_TANGENT, DX_VS_IN_BINORMAL, DX_VS_IN_NORMAL};
        // Expands the packed range 0 to 1 into -1 to 1 as v * 2 - 1: 0 becomes -1, 0.5 becomes 0
        // and 1 stays 1.
        for (unsigned i = 0; i < 3; ++i)
            Emit(D3DSIO_MAD, Dst(slots[i], DX_MASK_XYZ), Src(InputReg(inputs[i])), Src(two),
                 Neg(one));
    } else if ((m_fvf & DX_FVF_NORMAL) && m_synthTangents) {
        SynthTangentFrame();
    } else {
        m_temp.normal = InputReg(DX_VS_IN_NORMAL);
        m_temp.tangent = InputReg(DX_VS_IN_TANGENT);
        m_temp.binormal = InputReg(DX_VS_IN_BINORMAL);
    }
}

void CDxShaderGen::SynthTangentFrame() {
    const uint32_t n = InputReg(DX_VS_IN_NORMAL);
    m_temp.normal = n;
    m_temp.tangent = NewTemp();
    m_temp.binormal = NewTemp();
    const uint32_t b = m_temp.binormal;
    // The binormal starts as the cross product of the normal with the x axis, (0, n.z, -n.y),
    // which is perpendicular to the normal. For n = (0, 0, 1) it is (0, 1, 0).
    Emit(D3DSIO_MOV, Dst(b, DX_MASK_X), Src(GetFloatConst(0.0f)));
    Emit(D3DSIO_MOV, Dst(b, DX_MASK_Y), Src(n, DX_SWZ_Z));
    Emit(D3DSIO_MOV, Dst(b, DX_MASK_Z), Neg(n, DX_SWZ_Y));
    const uint32_t s = NewTemp();
    // The reciprocal square root of the squared length scales the binormal to unit length. This
    // must finish before s is reused for the cross product below.
    Emit(D3DSIO_DP3, Dst(s, DX_MASK_X), Src(b), Src(b));
    Emit(D3DSIO_RSQ, Dst(s, DX_MASK_X), Src(s, DX_SWZ_X));
    Emit(D3DSIO_MUL, Dst(b, DX_MASK_XYZ), Src(b), Src(s, DX_SWZ_X));
    // The tangent is binormal x normal, built from its two halves. It needs no normalizing when
    // the normal has unit length, because the two factors are perpendicular. For n = (0, 0, 1) and
    // b = (0, 1, 0) it is (1, 0, 0).
    Emit(D3DSIO_MUL, Dst(s, DX_MASK_XYZ), Src(b, DX_SWZ_ZXY), Src(n, DX_SWZ_YZX));
    Emit(D3DSIO_MAD, Dst(m_temp.tangent, DX_MASK_XYZ), Src(b, DX_SWZ_YZX), Src(n, DX_SWZ_ZXY),
         Neg(s));
    FreeTempToken(s);
}

uint32_t CDxShaderGen::NewZeroTemp(uint32_t mask) {
    // Only the components in the mask are written; the others stay undefined and must not be read.
    // The caller owns the temp.
    const uint32_t reg = NewTemp();
    Emit(D3DSIO_MOV, Dst(reg, mask), Src(GetFloatConst(0.0f)));
    return reg;
}

void CDxShaderGen::ZeroMissingFrameInputs() {
    // A slot that still names its input register is checked against the vertex format, since
    // reading an undeclared input makes the shader invalid. Expanded or derived vectors are in
    // temps, so they do not match and are left alone. This has to follow SetupTangentFrame, which
    // sets the slots.
    if (m_temp.normal == InputReg(DX_VS_IN_NORMAL) && !(m_fvf & DX_FVF_NORMAL))
        m_temp.normal = NewZeroTemp(DX_MASK_XYZ);
    if (m_temp.tangent == InputReg(DX_VS_IN_TANGENT) && !(m_fvf & DX_FVF_TANGENT))
        m_temp.tangent = NewZeroTemp(DX_MASK_XYZ);
    if (m_temp.binormal == InputReg(DX_VS_IN_BINORMAL) && !(m_fvf & DX_FVF_BITANGENT))
        m_temp.binormal = NewZeroTemp(DX_MASK_XYZ);
}

uint32_t CDxShaderGen::GetNormal() const {
    // Before the frame has been set up the slot is unset, and the raw input register stands in for
    // it. The tangent and binormal getters work the same way.
    return m_temp.normal != DX_TEMP_UNSET ? m_temp.normal : InputReg(DX_VS_IN_NORMAL);
}

uint32_t CDxShaderGen::GetTangent() const {
    return m_temp.tangent != DX_TEMP_UNSET ? m_temp.tangent : InputReg(DX_VS_IN_TANGENT);
}

uint32_t CDxShaderGen::GetBinormal() const {
    return m_temp.binormal != DX_TEMP_UNSET ? m_temp.binormal : InputReg(DX_VS_IN_BINORMAL);
}

// ---- Rows and transforms ----

SDxSrc CDxShaderGen::Swizzled(SDxSrc src, uint32_t swizzle) {
    // Replaces only the swizzle bits, so the register, the source modifier and relative addressing
    // survive. A bone row read through a0 can therefore be swizzled like a plain register.
    src.token = (src.token & ~D3DSP_SWIZZLE_MASK) | swizzle;
    return src;
}

uint32_t CDxShaderGen::BuiltinRow(uint32_t id, uint32_t count, unsigned k) {
    return GetBuiltinConst(id, count) + k;
}

SDxSrc CDxShaderGen::WorldRow(unsigned k) {
    // The order of the tests decides which matrix wins: an instance matrix comes before the bones,
    // and the bones before the world constants. The matching setup method must have run first,
    // because the instance rows, the blended rows and the address register are taken as already
    // filled.
    if (m_instancing)
        return Src(m_temp.instanceWorldMatrix[k]);
    if (m_skinned && !m_blendWeights)
        return SrcRelative(GetBuiltinConst(DX_CONST_BONES, 3 * m_bonePaletteSize) + k, 0);
    if (m_skinned)
        return Src(m_temp.combinedWorldMatrix[k]);
    return Src(BuiltinRow(DX_CONST_WORLD, 3, k));
}

void CDxShaderGen::GatherTranslation(uint32_t destination) {
    // The w of each row is the translation, because rows are dotted with a position whose w is 1.
    // Rows ending in 5, 7 and 2 give (5, 7, 2).
    for (unsigned k = 0; k < 3; ++k)
        Emit(D3DSIO_MOV, Dst(destination, DX_MASK_COMPONENT[k]), Swizzled(WorldRow(k), DX_SWZ_W));
}

void CDxShaderGen::TransformDirToWorld(uint32_t source, uint32_t destination) {
    // An instruction can read only one input register. An instance row is an input and the source
    // may be one too, so the row passes through a temp.
    const uint32_t scratch = m_instancing ? NewTemp() : DX_TEMP_UNSET;
    for (unsigned k = 0; k < 3; ++k) {
        SDxSrc row = WorldRow(k);
        if (m_instancing) {
            Emit(D3DSIO_MOV, Dst(scratch), row);
            row = Src(scratch);
        }
        // The destination is written one component at a time while the source is still being read,
        // so the two must be different registers.
        Emit(D3DSIO_DP3, Dst(destination, DX_MASK_COMPONENT[k]), Src(source), row);
    }
    FreeTempToken(scratch);
}

void CDxShaderGen::TransformDirToObject(uint32_t source, uint32_t destination) {
    // Multiplies by the transposed matrix: source.x * row0 + source.y * row1 + source.z * row2.
    // This inverts a pure rotation; with a uniform scale of 2 the result has twice the source's
    // length. All four components are written, w with a meaningless value, and the destination
    // must differ from the source, which is read again after the first write.
    Emit(D3DSIO_MUL, Dst(destination), Src(source, DX_SWZ_X), WorldRow(0));
    Emit(D3DSIO_MAD, Dst(destination), Src(source, DX_SWZ_Y), WorldRow(1), Src(destination));
    Emit(D3DSIO_MAD, Dst(destination), Src(source, DX_SWZ_Z), WorldRow(2), Src(destination));
}

void CDxShaderGen::TranslateToWorld(SDxSrc source, uint32_t destination) {
    // The instance rows are inputs and the source may be one as well, so the translation is
    // collected in a temp before the addition.
    if (m_instancing) {
        const uint32_t scratch = NewTemp();
        GatherTranslation(scratch);
        Emit(D3DSIO_ADD, Dst(destination, DX_MASK_XYZ), source, Src(scratch));
        FreeTempToken(scratch);
        return;
    }
    for (unsigned k = 0; k < 3; ++k)
        Emit(D3DSIO_ADD, Dst(destination, DX_MASK_COMPONENT[k]), source,
             Swizzled(WorldRow(k), DX_SWZ_W));
}

// ---- Positions ----

uint32_t CDxShaderGen::GetLocalPos() {
    // Input registers are read-only, so the first request copies the position into a temp that
    // deformers can write. From then on GetPosition returns this copy, and later transforms see
    // the deformed position.
    if (m_temp.localPos == DX_TEMP_UNSET) {
        m_temp.localPos = NewTemp();
        Emit(D3DSIO_MOV, Dst(m_temp.localPos), Src(InputReg(DX_VS_IN_POSITION)));
    }
    return m_temp.localPos;
}

uint32_t CDxShaderGen::GetPosition() const {
    return m_temp.localPos != DX_TEMP_UNSET ? m_temp.localPos : InputReg(DX_VS_IN_POSITION);
}

uint32_t CDxShaderGen::GetWorldPos() {
    // The result is cached. A change to the local position after the first call would not show up
    // here, so the deformers and the billboard must be emitted earlier.
    if (m_temp.worldPos != DX_TEMP_UNSET)
        return m_temp.worldPos;
    const uint32_t x = GetPosition();
    const uint32_t wp = NewTemp();
    if (m_instancing) {
        uint32_t fade = DX_TEMP_UNSET;
        if (m_instanceFade) {
            fade = NewTemp();
            // Measures the distance from the instance's origin to the scene vector. RSQ followed
            // by RCP is a square root: a squared distance of 25 gives 0.2 and then 5.
            const uint32_t scene = GetBuiltinConst(DX_CONST_SCENE_VECTOR);
            for (unsigned k = 0; k < 3; ++k)
                Emit(D3DSIO_ADD, Dst(fade, DX_MASK_COMPONENT[k]), Swizzled(WorldRow(k), DX_SWZ_W),
                     Neg(scene, D3dShaderSwizzle(k, k, k, k)));
            Emit(D3DSIO_DP3, Dst(fade, DX_MASK_X), Src(fade), Src(fade));
            Emit(D3DSIO_RSQ, Dst(fade, DX_MASK_X), Src(fade, DX_SWZ_X));
            Emit(D3DSIO_RCP, Dst(fade, DX_MASK_X), Src(fade, DX_SWZ_X));
            const uint32_t params = GetBuiltinConst(DX_CONST_INSTANCE_FADE);
            // Without an instance colour the alpha counts as 1: no distance offset.
            if (m_temp.instanceColor != DX_TEMP_UNSET) {
                // Adds (1 - alpha) * params.z to the distance, so instances with lower alpha act
                // as if they were farther away. With alpha 0.25 and params.z = 40, the distance
                // grows by 30.
                Emit(D3DSIO_MAD, Dst(fade, DX_MASK_Y), Neg(m_temp.instanceColor, DX_SWZ_W),
                     Src(params, DX_SWZ_Z), Src(params, DX_SWZ_Z));
                Emit(D3DSIO_ADD, Dst(fade, DX_MASK_X), Src(fade, DX_SWZ_X), Src(fade, DX_SWZ_Y));
            }
            Emit(D3DSIO_MAD, Sat(fade, DX_MASK_X), Src(fade, DX_SWZ_X), Src(params, DX_SWZ_X),
                 Src(params, DX_SWZ_Y));
            // Two reciprocal square roots in a row give the fourth root: 0.0625 becomes 4 and then
            // 0.5. The scale therefore stays near 1 for most of the fade and drops steeply at its
            // end.
            Emit(D3DSIO_RSQ, Dst(fade, DX_MASK_X), Src(fade, DX_SWZ_X));
            Emit(D3DSIO_RSQ, Dst(fade, DX_MASK_XYZ), Src(fade, DX_SWZ_X));
            // With w = 1 the multiplication below scales the row's first three components but
            // leaves its translation alone, so the instance shrinks around its own origin instead
            // of moving.
            Emit(D3DSIO_MOV, Dst(fade, DX_MASK_W), Src(GetFloatConst(1.0f)));
        }
        // The position can still be the input register, so the instance row is copied, scaled or
        // not, before the dot product reads both.
        const uint32_t m = NewTemp();
        for (unsigned k = 0; k < 3; ++k) {
            if (fade != DX_TEMP_UNSET)
                Emit(D3DSIO_MUL, Dst(m), WorldRow(k), Src(fade));
            else
                Emit(D3DSIO_MOV, Dst(m), WorldRow(k));
            Emit(D3DSIO_DP4, Dst(wp, DX_MASK_COMPONENT[k]), Src(x), Src(m));
        }
        FreeTempToken(m);
        FreeTempToken(fade);
    } else {
        for (unsigned k = 0; k < 3; ++k)
            Emit(D3DSIO_DP4, Dst(wp, DX_MASK_COMPONENT[k]), Src(x), WorldRow(k));
    }
    // The view and projection rows are applied with DP4, so w must be 1 for their translation to
    // count.
    Emit(D3DSIO_MOV, Dst(wp, DX_MASK_W), Src(GetFloatConst(1.0f)));
    m_temp.worldPos = wp;
    return wp;
}

uint32_t CDxShaderGen::GetViewPos() {
    if (m_temp.viewPos != DX_TEMP_UNSET)
        return m_temp.viewPos;
    // The combined world-view matrix can be applied straight to the input position in the plain
    // case. Otherwise the shared world position is used with the view matrix alone, because the
    // world constants do not hold the bone or instance transform.
    const bool objectSpace = !m_skinned && !m_instancing && !m_vegetation && !m_groundCover;
    const uint32_t source = objectSpace ? InputReg(DX_VS_IN_POSITION) : GetWorldPos();
    const uint32_t id = objectSpace ? DX_CONST_WORLD_VIEW : DX_CONST_VIEW;
    const uint32_t vp = NewTemp();
    for (unsigned k = 0; k < 3; ++k)
        Emit(D3DSIO_DP4, Dst(vp, DX_MASK_COMPONENT[k]), Src(source), Src(BuiltinRow(id, 3, k)));
    Emit(D3DSIO_MOV, Dst(vp, DX_MASK_W), Src(GetFloatConst(1.0f)));
    m_temp.viewPos = vp;
    return vp;
}

uint32_t CDxShaderGen::GetViewDepth() {
    // Only z of the result may be relied on, as the other branches write nothing else. The
    // register can be the shared view position, so callers must not overwrite it. A skinned or
    // instanced shader needs its world position before this call, because the last branch uses the
    // world-view constants.
    if (m_temp.viewPos != DX_TEMP_UNSET)
        return m_temp.viewPos;
    const uint32_t depth = NewTemp();
    if (m_temp.worldPos != DX_TEMP_UNSET)
        Emit(D3DSIO_DP4, Dst(depth, DX_MASK_Z), Src(m_temp.worldPos),
             Src(BuiltinRow(DX_CONST_VIEW, 3, 2)));
    else
        Emit(D3DSIO_DP4, Dst(depth, DX_MASK_Z), Src(GetPosition()),
             Src(BuiltinRow(DX_CONST_WORLD_VIEW, 3, 2)));
    return depth;
}

void CDxShaderGen::EmitPosition(bool keep) {
    uint32_t source = GetPosition();
    // The billboard rewrites the position in place, so it needs the writable copy rather than the
    // input register.
    if (m_temp.localPos == DX_TEMP_UNSET && m_billboard)
        source = GetLocalPos();
    // Shader model 3 has no fixed position register: the position goes to the output register
    // after the texture outputs. Earlier models write oPos.
    const uint32_t target = m_vs3 ? D3dShaderRegister(D3DSPR_OUTPUT, m_texOutputCount)
                                  : D3dShaderRegister(D3DSPR_RASTOUT, D3DSRO_POSITION);
    // Output registers cannot be read back. When the clip position is needed again, it is computed
    // in a temp, copied out at the end and left in m_temp.oPos.
    const uint32_t d = keep ? NewTemp() : target;
    if (m_billboard)
        ApplyBillboard(source);
    const bool world = m_skinned || m_instancing;
    // Skinned and instanced vertices pass through the world position and the view-projection
    // matrix. Other vertices use one combined matrix on the local position, which saves the world
    // step. The billboard has to be applied before this, as the world position is cached.
    const uint32_t from = world ? GetWorldPos() : source;
    const uint32_t id = world ? DX_CONST_VIEW_PROJ : DX_CONST_WORLD_VIEW_PROJ;
    for (unsigned k = 0; k < 4; ++k)
        Emit(D3DSIO_DP4, Dst(d, D3DSP_WRITEMASK_0 << k), Src(from), Src(BuiltinRow(id, 4, k)));
    if (!keep)
        return;
    // Scales the whole clip position by c.w / d.w, which sets w to the constant and keeps the
    // ratios that decide the screen position. With d = (4, 2, 6, 8) and c.w = 2 the factor is 0.25
    // and the result (1, 0.5, 1.5, 2).
    if (m_fixedW) {
        const uint32_t reg = AllocConstRegs(1);
        AddBinding(DX_SHADER_TOKEN_FIXED_W, reg, 1);
        const uint32_t s = NewTemp();
        Emit(D3DSIO_RCP, Dst(s, DX_MASK_X), Src(d, DX_SWZ_W));
        Emit(D3DSIO_MUL, Dst(s, DX_MASK_X), Src(s, DX_SWZ_X), Src(ConstReg(reg), DX_SWZ_W));
        Emit(D3DSIO_MUL, Dst(d), Src(d), Src(s, DX_SWZ_X));
        FreeTempToken(s);
    }
    Emit(D3DSIO_MOV, Dst(target), Src(d));
    m_temp.oPos = d;
}

// ---- Billboard ----

void CDxShaderGen::TurnVector(uint32_t* slot, const uint32_t* axes) {
    // An input register cannot be overwritten, so the vector is first copied to a temp. The slot
    // is updated too, so the getters return the turned vector afterwards.
    if (D3dShaderRegisterType(*slot) == D3DSPR_INPUT) {
        const uint32_t copy = NewTemp();
        Emit(D3DSIO_MOV, Dst(copy), Src(*slot));
        *slot = copy;
    }
    const uint32_t v = *slot;
    const uint32_t s = NewTemp();
    // Applies the same combination as the billboard position: -x * axes[0] + y * axes[2] - z *
    // axes[1]. It is collected in s because v is read in all three steps.
    Emit(D3DSIO_MUL, Dst(s, DX_MASK_XYZ), Neg(v, DX_SWZ_X), Src(axes[0]));
    Emit(D3DSIO_MAD, Dst(s, DX_MASK_XYZ), Src(v, DX_SWZ_Y), Src(axes[2]), Src(s));
    Emit(D3DSIO_MAD, Dst(s, DX_MASK_XYZ), Neg(v, DX_SWZ_Z), Src(axes[1]), Src(s));
    Emit(D3DSIO_MOV, Dst(v, DX_MASK_XYZ), Src(s));
    FreeTempToken(s);
}

void CDxShaderGen::ApplyBillboard(uint32_t position) {
    // The pivot is in the last two coordinate sets.
    if (m_numTexCoords < 2)
        return;
    uint32_t axes[3];
    // Brings the three view matrix rows into object space, so the vertex can be turned before the
    // world transform is applied.
    for (unsigned k = 0; k < 3; ++k) {
        axes[k] = NewTemp();
        TransformDirToObject(BuiltinRow(DX_CONST_VIEW, 3, k), axes[k]);
    }
    const uint32_t pivot = NewTemp();
    // The pivot's x and y come from the second-last coordinate set and its z from the x of the
    // last. With three sets these are v8.xy and v9.x.
    Emit(D3DSIO_MOV, Dst(pivot, DX_MASK_XY), Src(InputReg(DX_VS_IN_TEXCOORD + m_numTexCoords - 2)));
    Emit(D3DSIO_MOV, Dst(pivot, DX_MASK_Z),
         Src(InputReg(DX_VS_IN_TEXCOORD + m_numTexCoords - 1), DX_SWZ_X));
    const uint32_t o = NewTemp();
    // The offset from the pivot is saved first because the position register is overwritten below
    // while its old value is still needed.
    Emit(D3DSIO_ADD, Dst(o, DX_MASK_XYZ), Src(position), Neg(pivot));
    if (m_key & VSKEY_BILLBOARD_UPRIGHT) {
        const uint32_t zero = GetFloatConst(0.0f);
        // An upright billboard turns only around the z axis. The z of two axes is cleared before
        // normalizing, so their horizontal parts get unit length. The third becomes (0, 0, -1),
        // and because it is applied with -o.z, an offset of 3 in z stays 3.
        Emit(D3DSIO_MOV, Dst(axes[2], DX_MASK_Z), Src(zero));
        EmitNormalize(axes[2]);
        Emit(D3DSIO_MOV, Dst(axes[0], DX_MASK_Z), Src(zero));
        EmitNormalize(axes[0]);
        Emit(D3DSIO_MOV, Dst(axes[1], DX_MASK_XY), Src(zero));
        Emit(D3DSIO_MOV, Dst(axes[1], DX_MASK_Z), Neg(GetFloatConst(1.0f)));
    }
    Emit(D3DSIO_MUL, Dst(position, DX_MASK_XYZ), Neg(o, DX_SWZ_X), Src(axes[0]));
    Emit(D3DSIO_MAD, Dst(position, DX_MASK_XYZ), Src(o, DX_SWZ_Y), Src(axes[2]), Src(position));
    Emit(D3DSIO_MAD, Dst(position, DX_MASK_XYZ), Neg(o, DX_SWZ_Z), Src(axes[1]), Src(position));
    if (m_temp.normal != DX_TEMP_UNSET && (m_fvf & (DX_FVF_NORMAL | DX_FVF_TANGENT_FRAME)))
        TurnVector(&m_temp.normal, axes);
    if (m_temp.binormal != DX_TEMP_UNSET && (m_fvf & (DX_FVF_BITANGENT | DX_FVF_TANGENT_FRAME)))
        TurnVector(&m_temp.binormal, axes);
    if (m_temp.tangent != DX_TEMP_UNSET && (m_fvf & DX_FVF_TANGENT))
        TurnVector(&m_temp.tangent, axes);
    // The pivot is added back last. The frame vectors above are directions and are turned without
    // it.
    Emit(D3DSIO_ADD, Dst(position, DX_MASK_XYZ), Src(position), Src(pivot));
    for (uint32_t axis : axes)
        FreeTempToken(axis);
    FreeTempToken(pivot);
    FreeTempToken(o);
}

// ---- Deformers ----

void CDxShaderGen::EmitSmoothCurve(uint32_t destination, uint32_t e, uint32_t curve, uint32_t mask) {
    uint32_t two;
    uint32_t three;
    GetFloatPairConst(2.0f, 3.0f, &two, &three);
    // Computes e * e * (3 - 2 * e), which eases a value from 0 to 1 in and out: 0.25 becomes
    // 0.0625 * 2.5 = 0.15625. The factor is computed before the destination is written, so
    // destination and e may be the same register. The curve register is overwritten and must be a
    // separate one.
    Emit(D3DSIO_MAD, Dst(curve, mask), Neg(e), Src(two), Src(three));
    Emit(D3DSIO_MUL, Dst(destination, mask), Src(e), Src(e));
    Emit(D3DSIO_MUL, Dst(destination, mask), Src(destination), Src(curve));
}

void CDxShaderGen::ApplyWaveForm() {
    const uint32_t anim = GetBuiltinConst(DX_CONST_ANIM_PARAMS);
    const uint32_t p = GetLocalPos();
    // The height is looked up at the last coordinate set.
    if (!m_numTexCoords)
        return;
    const unsigned t = m_numTexCoords - 1;
    const unsigned transforms = (m_key & VSKEY_TEX_TRANSFORM_COUNT) >> VSKEY_TEX_TRANSFORM_COUNT_SHIFT;
    uint32_t coordinate = InputReg(DX_VS_IN_TEXCOORD + t);
    uint32_t transformed = DX_TEMP_UNSET;
    // If the last coordinate set has a texture transform, the lookup uses the transformed
    // coordinate. A set has two constant rows, so set 1 reads rows 2 and 3. Setting z and w to 1
    // adds the rows' last two entries as an offset.
    if (t < transforms && t < 4) {
        const uint32_t u = NewTemp();
        Emit(D3DSIO_MOV, Dst(u, DX_MASK_XY), Src(coordinate));
        Emit(D3DSIO_MOV, Dst(u, DX_MASK_ZW), Src(GetFloatConst(1.0f)));
        transformed = NewTemp();
        Emit(D3DSIO_DP4, Dst(transformed, DX_MASK_X), Src(u),
             Src(GetBuiltinConst(DX_CONST_TEX_TRANSFORM + 2 * t)));
        Emit(D3DSIO_DP4, Dst(transformed, DX_MASK_Y), Src(u),
             Src(GetBuiltinConst(DX_CONST_TEX_TRANSFORM + 2 * t + 1)));
        FreeTempToken(u);
        coordinate = transformed;
    }
    const uint32_t h = NewTemp();
    Emit(D3DSIO_TEXLDL, Dst(h, DX_MASK_X), Src(coordinate, DX_SWZ_XYXY),
         Src(SamplerReg(DX_VS_SAMPLER_WAVE_FORM)));
    const uint32_t g = NewTemp();
    // Raises z by height * anim.x * vertex alpha. A height of 0.5 with anim.x = 4 and alpha 0.5
    // adds 1, and alpha 0 pins the vertex in place.
    Emit(D3DSIO_MUL, Dst(g, DX_MASK_X), Src(anim, DX_SWZ_X), Src(InputReg(DX_VS_IN_COLOR), DX_SWZ_W));
    Emit(D3DSIO_MAD, Dst(p, DX_MASK_Z), Src(h, DX_SWZ_X), Src(g, DX_SWZ_X), Src(p, DX_SWZ_Z));
    FreeTempToken(g);
    FreeTempToken(h);
    FreeTempToken(transformed);
}

// phase.x = frac(0.01 * (O.x + O.y + O.z)) * 100 of the origin O.
void CDxShaderGen::EmitObjectPhase(uint32_t phase, uint32_t origin, uint32_t one) {
    // The origin is read only by this first instruction, so phase may be the same register, as in
    // ApplyVegetation. The result is the coordinate sum modulo 100: an origin of (120, 30, 7)
    // gives 157, then 0.57, then 57. A sum of -30 gives 70, because FRC rounds down.
    Emit(D3DSIO_DP3, Dst(phase, DX_MASK_X), Src(origin), Src(one));
    Emit(D3DSIO_MUL, Dst(phase, DX_MASK_X), Src(phase, DX_SWZ_X), Src(GetFloatConst(0.01f)));
    Emit(D3DSIO_FRC, Dst(phase, DX_MASK_X), Src(phase, DX_SWZ_X));
    Emit(D3DSIO_MUL, Dst(phase, DX_MASK_X), Src(phase, DX_SWZ_X), Src(GetFloatConst(100.0f)));
}

void CDxShaderGen::ApplyVegetation() {
    const uint32_t windBase = GetBuiltinConst(DX_CONST_WIND_BASE);
    const uint32_t windVariation = GetBuiltinConst(DX_CONST_WIND_VARIATION);
    const uint32_t time = GetBuiltinConst(DX_CONST_TIME);
    const uint32_t anim = GetBuiltinConst(DX_CONST_ANIM_PARAMS);
    const uint32_t p = GetLocalPos();
    const uint32_t color = InputReg(DX_VS_IN_COLOR);
    uint32_t one;
    uint32_t two;
    GetFloatPairConst(1.0f, 2.0f, &one, &two);
    const uint32_t half = GetFloatConst(0.5f);

    // Phases: a (object), b (branch), c (vertex) in phase.xyz.
    const uint32_t phase = NewTemp();
    GatherTranslation(phase);
    EmitObjectPhase(phase, phase, one);
    // Green shifts the branch phase, b = a + green. Red is then added before the dot product, c =
    // (p.x + p.y + p.z) * (b + red), so vertices on one branch still move out of step.
    Emit(D3DSIO_ADD, Dst(phase, DX_MASK_Y), Src(phase, DX_SWZ_X), Src(color, DX_SWZ_Y));
    const uint32_t s = NewTemp();
    Emit(D3DSIO_ADD, Dst(s, DX_MASK_X), Src(phase, DX_SWZ_Y), Src(color, DX_SWZ_X));
    Emit(D3DSIO_DP3, Dst(phase, DX_MASK_Z), Src(p), Src(s, DX_SWZ_X));

    // Main wave m and the wind vector.
    const uint32_t m = NewTemp();
    // FRC, the scaling to -1 to 1 and ABS turn time into a triangle wave, which the curve rounds
    // off. The last step maps it to 0.5 to 1, so at least half the wind variation is present. With
    // time 1 and phase 0: 0.75, then 0.5, 0.5 after the curve, and 0.75.
    Emit(D3DSIO_MAD, Dst(m, DX_MASK_X), Src(time, DX_SWZ_X), Src(GetFloatConst(0.25f)),
         Src(phase, DX_SWZ_X));
    Emit(D3DSIO_ADD, Dst(m, DX_MASK_X), Src(m, DX_SWZ_X), Src(half));
    Emit(D3DSIO_FRC, Dst(m, DX_MASK_X), Src(m, DX_SWZ_X));
    Emit(D3DSIO_MAD, Dst(m, DX_MASK_X), Src(m, DX_SWZ_X), Src(two), Neg(one));
    Emit(D3DSIO_ABS, Dst(m, DX_MASK_X), Src(m, DX_SWZ_X));
    EmitSmoothCurve(m, m, s, DX_MASK_X);
    Emit(D3DSIO_MAD, Dst(m, DX_MASK_X), Src(m, DX_SWZ_X), Src(half), Src(half));
    const uint32_t wind = NewTemp();
    Emit(D3DSIO_MAD, Dst(wind, DX_MASK_XYZ), Src(windVariation), Src(m, DX_SWZ_X), Src(windBase));

    // Strength in m.y: 1 - (1 - min((base.w + variation.w) * 0.0005, 1))^2.
    Emit(D3DSIO_ADD, Dst(m, DX_MASK_Y), Src(windBase, DX_SWZ_W), Src(windVariation, DX_SWZ_W));
    Emit(D3DSIO_MUL, Dst(m, DX_MASK_Y), Src(m, DX_SWZ_Y), Src(GetFloatConst(0.0005f)));
    Emit(D3DSIO_MIN, Dst(m, DX_MASK_Y), Src(m, DX_SWZ_Y), Src(one));
    Emit(D3DSIO_ADD, Dst(m, DX_MASK_Y), Src(one), Neg(m, DX_SWZ_Y));
    Emit(D3DSIO_MUL, Dst(m, DX_MASK_Y), Src(m, DX_SWZ_Y), Src(m, DX_SWZ_Y));
    Emit(D3DSIO_ADD, Dst(m, DX_MASK_Y), Src(one), Neg(m, DX_SWZ_Y));

    // Detail waves: f.x (vertex) and f.y (branch) in m.zw.
    const uint32_t d = NewTemp();
    // The vertex waves in xy and the branch waves in zw each add two frequencies, which makes the
    // repetition harder to see. anim.z and anim.w set their speeds. Each wave ranges from 0 to 1,
    // so each sum ranges from 0 to 2.
    Emit(D3DSIO_ADD, Dst(d, DX_MASK_XY), Src(phase, DX_SWZ_Z), Src(time, DX_SWZ_X));
    Emit(D3DSIO_ADD, Dst(d, DX_MASK_ZW), Src(phase, DX_SWZ_Y), Src(time, DX_SWZ_X));
    const float frequencies[4] = {1.975f, 0.793f, 0.375f, 0.193f};
    for (unsigned c = 0; c < 4; ++c)
        Emit(D3DSIO_MUL, Dst(d, D3DSP_WRITEMASK_0 << c), Src(d), Src(GetFloatConst(frequencies[c])));
    Emit(D3DSIO_MUL, Dst(d, DX_MASK_XY), Src(d), Src(anim, DX_SWZ_Z));
    Emit(D3DSIO_MUL, Dst(d, DX_MASK_ZW), Src(d), Src(anim, DX_SWZ_W));
    Emit(D3DSIO_FRC, Dst(d), Src(d));
    Emit(D3DSIO_MAD, Dst(d), Src(d), Src(two), Neg(one));
    const uint32_t e = NewTemp();
    Emit(D3DSIO_ABS, Dst(e), Src(d));
    EmitSmoothCurve(d, e, s, DX_MASK_XYZW);
    Emit(D3DSIO_ADD, Dst(m, DX_MASK_Z), Src(d, DX_SWZ_X), Src(d, DX_SWZ_Y));
    Emit(D3DSIO_ADD, Dst(m, DX_MASK_W), Src(d, DX_SWZ_Z), Src(d, DX_SWZ_W));

    // Bending of the branches and leaves.
    const uint32_t q = e;
    // The normal and the colour can both be input registers, so they are multiplied in separate
    // instructions. Red scales the sideways motion along the normal and blue the up and down
    // motion.
    Emit(D3DSIO_MUL, Dst(q, DX_MASK_XY), Src(anim, DX_SWZ_X), Src(GetNormal()));
    Emit(D3DSIO_MUL, Dst(q, DX_MASK_XY), Src(q), Src(color, DX_SWZ_X));
    Emit(D3DSIO_MUL, Dst(q, DX_MASK_Z), Src(anim, DX_SWZ_Y), Src(color, DX_SWZ_Z));
    Emit(D3DSIO_MUL, Dst(q, DX_MASK_XYZ), Src(q), Src(m, DX_SWZ_Y));
    // The ZZWW swizzle applies the vertex wave to x and y and the branch wave to z.
    Emit(D3DSIO_MAD, Dst(p, DX_MASK_XYZ), Src(q), Src(m, DX_SWZ_ZZWW), Src(p));

    // Length L of the bent position in d.x.
    Emit(D3DSIO_DP3, Dst(d, DX_MASK_X), Src(p), Src(p));
    Emit(D3DSIO_RSQ, Dst(d, DX_MASK_X), Src(d, DX_SWZ_X));
    Emit(D3DSIO_RCP, Dst(d, DX_MASK_X), Src(d, DX_SWZ_X));

    // Bend weight w in d.y.
    Emit(D3DSIO_MUL, Dst(d, DX_MASK_Y), Src(color, DX_SWZ_W), Src(color, DX_SWZ_W));
    Emit(D3DSIO_MAD, Dst(d, DX_MASK_Y), Src(d, DX_SWZ_Y), Src(d, DX_SWZ_Y), Src(d, DX_SWZ_Y));
    Emit(D3DSIO_MUL, Dst(d, DX_MASK_Z), Src(color, DX_SWZ_Z), Src(half));
    Emit(D3DSIO_MAD, Dst(d, DX_MASK_Y), Src(d, DX_SWZ_Y), Src(d, DX_SWZ_Z), Src(d, DX_SWZ_Y));

    // The wind in object space, then the former distance from the origin.
    TransformDirToObject(wind, q);
    Emit(D3DSIO_MAD, Dst(p, DX_MASK_XYZ), Src(q), Src(d, DX_SWZ_Y), Src(p));
    // Rescales the position to the length it had before the main wind, so the plant bends around
    // its object origin instead of stretching. If L was 5 and the wind made it 6.25, the factor is
    // 0.8.
    Emit(D3DSIO_DP3, Dst(s, DX_MASK_X), Src(p), Src(p));
    Emit(D3DSIO_RSQ, Dst(s, DX_MASK_X), Src(s, DX_SWZ_X));
    Emit(D3DSIO_MUL, Dst(s, DX_MASK_X), Src(s, DX_SWZ_X), Src(d, DX_SWZ_X));
    Emit(D3DSIO_MUL, Dst(p, DX_MASK_XYZ), Src(p), Src(s, DX_SWZ_X));
    for (uint32_t reg : {phase, s, m, wind, d, e})
        FreeTempToken(reg);
}

void CDxShaderGen::ApplyGroundCover() {
    const uint32_t p = GetLocalPos();
    const uint32_t windBase = GetBuiltinConst(DX_CONST_WIND_BASE);
    const uint32_t windVariation = GetBuiltinConst(DX_CONST_WIND_VARIATION);
    const uint32_t time = GetBuiltinConst(DX_CONST_TIME);
    const uint32_t color = InputReg(DX_VS_IN_COLOR);
    uint32_t one;
    uint32_t two;
    GetFloatPairConst(1.0f, 2.0f, &one, &two);

    // Origin: the last coordinate set with the texture, else the translation.
    const bool textured = m_groundCoverTexture && m_numTexCoords;
    const uint32_t origin = NewTemp();
    // A coordinate set supplies just two values here, so XYX repeats x as the third one for the
    // phase sum.
    if (textured && !m_instancing)
        Emit(D3DSIO_MOV, Dst(origin, DX_MASK_XYZ),
             Src(InputReg(DX_VS_IN_TEXCOORD + m_numTexCoords - 1), DX_SWZ_XYX));
    else
        GatherTranslation(origin);
    const uint32_t a = NewTemp();
    EmitObjectPhase(a, origin, one);
    Emit(D3DSIO_ADD, Dst(a, DX_MASK_X), Src(a, DX_SWZ_X), Src(color, DX_SWZ_Y));
    // Only the texture lookup needs the origin and the sway again.
    if (!textured)
        FreeTempToken(origin);

    // Three waves in q.xyz.
    const uint32_t q = NewTemp();
    // The three waves share one time base and phase but differ in scale and offset, so they run at
    // different speeds. The smooth curve leaves them in 0 to 1 and uses a as scratch, which
    // destroys the phase.
    Emit(D3DSIO_MAD, Dst(q, DX_MASK_XYZ), Src(time, DX_SWZ_X), Src(GetFloatConst(0.6f)),
         Src(a, DX_SWZ_X));
    uint32_t scale;
    uint32_t offset;
    GetFloatPairConst(1.36f, 1.712f, &scale, &offset);
    Emit(D3DSIO_MAD, Dst(q, DX_MASK_Y), Src(q), Src(scale), Src(offset));
    GetFloatPairConst(2.57f, 2.666f, &scale, &offset);
    Emit(D3DSIO_MAD, Dst(q, DX_MASK_Z), Src(q), Src(scale), Src(offset));
    Emit(D3DSIO_ADD, Dst(q, DX_MASK_XYZ), Src(q), Src(GetFloatConst(0.5f)));
    Emit(D3DSIO_FRC, Dst(q, DX_MASK_XYZ), Src(q));
    const uint32_t r = NewTemp();
    Emit(D3DSIO_MAD, Dst(r, DX_MASK_XYZ), Src(q), Src(two), Neg(one));
    Emit(D3DSIO_ABS, Dst(r, DX_MASK_XYZ), Src(r));
    EmitSmoothCurve(q, r, a, DX_MASK_XYZ);
    const uint32_t sway = textured ? NewTemp() : DX_TEMP_UNSET;
    // The second and third waves become a sideways sway of 0 to 60, which the texture lookup
    // scales further below.
    if (textured)
        Emit(D3DSIO_MUL, Dst(sway, DX_MASK_XY), Src(q, DX_SWZ_YZZZ), Src(GetFloatConst(60.0f)));

    // The main sway along the wind.
    Emit(D3DSIO_MAD, Dst(q, DX_MASK_X), Src(q, DX_SWZ_X), Src(GetFloatConst(0.1f)),
         Src(GetFloatConst(0.9f)));
    const uint32_t wind = r;
    // The wind has to be built before q.x is turned into the bend weight on the next lines, since
    // both start from the same wave.
    Emit(D3DSIO_MAD, Dst(wind, DX_MASK_XYZ), Src(q, DX_SWZ_X), Src(windVariation), Src(windBase));
    Emit(D3DSIO_MUL, Dst(q, DX_MASK_X), Src(q, DX_SWZ_X), Src(color, DX_SWZ_W));
    // With t = wave * alpha the weight is t^4 + t^2: t = 1 gives 2 and t = 0.5 gives 0.3125, so
    // the low-alpha parts hardly move. Only x and y are displaced; the height stays.
    Emit(D3DSIO_MUL, Dst(q, DX_MASK_X), Src(q, DX_SWZ_X), Src(q, DX_SWZ_X));
    Emit(D3DSIO_MAD, Dst(q, DX_MASK_X), Src(q, DX_SWZ_X), Src(q, DX_SWZ_X), Src(q, DX_SWZ_X));
    TransformDirToObject(wind, a);
    Emit(D3DSIO_MAD, Dst(p, DX_MASK_XY), Src(q, DX_SWZ_X), Src(a), Src(p));

    const unsigned winds = (m_key & VSKEY_WIND_COUNT) >> VSKEY_WIND_COUNT_SHIFT;
    // The count in the key is clamped to the number of wind slots. q.x must still hold the bend
    // weight here, because it scales the local winds too.
    if (winds)
        ApplyLocalWinds(winds < DX_MAX_LOCAL_WIND_COUNT ? winds : DX_MAX_LOCAL_WIND_COUNT, p, q);

    if (textured) {
        const uint32_t anim = GetBuiltinConst(DX_CONST_ANIM_PARAMS);
        const uint32_t g = a;
        // With instancing the origin is the instance translation and only the local position is
        // halved; otherwise the sum is. For origin (10, 20) and position (2, 4) this gives (11,
        // 22) or (6, 12), before anim.x scales it.
        if (m_instancing) {
            Emit(D3DSIO_MAD, Dst(g, DX_MASK_XY), Src(p), Src(GetFloatConst(0.5f)), Src(origin));
        } else {
            Emit(D3DSIO_ADD, Dst(g, DX_MASK_XY), Src(origin), Src(p));
            Emit(D3DSIO_MUL, Dst(g, DX_MASK_XY), Src(g), Src(GetFloatConst(0.5f)));
        }
        Emit(D3DSIO_MUL, Dst(g, DX_MASK_XY), Src(g), Src(anim, DX_SWZ_X));
        const uint32_t h = r;
        Emit(D3DSIO_TEXLDL, Dst(h, DX_MASK_X), Src(g, DX_SWZ_XYXY),
             Src(SamplerReg(DX_VS_SAMPLER_GROUND_COVER)));
        // The texel times 3 scales the sway, which is first weighted by alpha so that vertices
        // with alpha 0 stay put.
        Emit(D3DSIO_MUL, Dst(h, DX_MASK_X), Src(h, DX_SWZ_X), Src(GetFloatConst(3.0f)));
        Emit(D3DSIO_MUL, Dst(sway, DX_MASK_XY), Src(sway), Src(color, DX_SWZ_W));
        Emit(D3DSIO_MAD, Dst(p, DX_MASK_XY), Src(h, DX_SWZ_X), Src(sway), Src(p));
        FreeTempToken(origin);
        FreeTempToken(sway);
    }
    for (uint32_t reg : {a, q, r})
        FreeTempToken(reg);
}

void CDxShaderGen::ApplyLocalWinds(unsigned count, uint32_t position, uint32_t weight) {
    const uint32_t zero = GetFloatConst(0.0f);
    const uint32_t originWorld = NewTemp();
    // Adding zero to the translation yields the object's origin in world space. The winds are
    // measured from there, so the vertices of one object get the same direction and strength and
    // differ only by their weight.
    TranslateToWorld(Src(zero), originWorld);
    const uint32_t sum = NewTemp();
    // The loop adds to the sum with MAD, so it has to start at zero.
    Emit(D3DSIO_MOV, Dst(sum), Src(zero));
    const uint32_t d = NewTemp();
    const uint32_t dir = NewTemp();
    for (unsigned i = 0; i < count; ++i) {
        const uint32_t pos = GetBuiltinConst(DX_CONST_WIND_POS + i);
        const uint32_t params = GetBuiltinConst(DX_CONST_WIND_PARAMS + i);
        // The direction points from the wind source to the object, so the wind pushes away from
        // it. The distance goes in d.w, which DP3 and TransformDirToObject do not read.
        Emit(D3DSIO_ADD, Dst(d, DX_MASK_XYZ), Src(originWorld), Neg(pos));
        Emit(D3DSIO_DP3, Dst(d, DX_MASK_W), Src(d), Src(d));
        Emit(D3DSIO_RSQ, Dst(d, DX_MASK_W), Src(d, DX_SWZ_W));
        Emit(D3DSIO_RCP, Dst(d, DX_MASK_W), Src(d, DX_SWZ_W));
        TransformDirToObject(d, dir);
        // Normalizing after the transform removes any uniform scale that the world matrix has put
        // into the direction.
        EmitNormalize(dir);
        // f = saturate((outer - dist) / (outer - inner)) in d.w.
        Emit(D3DSIO_ADD, Dst(d, DX_MASK_W), Src(params, DX_SWZ_X), Neg(d, DX_SWZ_W));
        Emit(D3DSIO_MUL, Sat(d, DX_MASK_W), Src(d, DX_SWZ_W), Src(params, DX_SWZ_Y));
        Emit(D3DSIO_MUL, Dst(d, DX_MASK_W), Src(d, DX_SWZ_W), Src(params, DX_SWZ_Z));
        Emit(D3DSIO_MAD, Dst(sum, DX_MASK_XYZ), Src(dir), Src(d, DX_SWZ_W), Src(sum));
    }
    // The winds are summed before they are applied, so opposite ones cancel. As with the main
    // sway, only x and y move.
    Emit(D3DSIO_MAD, Dst(position, DX_MASK_XY), Src(sum), Src(weight, DX_SWZ_X), Src(position));
    for (uint32_t reg : {originWorld, sum, d, dir})
        FreeTempToken(reg);
}
