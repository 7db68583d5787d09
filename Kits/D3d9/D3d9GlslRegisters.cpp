// Shader byte code to GLSL: registers, constants, sources with their
// swizzles and modifiers, and destinations with masks, saturation and
// predicates.

#include "Kits/D3d9/D3d9GlslInt.h"

namespace {

// The lane of a predicate source's swizzle that if, breakp and callnz
// read: the last, as the scalar opcodes read theirs.
constexpr uint32_t D3D_GLSL_SCALAR_LANE = 3;

// Text to put after a vec4 or bvec4 expression. The identity swizzle adds nothing and others give
// four letters, so the value keeps its four lanes: {0, 0, 0, 0} gives ".xxxx".
std::string D3dGlslSwizzle(const uint8_t swizzle[4]) {
    if (swizzle[0] == 0 && swizzle[1] == 1 && swizzle[2] == 2 && swizzle[3] == 3)
        return std::string();
    std::string text = ".";
    for (uint32_t i = 0; i < 4; ++i)
        text += "xyzw"[swizzle[i] & 3];
    return text;
}

// A source modifier (D3DSPSM_* >> D3DSP_SRCMOD_SHIFT) on a vec4 value;
// false for those of ps 1.x and for "not" on a float.
bool D3dGlslModify(uint8_t modifier, std::string* value) {
    // v is the same string as *value. Each case builds its new text whole before the assignment,
    // so the old text is still there to read. The brackets keep the result one operand in a longer
    // expression: r0 with SIGN becomes (2.0 * r0 - 1.0).
    const std::string& v = *value;
    switch (modifier) {
    case D3DSPSM_NONE >> D3DSP_SRCMOD_SHIFT: return true;
    case D3DSPSM_NEG >> D3DSP_SRCMOD_SHIFT: *value = "(-" + v + ")"; return true;
    case D3DSPSM_BIAS >> D3DSP_SRCMOD_SHIFT: *value = "(" + v + " - 0.5)"; return true;
    case D3DSPSM_BIASNEG >> D3DSP_SRCMOD_SHIFT: *value = "(0.5 - " + v + ")"; return true;
    case D3DSPSM_SIGN >> D3DSP_SRCMOD_SHIFT: *value = "(2.0 * " + v + " - 1.0)"; return true;
    case D3DSPSM_SIGNNEG >> D3DSP_SRCMOD_SHIFT: *value = "(1.0 - 2.0 * " + v + ")"; return true;
    case D3DSPSM_COMP >> D3DSP_SRCMOD_SHIFT: *value = "(1.0 - " + v + ")"; return true;
    case D3DSPSM_X2 >> D3DSP_SRCMOD_SHIFT: *value = "(2.0 * " + v + ")"; return true;
    case D3DSPSM_X2NEG >> D3DSP_SRCMOD_SHIFT: *value = "(-2.0 * " + v + ")"; return true;
    case D3DSPSM_ABS >> D3DSP_SRCMOD_SHIFT: *value = "abs(" + v + ")"; return true;
    case D3DSPSM_ABSNEG >> D3DSP_SRCMOD_SHIFT: *value = "(-abs(" + v + "))"; return true;
    default: return false;
    }
}

// The registers that are vec4 variables in the GLSL. a0 (ivec4), aL (int) and p0 (bvec4) are left
// out and take their own paths in Assign, FloatConstant and Condition; pixel t registers share
// their type number with a0, so Source lets them in itself.
bool D3dGlslIsFloatRegister(uint8_t type) {
    switch (type) {
    case D3DSPR_TEMP:
    case D3DSPR_INPUT:
    case D3DSPR_RASTOUT:
    case D3DSPR_ATTROUT:
    case D3DSPR_TEXCRDOUT:
    case D3DSPR_COLOROUT:
    case D3DSPR_DEPTHOUT:
    case D3DSPR_MISCTYPE: return true;
    default: return false;
    }
}

std::string D3dGlslVec4Bits(const uint32_t value[4]) {
    return "vec4(" + D3dGlslFloatBits(value[0]) + ", " + D3dGlslFloatBits(value[1]) + ", " +
           D3dGlslFloatBits(value[2]) + ", " + D3dGlslFloatBits(value[3]) + ")";
}

}  // namespace

