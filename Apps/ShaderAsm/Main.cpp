// The shader assembler tool over the kit's assembler: text to little-endian
// tokens, tokens to text, and text to a C++ header of the tokens for the
// build (docs/shader-assembly.md).

#include "Kits/D3d9/D3d9ShaderAsm.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char s_usage[] =
    "usage:\n"
    "  ShaderAsm <in.asm> <out.bin>           assemble into little-endian tokens\n"
    "  ShaderAsm -d <in.bin>                  print the disassembly\n"
    "  ShaderAsm -h <name> <in.asm> <out.h>   assemble into a header with the array <name>\n";

// Exit codes: the input does not assemble (or disassemble); bad arguments
// or a file that cannot be read or written.
constexpr int SHADER_ASM_EXIT_INPUT = 1;
constexpr int SHADER_ASM_EXIT_USAGE = 2;

bool ShaderAsmRead(const char* path, std::string* bytes) {
    FILE* file = fopen(path, "rb");
    if (!file) {
        fprintf(stderr, "ShaderAsm: cannot read %s\n", path);
        return false;
    }
    char buffer[4096];
    for (size_t read; (read = fread(buffer, 1, sizeof(buffer), file)) > 0;)
        bytes->append(buffer, read);
    bool failed = ferror(file) != 0;
    fclose(file);
    if (failed)
        fprintf(stderr, "ShaderAsm: cannot read %s\n", path);
    return !failed;
}

bool ShaderAsmWrite(const char* path, const std::string& bytes) {
    FILE* file = fopen(path, "wb");
    bool written = file && fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (file && fclose(file) != 0)
        written = false;
    if (!written) {
        fprintf(stderr, "ShaderAsm: cannot write %s\n", path);
        remove(path);
    }
    return written;
}

// 0, or the exit code of the fault.
int ShaderAsmAssemble(const char* path, std::vector<uint32_t>* tokens) {
    std::string text, error;
    if (!ShaderAsmRead(path, &text))
        return SHADER_ASM_EXIT_USAGE;
    if (D3dShaderAssemble(text.data(), text.size(), tokens, &error))
        return 0;
    fprintf(stderr, "%s: %s\n", path, error.c_str());
    return SHADER_ASM_EXIT_INPUT;
}

bool ShaderAsmIdentifier(const char* name) {
    for (const char* c = name; *c; ++c) {
        bool letter = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || *c == '_';
        if (!letter && !(c != name && *c >= '0' && *c <= '9'))
            return false;
    }
    return *name != '\0';
}

std::string ShaderAsmBinary(const std::vector<uint32_t>& tokens) {
    std::string bytes;
    for (uint32_t token : tokens) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes += char((token >> shift) & 0xFF);
    }
    return bytes;
}

std::string ShaderAsmHeader(const char* name, const char* source,
                            const std::vector<uint32_t>& tokens) {
    std::string text = std::string("// Made by ShaderAsm from ") + source +
                       "; do not edit.\n"
                       "#pragma once\n\n#include <cstdint>\n\ninline constexpr uint32_t " +
                       name + "[] = {";
    char number[16];
    for (size_t i = 0; i < tokens.size(); ++i) {
        snprintf(number, sizeof(number), "0x%08X,", unsigned(tokens[i]));
        text += (i % 8 ? " " : "\n    ") + std::string(number);
    }
    return text + "\n};\n";
}

int ShaderAsmDisassemble(const char* path) {
    std::string bytes, text;
    if (!ShaderAsmRead(path, &bytes))
        return SHADER_ASM_EXIT_USAGE;
    if (bytes.size() % 4) {
        fprintf(stderr, "%s: %zu bytes, not whole tokens\n", path, bytes.size());
        return SHADER_ASM_EXIT_INPUT;
    }
    std::vector<uint32_t> tokens(bytes.size() / 4);
    for (size_t i = 0; i < tokens.size(); ++i) {
        for (int byte = 0; byte < 4; ++byte)
            tokens[i] |= uint32_t(uint8_t(bytes[4 * i + byte])) << (8 * byte);
    }
    bool read = D3dShaderDisassemble(tokens.data(), tokens.size(), &text);
    fputs(text.c_str(), stdout);
    if (read)
        return 0;
    fprintf(stderr, "%s: byte code that cannot be disassembled after the text above\n", path);
    return SHADER_ASM_EXIT_INPUT;
}

int ShaderAsmRun(int argc, char** argv) {
    std::vector<uint32_t> tokens;
    if (argc == 3 && !strcmp(argv[1], "-d"))
        return ShaderAsmDisassemble(argv[2]);
    if (argc == 5 && !strcmp(argv[1], "-h")) {
        if (!ShaderAsmIdentifier(argv[2])) {
            fprintf(stderr, "ShaderAsm: %s is not a C++ name\n", argv[2]);
            return SHADER_ASM_EXIT_USAGE;
        }
        if (int fault = ShaderAsmAssemble(argv[3], &tokens))
            return fault;
        return ShaderAsmWrite(argv[4], ShaderAsmHeader(argv[2], argv[3], tokens))
                   ? 0
                   : SHADER_ASM_EXIT_USAGE;
    }
    if (argc == 3 && argv[1][0] != '-') {
        if (int fault = ShaderAsmAssemble(argv[1], &tokens))
            return fault;
        return ShaderAsmWrite(argv[2], ShaderAsmBinary(tokens)) ? 0 : SHADER_ASM_EXIT_USAGE;
    }
    fputs(s_usage, stderr);
    return SHADER_ASM_EXIT_USAGE;
}

}  // namespace

int main(int argc, char** argv) { return ShaderAsmRun(argc, argv); }
