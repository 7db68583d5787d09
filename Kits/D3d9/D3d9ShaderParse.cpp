// Reads shader byte code into a program and refuses what a driver refuses:
// other versions, lengths that disagree with the parameters, opcodes and
// registers the profile lacks, declarations out of place and unbalanced
// flow control.

#include "Kits/D3d9/D3d9ShaderParseRules.h"
#include "Kits/D3d9/D3d9ShaderProgram.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// The stream arrives without a length, so this bounds the walk: no token at or past this index,
// 1048576, is read, even if the end token never comes.
constexpr size_t kShMaxTokens = size_t(1) << 20;
constexpr uint32_t kShMaxLoopDepth = 4;
// Counts if, loop and rep blocks together; kShMaxLoopDepth limits loop and rep on their own as
// well.
constexpr size_t kShMaxBlockDepth = 24;
// Bits 14 and 15 of a parameter token; both decoders refuse a token that sets either.
constexpr uint32_t kShParamReserved = 0x0000C000;
// One slot for each register type up to the predicate. It sizes m_declared, so a type has to be
// checked before it is used as an index there.
constexpr uint32_t kShTypes = D3DSPR_PREDICATE + 1;
// Labels are kept as one bit each, 2048 / 64 = 32 words per set. A label number must be below this
// before it reaches ShSetBit.
constexpr uint32_t kShMaxLabels = 2048;
// The caps' 3.0 instruction slots: instructions that write take one each at
// least. Instructions of any kind (labels, for one, take no slot) stop at
// twice as many.
constexpr uint32_t kShMaxWrites = 32768;
constexpr uint32_t kShMaxInstructions = 65536;
// The profiles in which Operation accepts a predicated instruction.
constexpr uint8_t kShExtended =
    D3D_PROFILE_VS2X | D3D_PROFILE_VS30 | D3D_PROFILE_PS2X | D3D_PROFILE_PS30;

// An open if, loop or rep. The opcode is the one that opened it, with ifc stored as if, and
// sawElse stops a second else in the same block.
struct SShBlock {
    uint16_t opcode;
    bool sawElse;
};

// Walks the tokens once, front to back. Read finds each instruction's end, Instruction picks the
// path for it, and Take hands out parameters up to that end. Operation decodes and checks
// operands, then lets Flow update the block and subroutine state. Finish judges what only the
// whole stream can show. Any false ends the parse and leaves the program partly filled, so a
// reader serves for one Read and its caller discards the result on failure.
class CShReader {
public:
    CShReader(const uint32_t* tokens, ED3dShaderKind kind, SD3dShaderProgram& program)
        : m_tokens(tokens), m_kind(kind), m_program(program) {}

    bool Read();

private:
    bool Version();
    bool Instruction(uint32_t token);
    bool Declaration(uint32_t token);
    bool DeclaredRegister(uint32_t usageToken, SD3dShaderDecl* decl) const;
    bool MergeOutput(const SD3dShaderDecl& decl);
    bool Definition(uint32_t token);
    bool Operation(uint32_t token, const SD3dShaderRule& rule);
    bool Control(const SD3dShaderInstr& instr) const;
    bool Special(const SD3dShaderInstr& instr) const;
    bool Take(uint32_t* token);
    bool Dst(ED3dShaderDstClass dstClass, SD3dShaderDst* dst);
    bool DstType(ED3dShaderDstClass dstClass, uint32_t type) const;
    bool Src(ED3dShaderSrcClass srcClass, SD3dShaderSrc* src);
    bool SrcType(ED3dShaderSrcClass srcClass, uint32_t type) const;
    bool SrcModifier(ED3dShaderSrcClass srcClass, const SD3dShaderSrc& src) const;
    bool SrcRelative(const SD3dShaderSrc& src) const;
    bool Relative(bool loopOnly, SD3dShaderRelative* address);
    bool InRange(uint32_t type, uint32_t number) const;
    bool NeedsDeclaration(uint32_t type) const;
    bool Declared(uint32_t type, uint32_t number) const;
    bool Flow(const SD3dShaderInstr& instr);
    bool Block(const SD3dShaderInstr& instr);
    bool Subroutine(const SD3dShaderInstr& instr);
    bool Finish() const;
    bool Vertex() const { return m_kind == D3D_SHADER_VERTEX; }

