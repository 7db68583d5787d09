// The shader disassembler: tokens to text, one instruction per line, in the
// form the assembler reads back. Each parameter token is decoded into its
// fields and made again from them; a token that comes out different holds
// bits the text cannot say, and the stream is refused.

#include "Kits/D3d9/D3d9ShaderAsm.h"
#include "Kits/D3d9/D3d9ShaderAsmInt.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// Turns a token stream back into assembler text in one forward pass. D3dShaderDisassemble checks
// the version token, then steps from instruction to instruction by the length each token carries
// and gives the reader a bounded run of parameter tokens. The reader picks Plain, Dcl or Def by
// the shape of the table entry, and these take the tokens in stream order through a shared
// SAsmParams position. A false from any step ends the whole pass.
const char ASM_COMPONENTS[] = "xyzw";

// The shortest swizzle text that the assembler widens to `swizzle`.
std::string AsmSwizzleText(uint32_t swizzle) {
    if (swizzle == D3D_ASM_SWIZZLE_IDENTITY)
        return "";
    // Lanes that repeat the one before are dropped from the end, since the assembler fills them in
    // again. 0x54 holds x, y, y, y and shrinks to ".xy"; 0x00 shrinks to ".x".
    size_t lanes = 4;
    while (lanes > 1 &&
           ((swizzle >> (2 * (lanes - 1))) & 3) == ((swizzle >> (2 * (lanes - 2))) & 3))
        --lanes;
    std::string text = ".";
    for (size_t lane = 0; lane < lanes; ++lane)
        text += ASM_COMPONENTS[(swizzle >> (2 * lane)) & 3];
    return text;
}

std::string AsmMaskText(uint32_t mask) {
    if (mask == D3DSP_WRITEMASK_ALL >> D3DSP_WRITEMASK_SHIFT)
        return "";
    // A mask of 0xB gives ".xyw". Zero would leave a lone ".", but Dst refuses that mask.
    std::string text = ".";
    for (uint32_t component = 0; component < 4; ++component) {
        if (mask & (1u << component))
            text += ASM_COMPONENTS[component];
    }
    return text;
}

// A run of parameter tokens, read in order.
struct SAsmParams {
    const uint32_t* tokens;
    size_t count;
    // The helpers share this position through a pointer, so each goes on where the last one
    // stopped.
    size_t next = 0;

    bool Take(uint32_t* token) {
        // count is the instruction's own length, so a parameter cannot be read out of the next
        // instruction.
        if (next >= count)
            return false;
        *token = tokens[next++];
        return true;
    }
};

// Writes instructions of one profile to a string that the caller owns and that must outlive the
// reader. A failed instruction may leave the start of its line there, without a newline.
class CD3dAsmReader {
public:
    CD3dAsmReader(uint8_t profile, std::string* text) : m_profile(profile), m_text(text) {}

    bool Instruction(uint32_t token, SAsmParams params);

private:
    bool Plain(const SD3dAsmOp& op, uint32_t token, SAsmParams* params);
    bool Dcl(SAsmParams* params);
    bool Def(const SD3dAsmOp& op, SAsmParams* params);
    bool Register(uint32_t token, SAsmParams* params, std::string* text, uint32_t* type);
    bool Dst(SAsmParams* params, std::string* text, uint32_t* modifiers, uint32_t* shift,
             uint32_t* type);
    bool Src(SAsmParams* params, std::string* text, uint32_t* type, uint32_t* modifier);
    bool ResultSuffixes(uint32_t modifiers, uint32_t shift, std::string* text);

    uint8_t m_profile;
    std::string* m_text;
};

bool CD3dAsmReader::Instruction(uint32_t token, SAsmParams params) {
    // Bits outside these fields have no place in the text, so a token that sets one is refused
    // rather than printed without it.
    uint32_t known = D3DSI_OPCODE_MASK | D3DSP_OPCODESPECIFICCONTROL_MASK | D3DSI_INSTLENGTH_MASK |
                     D3DSHADER_INSTRUCTION_PREDICATED;
    const SD3dAsmOp* op =
        D3dAsmOpOfToken(D3dShaderOpcode(token), D3dShaderControl(token), m_profile);
    if ((token & ~known) || !op)
        return false;
    // Only the plain shape can be predicated; a dcl or def with the predicate bit fails.
    bool done = op->shape == D3D_ASM_SHAPE_PLAIN             ? Plain(*op, token, &params)
                : (token & D3DSHADER_INSTRUCTION_PREDICATED) ? false
                : op->shape == D3D_ASM_SHAPE_DCL             ? Dcl(&params)
                                                             : Def(*op, &params);
    // The operands must use up exactly the number of tokens the length field gave, so leftovers
    // fail as well.
    if (!done || params.next != params.count)
        return false;
    *m_text += '\n';
    return true;
}

