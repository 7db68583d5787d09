// Shader byte code to GLSL: arithmetic as the token format defines it, the
// matrix opcodes, texture sampling and texkill.

#include "Kits/D3d9/D3d9GlslInt.h"

namespace {

// Replicates a scalar result into four lanes, so whichever components the destination mask selects
// find the same value.
std::string D3dGlslSplat(const std::string& scalar) {
    return "vec4(" + scalar + ")";
}

// The product of two vectors, 0 where a factor is 0.
std::string D3dGlslMul(const std::string& a, const std::string& b) {
    return "d3d_mul(" + a + ", " + b + ")";
}

// "(s).w" for the scalar opcodes: the source's last lane.
std::string D3dGlslLane(const std::string& source) {
    return "(" + source + ").w";
}

// Names the GLSL function that compares lane by lane and yields a bvec4. A control value outside
// the six gives null, which the caller has to test before building text from it.
const char* D3dGlslVectorCompare(uint8_t control) {
    switch (control) {
    case D3DSPC_GT: return "greaterThan";
    case D3DSPC_EQ: return "equal";
    case D3DSPC_GE: return "greaterThanEqual";
    case D3DSPC_LT: return "lessThan";
    case D3DSPC_NE: return "notEqual";
    case D3DSPC_LE: return "lessThanEqual";
    default: return nullptr;
    }
}

}  // namespace

// Picks one expression for the opcode from the source texts in s, then writes it through a single
// Assign. The return value alone is not enough: with *handled false the opcode belongs elsewhere
// and the true means nothing, while with *handled true a false return is a failed translation.
bool CD3dGlslWriter::Arithmetic(const SD3dShaderInstr& instr, const std::string* s, bool* handled) {
    std::string v;
    switch (instr.opcode) {
    case D3DSIO_MOV: v = s[0]; break;
    case D3DSIO_ADD: v = "(" + s[0] + " + " + s[1] + ")"; break;
    case D3DSIO_SUB: v = "(" + s[0] + " - " + s[1] + ")"; break;
    case D3DSIO_MUL: v = D3dGlslMul(s[0], s[1]); break;
    case D3DSIO_MAD: v = "(" + D3dGlslMul(s[0], s[1]) + " + " + s[2] + ")"; break;
    case D3DSIO_DP3: v = D3dGlslSplat("d3d_dot3(" + s[0] + ", " + s[1] + ")"); break;
    case D3DSIO_DP4: v = D3dGlslSplat("d3d_dot4(" + s[0] + ", " + s[1] + ")"); break;
    case D3DSIO_MIN: v = "d3d_min(" + s[0] + ", " + s[1] + ")"; break;
    case D3DSIO_MAX: v = "d3d_max(" + s[0] + ", " + s[1] + ")"; break;
    // vec4() of a bvec4 turns each true into 1.0 and each false into 0.0.
    case D3DSIO_SLT: v = "vec4(lessThan(" + s[0] + ", " + s[1] + "))"; break;
    case D3DSIO_SGE: v = "vec4(greaterThanEqual(" + s[0] + ", " + s[1] + "))"; break;
    case D3DSIO_RCP: v = D3dGlslSplat("d3d_rcp(" + D3dGlslLane(s[0]) + ")"); break;
    case D3DSIO_RSQ: v = D3dGlslSplat("d3d_rsq(" + D3dGlslLane(s[0]) + ")"); break;
    case D3DSIO_EXP: v = D3dGlslSplat("exp2(" + D3dGlslLane(s[0]) + ")"); break;
    case D3DSIO_LOG: v = D3dGlslSplat("d3d_log(" + D3dGlslLane(s[0]) + ")"); break;
    case D3DSIO_POW:
        v = D3dGlslSplat("d3d_pow(" + D3dGlslLane(s[0]) + ", " + D3dGlslLane(s[1]) + ")");
        break;
    case D3DSIO_FRC: v = "fract(" + s[0] + ")"; break;
    case D3DSIO_ABS: v = "abs(" + s[0] + ")"; break;
    case D3DSIO_SGN: v = "sign(" + s[0] + ")"; break;
    // Computes s0 * (s1 - s2) + s2, so a weight of 0.25 between 8 and 4 gives 0.25 * 4 + 4 = 5.
    case D3DSIO_LRP: v = "(" + D3dGlslMul(s[0], "(" + s[1] + " - " + s[2] + ")") + " + " + s[2] + ")"; break;
    // mix() with a boolean vector selects instead of blending: lanes where the test holds take its
    // second argument, s[1], the others s[2]. A lane of exactly 0 takes s[1].
    case D3DSIO_CMP: v = "mix(" + s[2] + ", " + s[1] + ", greaterThanEqual(" + s[0] + ", vec4(0.0)))"; break;
    // The comparison is strict, so a lane of exactly 0.5 takes s[2].
    case D3DSIO_CND: v = "mix(" + s[2] + ", " + s[1] + ", greaterThan(" + s[0] + ", vec4(0.5)))"; break;
    case D3DSIO_DSX: v = "dFdx(" + s[0] + ")"; break;
    case D3DSIO_DSY: v = "dFdy(" + s[0] + ")"; break;
    default: *handled = false; return true;
    }
    *handled = true;
    // GLSL has dFdx and dFdy only in the fragment stage. *handled is already true here, so the
    // false fails the instruction rather than passing it on to Special.
    if ((instr.opcode == D3DSIO_DSX || instr.opcode == D3DSIO_DSY) && !m_pixel)
        return false;
    return Assign(instr, v);
}