    const uint32_t* m_tokens;
    ED3dShaderKind m_kind;
    SD3dShaderProgram& m_program;
    uint8_t m_profile = 0;
    // Index of the next token to read.
    size_t m_at = 0;
    size_t m_end = 0;  // past the current instruction's parameters
    uint32_t m_offset = 0;  // of the current instruction token
    uint32_t m_writes = 0;  // instructions with a destination, a slot each at least
    // Set by the first instruction other than a declaration or definition; from then on both of
    // those are refused.
    bool m_begun = false;
    // One word per register type, one bit per register number.
    uint32_t m_declared[kShTypes] = {};
    std::vector<SShBlock> m_blocks;
    uint32_t m_loopDepth = 0;  // loop and rep
    uint32_t m_loops = 0;      // loop only
    bool m_subroutineOpen = true;  // main, then each label up to its ret
    bool m_sawLabel = false;
    // Labels defined so far. Kept apart from m_called because a call may come before its label;
    // Finish compares the two.
    uint64_t m_labels[kShMaxLabels / 64] = {};
    uint64_t m_called[kShMaxLabels / 64] = {};
};

// Unpacks the token alone. For a relative register it only sets the flag; the address token that
// follows is left to the caller, as is whether the profile allows the register.
bool ShDecodeDst(uint32_t token, SD3dShaderDst* dst) {
    if (!(token & D3DSP_TOKEN_BIT) || (token & kShParamReserved))
        return false;
    // Only the low three modifier bits have a meaning here (saturate, partial precision,
    // centroid), so a fourth is refused, and so is any result shift.
    uint32_t modifiers = (token & D3DSP_DSTMOD_MASK) >> D3DSP_DSTMOD_SHIFT;
    if (modifiers & ~7u || (token & D3DSP_DSTSHIFT_MASK))
        return false;
    dst->type = uint8_t(D3dShaderRegisterType(token));
    dst->number = uint16_t(D3dShaderRegisterNumber(token));
    // Moves the mask down to bits 0 to 3, x lowest: 0x00030000 becomes 3, x and y.
    dst->writeMask = uint8_t((token & D3DSP_WRITEMASK_ALL) >> D3DSP_WRITEMASK_SHIFT);
    dst->saturate = token & D3DSPDM_SATURATE;
    dst->partialPrecision = token & D3DSPDM_PARTIALPRECISION;
    dst->centroid = token & D3DSPDM_MSAMPCENTROID;
    dst->relative = token & D3DSHADER_ADDRMODE_RELATIVE;
    return true;
}

bool ShDecodeSrc(uint32_t token, SD3dShaderSrc* src) {
    if (!(token & D3DSP_TOKEN_BIT) || (token & kShParamReserved))
        return false;
    src->type = uint8_t(D3dShaderRegisterType(token));
    src->number = uint16_t(D3dShaderRegisterNumber(token));
    // Two bits per component, x lowest. A swizzle byte of 0xE4 gives 0, 1, 2, 3, which is the
    // unchanged order xyzw.
    for (uint32_t i = 0; i < 4; ++i)
        src->swizzle[i] = uint8_t((token >> (D3DSP_SWIZZLE_SHIFT + 2 * i)) & 3);
    // Stored shifted down to fit a byte; SrcModifier shifts it back before comparing with the
    // D3DSPSM values.
    src->modifier = uint8_t((token & D3DSP_SRCMOD_MASK) >> D3DSP_SRCMOD_SHIFT);
    src->relative = token & D3DSHADER_ADDRMODE_RELATIVE;
    return true;
}

// The six comparisons are consecutive, 1 to 6; the reserved values 0 and 7 on either side are
// refused.
bool ShComparison(uint8_t control) { return control >= D3DSPC_GT && control <= D3DSPC_LE; }

// The extra constant rows a matrix instruction reads after its second source.
uint32_t ShMatrixRows(uint32_t opcode) {
    // The source names the first row, so the result is one less than the rows read: m4x4 on c10
    // reads c10 to c13 and gives 3.
    switch (opcode) {
    case D3DSIO_M4x4:
    case D3DSIO_M3x4: return 3;
    case D3DSIO_M4x3:
    case D3DSIO_M3x3: return 2;
    case D3DSIO_M3x2: return 1;
    default: return 0;
    }
}