bool CD3dAsmReader::Plain(const SD3dAsmOp& op, uint32_t token, SAsmParams* params) {
    std::string operands, mnemonic = op.name;
    if (op.compare)
        mnemonic += std::string("_") + D3dAsmCompareName(D3dShaderControl(token));
    // In the stream the predicate comes after the destination and before the sources, while the
    // text puts it first. The operands are therefore gathered in a local string and written last:
    // destination r0, predicate p0 and source r1 become "(p0) mov r0, r1".
    uint32_t type = 0, modifiers = 0, shift = 0, modifier = 0;
    if (op.dst && (!Dst(params, &operands, &modifiers, &shift, &type) ||
                   !ResultSuffixes(modifiers, shift, &mnemonic)))
        return false;
    if (token & D3DSHADER_INSTRUCTION_PREDICATED) {
        std::string predicate;
        // The predicate is read as a source and may carry a swizzle, but no relative address and
        // no modifier other than "not".
        if (!op.dst || !Src(params, &predicate, &type, &modifier) || type != D3DSPR_PREDICATE ||
            predicate.find('[') != std::string::npos ||
            (modifier != D3DSPSM_NONE >> D3DSP_SRCMOD_SHIFT &&
             modifier != D3DSPSM_NOT >> D3DSP_SRCMOD_SHIFT))
            return false;
        *m_text += "(" + predicate + ") ";
    }
    // The number of sources depends on the profile, as an entry keeps one count for shader model 3
    // and another for 2.0 and 2.x.
    uint8_t sources = D3dAsmOpSources(op, m_profile);
    for (uint8_t i = 0; i < sources; ++i) {
        operands += operands.empty() ? "" : ", ";
        if (!Src(params, &operands, &type, &modifier))
            return false;
    }
    *m_text += mnemonic + (operands.empty() ? "" : " ") + operands;
    return true;
}

bool CD3dAsmReader::Dcl(SAsmParams* params) {
    uint32_t usageToken = 0, type = 0, modifiers = 0, shift = 0;
    std::string reg, mnemonic = "dcl";
    // The text of a dcl can say result modifiers but neither a shift nor a relative address, so
    // both are refused.
    if (!params->Take(&usageToken) || !Dst(params, &reg, &modifiers, &shift, &type) || shift ||
        reg.find('[') != std::string::npos || !D3dAsmDeclarable(type, m_profile))
        return false;
    if (type == D3DSPR_SAMPLER) {
        uint32_t textureType = (usageToken & D3DSP_TEXTURETYPE_MASK) >> D3DSP_TEXTURETYPE_SHIFT;
        const char* name = D3dAsmTextureTypeName(textureType);
        // Type 0 needs no name and gives a plain "dcl s0"; another type without a name is refused.
        // The rebuilt token differs when bits outside the type field are set.
        if (usageToken != (D3DSP_TOKEN_BIT | (textureType << D3DSP_TEXTURETYPE_SHIFT)) ||
            (textureType && !name))
            return false;
        mnemonic += name ? std::string("_") + name : "";
    } else {
        uint32_t usage = (usageToken & D3DSP_DCL_USAGE_MASK) >> D3DSP_DCL_USAGE_SHIFT;
        uint32_t index = (usageToken & D3DSP_DCL_USAGEINDEX_MASK) >> D3DSP_DCL_USAGEINDEX_SHIFT;
        const char* name = D3dAsmUsageName(usage);
        if (usageToken != D3dShaderDclUsage(usage, index) || !name)
            return false;
        bool ps2 = (m_profile & (D3D_ASM_PS20 | D3D_ASM_PS2X)) != 0;
        // A token with nothing but its top bit set means usage 0, index 0, which reads
        // "dcl_position" elsewhere. In ps 2.0 and 2.x, and for vPos and vFace, it is written as a
        // plain "dcl".
        bool bare = usageToken == D3DSP_TOKEN_BIT && (ps2 || type == D3DSPR_MISCTYPE);
        if (type == D3DSPR_MISCTYPE && !bare)
            return false;
        // Index 0 is left out: texcoord with index 1 gives "dcl_texcoord1", with index 0
        // "dcl_texcoord".
        if (!bare)
            mnemonic += std::string("_") + name + (index ? std::to_string(index) : "");
    }
    if (!ResultSuffixes(modifiers, 0, &mnemonic))
        return false;
    *m_text += mnemonic + " " + reg;
    return true;
}

