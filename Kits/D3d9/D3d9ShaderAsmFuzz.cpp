// Assembles arbitrary text; when it assembles, its disassembly must
// disassemble and assemble again to the same tokens, and a fault must be
// told as "line N: ...".
#include "Kits/D3d9/D3d9ShaderAsm.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint32_t> tokens, again;
    std::string error, text;
    if (!D3dShaderAssemble(reinterpret_cast<const char*>(data), size, &tokens, &error)) {
        if (error.compare(0, 5, "line ") != 0 || !tokens.empty())
            abort();
        return 0;
    }
    if (!D3dShaderDisassemble(tokens.data(), tokens.size(), &text) ||
        !D3dShaderAssemble(text.data(), text.size(), &again, &error) || again != tokens)
        abort();
    return 0;
}
