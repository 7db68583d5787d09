/*
 * Reads a description file, builds the map pack and its companion files in memory, then writes
 * them; the first failure goes to stderr and the exit code is 1.
 */
#include "Apps/MapPack/MapPack.h"
#include "Apps/ToolFiles.h"

#include <cstdio>

int MapPackToolRun(int argc, char** argv) {
    // Remains the message when argc is not 3, because the chain then stops before a step can
    // replace it.
    std::string error = "usage: MapPack <description> <map file>";
    std::string text;
    SMapPackDesc desc;
    std::vector<SMapPackFile> files;
    const bool written = argc == 3 && ToolReadText(argv[1], &text, &error) && MapPackParse(text, &desc, &error) &&
                         MapPackBuild(desc, argv[2], &files, &error) && MapPackWriteFiles(files, &error);
    if (!written)
        std::fprintf(stderr, "MapPack: %s\n", error.c_str());
    return written ? 0 : 1;
}