// An empty name stands for failure: unknown types and numbers without a register, such as a1 in a
// vertex program, leave it empty.
bool CD3dGlslWriter::Register(uint8_t type, uint32_t number, std::string* name) const {
    name->clear();
    switch (type) {
    case D3DSPR_TEMP: D3dGlslAppend(name, "r%u", number); break;
    case D3DSPR_INPUT: D3dGlslAppend(name, "v%u", number); break;
    case D3DSPR_ADDR:  // D3DSPR_TEXTURE in pixel shaders
        if (m_pixel)
            D3dGlslAppend(name, "t%u", number);
        else if (number == 0)
            *name = "a0";
        break;
    case D3DSPR_RASTOUT:
        if (number <= D3DSRO_POINT_SIZE)
            *name = number == D3DSRO_POSITION ? "oPos" : number == D3DSRO_FOG ? "oFog" : "oPts";
        break;
    case D3DSPR_ATTROUT: D3dGlslAppend(name, "oD%u", number); break;
    case D3DSPR_TEXCRDOUT: D3dGlslAppend(name, m_program.major >= 3 ? "o%u" : "oT%u", number); break;
    case D3DSPR_COLOROUT: D3dGlslAppend(name, "oC%u", number); break;
    case D3DSPR_DEPTHOUT: *name = "oDepth"; break;
    case D3DSPR_LOOP: *name = "aL"; break;
    case D3DSPR_MISCTYPE:
        if (number <= D3DSMO_FACE)
            *name = number == D3DSMO_POSITION ? "vPos" : "vFace";
        break;
    case D3DSPR_PREDICATE:
        if (number == 0)
            *name = "p0";
        break;
    default: break;
    }
    // Use() records no number from 64 up, so a higher register would be named here without ever
    // being declared.
    return !name->empty() && number < 64;
}

// A constant the program defines itself becomes a literal, others read the uniform array: c5 is
// d3d_vc[5] in a vertex program. With an address the index is known only at run time, so d3d_cRel
// checks the range there and c[a0.x + 5] becomes d3d_cRel(a0.x + 5).
bool CD3dGlslWriter::FloatConstant(const SD3dShaderSrc& src, std::string* value) const {
    const uint32_t count = m_pixel ? 224 : 256;
    const char* uniforms = m_pixel ? "d3d_pc" : "d3d_vc";
    if (src.number >= count)
        return false;
    if (!src.relative) {
        if (const SD3dShaderDef* def = m_floatDefs[src.number])
            *value = D3dGlslVec4Bits(def->value);
        else
            *value = std::string(uniforms) + "[" + std::to_string(src.number) + "]";
        return true;
    }
    std::string address;
    // D3DSPR_ADDR means a texture register in pixel shaders, so there only aL can be the address.
    if (src.address.type == D3DSPR_ADDR && !m_pixel && src.address.number == 0)
        address = std::string("a0.") + "xyzw"[src.address.component & 3];
    else if (src.address.type == D3DSPR_LOOP)
        address = "aL";
    else
        return false;
    *value = "d3d_cRel(" + address + " + " + std::to_string(src.number) + ")";
    return true;
}

bool CD3dGlslWriter::Source(const SD3dShaderSrc& src, std::string* value) const {
    if (src.type == D3DSPR_CONST) {
        if (!FloatConstant(src, value))
            return false;
    } else if (src.relative && src.type == D3DSPR_INPUT && src.address.type == D3DSPR_LOOP) {
        *value = "d3d_vRel(aL + " + std::to_string(src.number) + ")";
    } else if (src.relative || !(D3dGlslIsFloatRegister(src.type) || (m_pixel && src.type == D3DSPR_TEXTURE)) ||
               !Register(src.type, src.number, value)) {
        return false;
    }
    *value += D3dGlslSwizzle(src.swizzle);
    return D3dGlslModify(src.modifier, value);
}

bool CD3dGlslWriter::IntConstant(const SD3dShaderSrc& src, std::string* value) const {
    if (src.type != D3DSPR_CONSTINT || src.number >= 16 || src.relative)
        return false;
    if (const SD3dShaderDef* def = m_intDefs[src.number]) {
        value->clear();
        D3dGlslAppend(value, "ivec4(%d, %d, %d, %d)", int32_t(def->value[0]), int32_t(def->value[1]),
                      int32_t(def->value[2]), int32_t(def->value[3]));
    } else {
        *value = std::string(m_pixel ? "d3d_pi[" : "d3d_vi[") + std::to_string(src.number) + "]";
    }
    return true;
}

// Builds one GLSL bool. "Not" is the one modifier allowed: b3 with it and without a def is
// !d3d_vb[3] in a vertex program.
bool CD3dGlslWriter::Condition(const SD3dShaderSrc& src, std::string* value) const {
    const bool negate = src.modifier == (D3DSPSM_NOT >> D3DSP_SRCMOD_SHIFT);
    if (src.relative || (src.modifier != 0 && !negate))
        return false;
    if (src.type == D3DSPR_CONSTBOOL && src.number < 16) {
        if (const SD3dShaderDef* def = m_boolDefs[src.number])
            *value = def->value[0] ? "true" : "false";
        else
            *value = std::string(m_pixel ? "d3d_pb[" : "d3d_vb[") + std::to_string(src.number) + "]";
    } else if (src.type == D3DSPR_PREDICATE && src.number == 0) {
        *value = std::string("p0.") + "xyzw"[src.swizzle[D3D_GLSL_SCALAR_LANE] & 3];
    } else {
        return false;
    }
    if (negate)
        *value = "!" + *value;
    return true;
}

