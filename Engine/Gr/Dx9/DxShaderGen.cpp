// The vertex shader generator's core: the generation order, the register
// allocators, the literal pools and the final pass.

#include "Engine/Gr/Dx9/DxShaderGen.h"

#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Perf.h"

#include <cstring>

namespace {

constexpr uint32_t DX_SHADER_GEN_VS_3_0 = 0x300;
// Marks an entry of the texgen list that asks for nothing; it must be tested before the entry's
// bit fields are read.
constexpr uint32_t DX_SHADER_GEN_PLACEHOLDER = 0xFFFFFFFFu;
// Register numbers below this are recorded by the temporary renumbering.
constexpr unsigned DX_SHADER_GEN_TEMP_RECORDS = 64;
// Bits of a parameter token that hold the swizzle or write mask and the modifiers.
constexpr uint32_t DX_SHADER_GEN_OPERAND_BITS = 0x0FFF0000;

// The vertex code counts its texture coordinate sets in two separate fields, and the total is
// their sum.
uint32_t DxShaderGenTexCoordCount(uint32_t fvf) {
    return ((fvf & DX_FVF_TEXCOUNT_MASK) >> DX_FVF_TEXCOUNT_SHIFT) +
           ((fvf & DX_FVF_TEXCOUNT_F16_MASK) >> DX_FVF_TEXCOUNT_F16_SHIFT);
}

// Bit 31 is set in parameter tokens and clear in instruction tokens. Raw float data with its sign
// bit set would pass this test too, so it must not be run over def instructions.
bool DxShaderGenIsParam(uint32_t token, uint32_t type) {
    return (token & D3DSP_TOKEN_BIT) && D3dShaderRegisterType(token) == type;
}

// The vertex code as generated: skinning wins over instancing, and the
// instance colour needs the instance rows.
uint32_t DxShaderGenEffectiveFvf(uint32_t fvf) {
    // The position field is compared as a whole, since its values are codes and not single flags.
    if ((fvf & DX_FVF_POSITION_FIELD) == DX_FVF_POSITION_BONE)
        fvf &= ~(DX_FVF_INSTANCE | DX_FVF_INSTANCE_COLOR);
    if (!(fvf & DX_FVF_INSTANCE))
        fvf &= ~DX_FVF_INSTANCE_COLOR;
    return fvf;
}

}  // namespace

// Unpacks the request into switches. m_instancing reads m_fvf, which is declared before it and so
// is already set with the instance bits removed for skinned vertices. Synthesized tangents need a
// normal, so the key bit alone does not turn them on.
CDxShaderGen::CDxShaderGen(const SDxShaderGenRequest& request)
    : m_output(request.output),
      m_bindings(request.bindings),
      m_key(request.key),
      m_fvf(DxShaderGenEffectiveFvf(request.vertexFormat)),
      m_texGenCount(request.texGenCount),
      m_texGen(request.texGen),
      m_bonePaletteSize(request.bonePaletteSize),
      m_fileId(request.fileId),
      m_shaderModel(request.shaderModel),
      m_vs3(request.shaderModel == DX_SHADER_GEN_VS_3_0),
      m_numTexCoords(DxShaderGenTexCoordCount(request.vertexFormat)),
      m_groundCover(request.key & VSKEY_GROUND_COVER),
      m_groundCoverTexture(request.key & VSKEY_GROUND_COVER_TEXTURE),
      m_vegetation(request.key & VSKEY_VEGETATION),
      m_waveForm(request.key & VSKEY_WAVE_FORM),
      m_synthTangents((request.key & VSKEY_SYNTH_TANGENTS) && (request.vertexFormat & DX_FVF_NORMAL)),
      m_billboard(request.key & (VSKEY_BILLBOARD | VSKEY_BILLBOARD_UPRIGHT)),
      m_instanceFade(request.key & VSKEY_INSTANCE_FADE),
      m_fixedW(request.key & VSKEY_FIXED_W),
      m_skinned((request.vertexFormat & DX_FVF_POSITION_FIELD) == DX_FVF_POSITION_BONE),
      m_blendWeights(request.vertexFormat & DX_FVF_WEIGHTS),
      m_instancing(m_fvf & DX_FVF_INSTANCE),
      m_floatConsts(MEM_ARENA_DEFAULT),
      m_floatPairConsts(MEM_ARENA_DEFAULT) {
    m_floatConsts.SetGrowSize(64);
    m_floatPairConsts.SetGrowSize(64);
    // The array has no initializer of its own. The unset marker tells GetBuiltinConst to bind an
    // id on first use, and tells Finalize whether bones are in use.
    for (uint32_t& entry : m_builtinConsts)
        entry = DX_TEMP_UNSET;
}

