// Shader byte code to GLSL: the entry points, what a program uses, and the
// declarations, inputs and outputs of the two stages.

#include "Kits/D3d9/D3d9GlslInt.h"

namespace {

constexpr uint32_t D3D_GLSL_USE_LIMIT = 64;

// Arithmetic that the format defines beyond GLSL's operators. A product
// with a factor of 0 is 0, whatever the other factor (infinity and NaN
// too): every multiplication of the instructions goes through d3d_mul.
const char s_d3dGlslLibrary[] =
    "float d3d_inf() { return uintBitsToFloat(0x7F800000u); }\n"
    "vec4 d3d_mul(vec4 a, vec4 b) {\n"
    "    return mix(a * b, vec4(0.0), bvec4(vec4(equal(a, vec4(0.0))) + vec4(equal(b, vec4(0.0)))));\n"
    "}\n"
    "float d3d_dot4(vec4 a, vec4 b) { vec4 p = d3d_mul(a, b); return p.x + p.y + p.z + p.w; }\n"
    "float d3d_dot3(vec4 a, vec4 b) { return d3d_dot4(vec4(a.xyz, 0.0), vec4(b.xyz, 0.0)); }\n"
    "float d3d_dot2(vec4 a, vec4 b) { return d3d_dot4(vec4(a.xy, 0.0, 0.0), vec4(b.xy, 0.0, 0.0)); }\n"
    // min and max as their comparisons (a NaN on either side gives the
    // second source); precise, so the compiler makes no min or max of them.
    "vec4 d3d_min(vec4 a, vec4 b) { precise vec4 r = mix(b, a, lessThan(a, b)); return r; }\n"
    "vec4 d3d_max(vec4 a, vec4 b) { precise vec4 r = mix(b, a, greaterThanEqual(a, b)); return r; }\n"
    "float d3d_rcp(float x) { return x == 0.0 ? d3d_inf() : 1.0 / x; }\n"
    "float d3d_rsq(float x) { return x == 0.0 ? d3d_inf() : inversesqrt(abs(x)); }\n"
    "float d3d_log(float x) { return x == 0.0 ? -d3d_inf() : log2(abs(x)); }\n"
    "float d3d_pow(float x, float y) {\n"
    "    x = abs(x);\n"
    "    return x != 0.0 ? pow(x, y) : (y > 0.0 ? 0.0 : (y == 0.0 ? 1.0 : d3d_inf()));\n"
    "}\n"
    "vec4 d3d_lit(vec4 s) {\n"
    "    float power = clamp(s.w, -127.9961, 127.9961);\n"
    "    return vec4(1.0, s.x > 0.0 ? s.x : 0.0, s.x > 0.0 && s.y > 0.0 ? pow(s.y, power) : 0.0, 1.0);\n"
    "}\n";

struct SD3dGlslConstantNames {
    const char* floats;
    const char* ints;
    const char* bools;
    uint32_t floatCount;
};

// FloatConstant, IntConstant and Condition write the same names and limits as text of their own,
// so a change here has to be made there too.
SD3dGlslConstantNames D3dGlslConstantNames(bool pixel) {
    return pixel ? SD3dGlslConstantNames{"d3d_pc", "d3d_pi", "d3d_pb", 224}
                 : SD3dGlslConstantNames{"d3d_vc", "d3d_vi", "d3d_vb", 256};
}

}  // namespace

CD3dGlslWriter::CD3dGlslWriter(const SD3dShaderProgram& program, const SD3dGlslOptions& options)
    : m_program(program), m_options(options), m_pixel(program.kind == D3D_SHADER_PIXEL) {}

// Marks a register as used; the declarations are written from these bits. r5 sets bit 5, 0x20.
// Types and numbers out of range are dropped without a sign, as a shift by 64 or more is
// undefined.
void CD3dGlslWriter::Use(uint8_t type, uint32_t number) {
    if (type < sizeof(m_used) / sizeof(m_used[0]) && number < D3D_GLSL_USE_LIMIT)
        m_used[type] |= uint64_t(1) << number;
}

