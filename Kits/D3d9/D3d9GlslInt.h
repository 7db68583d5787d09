#pragma once
// Pieces of text that the translated and the fixed-function GLSL stages
// share: the version line, the shared uniforms, samplers, varyings and the
// tails that every vertex and pixel text ends with.

#include "Kits/D3d9/D3d9Glsl.h"

#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

// Appends printf-formatted text.
void D3dGlslAppend(std::string* text, const char* format, ...) __attribute__((format(printf, 2, 3)));

// A float as a GLSL expression with exactly its bits.
std::string D3dGlslFloat(float value);
std::string D3dGlslFloatBits(uint32_t bits);

// "#version 450 core" and the uniforms every stage shares.
void D3dGlslWriteHeader(std::string* text);

// The GLSL type of a sampler kind and the coordinate components it reads
// (a shadow sampler: three, the last compared).
const char* D3dGlslSamplerType(uint8_t kind);
uint32_t D3dGlslSamplerCoords(uint8_t kind);
// texture() of a sampler of the kind at a vec4 coordinate, as a vec4 (a
// shadow sampler compares the coordinate's z and answers the result in all
// four components).
std::string D3dGlslSample(uint8_t kind, const std::string& sampler, const std::string& coord);

// The components of a write mask ("xz"); "xyzw" for an empty mask.
std::string D3dGlslMask(uint8_t mask);

// Whether the vertex stage writes the varying.
bool D3dGlslHasVarying(const std::vector<uint16_t>& varyings, uint16_t varying);

// "out vec4 <name>;" per varying of the vertex stage.
void D3dGlslWriteVertexOutputs(const std::vector<uint16_t>& varyings, std::string* text);
// The pixel stage's view of one varying: "in vec4 <name>;" (sampled at the
// centroid when asked) when the vertex stage writes it, else a constant
// (0, 0, 0, 0) of that name.
void D3dGlslWritePixelInput(const std::vector<uint16_t>& vertexVaryings, uint16_t varying,
                            std::string* text, bool centroid = false);

// The end of a vertex main: gl_Position from the clip position (a vec4
// expression) moved by half a pixel, and the enabled clip distances.
void D3dGlslWriteVertexTail(const SD3dGlslOptions& options, const char* clipPosition,
                            std::string* text);

// The pixel stage's declarations beside its own: "layout(location = i) out
// vec4 d3d_oC<i>;" for `colors` outputs, and the fog varying when the tail
// reads it.
void D3dGlslWritePixelDecls(const SD3dGlslOptions& options, uint32_t colors, bool fog,
                            const std::vector<uint16_t>& vertexVaryings, std::string* text);
// The end of a pixel main for the colour in `color` (a vec4 variable): the
// alpha test of the options' comparison, then, when `fog`, the options'
// fog, before the colour goes to d3d_oC0.
void D3dGlslWritePixelTail(const SD3dGlslOptions& options, const char* color, bool fog,
                           std::string* text);

// One translation of a validated program: the main function, the label
// functions and the declarations of what they use.
class CD3dGlslWriter {
public:
    CD3dGlslWriter(const SD3dShaderProgram& program, const SD3dGlslOptions& options);
    bool WriteVertex(SD3dGlslStage* stage);
    bool WritePixel(const std::vector<uint16_t>& vertexVaryings, SD3dGlslStage* stage);

private:
    // Declarations and resources (D3d9GlslShader.cpp).
    bool Scan();
    void Use(uint8_t type, uint32_t number);
    bool Used(uint8_t type, uint32_t number) const;
    void WriteDeclarations(std::string* text) const;
    void WriteConstantCopy(std::string* text) const;
    void WriteRelativeRegisters(std::string* text) const;
    bool WriteVertexInterface(std::string* decls, std::string* epilogue, SD3dGlslStage* stage) const;
    void WritePixelInterface(const std::vector<uint16_t>& vertexVaryings, std::string* decls,
                             std::string* prologue) const;
    bool WriteBody();
    void Finish(const std::string& decls, const std::string& prologue, const std::string& epilogue,
                std::string* text) const;

    // Registers, sources and destinations (D3d9GlslRegisters.cpp).
    bool Register(uint8_t type, uint32_t number, std::string* name) const;
    bool Source(const SD3dShaderSrc& src, std::string* value) const;
    bool FloatConstant(const SD3dShaderSrc& src, std::string* value) const;
    bool IntConstant(const SD3dShaderSrc& src, std::string* value) const;
    bool Condition(const SD3dShaderSrc& src, std::string* value) const;
    bool Assign(const SD3dShaderInstr& instr, const std::string& value, uint8_t mask = 0xF);
    bool PredicateLane(const SD3dShaderInstr& instr, uint32_t lane, std::string* value) const;
    void Line(const std::string& line);

    // Instructions (D3d9GlslInstructions.cpp).
    bool Instruction(const SD3dShaderInstr& instr);
    bool Arithmetic(const SD3dShaderInstr& instr, const std::string* s, bool* handled);
    bool Special(const SD3dShaderInstr& instr, const std::string* s, bool* handled);
    bool Matrix(const SD3dShaderInstr& instr, uint32_t columns, uint32_t rows);
    bool Texture(const SD3dShaderInstr& instr);
    bool Kill(const SD3dShaderInstr& instr);
    bool Centroid(uint8_t type, uint32_t number) const;

    // Control flow and functions (D3d9GlslFlow.cpp).
    bool Flow(const SD3dShaderInstr& instr, bool* handled);
    bool Loop(const SD3dShaderInstr& instr);
    bool Compare(const SD3dShaderInstr& instr, std::string* condition) const;
    void Open(uint16_t opcode, const std::string& head);
    bool Close(uint16_t opcode, uint16_t alternative = 0);
    bool InLoop() const;
    bool StartFunction(const SD3dShaderInstr& instr);
    bool EndFunction();
    bool CheckCalls() const;

    const SD3dShaderProgram& m_program;
    const SD3dGlslOptions& m_options;
    bool m_pixel;
    uint64_t m_used[20] = {};            // per register type, numbers 0..63
    const SD3dShaderDef* m_floatDefs[256] = {};
    const SD3dShaderDef* m_intDefs[16] = {};
    const SD3dShaderDef* m_boolDefs[16] = {};
    bool m_relativeConstants = false;
    bool m_relativeInputs = false;
    bool m_relativeOutputs = false;
    std::string m_body;                  // the function being written
    std::string m_functions;             // the functions finished
    std::vector<uint16_t> m_labels;      // defined
    std::vector<std::pair<int32_t, uint16_t>> m_calls;  // caller (-1: main), label
    int32_t m_function = -1;             // -1: main; else the label's number
    bool m_inFunction = true;            // false after main's or a label's ret
    uint32_t m_depth = 0;                // open blocks of the function
    uint32_t m_blocks = 0;               // blocks opened, for unique names
    std::vector<std::pair<uint16_t, uint32_t>> m_open;  // open blocks: opcode, number
};
