// Reads arbitrary bytes as shader tokens, as vertex and as pixel code. The
// stream ends with end tokens past any length a token can give, so that
// nothing past the buffer is read (a def or comment may still take some of
// them as its own); a program read must end at an end token of the stream.
#include "Kits/D3d9/D3d9ShaderProgram.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// A comment skips up to 0x7FFF tokens, an instruction 15.
constexpr size_t kShFuzzTail = 0x8000 + 16;

void ShFuzzRead(const std::vector<uint32_t>& tokens, ED3dShaderKind kind) {
    SD3dShaderProgram program;
    if (FAILED(D3dShaderParse(tokens.data(), kind, &program)))
        return;
    if (program.tokenCount < 2 || program.tokenCount > tokens.size() ||
        tokens[program.tokenCount - 1] != D3D_END_TOKEN || program.kind != kind)
        abort();
    for (const SD3dShaderInstr& instr : program.instrs) {
        if (instr.tokenOffset == 0 || instr.tokenOffset >= program.tokenCount || instr.srcCount > 4)
            abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16))
        return 0;
    size_t given = size / sizeof(uint32_t);
    std::vector<uint32_t> tokens(given + kShFuzzTail, D3D_END_TOKEN);
    if (given)
        memcpy(tokens.data(), data, given * sizeof(uint32_t));
    ShFuzzRead(tokens, D3D_SHADER_VERTEX);
    ShFuzzRead(tokens, D3D_SHADER_PIXEL);
    return 0;
}