bool CD3dGlslWriter::Used(uint8_t type, uint32_t number) const {
    return type < sizeof(m_used) / sizeof(m_used[0]) && number < D3D_GLSL_USE_LIMIT &&
           (m_used[type] >> number & 1);
}

// Collects what the rest relies on: the defs by number, the registers in use and which kinds of
// relative access occur. It has to run before WriteBody, whose constants are looked up in the def
// tables. A def outside its range fails the whole translation.
bool CD3dGlslWriter::Scan() {
    const uint32_t floatCount = D3dGlslConstantNames(m_pixel).floatCount;
    // The tables point into m_program.defs, so that list must stay as it is while the writer
    // works. With two defs of one number the later wins.
    for (const SD3dShaderDef& def : m_program.defs) {
        if (def.type == D3DSPR_CONST && def.number < floatCount)
            m_floatDefs[def.number] = &def;
        else if (def.type == D3DSPR_CONSTINT && def.number < 16)
            m_intDefs[def.number] = &def;
        else if (def.type == D3DSPR_CONSTBOOL && def.number < 16)
            m_boolDefs[def.number] = &def;
        else
            return false;
    }
    for (const SD3dShaderDecl& decl : m_program.decls)
        Use(decl.reg.type, decl.reg.number);
    for (const SD3dShaderInstr& instr : m_program.instrs) {
        if (instr.hasDst)
            Use(instr.dst.type, instr.dst.number);
        m_relativeOutputs = m_relativeOutputs || (instr.hasDst && instr.dst.relative);
        for (uint32_t i = 0; i < instr.srcCount && i < 4; ++i) {
            Use(instr.src[i].type, instr.src[i].number);
            // The address register is read as well; without this a0 would go undeclared if nothing
            // wrote it.
            if (instr.src[i].relative)
                Use(instr.src[i].address.type, instr.src[i].address.number);
            if (instr.src[i].relative && instr.src[i].type == D3DSPR_CONST)
                m_relativeConstants = true;
            if (instr.src[i].relative && instr.src[i].type == D3DSPR_INPUT)
                m_relativeInputs = true;
        }
        // The matrix opcodes read the rows after their second source.
        uint32_t rows = instr.opcode == D3DSIO_M4x4 || instr.opcode == D3DSIO_M3x4 ? 4
                        : instr.opcode == D3DSIO_M4x3 || instr.opcode == D3DSIO_M3x3 ? 3
                        : instr.opcode == D3DSIO_M3x2 ? 2 : 0;
        // Row 0 was marked with the sources above. m4x4 with r4 as second source also reads r5, r6
        // and r7, which no operand names.
        for (uint32_t row = 1; row < rows; ++row)
            Use(instr.src[1].type, instr.src[1].number + row);
    }
    return true;
}

