/*
 * Runs the packing command as one chain: check the arguments, read the description text, parse it,
 * build the files in memory, then write the archive.
 */
#include "Apps/CompositePack/CompositePack.h"
#include "Apps/ToolFiles.h"

#include <cstdio>
#include <cstring>

int CompositePackToolRun(int argc, char** argv) {
    // Preset to the usage text, so bad arguments, which stop the chain before any step runs, still
    // print something useful.
    std::string error = "usage: CompositePack <description> <archive> [--version <n>]";
    uint32_t version = COMPOSITE_PACK_VERSION;
    const bool arguments = argc == 3 || (argc == 5 && !std::strcmp(argv[3], "--version") &&
                                         ToolReadNumber(argv[4], COMPOSITE_PACK_VERSION, &version));
    std::string text;
    SCompositePackDesc desc;
    std::vector<SCompositePackFile> files;
    const bool written = arguments && ToolReadText(argv[1], &text, &error) &&
                         CompositePackParse(text, &desc, &error) && CompositePackBuild(desc, version, &files, &error) &&
                         ToolArchiveWrite(argv[2], files, &error);
    if (!written)
        std::fprintf(stderr, "CompositePack: %s\n", error.c_str());
    return written ? 0 : 1;
}