// Same contract as Arithmetic, but *handled starts out true and only the default case clears it,
// so each early false below counts as a failure.
bool CD3dGlslWriter::Special(const SD3dShaderInstr& instr, const std::string* s, bool* handled) {
    *handled = true;
    switch (instr.opcode) {
    case D3DSIO_LIT: return Assign(instr, "d3d_lit(" + s[0] + ")");
    case D3DSIO_DST:
        return Assign(instr, "vec4(1.0, " + D3dGlslMul(s[0], s[1]) + ".y, (" + s[0] + ").z, (" + s[1] + ").w)");
    // From 2.0 on, expp and logp are exp and log (at partial precision).
    case D3DSIO_EXPP: return Assign(instr, D3dGlslSplat("exp2(" + D3dGlslLane(s[0]) + ")"));
    case D3DSIO_LOGP: return Assign(instr, D3dGlslSplat("d3d_log(" + D3dGlslLane(s[0]) + ")"));
    case D3DSIO_CRS:
        // The two swizzled products subtract to the cross product: lane x is a.y * b.z - a.z *
        // b.y. For (1, 0, 0) and (0, 1, 0) lane z is 1 * 1 - 0 * 0 = 1. The 0.0 only fills the
        // vec4, as mask 0x7 leaves w out of the write.
        return Assign(instr,
                      "vec4((" + D3dGlslMul("(" + s[0] + ").yzxw", "(" + s[1] + ").zxyw") + " - " +
                          D3dGlslMul("(" + s[0] + ").zxyw", "(" + s[1] + ").yzxw") + ").xyz, 0.0)",
                      0x7);
    case D3DSIO_NRM:
        // The length comes from xyz alone, but the factor scales all four lanes: (3, 4, 0, 10) has
        // a squared length of 25 and becomes (0.6, 0.8, 0, 2).
        return Assign(instr, D3dGlslMul(s[0], D3dGlslSplat("d3d_rsq(d3d_dot3(" + s[0] + ", " + s[0] + "))")));
    case D3DSIO_SINCOS: {
        // Only the masked components change: x the cosine, y the sine.
        const std::string angle = D3dGlslLane(s[0]);
        return Assign(instr, "vec4(cos(" + angle + "), sin(" + angle + "), 0.0, 0.0)", 0x3);
    }
    case D3DSIO_DP2ADD:
        return Assign(instr, D3dGlslSplat("d3d_dot2(" + s[0] + ", " + s[1] + ") + " + D3dGlslLane(s[2])));
    case D3DSIO_MOVA:
        // Valid only in a vertex shader writing the address register, which takes an ivec4. The
        // floor below sends halves upwards: 2.5 becomes 3 and -2.5 becomes -2.
        if (m_pixel || instr.dst.type != D3DSPR_ADDR)
            return false;
        // Rounds to the nearest integer.
        return Assign(instr, "ivec4(floor(" + s[0] + " + 0.5))");
    case D3DSIO_SETP: {
        const char* compare = D3dGlslVectorCompare(instr.control);
        if (!compare || instr.dst.type != D3DSPR_PREDICATE)
            return false;
        // The value handed over is a bvec4, not a vec4, hence the check that the destination is
        // the predicate register.
        return Assign(instr, std::string(compare) + "(" + s[0] + ", " + s[1] + ")");
    }
    default: *handled = false; return true;
    }
}