bool CD3dAsmReader::Def(const SD3dAsmOp& op, SAsmParams* params) {
    uint32_t dst = 0, type = 0;
    std::string text = std::string(op.name) + " ";
    if (!params->Take(&dst) || !Register(dst, params, &text, &type))
        return false;
    uint32_t expected = op.shape == D3D_ASM_SHAPE_DEF    ? D3DSPR_CONST
                        : op.shape == D3D_ASM_SHAPE_DEFI ? D3DSPR_CONSTINT
                                                         : D3DSPR_CONSTBOOL;
    uint32_t full = D3DSP_WRITEMASK_ALL >> D3DSP_WRITEMASK_SHIFT;
    // A def shows no mask, modifier or shift, so the token must hold the full mask and none of the
    // others to equal the rebuilt one.
    if (type != expected ||
        dst != D3dAsmDstToken(type, D3dShaderRegisterNumber(dst), full, 0, 0, false))
        return false;
    size_t values = op.shape == D3D_ASM_SHAPE_DEFB ? 1 : 4;
    for (size_t i = 0; i < values; ++i) {
        uint32_t value = 0;
        if (!params->Take(&value))
            return false;
        // Large enough for the longest number written here: -2147483648 takes 11 characters, and
        // the shortest form of a float stays below 20.
        char number[32];
        std::to_chars_result result{number, std::errc()};
        if (op.shape == D3D_ASM_SHAPE_DEF) {
            float real = 0;
            // The bits are copied, not converted: 0x3E800000 becomes 0.25. Without a precision,
            // to_chars gives the shortest text that reads back to the same float.
            memcpy(&real, &value, sizeof(real));
            // TakeFloat accepts finite values only, so infinity and NaN must not reach the text.
            if (!std::isfinite(real))
                return false;
            result = std::to_chars(number, number + sizeof(number), real);
        } else if (op.shape == D3D_ASM_SHAPE_DEFI) {
            result = std::to_chars(number, number + sizeof(number), int32_t(value));
        } else {
            // "true" and "false" can stand for 1 and 0 only; another value would not come back the
            // same.
            if (value > 1)
                return false;
            result.ptr = number + snprintf(number, sizeof(number), "%s", value ? "true" : "false");
        }
        text += ", " + std::string(number, result.ptr);
    }
    *m_text += text;
    return true;
}

// The register's name with its number or relative address.
bool CD3dAsmReader::Register(uint32_t token, SAsmParams* params, std::string* text,
                             uint32_t* type) {
    *type = D3dShaderRegisterType(token);
    uint32_t number = D3dShaderRegisterNumber(token);
    const SD3dAsmReg* reg = D3dAsmRegOfType(*type, number, m_profile);
    if (!reg)
        return false;
    if (!(token & D3DSHADER_ADDRMODE_RELATIVE)) {
        *text += reg->name + (reg->numbered ? std::to_string(number) : "");
        return true;
    }
    uint32_t rel = 0;
    // The address token directly follows the token of its register, so it is taken here, before
    // the caller reads the next operand.
    if (!reg->numbered || !params->Take(&rel))
        return false;
    uint32_t relType = D3dShaderRegisterType(rel);
    uint32_t relNumber = D3dShaderRegisterNumber(rel);
    // Only the first lane is read. The rebuilt token repeats it in all four, so an address token
    // with mixed lanes is refused below.
    uint32_t component = (rel >> D3DSP_SWIZZLE_SHIFT) & 3;
    const SD3dAsmReg* address = D3dAsmRegOfType(relType, relNumber, m_profile);
    // The text names a0 and aL only.
    if (!address || (relType != D3DSPR_ADDR && relType != D3DSPR_LOOP) || relNumber ||
        rel != D3dAsmRelToken(relType, relNumber, component))
        return false;
    *text += reg->name + std::string("[") + address->name + (address->numbered ? "0" : "");
    // The register number serves as the offset: c5 addressed by a0.x gives "c[a0.x + 5]", and c0
    // gives "c[a0.x]". An address name without a number shows its component only when it is not x,
    // as in "c[aL + 5]".
    if (address->numbered || component)
        *text += std::string(".") + ASM_COMPONENTS[component];
    *text += (number ? " + " + std::to_string(number) : "") + "]";
    return true;
}

