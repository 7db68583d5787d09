// The font compiler's command line.

#include "Apps/FontCompiler/FontCompiler.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

bool FontCompilerReadText(const std::string& path, std::string* text) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::stringstream stream;
    stream << file.rdbuf();
    *text = stream.str();
    return true;
}

bool FontCompilerRunDescription(const std::string& path, const std::string& folder, std::string* error) {
    std::string text;
    if (!FontCompilerReadText(path, &text)) {
        *error = "cannot read " + path;
        return false;
    }
    SFontCompilerDesc desc;
    return FontCompilerParse(text, &desc, error) && FontCompilerBuild(desc, folder, error);
}

}  // namespace

int FontCompilerToolRun(int argc, char** argv) {
    std::string error;
    bool done = false;
    if (argc == 4 && std::string(argv[1]) == "--builtin")
        done = FontCompilerWriteBuiltin(argv[2], argv[3], &error);
    else if (argc == 3)
        done = FontCompilerRunDescription(argv[1], argv[2], &error);
    else
        error = "usage: FontCompiler <description> <output folder> | --builtin <face> <header>";
    if (!done)
        std::fprintf(stderr, "FontCompiler: %s\n", error.c_str());
    return done ? 0 : 1;
}