// Expands to one dot product per row. All rows go into one vec4 and one Assign, so a destination
// that is also a source is not overwritten halfway. At most four rows fit in values.
bool CD3dGlslWriter::Matrix(const SD3dShaderInstr& instr, uint32_t columns, uint32_t rows) {
    std::string vector, values[4];
    if (instr.srcCount < 2 || !Source(instr.src[0], &vector))
        return false;
    for (uint32_t row = 0; row < rows; ++row) {
        // Copying the operand keeps its other fields and moves only the register number: a
        // three-row matrix at register 4 reads 4, 5 and 6.
        SD3dShaderSrc line = instr.src[1];
        line.number = uint16_t(line.number + row);
        std::string value;
        if (!Source(line, &value))
            return false;
        values[row] = (columns == 4 ? "d3d_dot4(" : "d3d_dot3(") + vector + ", " + value + ")";
    }
    std::string result = "vec4(";
    for (uint32_t i = 0; i < 4; ++i)
        result += (i ? ", " : "") + (i < rows ? values[i] : std::string("0.0"));
    // The mask covers just the computed rows: three rows give (1 << 3) - 1 = 7, so w is not
    // written.
    return Assign(instr, result + ")", uint8_t((1u << rows) - 1));
}

// Operands are the coordinate, the sampler and, for texldd, the two gradients. The sampler's kind
// decides the coordinate width and the call; its swizzle is applied to the result.
bool CD3dGlslWriter::Texture(const SD3dShaderInstr& instr) {
    std::string coord;
    if (instr.srcCount < 2 || !Source(instr.src[0], &coord))
        return false;
    const SD3dShaderSrc& sampler = instr.src[1];
    const uint32_t limit = m_pixel ? D3D_GLSL_PIXEL_SAMPLERS : D3D_GLSL_VERTEX_SAMPLERS;
    // The range check has to come before the number indexes the options' sampler arrays.
    if (sampler.type != D3DSPR_SAMPLER || sampler.number >= limit || sampler.relative || sampler.modifier)
        return false;
    const uint8_t kind = m_pixel ? m_options.pixelSamplers[sampler.number]
                                 : m_options.vertexSamplers[sampler.number];
    const bool shadow = kind == D3D_GLSL_SAMPLER_SHADOW;
    std::string name;
    D3dGlslAppend(&name, "d3d_%s%u", m_pixel ? "s" : "vs", uint32_t(sampler.number));
    const std::string c = "(" + coord + ")";
    // A shadow sampler takes xyz, with z as the reference value to compare.
    const std::string point = D3dGlslSamplerCoords(kind) == 2 ? c + ".xy" : c + ".xyz";
    std::string sample;
    if (instr.opcode == D3DSIO_TEXLDL) {
        sample = "textureLod(" + name + ", " + point + ", " + c + ".w)";
    } else if (instr.opcode == D3DSIO_TEXLDD) {
        std::string dx, dy;
        if (instr.srcCount < 4 || !Source(instr.src[2], &dx) || !Source(instr.src[3], &dy))
            return false;
        // A shadow sampler has three coordinate components but only two gradient components, since
        // the reference value has no gradient.
        const char* gradient = kind == D3D_GLSL_SAMPLER_2D || shadow ? ".xy" : ".xyz";
        sample = "textureGrad(" + name + ", " + point + ", (" + dx + ")" + gradient + ", (" + dy + ")" +
                 gradient + ")";
    } else if (!m_pixel) {
        // The opcodes' control bits are stored shifted down, so the flags tested below are shifted
        // to match.
        return false;  // vertex shaders sample with texldl only
    } else if (instr.control & (D3DSI_TEXLD_PROJECT >> D3DSP_OPCODESPECIFICCONTROL_SHIFT)) {
        // GLSL has no textureProj for cube samplers, so the division by w is written out.
        // Elsewhere textureProj divides itself: (2, 4, 0, 2) samples a 2D texture at (1, 2).
        sample = kind == D3D_GLSL_SAMPLER_CUBE ? "texture(" + name + ", " + c + ".xyz / " + c + ".w)"
                                               : "textureProj(" + name + ", " + c + ")";
    } else if (instr.control & (D3DSI_TEXLD_BIAS >> D3DSP_OPCODESPECIFICCONTROL_SHIFT)) {
        sample = "texture(" + name + ", " + point + ", " + c + ".w)";
    } else {
        sample = "texture(" + name + ", " + point + ")";
    }
    // A shadow lookup returns a single float; widening it to a vec4 lets the swizzle below apply
    // to it as to other kinds.
    if (shadow)
        sample = "vec4(" + sample + ")";
    std::string swizzled = sample;
    const uint8_t* sw = sampler.swizzle;
    // The identity swizzle is left out of the text. Otherwise the indices become letters: 2, 1, 0,
    // 3 gives ".zyxw".
    if (!(sw[0] == 0 && sw[1] == 1 && sw[2] == 2 && sw[3] == 3)) {
        swizzled = "(" + sample + ").";
        for (uint32_t i = 0; i < 4; ++i)
            swizzled += "xyzw"[sw[i] & 3];
    }
    return Assign(instr, swizzled);
}