bool CD3dAsmReader::Dst(SAsmParams* params, std::string* text, uint32_t* modifiers, uint32_t* shift,
                        uint32_t* type) {
    uint32_t token = 0;
    if (!params->Take(&token) || !Register(token, params, text, type))
        return false;
    // Modifiers and shift are handed back and not written here, because they belong to the
    // mnemonic and not to the operand.
    uint32_t mask = (token & D3DSP_WRITEMASK_ALL) >> D3DSP_WRITEMASK_SHIFT;
    *modifiers = (token & D3DSP_DSTMOD_MASK) >> D3DSP_DSTMOD_SHIFT;
    *shift = (token & D3DSP_DSTSHIFT_MASK) >> D3DSP_DSTSHIFT_SHIFT;
    bool relative = (token & D3DSHADER_ADDRMODE_RELATIVE) != 0;
    if (!mask || token != D3dAsmDstToken(*type, D3dShaderRegisterNumber(token), mask, *modifiers,
                                         *shift, relative))
        return false;
    *text += AsmMaskText(mask);
    return true;
}

bool CD3dAsmReader::Src(SAsmParams* params, std::string* text, uint32_t* type, uint32_t* modifier) {
    uint32_t token = 0;
    // Held apart from `text` because the modifier's prefix has to stand before the register. The
    // order is prefix, register, suffix, swizzle, as in "-r0_bx2.x".
    std::string reg;
    if (!params->Take(&token) || !Register(token, params, &reg, type))
        return false;
    uint32_t swizzle = (token & D3DSP_SWIZZLE_MASK) >> D3DSP_SWIZZLE_SHIFT;
    *modifier = (token & D3DSP_SRCMOD_MASK) >> D3DSP_SRCMOD_SHIFT;
    bool relative = (token & D3DSHADER_ADDRMODE_RELATIVE) != 0;
    const SD3dAsmSrcMod* written = D3dAsmSrcModOf(*modifier);
    if (!written || token != D3dAsmSrcToken(*type, D3dShaderRegisterNumber(token), swizzle,
                                            *modifier, relative))
        return false;
    *text += written->prefix + reg + (*written->suffix ? std::string("_") + written->suffix : "") +
             AsmSwizzleText(swizzle);
    return true;
}

// "_sat", "_pp", "_centroid" and the shift, after the mnemonic.
bool CD3dAsmReader::ResultSuffixes(uint32_t modifiers, uint32_t shift, std::string* text) {
    // Going from the low bit up fixes the order of the suffixes: modifiers 3 gives "_sat_pp", and
    // a shift comes last, as in "_sat_pp_x2". A bit without a name refuses the instruction.
    for (uint32_t bit = 1; bit <= 8; bit <<= 1) {
        if (!(modifiers & bit))
            continue;
        const char* name = D3dAsmResultModifierName(bit);
        if (!name)
            return false;
        *text += std::string("_") + name;
    }
    if (!shift)
        return true;
    const char* name = D3dAsmShiftName(shift);
    if (!name)
        return false;
    *text += std::string("_") + name;
    return true;
}

}  // namespace

bool D3dShaderDisassemble(const uint32_t* tokens, size_t count, std::string* text) {
    text->clear();
    // An empty stream gets profile 0 like an unknown version, so tokens[0] is not read.
    uint8_t profile = count ? D3dAsmProfileOfVersion(tokens[0]) : 0;
    if (!profile)
        return false;
    *text = std::string(D3dAsmProfileName(profile)) + "\n";
    CD3dAsmReader reader(profile, text);
    for (size_t pos = 1; pos < count;) {
        uint32_t token = tokens[pos++];
        // The end token has to be the last one. Tokens after it fail the stream, and so does
        // running out of tokens without meeting it.
        if (token == D3D_END_TOKEN)
            return pos == count;
        size_t left = count - pos;
        // Comments are skipped and leave nothing in the text. They must be caught before the
        // length is read, because their size field is wider than an instruction's and overlaps it:
        // 0x0003FFFE is followed by 3 tokens of comment.
        if (D3dShaderOpcode(token) == D3DSIO_COMMENT) {
            size_t size = (token & D3DSI_COMMENTSIZE_MASK) >> D3DSI_COMMENTSIZE_SHIFT;
            if (size > left)
                return false;
            pos += size;
            continue;
        }
        // Counts the tokens after the instruction token: 0x03000002 is an add with three
        // parameters, so pos moves on by 3. The comparison with `left` keeps the run inside the
        // stream.
        size_t length = D3dShaderLength(token);
        if (length > left || !reader.Instruction(token, SAsmParams{tokens + pos, length}))
            return false;
        pos += length;
    }
    return false;
}
