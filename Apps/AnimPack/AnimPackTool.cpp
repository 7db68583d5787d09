/*
 * Runs the animation pack command: reads the description named by the first argument, parses it,
 * builds the whole file in memory and only then opens the second argument for writing, so a failed
 * parse or build leaves an existing output file untouched.
 */
#include "Apps/AnimPack/AnimPack.h"
#include "Apps/ToolFiles.h"

#include <cstdio>
#include <fstream>

int AnimPackToolRun(int argc, char** argv) {
    std::string error = "usage: AnimPack <description> <out file>";
    std::string text;
    SAnimPackDesc desc;
    std::vector<uint8_t> bytes;
    bool written = argc == 3 && ToolReadText(argv[1], &text, &error) && AnimPackParse(text, &desc, &error) &&
                   AnimPackBuild(desc, &bytes, &error);
    if (written) {
        std::ofstream out(argv[2], std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        written = out.good();
        if (!written)
            error = std::string("cannot write ") + argv[2];
    }
    if (!written)
        std::fprintf(stderr, "AnimPack: %s\n", error.c_str());
    return written ? 0 : 1;
}
