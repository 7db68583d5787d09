/*
 * Reads the table, builds its files and writes them to the archive, each step only if the one
 * before succeeded; the first failure leaves its message for stderr.
 */
#include "Apps/TextPack/TextPack.h"
#include "Apps/ToolFiles.h"

#include <cstdio>
#include <cstdlib>

namespace {

bool TextPackReadTable(const char* path, STextPackTable* table, std::string* error) {
    std::string text;
    return ToolReadText(path, &text, error) && TextPackParse(text, table, error);
}

}  // namespace

int TextPackToolRun(int argc, char** argv) {
    std::string error = "usage: TextPack <table> <archive> <first file id>";
    STextPackTable table;
    std::vector<STextPackFile> files;
    // Base 0 accepts 0x1100 and 4352 alike. An id of 0, or text that is no number, ends in the
    // usage message.
    const uint32_t firstId = argc == 4 ? uint32_t(strtoul(argv[3], nullptr, 0)) : 0;
    const bool done = firstId && TextPackReadTable(argv[1], &table, &error) &&
                      TextPackBuild(table, firstId, &files, &error) && ToolArchiveWrite(argv[2], files, &error);
    if (!done)
        std::fprintf(stderr, "TextPack: %s\n", error.c_str());
    return done ? 0 : 1;
}