// Marks the number and tells whether it was marked before, which is how a repeated label is found.
// Number 70 is bit 6 of word 1.
bool ShSetBit(uint64_t* bits, uint32_t number) {
    uint64_t bit = uint64_t(1) << (number % 64);
    bool was = bits[number / 64] & bit;
    bits[number / 64] |= bit;
    return was;
}

bool CShReader::Read() {
    if (!m_tokens || !Version())
        return false;
    m_at = 1;
    for (;;) {
        // Tested before each read at the top, since a comment can move m_at forward by its whole
        // length without a check of its own.
        if (m_at >= kShMaxTokens)
            return false;
        uint32_t token = m_tokens[m_at];
        if (token == D3D_END_TOKEN)
            break;
        // A comment holds its length in a field of its own, so it must be skipped before the
        // instruction length is taken. 0x0003FFFE moves on by 1 + 3 = 4 tokens.
        if (D3dShaderOpcode(token) == D3DSIO_COMMENT) {
            if (token & D3DSP_TOKEN_BIT)
                return false;
            m_at += 1 + ((token & D3DSI_COMMENTSIZE_MASK) >> D3DSI_COMMENTSIZE_SHIFT);
            continue;
        }
        // For an instruction at index 5 with length 3, m_end is 9 and the parameters are 6, 7 and
        // 8. Keeping m_end below the cap also covers every Take.
        m_end = m_at + 1 + D3dShaderLength(token);
        if (m_end >= kShMaxTokens)
            return false;
        m_offset = uint32_t(m_at++);
        // Take fails when the stated length is too short for the operands; the comparison with
        // m_end catches one that is too long.
        if (!Instruction(token) || m_at != m_end)
            return false;
    }
    // m_at rests on the end token here, so the count takes in both the version token and the end
    // token.
    m_program.tokenCount = uint32_t(m_at + 1);
    return Finish();
}

// The upper half of the first token must match the stage the caller asked for. A profile of 0
// means the version is not supported, and everything after this relies on a nonzero m_profile.
bool CShReader::Version() {
    uint32_t version = m_tokens[0];
    uint32_t tag = m_kind == D3D_SHADER_VERTEX ? D3D_VS_VERSION_TAG : D3D_PS_VERSION_TAG;
    if (version >> 16 != tag)
        return false;
    uint32_t major = D3dShaderVersionMajor(version);
    uint32_t minor = D3dShaderVersionMinor(version);
    m_profile = D3dShaderProfile(m_kind, major, minor);
    m_program.kind = m_kind;
    m_program.major = uint8_t(major);
    m_program.minor = uint8_t(minor);
    return m_profile != 0;
}

// Bounded by the current instruction, not by the stream, so a short instruction can't take the
// next one's token as its operand.
bool CShReader::Take(uint32_t* token) {
    if (m_at >= m_end)
        return false;
    *token = m_tokens[m_at++];
    return true;
}

bool CShReader::Instruction(uint32_t token) {
    // Bit 31 is a parameter's; bit 30 (co-issue) and bit 29 are 1.x's.
    if (token & 0xE0000000)
        return false;
    uint32_t opcode = D3dShaderOpcode(token);
    // These forms go their own way because their parameters are not plain operands: dcl starts
    // with a usage token and the def family carries raw values.
    if (opcode == D3DSIO_DCL)
        return Declaration(token);
    if (opcode == D3DSIO_DEF || opcode == D3DSIO_DEFI || opcode == D3DSIO_DEFB)
        return Definition(token);
    const SD3dShaderRule* rule = D3dShaderRuleOf(opcode, m_profile);
    return rule && Operation(token, *rule);
}