// Output registers can't be read back, so a texgen entry built from the clip position needs it in
// a temporary. The list is scanned for such entries before the position is emitted.
bool CDxShaderGen::NeedsClipPos() const {
    if (m_fixedW)
        return true;
    for (uint32_t i = 0; i < m_texGenCount; ++i) {
        const TexGenEntry entry = m_texGen[i];
        // Without this test the placeholder's low five bits would read as kind 31 and keep the
        // clip position for nothing.
        if (entry == DX_SHADER_GEN_PLACEHOLDER)
            continue;
        const uint32_t kind = entry & 0x1F;
        const uint32_t space = (entry >> 5) & 0x7;
        // Kinds 22 and 31 need it in whatever space, kind 12 just in space 4: entry 0x8C is 12 | 4
        // << 5 and matches.
        if (kind == 22 || kind == 31 || (kind == 12 && space == 4))
            return true;
    }
    return false;
}

// Sizes the output for the largest program up front. EmitToken writes through the raw pointer
// m_curr, so the array must not be resized before EndProgram.
void CDxShaderGen::BeginProgram() {
    if (m_output->Capacity() < DX_SHADER_GEN_TOKENS)
        m_output->SetAlloc(DX_SHADER_GEN_TOKENS, DX_SHADER_GEN_TOKENS);
    else
        m_output->SetCount(DX_SHADER_GEN_TOKENS);
    m_curr = m_output->Ptr();
    // One token of the 2048 stays out of reach, so a program may take 2047.
    m_limit = m_curr + (DX_SHADER_GEN_TOKENS - 1);
    EmitToken(D3dShaderVersionToken(D3D_VS_VERSION_TAG, m_vs3 ? 3 : 2, 0));
    m_headerCount = 1;
}

// Overflow is tested after the end token, since that token may be the one that does not fit. A cut
// program is never handed to Finalize.
bool CDxShaderGen::EndProgram() {
    EmitToken(D3D_END_TOKEN);
    if (m_overflow) {
        LogMsgThrottled(LOG_SEVERITY_ERROR, __FILE__, __LINE__,
                        "VS generator program overflow: more than %u tokens (file id %x)",
                        unsigned(DX_SHADER_GEN_TOKENS - 1), m_fileId);
        m_output->Trim(0);
        return false;
    }
    // The final pass walks the array's count, so the unused tail has to go first.
    m_output->Trim(unsigned(m_curr - m_output->Ptr()));
    Finalize();
    // The literal definitions have changed the size by now; the capacity is cut to the final
    // count.
    m_output->SetAlloc(m_output->Count(), m_output->Count());
    // A passed limit does not stop generation where it happens. It is reported here, and DxGenVS
    // then discards the output.
    return !m_failed;
}

// Declarations come first, then the skinning or instancing rows, the tangent frame, one deformer,
// the position and the texture outputs. Later steps use the registers that earlier ones leave in
// m_temp, so the order matters.
bool CDxShaderGen::Generate() {
    BeginProgram();
    DeclareInputs(m_fileId);
    // Declared outputs and vertex samplers exist from vs_3_0 on.
    if (m_vs3) {
        DeclareSamplers();
        DeclareOutputs(m_texGenCount, m_texGen);
    }
    // Everything before this index is version and declarations; RenumberTemps starts here.
    m_headerCount = unsigned(m_curr - m_output->Ptr());

    if (m_skinned) {
        if (m_blendWeights)
            SetupSkinWeights();
        else
            SetupSkinIndex();
    } else if (m_instancing) {
        SetupInstancing();
    }
    if (m_texGenCount || m_groundCover || m_vegetation)
        SetupTangentFrame();
    // The token is not needed here, just the pool entry: from now on there is at least one
    // literal, so the program gets at least one def.
    GetFloatConst(0.0f);
    ZeroMissingFrameInputs();
    // At most one deformer runs, ground cover before vegetation before wave form, and none on
    // skinned vertices.
    if (!m_skinned) {
        if (m_groundCover)
            ApplyGroundCover();
        else if (m_vegetation)
            ApplyVegetation();
        else if (m_waveForm)
            ApplyWaveForm();
    }
    EmitPosition(NeedsClipPos());
    EmitTexGen(m_texGenCount, m_texGen);
    return EndProgram();
}

