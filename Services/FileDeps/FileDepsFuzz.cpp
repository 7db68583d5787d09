// Arbitrary bytes as a stored file dependency table of either form (a
// "DEPS" pack file or the flat words): the load, a resolve of every file it
// kept, and a save whose bytes load again into the same files, groups and
// dependencies.
#include "Services/FileDeps/FileDeps.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// The data may add a base id twice, or name a dependency that no file has:
// both are reported and the table goes on, which is what is checked here.
void FileDepsFuzzIgnoreAssert(const char*, const char*, unsigned) {}

// The files in ascending base-id order.
std::vector<FcDepsPair> FileDepsFuzzFiles(IFcDeps* table) {
    TFArray<FcDepsPair> pairs;
    table->GetAllFiles(&pairs);
    std::vector<FcDepsPair> files(pairs.begin(), pairs.end());
    std::sort(files.begin(), files.end(),
              [](const FcDepsPair& a, const FcDepsPair& b) { return a.baseId < b.baseId; });
    return files;
}

// Every file resolved lists every file once, with its own file id.
void FileDepsFuzzResolve(IFcDeps* table) {
    const std::vector<FcDepsPair> files = FileDepsFuzzFiles(table);
    TFArray<FcDepsPair> pairs;
    pairs.Add(files.data(), unsigned(files.size()));
    table->Resolve(&pairs, false);
    std::vector<FcDepsPair> listed(pairs.begin(), pairs.end());
    std::sort(listed.begin(), listed.end(),
              [](const FcDepsPair& a, const FcDepsPair& b) { return a.baseId < b.baseId; });
    if (listed.size() != files.size())
        abort();
    for (size_t i = 0; i < files.size(); ++i) {
        if (listed[i].baseId != files[i].baseId || listed[i].fileId != files[i].fileId)
            abort();
    }
}

bool FileDepsFuzzSameFile(IFcDeps* a, IFcDeps* b, uint32_t baseId) {
    uint32_t fileIdA = 0, fileIdB = 0;
    unsigned groupA = 0, groupB = 0;
    TFArray<uint32_t> depsA, depsB;
    if (!a->GetFileRecord(baseId, &fileIdA, &groupA, &depsA) ||
        !b->GetFileRecord(baseId, &fileIdB, &groupB, &depsB))
        return false;
    return fileIdA == fileIdB && groupA == groupB && depsA.Count() == depsB.Count() &&
           !MemCompare(depsA.Ptr(), depsB.Ptr(), depsA.Count() * sizeof(uint32_t));
}

bool FileDepsFuzzSameGroups(IFcDeps* a, IFcDeps* b) {
    if (a->GetGroupCount() != b->GetGroupCount())
        return false;
    for (unsigned i = 0; i < a->GetGroupCount(); ++i) {
        if (a->GetGroupFlags(i) != b->GetGroupFlags(i) ||
            StrCmp(a->GetGroupName(i), b->GetGroupName(i)))
            return false;
    }
    return true;
}

void FileDepsFuzzSaveRoundTrip(IFcDeps* table) {
    TFArray<uint8_t> saved;
    table->Save(&saved, 1);
    IFcDeps* loaded = nullptr;
    if (FileDepsLoad(saved.Count(), saved.Ptr(), &loaded) != FC_DEPS_LOAD_OK ||
        !FileDepsFuzzSameGroups(table, loaded))
        abort();
    const std::vector<FcDepsPair> files = FileDepsFuzzFiles(table);
    const std::vector<FcDepsPair> loadedFiles = FileDepsFuzzFiles(loaded);
    if (files.size() != loadedFiles.size())
        abort();
    for (size_t i = 0; i < files.size(); ++i) {
        if (files[i].baseId != loadedFiles[i].baseId ||
            !FileDepsFuzzSameFile(table, loaded, files[i].baseId))
            abort();
    }
    delete loaded;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ErrorSetAssertRecorder(FileDepsFuzzIgnoreAssert);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    IFcDeps* table = nullptr;
    FileDepsLoad(uint32_t(size), size ? data : nullptr, &table);
    FileDepsFuzzResolve(table);
    FileDepsFuzzSaveRoundTrip(table);
    delete table;
    return 0;
}
