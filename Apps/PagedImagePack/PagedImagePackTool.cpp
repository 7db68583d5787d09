#include "Apps/PagedImagePack/PagedImagePack.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Thread.h"
#include "Game/Content/Const.h"
#include "Services/File3/File.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

bool PagedImagePackReadDescription(const char* path, SPagedImagePackTable* table, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = std::string("cannot read ") + path;
        return false;
    }
    return PagedImagePackParse(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
                               table, error);
}

bool PagedImagePackStore(const char* archivePath, const std::vector<SPagedImagePackFile>& files, std::string* error) {
    char16_t widePath[1024];
    StrUtf8ToUnicode(widePath, archivePath, 1024);
    unsigned code = 0;
    IArchive* archive =
        ArchiveOpen(widePath, CONST_PRODUCT_ID, FILE_OPEN_READ | FILE_OPEN_WRITE, &code, nullptr, nullptr, 1);
    if (!archive) {
        *error = "cannot open the archive " + std::string(archivePath) + ", error " + std::to_string(code);
        return false;
    }
    for (const SPagedImagePackFile& file : files)
        archive->WriteFileCompressed(file.fileId, 0, uint32_t(file.bytes.size()), file.bytes.data(), 0, nullptr);
    for (; !archive->IsIdle(); ThreadSleep(1)) {
    }
    archive->Release();
    return true;
}

}  // namespace

int PagedImagePackToolRun(int argc, char** argv) {
    std::string error = "usage: PagedImagePack <description> <archive> <first file id>";
    const uint32_t firstId = argc == 4 ? uint32_t(strtoul(argv[3], nullptr, 0)) : 0;
    SPagedImagePackTable table;
    std::vector<SPagedImagePackFile> files;
    const bool written = firstId && PagedImagePackReadDescription(argv[1], &table, &error) &&
                         PagedImagePackBuild(table, firstId, &files, &error) &&
                         PagedImagePackStore(argv[2], files, &error);
    if (!written)
        std::fprintf(stderr, "PagedImagePack: %s\n", error.c_str());
    return written ? 0 : 1;
}