// ---- Allocators ----

unsigned CDxShaderGen::AllocTemp() {
    DX_SHADER_GEN_ASSERT(m_tempRegisters != (unsigned)-1);
    // A full mask would send the search below past bit 31. Handing back the last register instead
    // lets the callers carry on while m_failed dooms the result.
    if (m_tempRegisters == (unsigned)-1) {
        m_failed = true;
        return DX_SHADER_GEN_TEMP_COUNT - 1;
    }
    unsigned reg = 0;
    // Takes the lowest free register: with r0, r1 and r3 in use the mask is 1011 in binary and r2
    // is chosen.
    while (m_tempRegisters & (1u << reg))
        ++reg;
    m_tempRegisters |= 1u << reg;
    return reg;
}

void CDxShaderGen::FreeTemp(unsigned reg) {
    // A number of 32 or more gives no bit, which avoids an oversized shift. The assertion then
    // reports it, as it does a register that is already free.
    const uint32_t bit = reg < DX_SHADER_GEN_TEMP_COUNT ? 1u << reg : 0;
    DX_SHADER_GEN_ASSERT(bit & m_tempRegisters);
    m_tempRegisters &= ~bit;
}

void CDxShaderGen::FreeTempToken(uint32_t token) {
    if (token != DX_TEMP_UNSET && DxShaderGenIsParam(token, D3DSPR_TEMP))
        FreeTemp(D3dShaderRegisterNumber(token));
}

// Two words are added per constant, so the list stays a sequence of pairs. Three registers from c5
// are stored as 0x30005.
void CDxShaderGen::AddBinding(uint32_t id, uint32_t reg, uint32_t count) {
    m_bindings->Add(id);
    m_bindings->Add(reg | (count << 16));
}

// Binds a built-in constant on first use and answers the same register token afterwards. The count
// matters on that first call alone, so callers sharing an id must agree on it.
uint32_t CDxShaderGen::GetBuiltinConst(uint32_t id, uint32_t count) {
    ASSERT(id < DX_CONST_COUNT);
    if (id >= DX_CONST_COUNT) {
        m_failed = true;
        return ConstReg(0);
    }
    if (m_builtinConsts[id] != DX_TEMP_UNSET)
        return m_builtinConsts[id];
    // The bones are pinned to c61, where id and register number coincide. Other constants are
    // handed out upwards from c0: after one of 4 registers the next starts at c4.
    uint32_t regIndex = DX_CONST_BONES;
    if (id != DX_CONST_BONES) {
        regIndex = m_constRegIndex;
        const uint32_t size = count;
        m_constRegIndex += size;
        DX_SHADER_GEN_ASSERT(m_constRegIndex <= CONST_FLOAT_OFFSET);
        DX_SHADER_GEN_ASSERT(regIndex + size <= SHADER_MAX_VS_CONST);
        // Registers from 61 up belong to the bones, so a constant may end at c60 but not beyond.
        if (regIndex + size > SHADER_MAX_VS_CONST)
            m_failed = true;
    }
    AddBinding(id, regIndex, count);
    m_builtinConsts[id] = ConstReg(regIndex);
    return m_builtinConsts[id];
}

// Reserves registers without binding them; the caller adds the pair. The check here just keeps
// clear of the pseudo registers, while the real register limit is tested in Finalize, once the
// literals are counted.
uint32_t CDxShaderGen::AllocConstRegs(uint32_t count) {
    const uint32_t first = m_constRegIndex;
    m_constRegIndex += count;
    DX_SHADER_GEN_ASSERT(m_constRegIndex <= CONST_FLOAT_OFFSET);
    if (m_constRegIndex > CONST_FLOAT_OFFSET)
        m_failed = true;
    return first;
}