bool CShReader::Declaration(uint32_t token) {
    uint32_t usageToken = 0;
    uint32_t dstToken = 0;
    SD3dShaderDecl decl;
    // The order of the Take calls is the order in the stream: usage first, then the register. Bits
    // of the instruction token outside opcode and length must be zero.
    if (m_begun || (token & ~D3DSI_OPCODE_MASK & ~D3DSI_INSTLENGTH_MASK) || !Take(&usageToken) ||
        !Take(&dstToken) || !(usageToken & D3DSP_TOKEN_BIT) || !ShDecodeDst(dstToken, &decl.reg))
        return false;
    const SD3dShaderDst& reg = decl.reg;
    if (reg.relative || reg.saturate || !reg.writeMask || !InRange(reg.type, reg.number) ||
        !DeclaredRegister(usageToken, &decl))
        return false;
    // InRange and DeclaredRegister have to pass first, since type and number are used here as
    // index and shift. The shift holds only while each declarable type has at most 32 registers in
    // a profile.
    if (m_declared[reg.type] & (1u << reg.number))
        return MergeOutput(decl);
    m_declared[reg.type] |= 1u << reg.number;
    m_program.decls.push_back(decl);
    return true;
}

// A vs_3_0 output may be declared again with its usage and index and other
// components: one output with both masks.
bool CShReader::MergeOutput(const SD3dShaderDecl& decl) {
    if (m_profile != D3D_PROFILE_VS30 || decl.reg.type != D3DSPR_OUTPUT)
        return false;
    for (SD3dShaderDecl& declared : m_program.decls) {
        if (declared.reg.type == D3DSPR_OUTPUT && declared.reg.number == decl.reg.number) {
            if (declared.usage != decl.usage || declared.usageIndex != decl.usageIndex ||
                declared.reg.writeMask == decl.reg.writeMask)
                return false;
            // Edits the entry already in the list, so each output keeps a single declaration: xy
            // (3) and then zw (12) leave 15.
            declared.reg.writeMask |= decl.reg.writeMask;
            return true;
        }
    }
    return false;
}

// The declaration forms: usage and index for vertex inputs, vs_3_0 outputs
// and ps_3_0 inputs; a texture type for samplers; nothing else for the
// 2.0 pixel inputs, vPos and vFace.
bool CShReader::DeclaredRegister(uint32_t usageToken, SD3dShaderDecl* decl) const {
    const uint32_t bare = usageToken & ~D3DSP_TOKEN_BIT;
    const SD3dShaderDst& reg = decl->reg;
    const bool modifiersFit = !Vertex() || (!reg.partialPrecision && !reg.centroid);
    if (reg.type == D3DSPR_SAMPLER) {
        // Types 2 to 4 are 2D, cube and volume. A bare token of 0x10000000 shifted down by 27
        // gives 2, a 2D texture.
        uint32_t type = bare >> D3DSP_TEXTURETYPE_SHIFT;
        decl->textureType = uint8_t(type);
        return !(bare & ~D3DSP_TEXTURETYPE_MASK) && type >= 2 && type <= 4 && !reg.centroid;
    }
    bool usage = (Vertex() && (reg.type == D3DSPR_INPUT ||
                               (m_profile == D3D_PROFILE_VS30 && reg.type == D3DSPR_OUTPUT))) ||
                 (m_profile == D3D_PROFILE_PS30 && reg.type == D3DSPR_INPUT);
    if (usage) {
        // The usage is in the low four bits and the index in bits 16 to 19: 0x00010005 is usage 5,
        // texture coordinate, with index 1.
        decl->usage = uint8_t(bare & D3DSP_DCL_USAGE_MASK);
        decl->usageIndex = uint8_t((bare & D3DSP_DCL_USAGEINDEX_MASK) >> D3DSP_DCL_USAGEINDEX_SHIFT);
        // The pixel stage has no input of the position: vPos is its place.
        const bool pixelPosition = !Vertex() && decl->usage == D3DDECLUSAGE_POSITION && !decl->usageIndex;
        return !(bare & ~D3DSP_DCL_USAGE_MASK & ~D3DSP_DCL_USAGEINDEX_MASK) &&
               decl->usage <= D3DDECLUSAGE_SAMPLE && modifiersFit && !pixelPosition;
    }
    // ps_3_0 inputs were handled above by usage, which leaves vPos and vFace here. In the vertex
    // stage nothing takes this form.
    bool plain = m_profile == D3D_PROFILE_PS30
                     ? reg.type == D3DSPR_MISCTYPE
                     : !Vertex() && (reg.type == D3DSPR_INPUT || reg.type == D3DSPR_TEXTURE);
    return plain && !bare;
}