// Writes uniforms, helpers, samplers and shared registers. The registers are globals because
// d3d_main and the label functions all work on them, and they start at zero so that a read before
// any write gives 0.
void CD3dGlslWriter::WriteDeclarations(std::string* text) const {
    const SD3dGlslConstantNames names = D3dGlslConstantNames(m_pixel);
    D3dGlslAppend(text, "uniform vec4 %s[%u];\nuniform ivec4 %s[16];\nuniform bool %s[16];\n",
                  names.floats, names.floatCount, names.ints, names.bools);
    // Uniforms can't be written, so when a program has float defs and relative reads, both are
    // merged in the global array d3d_cl and read from there. Without defs d3d_cRel reads the
    // uniforms directly.
    if (m_relativeConstants) {
        bool copy = false;
        for (const SD3dShaderDef& def : m_program.defs)
            copy = copy || def.type == D3DSPR_CONST;
        const char* array = names.floats;
        if (copy) {
            D3dGlslAppend(text, "vec4 d3d_cl[%u];\n", names.floatCount);
            array = "d3d_cl";
        }
        // An index outside the array reads 0 in all lanes: c[a0.x + 5] with a0.x = 300 in a vertex
        // program gives index 305, beyond 255.
        D3dGlslAppend(text, "vec4 d3d_cRel(int i) { return i >= 0 && i < %u ? %s[i] : vec4(0.0); }\n",
                      names.floatCount, array);
    }
    const uint32_t samplers = m_pixel ? D3D_GLSL_PIXEL_SAMPLERS : D3D_GLSL_VERTEX_SAMPLERS;
    for (uint32_t i = 0; i < samplers; ++i) {
        if (!Used(D3DSPR_SAMPLER, i))
            continue;
        uint8_t kind = m_pixel ? m_options.pixelSamplers[i] : m_options.vertexSamplers[i];
        // Both stages number samplers from 0, so the vertex ones are offset in unit and named
        // apart: s0 is d3d_s0 in the pixel stage and d3d_vs0 in the vertex stage.
        D3dGlslAppend(text, "layout(binding = %u) uniform %s d3d_%s%u;\n",
                      m_pixel ? i : D3D_GLSL_VERTEX_SAMPLER_UNIT + i, D3dGlslSamplerType(kind),
                      m_pixel ? "s" : "vs", i);
    }
    // Registers the functions share.
    for (uint32_t i = 0; i < D3D_GLSL_USE_LIMIT; ++i) {
        if (Used(D3DSPR_TEMP, i))
            D3dGlslAppend(text, "vec4 r%u = vec4(0.0);\n", i);
    }
    // In a pixel program the same type number marks t registers, which WritePixelInterface
    // declares.
    if (!m_pixel && m_used[D3DSPR_ADDR])
        *text += "ivec4 a0 = ivec4(0);\n";
    *text += "int aL = 0;\n";
    if (m_used[D3DSPR_PREDICATE])
        *text += "bvec4 p0 = bvec4(false);\n";
    *text += s_d3dGlslLibrary;
}

// Inputs and outputs read and written by aL: a switch over the declared
// registers; others read (0, 0, 0, 0) and take no writes.
void CD3dGlslWriter::WriteRelativeRegisters(std::string* text) const {
    if (m_relativeInputs) {
        *text += "vec4 d3d_vRel(int i) {\n    switch (i) {\n";
        for (uint32_t i = 0; i < 16; ++i) {
            if (Used(D3DSPR_INPUT, i))
                D3dGlslAppend(text, "    case %u: return v%u;\n", i, i);
        }
        *text += "    default: return vec4(0.0);\n    }\n}\n";
    }
    // mix takes the new value in the lanes where mask is true and keeps the old one in the rest.
    if (m_relativeOutputs) {
        *text += "void d3d_oSet(int i, vec4 value, bvec4 mask) {\n    switch (i) {\n";
        for (uint32_t i = 0; i < 12; ++i) {
            if (Used(D3DSPR_OUTPUT, i))
                D3dGlslAppend(text, "    case %u: o%u = mix(o%u, value, mask); break;\n", i, i, i);
        }
        *text += "    default: break;\n    }\n}\n";
    }
}

// The condition has to match that of WriteDeclarations, since d3d_cl exists only then.
void CD3dGlslWriter::WriteConstantCopy(std::string* text) const {
    bool copy = false;
    for (const SD3dShaderDef& def : m_program.defs)
        copy = copy || def.type == D3DSPR_CONST;
    if (!m_relativeConstants || !copy)
        return;
    // Uniforms first, defs over them: the other order would overwrite the defs with whatever the
    // uniforms hold.
    D3dGlslAppend(text, "    d3d_cl = %s;\n", D3dGlslConstantNames(m_pixel).floats);
    for (const SD3dShaderDef& def : m_program.defs) {
        if (def.type != D3DSPR_CONST)
            continue;
        D3dGlslAppend(text, "    d3d_cl[%u] = vec4(%s, %s, %s, %s);\n", uint32_t(def.number),
                      D3dGlslFloatBits(def.value[0]).c_str(), D3dGlslFloatBits(def.value[1]).c_str(),
                      D3dGlslFloatBits(def.value[2]).c_str(), D3dGlslFloatBits(def.value[3]).c_str());
    }
}