// Writes a conditional discard. The tested register may sit in the destination slot, where the
// write mask picks the lanes, or in the first source, where all four are tested.
bool CD3dGlslWriter::Kill(const SD3dShaderInstr& instr) {
    if (!m_pixel)
        return false;
    std::string value;
    uint8_t mask = 0xF;
    if (instr.hasDst) {
        // The destination is re-read as a source built from type and number only, so a relative
        // one is refused.
        SD3dShaderSrc src;
        src.type = instr.dst.type;
        src.number = instr.dst.number;
        mask = instr.dst.writeMask;
        if (instr.dst.relative || !Source(src, &value))
            return false;
    } else if (instr.srcCount < 1 || !Source(instr.src[0], &value)) {
        return false;
    }
    // Any masked component below 0 (where the predicate holds) discards.
    std::string condition;
    for (uint32_t i = 0; i < 4; ++i) {
        std::string lane;
        if (!(mask >> i & 1))
            continue;
        if (!PredicateLane(instr, i, &lane))
            return false;
        // Mask 0x3 yields "(v).x < 0.0 || (v).y < 0.0". As && binds tighter than || in GLSL, each
        // predicate lane guards only its own comparison.
        condition += (condition.empty() ? "" : " || ") + std::string("(") + value + ")." + "xyzw"[i] + " < 0.0";
        if (instr.predicated)
            condition += " && " + lane;
    }
    Line("if (" + condition + ")");
    Line("    discard;");
    return true;
}

// Tries Flow first, then the opcodes that resolve their own operands, then Arithmetic and Special
// on resolved sources. False means the instruction could not be translated.
bool CD3dGlslWriter::Instruction(const SD3dShaderInstr& instr) {
    bool handled = false;
    bool written = Flow(instr, &handled);
    if (handled)
        return written;
    // This test follows Flow so that control flow is still processed outside a function, while
    // other instructions there are dropped without resolving their operands.
    if (!m_inFunction)
        return true;  // unreachable code after a ret
    switch (instr.opcode) {
    case D3DSIO_NOP: return true;
    case D3DSIO_M4x4: return Matrix(instr, 4, 4);
    case D3DSIO_M4x3: return Matrix(instr, 4, 3);
    case D3DSIO_M3x4: return Matrix(instr, 3, 4);
    case D3DSIO_M3x3: return Matrix(instr, 3, 3);
    case D3DSIO_M3x2: return Matrix(instr, 3, 2);
    case D3DSIO_TEXLD:
    case D3DSIO_TEXLDL:
    case D3DSIO_TEXLDD: return Texture(instr);
    case D3DSIO_TEXKILL: return Kill(instr);
    default: break;
    }
    std::string s[4];
    for (uint32_t i = 0; i < instr.srcCount && i < 4; ++i) {
        // sincos of vs 2.0 names two constants it does not need.
        if (instr.opcode == D3DSIO_SINCOS && i > 0)
            break;
        if (!Source(instr.src[i], &s[i]))
            return false;
    }
    written = Arithmetic(instr, s, &handled);
    if (handled)
        return written;
    written = Special(instr, s, &handled);
    // An opcode that no step claimed ends with handled false and fails, even though Special
    // returned true.
    return handled && written;
}
