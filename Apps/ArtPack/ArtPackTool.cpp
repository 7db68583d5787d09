/*
 * Runs read, parse, build and write in a row, stopping at the first step that fails, so the
 * archive is touched only after the whole description has been built.
 */
#include "Apps/ArtPack/ArtPack.h"
#include "Apps/ToolFiles.h"

#include <cstdio>

int ArtPackToolRun(int argc, char** argv) {
    // A wrong argument count runs no step, so this text is what gets printed.
    std::string error = "usage: ArtPack <description> <archive>";
    std::string text;
    SArtPackDesc desc;
    std::vector<SArtPackFile> files;
    const bool written = argc == 3 && ToolReadText(argv[1], &text, &error) && ArtPackParse(text, &desc, &error) &&
                         ArtPackBuild(desc, &files, &error) && ToolArchiveWrite(argv[2], files, &error);
    if (!written)
        std::fprintf(stderr, "ArtPack: %s\n", error.c_str());
    return written ? 0 : 1;
}