// Registers become plain globals that the program writes, and the epilogue copies them to the real
// outputs once d3d_main has returned. stage->varyings collects the semantics passed on, which the
// pixel stage is later built against.
bool CD3dGlslWriter::WriteVertexInterface(std::string* decls, std::string* epilogue,
                                          SD3dGlslStage* stage) const {
    for (uint32_t i = 0; i < 16; ++i) {
        if (Used(D3DSPR_INPUT, i))
            D3dGlslAppend(decls, "layout(location = %u) in vec4 v%u;\n", i, i);
    }
    std::string position = "vec4(0.0)";
    // Each semantic is passed on once; a second register with the same key is skipped, so the
    // first wins.
    auto varying = [&](uint16_t key, const std::string& value) {
        if (D3dGlslHasVarying(stage->varyings, key))
            return;
        stage->varyings.push_back(key);
        *epilogue += "    " + D3dGlslVaryingName(key) + " = " + value + ";\n";
    };
    // From 3.0 the declarations say what an o register means; before that the register itself
    // does, as with oPos or oT0.
    if (m_program.major >= 3) {
        for (const SD3dShaderDecl& decl : m_program.decls) {
            if (decl.reg.type != D3DSPR_OUTPUT)
                continue;
            std::string name;
            D3dGlslAppend(&name, "o%u", uint32_t(decl.reg.number));
            if (decl.usage == D3DDECLUSAGE_POSITION && decl.usageIndex == 0)
                position = name;
            else if (decl.usage == D3DDECLUSAGE_PSIZE && decl.usageIndex == 0)
                *epilogue += "    gl_PointSize = " + name + ".x;\n";
            else
                varying(D3dGlslVarying(decl.usage, decl.usageIndex), name);
        }
        // Declared from the used bits and not per declaration: texcoord0 in o1.xy and texcoord1 in
        // o1.zw would otherwise declare o1 twice.
        for (uint32_t i = 0; i < D3D_GLSL_USE_LIMIT; ++i) {
            if (Used(D3DSPR_OUTPUT, i))
                D3dGlslAppend(decls, "vec4 o%u = vec4(0.0);\n", i);
        }
    } else {
        const char* const rastNames[] = {"oPos", "oFog", "oPts"};
        for (uint32_t i = 0; i < 3; ++i) {
            if (Used(D3DSPR_RASTOUT, i))
                D3dGlslAppend(decls, "vec4 %s = vec4(0.0);\n", rastNames[i]);
        }
        if (Used(D3DSPR_RASTOUT, D3DSRO_POSITION))
            position = "oPos";
        if (Used(D3DSPR_RASTOUT, D3DSRO_FOG))
            varying(D3dGlslVarying(D3DDECLUSAGE_FOG, 0), "oFog");
        if (Used(D3DSPR_RASTOUT, D3DSRO_POINT_SIZE))
            *epilogue += "    gl_PointSize = oPts.x;\n";
        for (uint32_t i = 0; i < 2; ++i) {
            // Both colours reach the pixel stage, clamped; what the shader
            // leaves unwritten of them reads 0, as of every output.
            D3dGlslAppend(decls, "vec4 oD%u = vec4(0.0);\n", i);
            varying(D3dGlslVarying(D3DDECLUSAGE_COLOR, i), "clamp(oD" + std::to_string(i) + ", 0.0, 1.0)");
        }
        for (uint32_t i = 0; i < 8; ++i) {
            if (!Used(D3DSPR_TEXCRDOUT, i))
                continue;
            D3dGlslAppend(decls, "vec4 oT%u = vec4(0.0);\n", i);
            varying(D3dGlslVarying(D3DDECLUSAGE_TEXCOORD, i), "oT" + std::to_string(i));
        }
    }
    // Needs the complete list, so it follows the last call of varying.
    D3dGlslWriteVertexOutputs(stage->varyings, decls);
    D3dGlslWriteVertexTail(m_options, position.c_str(), epilogue);
    return true;
}