// Literals get pseudo registers from 512 up, because their real place is unknown until the other
// constants have been allocated. Equal values share one entry; as 0.0 equals -0.0, whichever was
// asked for first serves both.
uint32_t CDxShaderGen::GetFloatConst(float value) {
    const unsigned count = m_floatConsts.Count();
    for (unsigned i = 0; i < count; ++i) {
        if (m_floatConsts[i] == value)
            return ConstReg(CONST_FLOAT_OFFSET + i);
    }
    // Scalar pseudo registers end where the pair ones begin.
    if (CONST_FLOAT_OFFSET + count >= CONST_FLOAT_PAIR_OFFSET) {
        // The answer is still a literal's pseudo register, so emission can go on until EndProgram
        // reports the failure.
        m_failed = true;
        return ConstReg(CONST_FLOAT_OFFSET);
    }
    return ConstReg(CONST_FLOAT_OFFSET + m_floatConsts.Add(value));
}

// Keeps x and y next to each other at an even index. Pairs are laid out before the scalars, so
// both halves land in one real register: the first pair in x and y, the second in z and w.
void CDxShaderGen::GetFloatPairConst(float x, float y, uint32_t* tokenX, uint32_t* tokenY) {
    const unsigned count = m_floatPairConsts.Count();
    unsigned j = 0;
    // Steps by two so that the y of one pair and the x of the next never match. Writing j + 1 <
    // count also holds for an empty list, where count - 1 would wrap.
    while (j + 1 < count && !(m_floatPairConsts[j] == x && m_floatPairConsts[j + 1] == y))
        j += 2;
    if (j + 1 >= count) {
        // Both new numbers have to fit the register number field of a token.
        if (CONST_FLOAT_PAIR_OFFSET + count + 1 > D3DSP_REGNUM_MASK) {
            m_failed = true;
            j = 0;
        } else {
            j = m_floatPairConsts.Add(x);
            m_floatPairConsts.Add(y);
        }
    }
    *tokenX = ConstReg(CONST_FLOAT_PAIR_OFFSET + j);
    *tokenY = ConstReg(CONST_FLOAT_PAIR_OFFSET + j + 1);
}

// ---- Emission ----

SDxSrc CDxShaderGen::Src(uint32_t reg, uint32_t swizzle, uint32_t modifier) {
    SDxSrc src;
    // Old swizzle and modifier bits are cleared first, so a token that already carries some can be
    // passed in; or-ing two swizzles would select wrong components.
    src.token = (reg & ~DX_SHADER_GEN_OPERAND_BITS) | swizzle | modifier;
    return src;
}

SDxSrc CDxShaderGen::SrcRelative(uint32_t reg, unsigned component, uint32_t swizzle) {
    SDxSrc src = Src(reg, swizzle);
    // The address token has its parameter bit set and so is never 0, which is how EmitInstruction
    // knows that a second token follows.
    src.token |= D3DSHADER_ADDRMODE_RELATIVE;
    src.address = D3dShaderRegister(D3DSPR_ADDR, 0) |
                  DxSwizzle(component, component, component, component);
    return src;
}

SDxDst CDxShaderGen::Dst(uint32_t reg, uint32_t mask) {
    SDxDst dst;
    dst.token = (reg & ~DX_SHADER_GEN_OPERAND_BITS) | mask;
    return dst;
}

SDxDst CDxShaderGen::Sat(uint32_t reg, uint32_t mask) {
    SDxDst dst = Dst(reg, mask);
    // The saturate bit lies in the range that Dst clears, so it is added afterwards.
    dst.token |= D3DSPDM_SATURATE;
    return dst;
}

void CDxShaderGen::EmitToken(uint32_t token) {
    // Once the room is used up, tokens are dropped and the flag stays set, so emitters need no
    // checks of their own.
    if (m_curr < m_limit)
        *m_curr++ = token;
    else
        m_overflow = true;
}