// An instruction without a predicate gives "true", so callers need no case of their own. A negated
// p0 with swizzle {1, 1, 1, 1} gives !p0.y for every lane.
bool CD3dGlslWriter::PredicateLane(const SD3dShaderInstr& instr, uint32_t lane, std::string* value) const {
    if (!instr.predicated) {
        *value = "true";
        return true;
    }
    const SD3dShaderSrc& p = instr.predicate;
    const bool negate = p.modifier == (D3DSPSM_NOT >> D3DSP_SRCMOD_SHIFT);
    if (p.type != D3DSPR_PREDICATE || p.number != 0 || (p.modifier != 0 && !negate))
        return false;
    *value = std::string(negate ? "!p0." : "p0.") + "xyzw"[p.swizzle[lane] & 3];
    return true;
}

void CD3dGlslWriter::Line(const std::string& line) {
    m_body.append(4 * (m_depth + 1), ' ');
    m_body += line;
    m_body += '\n';
}

// Emits the statement that stores an instruction's result; value has to be a four-lane expression,
// as its lanes are picked by name. Scaling, clamping, predicate and mask follow in that order.
bool CD3dGlslWriter::Assign(const SD3dShaderInstr& instr, const std::string& value, uint8_t mask) {
    const SD3dShaderDst& dst = instr.dst;
    std::string name;
    const bool address = dst.type == D3DSPR_ADDR && !m_pixel;
    const bool predicate = dst.type == D3DSPR_PREDICATE;
    const bool writable = D3dGlslIsFloatRegister(dst.type) && dst.type != D3DSPR_INPUT &&
                          dst.type != D3DSPR_MISCTYPE;
    // Only o[aL + n] of a vertex program from 3.0 on may be a relative destination.
    const bool relative = dst.relative && dst.type == D3DSPR_OUTPUT && m_program.major >= 3 &&
                          !m_pixel && dst.address.type == D3DSPR_LOOP;
    if (!instr.hasDst || (dst.relative && !relative) || !(writable || address || predicate) ||
        !Register(dst.type, dst.number, &name))
        return false;
    mask &= dst.writeMask;
    // No lane left to write is a success without a line, not an error.
    if (mask == 0)
        return true;
    std::string v = value;
    // a0 and p0 are not float vectors, so scale and clamp skip them. A shift of 2 gives (v * 4.0),
    // of -1 (v / 2.0). The clamp comes last: 0.8 with shift 1 is 1.6 and ends as 1.0.
    if (writable) {
        if (dst.shift > 0)
            v = "(" + v + " * " + std::to_string(1u << dst.shift) + ".0)";
        else if (dst.shift < 0)
            v = "(" + v + " / " + std::to_string(1u << -dst.shift) + ".0)";
        if (dst.saturate)
            v = "clamp(" + v + ", 0.0, 1.0)";
    }
    if (relative) {
        // The mask of the switch's write holds the predicate.
        std::string lanes;
        // A switch picks the register at run time, so the lanes go in as a bvec4: mask 0x5 without
        // a predicate gives (true, false, true, false).
        for (uint32_t i = 0; i < 4; ++i) {
            std::string lane = mask >> i & 1 ? "true" : "false";
            if (mask >> i & 1 && !PredicateLane(instr, i, &lane))
                return false;
            lanes += (i ? ", " : "") + lane;
        }
        Line("d3d_oSet(aL + " + std::to_string(dst.number) + ", " + v + ", bvec4(" + lanes + "));");
        return true;
    }
    if (instr.predicated) {
        std::string condition;
        const SD3dShaderSrc& p = instr.predicate;
        if (p.type != D3DSPR_PREDICATE || p.number != 0)
            return false;
        condition = "bvec4(p0" + D3dGlslSwizzle(p.swizzle) + ")";
        if (p.modifier == (D3DSPSM_NOT >> D3DSP_SRCMOD_SHIFT))
            condition = "not(" + condition + ")";
        else if (p.modifier != 0)
            return false;
        // mix with a bvec4 picks lane by lane: true takes the new value, false keeps what the
        // register holds.
        v = "mix(" + name + ", " + v + ", " + condition + ")";
    }
    // Both sides carry the same letters, so x goes to x and y to y: mask 0x3 on r0 writes r0.xy =
    // (v).xy.
    if (mask == 0xF)
        Line(name + " = " + v + ";");
    else
        Line(name + "." + D3dGlslMask(mask) + " = (" + v + ")." + D3dGlslMask(mask) + ";");
    return true;
}