// Each input register is a global that the prologue fills from its varying before d3d_main runs.
// vertexVaryings goes along to the input writer, so an input can be matched with what the vertex
// stage passes on.
void CD3dGlslWriter::WritePixelInterface(const std::vector<uint16_t>& vertexVaryings,
                                         std::string* decls, std::string* prologue) const {
    // For programs before 3.0, where the register fixes the semantic: t2 reads texcoord 2 and v1
    // colour 1. The letter also gives the type under which Centroid looks the register up.
    auto input = [&](const char* reg, uint32_t number, uint16_t key) {
        const uint8_t type = reg[0] == 't' ? uint8_t(D3DSPR_TEXTURE) : uint8_t(D3DSPR_INPUT);
        D3dGlslWritePixelInput(vertexVaryings, key, decls, Centroid(type, number));
        D3dGlslAppend(decls, "vec4 %s%u = vec4(0.0);\n", reg, number);
        D3dGlslAppend(prologue, "    %s%u = %s;\n", reg, number, D3dGlslVaryingName(key).c_str());
    };
    if (m_program.major >= 3) {
        std::vector<uint16_t> seen;
        for (const SD3dShaderDecl& decl : m_program.decls) {
            uint16_t key = D3dGlslVarying(decl.usage, decl.usageIndex);
            if (decl.reg.type != D3DSPR_INPUT)
                continue;
            // One semantic may be declared for several registers but its varying only once; the
            // centroid flag of the first declaration counts.
            if (!D3dGlslHasVarying(seen, key)) {
                seen.push_back(key);
                D3dGlslWritePixelInput(vertexVaryings, key, decls, decl.reg.centroid);
            }
            // Registers may hold two inputs, each in its components.
            const std::string mask = D3dGlslMask(decl.reg.writeMask);
            D3dGlslAppend(prologue, "    v%u.%s = %s.%s;\n", uint32_t(decl.reg.number), mask.c_str(),
                          D3dGlslVaryingName(key).c_str(), mask.c_str());
        }
        for (uint32_t i = 0; i < 16; ++i) {
            if (Used(D3DSPR_INPUT, i))
                D3dGlslAppend(decls, "vec4 v%u = vec4(0.0);\n", i);
        }
    } else {
        for (uint32_t i = 0; i < 8; ++i) {
            if (Used(D3DSPR_TEXTURE, i))
                input("t", i, D3dGlslVarying(D3DDECLUSAGE_TEXCOORD, i));
        }
        for (uint32_t i = 0; i < 2; ++i) {
            if (Used(D3DSPR_INPUT, i))
                input("v", i, D3dGlslVarying(D3DDECLUSAGE_COLOR, i));
        }
    }
    // gl_FragCoord has its centres at halves, so x = 10.5 becomes 10.
    if (Used(D3DSPR_MISCTYPE, D3DSMO_POSITION)) {
        // Direct3D's pixel centres are at whole coordinates.
        *decls += "vec4 vPos = vec4(0.0);\n";
        *prologue += "    vPos = vec4(floor(gl_FragCoord.xy), gl_FragCoord.zw);\n";
    }
    if (Used(D3DSPR_MISCTYPE, D3DSMO_FACE)) {
        *decls += "vec4 vFace = vec4(0.0);\n";
        *prologue += "    vFace = vec4(gl_FrontFacing ? 1.0 : -1.0);\n";
    }
    // Count up to the highest output in use, at least 1: oC0 and oC2 give 3, so oC1 gets its
    // variable as well.
    uint32_t colors = 1;
    for (uint32_t i = 0; i < 4; ++i) {
        if (Used(D3DSPR_COLOROUT, i))
            colors = i + 1;
    }
    D3dGlslWritePixelDecls(m_options, colors, m_program.major < 3, vertexVaryings, decls);
    for (uint32_t i = 0; i < colors; ++i)
        D3dGlslAppend(decls, "vec4 oC%u = vec4(0.0);\n", i);
    if (Used(D3DSPR_DEPTHOUT, 0))
        *decls += "vec4 oDepth = vec4(0.0);\n";
}

