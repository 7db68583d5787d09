// Model files of older chunk versions through the converters: the bytes as
// a pack file, every registered chunk brought to its current version by
// ModelFileApplyFilters. Whatever the bytes, nothing faults, and a registered
// chunk that stays in the file is at its current version (or newer than the
// table, left as stored) and, when it locks, has its records wholly inside
// it; saved and read again, it still does. Seeds: FuzzCorpus/ModelFileOldVersionFuzz, written by
// ModelPack --old-versions from FuzzCorpus/ModelFileOldVersionFuzz.txt.

#include "Core/Platform/Common/Error.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"
#include "Services/Asset/Asset.h"
#include "Services/Packfile/PackFile.h"

#include <cstdlib>

namespace {

void ModelFileOldVersionFuzzIgnoreAssert(const char*, const char*, unsigned) {}

// A skeleton file that a converter asks for is never found.
bool ModelFileOldVersionFuzzNoAsset(const char16_t*, uint32_t*) {
    return false;
}

void ModelFileOldVersionFuzzNoLoad(const char16_t*, uint32_t, void*, ILoadNotify*, ILoadHandle** handle) {
    if (handle)
        *handle = nullptr;
}

void ModelFileOldVersionFuzzCheck(bool holds) {
    if (!holds)
        abort();
}

// Every registered chunk of the file is current (or newer); one that locks
// (its pointer table holds) has its records inside it.
void ModelFileOldVersionFuzzChunks(IPackFile* file) {
    for (unsigned i = 0; i < MODEL_FILE_FILTER_COUNT; ++i) {
        const ModelFileChunkInfo& chunk = ModelFileChunks[i];
        const uint32_t version = file->GetChunkVersion(chunk.fourcc);
        if (version == 0xFFFFFFFFu || version > chunk.version)
            continue;
        ModelFileOldVersionFuzzCheck(version == chunk.version);
        uint32_t bytes = 0;
        const void* data = file->LockChunk(chunk.fourcc, version, &bytes);
        if (!data)
            continue;
        ModelFileOldVersionFuzzCheck(bytes >= NPackFile::PackDefSize(chunk.rootType) &&
                                     NPackFile::PackValidateImage(chunk.rootType, data, bytes));
        file->UnlockChunk(chunk.fourcc);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ErrorSetAssertRecorder(ModelFileOldVersionFuzzIgnoreAssert);
    AssetSetBackend(ModelFileOldVersionFuzzNoAsset, ModelFileOldVersionFuzzNoLoad, nullptr, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (16u << 20) || !PackFileGetType(uint32_t(size), data))
        return 0;
    IPackFile* file = PackFileCreateDefault(0, uint32_t(size), data);
    ModelFileApplyFilters(file);
    ModelFileOldVersionFuzzChunks(file);
    TFArray<uint8_t> saved;
    file->Save(&saved);
    file->Release();
    ModelFileOldVersionFuzzCheck(PackFileGetType(saved.Count(), saved.Ptr()) != 0);
    IPackFile* again = PackFileCreateDefault(0, saved.Count(), saved.Ptr());
    ModelFileOldVersionFuzzChunks(again);
    again->Release();
    return 0;
}