namespace {
uint32_t DxShaderGenSrcLength(const SDxSrc* sources, unsigned count) {
    uint32_t length = 0;
    for (unsigned i = 0; i < count; ++i)
        length += sources[i].address ? 2 : 1;
    return length;
}
}  // namespace

void CDxShaderGen::EmitInstruction(uint32_t opcode, SDxDst dst, const SDxSrc* sources,
                                   unsigned count) {
    // The length field counts the tokens after the opcode: one destination and two plain sources
    // give 3, and a relative source adds one more.
    EmitToken(D3dShaderInstruction(opcode, 1 + DxShaderGenSrcLength(sources, count)));
    EmitToken(dst.token);
    for (unsigned i = 0; i < count; ++i) {
        EmitToken(sources[i].token);
        if (sources[i].address)
            EmitToken(sources[i].address);
    }
}

void CDxShaderGen::Emit(uint32_t opcode, SDxDst dst, SDxSrc a) {
    EmitInstruction(opcode, dst, &a, 1);
}

void CDxShaderGen::Emit(uint32_t opcode, SDxDst dst, SDxSrc a, SDxSrc b) {
    const SDxSrc sources[2] = {a, b};
    EmitInstruction(opcode, dst, sources, 2);
}

void CDxShaderGen::Emit(uint32_t opcode, SDxDst dst, SDxSrc a, SDxSrc b, SDxSrc c) {
    const SDxSrc sources[3] = {a, b, c};
    EmitInstruction(opcode, dst, sources, 3);
}

void CDxShaderGen::EmitDcl(uint32_t usageToken, SDxDst reg) {
    EmitToken(D3dShaderInstruction(D3DSIO_DCL, 2));
    EmitToken(usageToken);
    EmitToken(reg.token);
}

// The register is overwritten and must be a temporary. (3, 0, 4) gives 25, then 0.2, and ends as
// (0.6, 0, 0.8) with the inverse length 0.2 left in w.
void CDxShaderGen::EmitNormalize(uint32_t reg) {
    Emit(D3DSIO_DP3, Dst(reg, DX_MASK_W), Src(reg), Src(reg));
    Emit(D3DSIO_RSQ, Dst(reg, DX_MASK_W), Src(reg, DX_SWZ_W));
    Emit(D3DSIO_MUL, Dst(reg, DX_MASK_XYZ), Src(reg), Src(reg, DX_SWZ_W));
}

// ---- Final pass ----

void CDxShaderGen::Finalize() {
    // Pads the literals to whole registers: 3 scalars and one pair make 5 floats, padded to 8 in
    // two registers. Add is called directly, since GetFloatConst would find the existing 0.0 and
    // the loop would not end.
    while ((m_floatConsts.Count() + m_floatPairConsts.Count()) % 4)
        m_floatConsts.Add(0.0f);
    const uint32_t pairCount = m_floatPairConsts.Count();
    // The literals follow the last register handed out to other constants.
    const uint32_t base = m_constRegIndex;
    const uint32_t literalRegs = (m_floatConsts.Count() + pairCount) / 4;
    m_constRegIndex = base + literalRegs;
    DX_SHADER_GEN_ASSERT(m_constRegIndex <= CONST_FLOAT_OFFSET);
    // The literals stay below the bones, and within the device's registers
    // (the bone palette fills them) when there are no bones.
    const uint32_t limit = m_builtinConsts[DX_CONST_BONES] != DX_TEMP_UNSET
                               ? uint32_t(SHADER_MAX_VS_CONST)
                               : SHADER_MAX_VS_CONST + 3 * m_bonePaletteSize;
    // m_constRegIndex is one past the last literal, so reaching the limit exactly is allowed.
    // Without bones, a palette of 20 moves the limit from 61 to 121.
    if (m_constRegIndex > limit) {
        LogMsgThrottled(LOG_SEVERITY_ERROR, __FILE__, __LINE__,
                        "VS generator constant overflow: literals end at c%u, limit c%u (file id %x)",
                        m_constRegIndex, limit, m_fileId);
        m_failed = true;
        return;
    }
    // The defs go in last. Their raw floats could be mistaken for register tokens by the two
    // passes before, and inserting them shifts the tokens that m_headerCount refers to.
    ResolveLiterals(base, pairCount);
    RenumberTemps();
    InsertLiteralDefs(base, pairCount);
}