// Turns the instructions into functions and stops at the first that has no translation. The last
// function may still be open at the end, so it is closed before m_open and the calls are checked.
bool CD3dGlslWriter::WriteBody() {
    for (const SD3dShaderInstr& instr : m_program.instrs) {
        if (!Instruction(instr))
            return false;
    }
    if (m_inFunction && !EndFunction())
        return false;
    return m_open.empty() && CheckCalls();
}

bool CD3dGlslWriter::Centroid(uint8_t type, uint32_t number) const {
    for (const SD3dShaderDecl& decl : m_program.decls) {
        if (decl.reg.type == type && decl.reg.number == number)
            return decl.reg.centroid;
    }
    return false;
}

// GLSL wants names declared before use, which sets the order: registers before d3d_vRel and
// d3d_oSet, and prototypes before m_functions, so that a function may call one that is defined
// later.
void CD3dGlslWriter::Finish(const std::string& decls, const std::string& prologue,
                            const std::string& epilogue, std::string* text) const {
    D3dGlslWriteHeader(text);
    WriteDeclarations(text);
    *text += decls;
    WriteRelativeRegisters(text);
    *text += "void d3d_main();\n";
    for (uint16_t label : m_labels)
        D3dGlslAppend(text, "void d3d_l%u();\n", uint32_t(label));
    *text += m_functions;
    *text += "void main() {\n";
    // Before d3d_main, whose relative reads may already go to d3d_cl.
    WriteConstantCopy(text);
    *text += prologue;
    *text += "    d3d_main();\n";
    *text += epilogue;
    *text += "}\n";
}

// Scan comes before WriteBody, which needs its tables, and if either fails stage is left
// untouched.
bool CD3dGlslWriter::WriteVertex(SD3dGlslStage* stage) {
    if (m_program.kind != D3D_SHADER_VERTEX || !Scan() || !WriteBody())
        return false;
    stage->text.clear();
    stage->varyings.clear();
    std::string decls, epilogue;
    if (!WriteVertexInterface(&decls, &epilogue, stage))
        return false;
    Finish(decls, std::string(), epilogue, &stage->text);
    return true;
}

// vertexVaryings must not be the list in stage, which is cleared before the interface reads it.
// The pixel stage leaves its own varyings empty.
bool CD3dGlslWriter::WritePixel(const std::vector<uint16_t>& vertexVaryings, SD3dGlslStage* stage) {
    if (m_program.kind != D3D_SHADER_PIXEL || !Scan() || !WriteBody())
        return false;
    stage->text.clear();
    stage->varyings.clear();
    std::string decls, prologue, epilogue;
    WritePixelInterface(vertexVaryings, &decls, &prologue);
    D3dGlslWritePixelTail(m_options, "oC0", m_program.major < 3, &epilogue);
    // One bit per colour output, with bit 0 set in any case: oC0 and oC2 give 0x5. The tail above
    // is given oC0, so the loop starts at 1.
    stage->colorOutputs = 0x1;
    for (uint32_t i = 1; i < 4; ++i) {
        if (!Used(D3DSPR_COLOROUT, i))
            continue;
        D3dGlslAppend(&epilogue, "    d3d_oC%u = oC%u;\n", i, i);
        stage->colorOutputs |= uint8_t(1u << i);
    }
    // Only when the program uses oDepth: a shader that sets gl_FragDepth replaces the depth GL
    // would use.
    if (Used(D3DSPR_DEPTHOUT, 0))
        epilogue += "    gl_FragDepth = oDepth.x;\n";
    Finish(decls, prologue, epilogue, &stage->text);
    return true;
}

// A writer gathers state as it goes, so each program gets a new one.
bool D3dGlslWriteVertex(const SD3dShaderProgram& vs, const SD3dGlslOptions& options,
                        SD3dGlslStage* stage) {
    return CD3dGlslWriter(vs, options).WriteVertex(stage);
}

bool D3dGlslWritePixel(const SD3dShaderProgram& ps, const SD3dGlslOptions& options,
                       const std::vector<uint16_t>& vertexVaryings, SD3dGlslStage* stage) {
    return CD3dGlslWriter(ps, options).WritePixel(vertexVaryings, stage);
}
