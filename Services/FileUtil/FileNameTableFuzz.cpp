// Arbitrary bytes as the file-id name table: the load with its rewrite of
// every name, then lookups of ids taken from the data (each name found
// begins with the art root) and of the paths of those ids.
#include "Services/FileUtil/FileNameTable.h"

#include "Core/Basics/Str.h"
#include "Services/File3/File.h"
#include "Services/FileUtil/FileUtil.h"

#include <cstdint>
#include <cstdlib>

namespace {

enum : unsigned { FILE_NAME_FUZZ_LOOKUPS = 1024 };

void FileNameFuzzLookup(uint32_t id) {
    const char16_t* name = FileUtilFindName(id);
    const char16_t* root = ArtRootGet();
    if (name && StrCmp(name, root, StrLen(root)))
        abort();
    if (!id || id > ARCHIVE_FILE_ID_MAX)
        return;
    char16_t path[ARCHIVE_FILE_ID_PATH_CHARS];
    MakeArchiveFileIdPath(id, path);
    const char16_t* resolved = FileUtilResolvePath(path);
    if (resolved != path && resolved != name)
        abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    FileUtilLoadNameTableData(uint32_t(size), data);
    if (FileUtilHasNameTable()) {
        for (size_t at = 0; at + 4 <= size && at / 4 < FILE_NAME_FUZZ_LOOKUPS; at += 4)
            FileNameFuzzLookup(NPackFile::PackReadU32(data + at));
    }
    FileUtilUnloadNameTable();
    return 0;
}