bool CShReader::Definition(uint32_t token) {
    uint32_t opcode = D3dShaderOpcode(token);
    uint32_t type = opcode == D3DSIO_DEF    ? D3DSPR_CONST
                    : opcode == D3DSIO_DEFI ? D3DSPR_CONSTINT
                                            : D3DSPR_CONSTBOOL;
    uint32_t dstToken = 0;
    SD3dShaderDst reg;
    if (m_begun || (token & ~D3DSI_OPCODE_MASK & ~D3DSI_INSTLENGTH_MASK) || !Take(&dstToken) ||
        !ShDecodeDst(dstToken, &reg) || reg.type != type || reg.relative ||
        !InRange(reg.type, reg.number))
        return false;
    SD3dShaderDef def;
    def.type = reg.type;
    def.number = reg.number;
    // A boolean constant takes one word, float and integer constants four. The words are stored as
    // raw bits, without the checks made on parameter tokens.
    uint32_t words = type == D3DSPR_CONSTBOOL ? 1 : 4;
    for (uint32_t i = 0; i < words; ++i) {
        if (!Take(&def.value[i]))
            return false;
    }
    m_program.defs.push_back(def);
    return true;
}

// Operands are read in stream order: destination with its address token, predicate, then each
// source with its own. Changing that order would decode tokens as the wrong operand. The
// instruction is stored only after every check has passed.
bool CShReader::Operation(uint32_t token, const SD3dShaderRule& rule) {
    m_begun = true;
    m_writes += rule.dst != D3D_DST_NONE;
    // m_writes already counts this instruction while the list does not yet, so > and >= both let
    // exactly the limit through.
    if (m_writes > kShMaxWrites || m_program.instrs.size() >= kShMaxInstructions)
        return false;
    SD3dShaderInstr instr;
    instr.opcode = uint16_t(rule.opcode);
    instr.tokenOffset = m_offset;
    instr.control = uint8_t(D3dShaderControl(token));
    instr.predicated = token & D3DSHADER_INSTRUCTION_PREDICATED;
    if (!Control(instr))
        return false;
    // Predication masks a write, so an instruction without a destination can't carry it.
    if (instr.predicated && (!(m_profile & kShExtended) || rule.dst == D3D_DST_NONE))
        return false;
    if (rule.dst != D3D_DST_NONE) {
        instr.hasDst = true;
        if (!Dst(rule.dst, &instr.dst))
            return false;
    }
    if (instr.predicated && !Src(D3D_SRC_PRED, &instr.predicate))
        return false;
    instr.srcCount = rule.srcCount;
    for (uint32_t i = 0; i < rule.srcCount; ++i) {
        if (!Src(rule.src[i], &instr.src[i]))
            return false;
    }
    // Flow has to follow the sources because it reads the label number from src[0].
    if (!Special(instr) || !Flow(instr))
        return false;
    m_program.instrs.push_back(instr);
    return true;
}

bool CShReader::Control(const SD3dShaderInstr& instr) const {
    switch (instr.opcode) {
    case D3DSIO_IFC:
    case D3DSIO_BREAKC:
    case D3DSIO_SETP: return ShComparison(instr.control);
    case D3DSIO_TEXLD:
        // The D3DSI_TEXLD values are placed as in the whole token, while control has already been
        // moved down, hence the shift by 16.
        return instr.control == 0 || instr.control == D3DSI_TEXLD_PROJECT >> 16 ||
               instr.control == D3DSI_TEXLD_BIAS >> 16;
    default: return instr.control == 0;
    }
}

// Rules of single instructions: sincos writes x and y only; a matrix's rows
// stay in the constants.
bool CShReader::Special(const SD3dShaderInstr& instr) const {
    if (instr.opcode == D3DSIO_SINCOS)
        return !(instr.dst.writeMask & ~3u);
    uint32_t rows = ShMatrixRows(instr.opcode);
    const SD3dShaderSrc& matrix = instr.src[1];
    // The last row must be in range too: with 256 constants, m4x4 on c252 ends at c255, while c253
    // + 3 = 256 is refused. A relative matrix is let through, as its rows are known only at run
    // time.
    return !rows || matrix.relative || InRange(matrix.type, matrix.number + rows);
}