// Replaces pseudo registers by real ones. With base 10 and 4 pair floats, pseudo register 513 is
// scalar 1, so float 5, which becomes c11.y.
void CDxShaderGen::ResolveLiterals(uint32_t base, uint32_t pairCount) {
    const uint32_t floatCount = pairCount + m_floatConsts.Count();
    uint32_t* tokens = m_output->Ptr();
    // Starts behind the version token, which is not an operand.
    for (unsigned i = 1; i < m_output->Count(); ++i) {
        const uint32_t token = tokens[i];
        if (!DxShaderGenIsParam(token, D3DSPR_CONST))
            continue;
        const uint32_t number = D3dShaderRegisterNumber(token);
        if (number < CONST_FLOAT_OFFSET)
            continue;
        // Pair floats come first and scalars after them; InsertLiteralDefs writes the values in
        // the same order, so the two must change together.
        const uint32_t f = number >= CONST_FLOAT_PAIR_OFFSET
                               ? number - CONST_FLOAT_PAIR_OFFSET
                               : pairCount + (number - CONST_FLOAT_OFFSET);
        if (f >= floatCount) {
            m_failed = true;
            continue;
        }
        const uint32_t component = f % 4;
        // A literal is one float, so the operand's swizzle gives way to its component in all four
        // places. The source modifier, such as a negation, is kept.
        tokens[i] = ConstReg(base + f / 4) | (token & D3DSP_SRCMOD_MASK) |
                    DxSwizzle(component, component, component, component);
    }
}

namespace {

// The number of a temporary token that the renumbering records.
bool DxShaderGenRecordedTemp(uint32_t token, uint32_t* number) {
    if (!DxShaderGenIsParam(token, D3DSPR_TEMP))
        return false;
    *number = D3dShaderRegisterNumber(token);
    return *number < DX_SHADER_GEN_TEMP_RECORDS;
}

// Merges into each h in turn the later range that ends nearest; answers the
// new number of every register.
void DxShaderGenMergeRanges(uint32_t* first, uint32_t* last, uint32_t* renumber) {
    // Registers that are not merged keep their number.
    for (unsigned i = 0; i < DX_SHADER_GEN_TEMP_RECORDS; ++i)
        renumber[i] = i;
    for (unsigned h = 0; h < DX_SHADER_GEN_TEMP_COUNT; ++h) {
        // 0 means that the register is unused or was already merged into a lower one. Real indices
        // are never 0, as the scan starts behind the version token.
        if (!first[h])
            continue;
        unsigned best = 0;
        uint32_t bestSpan = 0;
        for (unsigned i = h + 1; i < DX_SHADER_GEN_TEMP_RECORDS; ++i) {
            // Ranges must not touch. A destination token precedes its sources, so a register first
            // written by the instruction that last reads h is not merged with it.
            if (!first[i] || first[i] <= last[h])
                continue;
            const uint32_t span = last[i] - first[h];
            // For r0 at 10 to 20, r2 at 25 to 30 and r3 at 35 to 50, the spans from r0 are 20 and
            // 40. r2 wins, and r0 then covers 10 to 30.
            if (!best || span < bestSpan) {
                best = i;
                bestSpan = span;
            }
        }
        if (!best)
            continue;
        last[h] = last[best];
        // Clearing the range keeps the merged register from being picked again. Since h takes in
        // higher registers and is not moved later, one lookup in renumber gives the final number.
        first[best] = last[best] = 0;
        renumber[best] = h;
    }
}

}  // namespace

