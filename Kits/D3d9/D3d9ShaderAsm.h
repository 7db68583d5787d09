#pragma once
// The kit's shader assembler and disassembler: Direct3D 9 shader assembly
// text (vs_2_0, vs_2_x, vs_3_0, ps_2_0, ps_2_x, ps_3_0) to byte code in the
// published token format and back. The syntax is in docs/shader-assembly.md.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Assembles `length` bytes of text (no terminator needed) into `tokens`:
// the version token, the instructions and the end token. On the first fault
// answers false with `error` set to "line N: what" and `tokens` cleared.
bool D3dShaderAssemble(const char* text, size_t length, std::vector<uint32_t>* tokens,
                       std::string* error);

// Writes the byte code as text, one instruction per line, in the form the
// assembler reads back to the same tokens. Answers false (with the text up
// to the fault) for a stream it cannot read or print: a bad version, an
// unknown opcode or register, a wrong length, a missing end token.
bool D3dShaderDisassemble(const uint32_t* tokens, size_t count, std::string* text);