// Reads one destination and, if it is relative, its address token. The type is checked before the
// range, and an empty write mask is refused.
bool CShReader::Dst(ED3dShaderDstClass dstClass, SD3dShaderDst* dst) {
    uint32_t token = 0;
    if (!Take(&token) || !ShDecodeDst(token, dst) || !DstType(dstClass, dst->type) ||
        !InRange(dst->type, dst->number) || !dst->writeMask || dst->centroid)
        return false;
    if (dst->saturate && (dstClass == D3D_DST_ADDR || dstClass == D3D_DST_PRED))
        return false;
    if (NeedsDeclaration(dst->type) && !Declared(dst->type, dst->number))
        return false;
    if (!dst->relative)
        return true;
    // vs_3_0 outputs only, by aL.
    return m_profile == D3D_PROFILE_VS30 && dst->type == D3DSPR_OUTPUT &&
           Relative(true, &dst->address);
}

bool CShReader::DstType(ED3dShaderDstClass dstClass, uint32_t type) const {
    switch (dstClass) {
    case D3D_DST_ARITH:
        if (type == D3DSPR_TEMP)
            return true;
        if (!Vertex())
            return type == D3DSPR_COLOROUT || type == D3DSPR_DEPTHOUT;
        // D3DSPR_OUTPUT and D3DSPR_TEXCRDOUT have the same value, so only the profile tells a
        // vs_3_0 output from an older texture coordinate output.
        if (m_profile == D3D_PROFILE_VS30)
            return type == D3DSPR_OUTPUT;
        return type == D3DSPR_RASTOUT || type == D3DSPR_ATTROUT || type == D3DSPR_TEXCRDOUT;
    case D3D_DST_TEMP:
        // vs_3_0's texldl may write an output.
        return type == D3DSPR_TEMP || (Vertex() && DstType(D3D_DST_ARITH, type));
    // D3DSPR_ADDR has the same value as D3DSPR_TEXTURE; without the stage test a pixel texture
    // coordinate would pass as a0.
    case D3D_DST_ADDR: return Vertex() && type == D3DSPR_ADDR;
    case D3D_DST_PRED: return type == D3DSPR_PREDICATE;
    case D3D_DST_KILL:
        return type == D3DSPR_TEMP ||
               type == (m_profile == D3D_PROFILE_PS30 ? D3DSPR_INPUT : D3DSPR_TEXTURE);
    default: return false;
    }
}

bool CShReader::Src(ED3dShaderSrcClass srcClass, SD3dShaderSrc* src) {
    uint32_t token = 0;
    if (!Take(&token) || !ShDecodeSrc(token, src) || !SrcType(srcClass, src->type) ||
        !InRange(src->type, src->number) || !SrcModifier(srcClass, *src))
        return false;
    if (NeedsDeclaration(src->type) && !Declared(src->type, src->number))
        return false;
    if (!src->relative)
        return true;
    // a0 can index only vertex constants. Vertex inputs and everything in the pixel stage are left
    // with aL.
    bool loopOnly = !Vertex() || src->type == D3DSPR_INPUT;
    return SrcRelative(*src) && Relative(loopOnly, &src->address);
}

bool CShReader::SrcType(ED3dShaderSrcClass srcClass, uint32_t type) const {
    switch (srcClass) {
    case D3D_SRC_ARITH:
        if (type == D3DSPR_TEMP || type == D3DSPR_CONST || type == D3DSPR_INPUT)
            return true;
        // Must return before the line below: in the vertex stage the value of D3DSPR_TEXTURE means
        // a0, which is no arithmetic source.
        if (Vertex())
            return false;
        return type == (m_profile == D3D_PROFILE_PS30 ? D3DSPR_MISCTYPE : D3DSPR_TEXTURE);
    case D3D_SRC_INT: return type == D3DSPR_CONSTINT;
    case D3D_SRC_BOOLPRED: return type == D3DSPR_CONSTBOOL || type == D3DSPR_PREDICATE;
    case D3D_SRC_LABEL: return type == D3DSPR_LABEL;
    case D3D_SRC_SAMPLER: return type == D3DSPR_SAMPLER;
    case D3D_SRC_LOOP: return type == D3DSPR_LOOP;
    case D3D_SRC_PRED: return type == D3DSPR_PREDICATE;
    default: return false;
    }
}

