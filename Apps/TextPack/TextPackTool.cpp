#include "Apps/TextPack/TextPack.h"

#include "Services/File3/File.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Thread.h"
#include "Game/Content/Const.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

bool TextPackReadTable(const char* path, STextPackTable* table, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = std::string("cannot read ") + path;
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return TextPackParse(text, table, error);
}

bool TextPackWriteArchive(const char* path, const std::vector<STextPackFile>& files, std::string* error) {
    char16_t widePath[1024];
    StrUtf8ToUnicode(widePath, path, 1024);
    unsigned code = 0;
    IArchive* archive =
        ArchiveOpen(widePath, CONST_PRODUCT_ID, FILE_OPEN_READ | FILE_OPEN_WRITE, &code, nullptr, nullptr, 1);
    if (!archive) {
        *error = std::string("cannot open the archive ") + path + " (error " + std::to_string(code) + ")";
        return false;
    }
    for (const STextPackFile& file : files)
        archive->WriteFileCompressed(file.fileId, 0, uint32_t(file.bytes.size()), file.bytes.data(), 0, nullptr);
    while (!archive->IsIdle())
        ThreadSleep(1);
    archive->Release();
    return true;
}

}  // namespace

int TextPackToolRun(int argc, char** argv) {
    std::string error = "usage: TextPack <table> <archive> <first file id>";
    STextPackTable table;
    std::vector<STextPackFile> files;
    const uint32_t firstId = argc == 4 ? uint32_t(strtoul(argv[3], nullptr, 0)) : 0;
    const bool done = firstId && TextPackReadTable(argv[1], &table, &error) &&
                      TextPackBuild(table, firstId, &files, &error) && TextPackWriteArchive(argv[2], files, &error);
    if (!done)
        std::fprintf(stderr, "TextPack: %s\n", error.c_str());
    return done ? 0 : 1;
}
