/*
 * Reads a description, builds the table and page files in memory and writes them to an archive.
 */
#include "Apps/PagedImagePack/PagedImagePack.h"
#include "Apps/ToolFiles.h"

#include <cstdio>
#include <cstdlib>

namespace {

bool PagedImagePackReadDescription(const char* path, SPagedImagePackTable* table, std::string* error) {
    std::string text;
    return ToolReadText(path, &text, error) && PagedImagePackParse(text, table, error);
}

}  // namespace

int PagedImagePackToolRun(int argc, char** argv) {
    std::string error = "usage: PagedImagePack <description> <archive> <first file id>";
    // Base 0 also accepts 0x ids. A wrong argument count or an id of 0 leaves the usage text as
    // the error.
    const uint32_t firstId = argc == 4 ? uint32_t(strtoul(argv[3], nullptr, 0)) : 0;
    SPagedImagePackTable table;
    std::vector<SPagedImagePackFile> files;
    // Stops at the first failing step, whose error is printed.
    const bool written = firstId && PagedImagePackReadDescription(argv[1], &table, &error) &&
                         PagedImagePackBuild(table, firstId, &files, &error) &&
                         ToolArchiveWrite(argv[2], files, &error);
    if (!written)
        std::fprintf(stderr, "PagedImagePack: %s\n", error.c_str());
    return written ? 0 : 1;
}