bool CShReader::SrcModifier(ED3dShaderSrcClass srcClass, const SD3dShaderSrc& src) const {
    uint32_t modifier = uint32_t(src.modifier) << D3DSP_SRCMOD_SHIFT;
    // Goes by register type before class, because a D3D_SRC_BOOLPRED source may be a boolean
    // constant or a predicate and only the predicate may be negated with not.
    if (src.type == D3DSPR_PREDICATE)
        return modifier == D3DSPSM_NONE || modifier == D3DSPSM_NOT;
    if (srcClass != D3D_SRC_ARITH)
        return modifier == D3DSPSM_NONE;
    return modifier == D3DSPSM_NONE || modifier == D3DSPSM_NEG || modifier == D3DSPSM_ABS ||
           modifier == D3DSPSM_ABSNEG;
}

// Relative sources: constants in every vertex profile (a0 or aL) and in
// ps_3_0 (aL); inputs in vs_3_0 and ps_3_0 (aL).
bool CShReader::SrcRelative(const SD3dShaderSrc& src) const {
    if (src.type == D3DSPR_CONST)
        return Vertex() || m_profile == D3D_PROFILE_PS30;
    if (src.type == D3DSPR_INPUT)
        return m_profile == D3D_PROFILE_VS30 || m_profile == D3D_PROFILE_PS30;
    return false;
}

// Takes the extra token after a relative operand. The address register must be number 0, without a
// modifier and not relative itself, so addresses don't nest.
bool CShReader::Relative(bool loopOnly, SD3dShaderRelative* address) {
    uint32_t token = 0;
    SD3dShaderSrc reg;
    if (!Take(&token) || !ShDecodeSrc(token, &reg) || reg.relative || reg.modifier ||
        reg.number != 0)
        return false;
    if (reg.type != D3DSPR_LOOP && (loopOnly || !Vertex() || reg.type != D3DSPR_ADDR))
        return false;
    // aL counts inside a loop, or in a subroutine a loop may call.
    if (reg.type == D3DSPR_LOOP && !m_loops && !m_sawLabel)
        return false;
    // A count of zero means the profile has no such register.
    if (!D3dShaderRegisterCount(m_profile, reg.type))
        return false;
    address->type = reg.type;
    address->number = reg.number;
    // The index is a single component, so only the first swizzle entry is kept: a0.y gives 1.
    address->component = reg.swizzle[0];
    return true;
}

bool CShReader::InRange(uint32_t type, uint32_t number) const {
    return number < D3dShaderRegisterCount(m_profile, type);
}

// Inputs, samplers, vs_3_0 outputs, the 2.0 pixel texture coordinates and
// vPos and vFace are used only once declared.
bool CShReader::NeedsDeclaration(uint32_t type) const {
    switch (type) {
    case D3DSPR_INPUT:
    case D3DSPR_SAMPLER:
    case D3DSPR_MISCTYPE: return true;
    // In the vertex stage this value is a0, which is never declared.
    case D3DSPR_TEXTURE: return !Vertex();
    case D3DSPR_OUTPUT: return m_profile == D3D_PROFILE_VS30;
    default: return false;
    }
}

bool CShReader::Declared(uint32_t type, uint32_t number) const {
    // The test against 32 comes first because shifting a 32-bit value by 32 or more is undefined.
    return number < 32 && (m_declared[type] & (1u << number));
}

bool CShReader::Flow(const SD3dShaderInstr& instr) {
    if (instr.opcode == D3DSIO_LABEL || instr.opcode == D3DSIO_RET || instr.opcode == D3DSIO_CALL ||
        instr.opcode == D3DSIO_CALLNZ)
        return Subroutine(instr);
    // Between a ret and the next label nothing is open, so any other instruction there is refused.
    return m_subroutineOpen && Block(instr);
}