void CDxShaderGen::RenumberTemps() {
    // Token index of each register's first and last appearance (0: none).
    uint32_t first[DX_SHADER_GEN_TEMP_RECORDS] = {};
    uint32_t last[DX_SHADER_GEN_TEMP_RECORDS] = {};
    uint32_t* tokens = m_output->Ptr();
    const unsigned count = m_output->Count();
    uint32_t number;
    // Declarations are skipped because a dcl usage token has the parameter bit set and a register
    // type of 0, and would count as a temporary.
    for (unsigned i = m_headerCount; i < count; ++i) {
        if (!DxShaderGenRecordedTemp(tokens[i], &number))
            continue;
        if (!first[number])
            first[number] = i;
        last[number] = i;
    }
    uint32_t renumber[DX_SHADER_GEN_TEMP_RECORDS];
    DxShaderGenMergeRanges(first, last, renumber);
    for (unsigned i = m_headerCount; i < count; ++i) {
        if (!DxShaderGenRecordedTemp(tokens[i], &number))
            continue;
        // A register that could not be merged below r32 keeps its number; this is logged but does
        // not fail the generation.
        if (renumber[number] >= DX_SHADER_GEN_TEMP_COUNT) {
            LogMsgThrottled(LOG_SEVERITY_PERF, __FILE__, __LINE__,
                            "VS generator temp register overflow");
            continue;
        }
        // Just the number is exchanged; write mask, swizzle and modifiers stay.
        tokens[i] = (tokens[i] & ~D3DSP_REGNUM_MASK) | renumber[number];
    }
}

void CDxShaderGen::InsertLiteralDefs(uint32_t base, uint32_t pairCount) {
    const uint32_t floatCount = pairCount + m_floatConsts.Count();
    // A def takes six tokens, the opcode, the register and four floats, so 8 literals need room
    // for 12.
    const uint32_t room = floatCount / 4 * 6;
    const unsigned count = m_output->Count();
    m_output->SetCount(count + room);
    // Opens the gap right behind the version token. Pointers are fetched after SetCount, which may
    // have moved the array.
    m_output->Move(1 + room, 1, count - 1);
    uint32_t* curr = m_output->Ptr() + 1;
    const uint32_t* term = m_output->Ptr() + 1 + room;
    uint32_t floatIndex = 0;
    for (uint32_t reg = base; floatIndex + 4 <= floatCount; ++reg) {
        *curr++ = D3dShaderInstruction(D3DSIO_DEF, 5);
        *curr++ = Dst(ConstReg(reg)).token;
        for (unsigned c = 0; c < 4; ++c, ++floatIndex) {
            const float value = floatIndex < pairCount ? m_floatPairConsts[floatIndex]
                                                       : m_floatConsts[floatIndex - pairCount];
            // Copies the bits of the float, where an assignment would convert it to an integer.
            std::memcpy(curr++, &value, sizeof(value));
        }
    }
    DX_SHADER_GEN_ASSERT(curr == term);
    DX_SHADER_GEN_ASSERT(floatIndex % 4 == 0);
}

bool DxGenVS(TFArray<uint32_t>* output, TFArray<uint32_t>* bindings, uint32_t key,
             uint32_t vertexFormat, uint32_t texGenCount, const TexGenEntry* texGen,
             uint32_t bonePaletteSize, uint32_t fileId, uint32_t shaderModel) {
    CTelemetryZone zone("DxGenVS");
    // Rejected before anything is generated, since the generator keeps an output number per entry
    // in an array of 14. Bindings have not been touched yet.
    if (texGenCount > DX_MAX_TEXGEN_COUNT || (texGenCount && !texGen)) {
        LogMsgThrottled(LOG_SEVERITY_ERROR, __FILE__, __LINE__,
                        "VS generator: %u texgen entries (file id %x)", texGenCount, fileId);
        output->Free();
        return false;
    }
    // The caller's list may already hold pairs, so a failure removes just those added after this
    // point.
    const unsigned bindingCount = bindings->Count();
    SDxShaderGenRequest request;
    request.output = output;
    request.bindings = bindings;
    request.key = key;
    request.vertexFormat = vertexFormat;
    request.texGenCount = texGenCount;
    request.texGen = texGen;
    request.bonePaletteSize = bonePaletteSize;
    request.fileId = fileId;
    request.shaderModel = shaderModel;
    bool generated;
    {
        CDxShaderGen generator(request);
        generated = generator.Generate();
    }
    // Covers dropped tokens and passed limits alike: a failed program is not left behind for the
    // caller.
    if (!generated) {
        output->Free();
        bindings->Trim(bindingCount);
    }
    return generated;
}
