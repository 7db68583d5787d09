// The MatPack command line: files in and out, and the header of arrays.

#include "Apps/MatPack/MatPackTool.h"

#include "Apps/MatPack/MatPack.h"
#include "Kits/D3d9/D3d9ShaderAsm.h"
#include "Kits/D3d9/D3d9ShaderProgram.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

const char s_matPackUsage[] =
    "usage:\n"
    "  MatPack <in.matpack> <out.amat>                 build a pack file\n"
    "  MatPack -h <prefix> <out.h> <file>...           build a header of arrays:\n"
    "      <name>.matpack: <prefix>_PACK_<NAME>, bytes of the pack\n"
    "      <name>.vsh, .psh: <prefix>_SHADER_<NAME>_VSH, _PSH, shader tokens\n";

bool MatPackReadText(const std::string& path, std::string* text) {
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return false;
    char buffer[4096];
    for (size_t read; (read = fread(buffer, 1, sizeof(buffer), file)) > 0;)
        text->append(buffer, read);
    const bool failed = ferror(file) != 0;
    fclose(file);
    return !failed;
}

bool MatPackWriteBytes(const std::string& path, const void* data, size_t bytes) {
    FILE* file = fopen(path.c_str(), "wb");
    bool written = file && fwrite(data, 1, bytes, file) == bytes;
    if (file && fclose(file) != 0)
        written = false;
    if (!written) {
        fprintf(stderr, "MatPack: cannot write %s\n", path.c_str());
        remove(path.c_str());
    }
    return written;
}

std::string MatPackFolder(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string MatPackExtension(const std::string& path) {
    const size_t dot = path.rfind('.');
    return dot == std::string::npos || dot < MatPackFolder(path).size() ? std::string()
                                                                       : path.substr(dot + 1);
}

bool MatPackIsName(const char* name) {
    for (const char* c = name; *c; ++c) {
        if (!isalpha(uint8_t(*c)) && *c != '_' && !(c != name && isdigit(uint8_t(*c))))
            return false;
    }
    return *name != '\0';
}

// 0, or the exit code of the fault.
int MatPackBuildFile(const std::string& path, std::vector<uint8_t>* bytes) {
    std::string text, error;
    if (!MatPackReadText(path, &text)) {
        fprintf(stderr, "MatPack: cannot read %s\n", path.c_str());
        return MATPACK_EXIT_USAGE;
    }
    if (MatPackBuild(text, MatPackFolder(path), MatPackReadText, bytes, &error))
        return 0;
    fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
    return MATPACK_EXIT_INPUT;
}

int MatPackShaderFile(const std::string& path, std::vector<uint32_t>* tokens) {
    std::string text, error;
    if (!MatPackReadText(path, &text)) {
        fprintf(stderr, "MatPack: cannot read %s\n", path.c_str());
        return MATPACK_EXIT_USAGE;
    }
    if (!D3dShaderAssemble(text.data(), text.size(), tokens, &error)) {
        fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
        return MATPACK_EXIT_INPUT;
    }
    const bool pixel = MatPackExtension(path) == "psh";
    if ((((*tokens)[0] >> 16) == 0xFFFF) != pixel ||
        D3dShaderParse(tokens->data(), pixel ? D3D_SHADER_PIXEL : D3D_SHADER_VERTEX, nullptr) !=
            D3D_OK) {
        fprintf(stderr, "%s: not a valid %s shader\n", path.c_str(), pixel ? "pixel" : "vertex");
        return MATPACK_EXIT_INPUT;
    }
    return 0;
}

template <typename T>
void MatPackAppendArray(std::string* text, const char* type, const std::string& name,
                        const std::vector<T>& values) {
    const unsigned digits = sizeof(T) * 2;
    const unsigned perLine = sizeof(T) == 1 ? 16 : 8;
    *text += "\nalignas(4) inline constexpr " + std::string(type) + " " + name + "[] = {";
    char number[16];
    for (size_t i = 0; i < values.size(); ++i) {
        snprintf(number, sizeof(number), "0x%0*X,", int(digits), unsigned(values[i]));
        *text += (i % perLine ? " " : "\n    ") + std::string(number);
    }
    *text += "\n};\n";
}

int MatPackHeader(const char* prefix, const char* out, int count, char** files) {
    std::string text = "// Made by MatPack; do not edit.\n#pragma once\n\n#include <cstdint>\n";
    for (int i = 0; i < count; ++i) {
        const std::string path = files[i];
        const std::string kind = MatPackExtension(path);
        const std::string words = MatPackArrayWords(path);
        int fault = 0;
        if (kind == "matpack") {
            std::vector<uint8_t> bytes;
            fault = MatPackBuildFile(path, &bytes);
            text += "\n// " + path + "\n";
            MatPackAppendArray(&text, "uint8_t", std::string(prefix) + "_PACK_" + words, bytes);
        } else if (kind == "vsh" || kind == "psh") {
            std::vector<uint32_t> tokens;
            fault = MatPackShaderFile(path, &tokens);
            text += "\n// " + path + "\n";
            std::string suffix = kind;
            for (char& c : suffix)
                c = char(toupper(uint8_t(c)));
            MatPackAppendArray(&text, "uint32_t",
                               std::string(prefix) + "_SHADER_" + words + "_" + suffix, tokens);
        } else {
            fprintf(stderr, "MatPack: %s is neither .matpack, .vsh nor .psh\n", path.c_str());
            fault = MATPACK_EXIT_USAGE;
        }
        if (fault)
            return fault;
    }
    return MatPackWriteBytes(out, text.data(), text.size()) ? 0 : MATPACK_EXIT_USAGE;
}

}  // namespace

std::string MatPackArrayWords(const std::string& path) {
    const std::string file = path.substr(MatPackFolder(path).size());
    const std::string name = file.substr(0, file.find('.'));
    std::string words;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool boundary = i && isupper(uint8_t(c)) &&
                              (islower(uint8_t(name[i - 1])) || isdigit(uint8_t(name[i - 1])));
        if (boundary)
            words += '_';
        words += char(toupper(uint8_t(c)));
    }
    return words;
}

int MatPackToolRun(int argc, char** argv) {
    if (argc >= 5 && !strcmp(argv[1], "-h")) {
        if (!MatPackIsName(argv[2])) {
            fprintf(stderr, "MatPack: %s is not a C++ name\n", argv[2]);
            return MATPACK_EXIT_USAGE;
        }
        return MatPackHeader(argv[2], argv[3], argc - 4, argv + 4);
    }
    if (argc == 3 && argv[1][0] != '-') {
        std::vector<uint8_t> bytes;
        if (int fault = MatPackBuildFile(argv[1], &bytes))
            return fault;
        return MatPackWriteBytes(argv[2], bytes.data(), bytes.size()) ? 0 : MATPACK_EXIT_USAGE;
    }
    fputs(s_matPackUsage, stderr);
    return MATPACK_EXIT_USAGE;
}