bool CShReader::Block(const SD3dShaderInstr& instr) {
    bool loop = instr.opcode == D3DSIO_LOOP || instr.opcode == D3DSIO_REP;
    // Tested before the counter goes up, so four nested loops or reps pass and a fifth is refused.
    if (loop && m_loopDepth >= kShMaxLoopDepth)
        return false;
    if (loop || instr.opcode == D3DSIO_IF || instr.opcode == D3DSIO_IFC) {
        if (m_blocks.size() >= kShMaxBlockDepth)
            return false;
        m_loopDepth += loop;
        m_loops += instr.opcode == D3DSIO_LOOP;
        // Storing ifc as if lets else and endif look for a single opcode.
        m_blocks.push_back({instr.opcode == D3DSIO_IFC ? uint16_t(D3DSIO_IF) : instr.opcode, false});
        return true;
    }
    SShBlock* top = m_blocks.empty() ? nullptr : &m_blocks.back();
    switch (instr.opcode) {
    case D3DSIO_ENDLOOP:
    case D3DSIO_ENDREP: {
        // The closing opcode must match the innermost block, so endrep can't close a loop, and
        // neither can close over an open if.
        uint16_t opens = instr.opcode == D3DSIO_ENDLOOP ? D3DSIO_LOOP : D3DSIO_REP;
        if (!top || top->opcode != opens)
            return false;
        m_blocks.pop_back();
        --m_loopDepth;
        m_loops -= instr.opcode == D3DSIO_ENDLOOP;
        return true;
    }
    case D3DSIO_ELSE:
        if (!top || top->opcode != D3DSIO_IF || top->sawElse)
            return false;
        top->sawElse = true;
        return true;
    case D3DSIO_ENDIF:
        if (!top || top->opcode != D3DSIO_IF)
            return false;
        m_blocks.pop_back();
        return true;
    case D3DSIO_BREAK:
    case D3DSIO_BREAKC:
    // Looks at the depth instead of the top block, since a break usually sits in an if inside its
    // loop.
    case D3DSIO_BREAKP: return m_loopDepth > 0;
    default: return true;
    }
}

// Main runs up to its ret; each label opens a subroutine at the outer level
// that its ret closes.
bool CShReader::Subroutine(const SD3dShaderInstr& instr) {
    uint32_t label = instr.src[0].number;
    switch (instr.opcode) {
    case D3DSIO_LABEL:
        // The label must follow a ret, so main needs its own ret before the first subroutine. A
        // label defined twice is refused.
        if (m_subroutineOpen || ShSetBit(m_labels, label))
            return false;
        m_subroutineOpen = true;
        m_sawLabel = true;
        return true;
    case D3DSIO_RET:
        // Refused inside any block. This also means each subroutine starts with no blocks and zero
        // loop counters.
        if (!m_subroutineOpen || !m_blocks.empty())
            return false;
        m_subroutineOpen = false;
        return true;
    default:
        // Call and callnz only note the label here, as it may be defined further on.
        ShSetBit(m_called, label);
        return m_subroutineOpen;
    }
}

bool CShReader::Finish() const {
    // Without labels main may end without ret; with labels the last subroutine must have been
    // closed.
    if (!m_blocks.empty() || (m_sawLabel && m_subroutineOpen))
        return false;
    for (uint32_t i = 0; i < kShMaxLabels / 64; ++i) {
        // Called but not defined: called 0b101 with labels 0b001 leaves 0b100, label 2, and fails.
        // A label nobody calls is accepted.
        if (m_called[i] & ~m_labels[i])
            return false;
    }
    return true;
}

}  // namespace

// With a null program the shader is only checked, into a local result. The program is reset first
// because the reader appends to its lists, and again on failure so the caller never gets a partial
// one. Null tokens give D3DERR_INVALIDCALL.
HRESULT D3dShaderParse(const uint32_t* tokens, ED3dShaderKind kind, SD3dShaderProgram* program) {
    SD3dShaderProgram local;
    SD3dShaderProgram& read = program ? *program : local;
    read = SD3dShaderProgram();
    CShReader reader(tokens, kind, read);
    if (reader.Read())
        return D3D_OK;
    read = SD3dShaderProgram();
    return D3DERR_INVALIDCALL;
}
