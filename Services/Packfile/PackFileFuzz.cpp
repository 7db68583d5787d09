// Arbitrary bytes as a pack file image: the header test, the parse, a save
// whose image parses and saves to the same bytes, a Filter with a small
// table (one chunk converted with a filter function, one removed, one at
// its latest version) and the save round trip again, then the chunk list,
// the type information and a lock of every chunk; and the same Filter on
// a copy whose chunks were locked first.
#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackPtr.h"
#include "Services/Packfile/PackRecordHeap.h"

#include "Services/TempHeap/TempHeap.h"

#include "Core/Platform/Common/Mem.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

using NPackFile::PackTypeDef;

constexpr uint32_t FUZZ_CHUNK_CONVERTED = PackFourcc('A', 'A', 'A', 'A');
constexpr uint32_t FUZZ_CHUNK_REMOVED = PackFourcc('B', 'B', 'B', 'B');
constexpr uint32_t FUZZ_CHUNK_LATEST = PackFourcc('C', 'C', 'C', 'C');

const PackTypeDef kFuzzItemDef[] = {
    {NPackFile::PACK_TYPE_DWORD, "id", nullptr, 0},
    {NPackFile::PACK_TYPE_STRING, "tag", nullptr, 0},
    {NPackFile::PACK_TYPE_TERMINATOR, "FuzzItem", nullptr, 8},
};
const PackTypeDef kFuzzV0Def[] = {
    {NPackFile::PACK_TYPE_DWORD, "value", nullptr, 0},
    {NPackFile::PACK_TYPE_ARRAY, "items", kFuzzItemDef, 0},
    {NPackFile::PACK_TYPE_WSTRING, "label", nullptr, 0},
    {NPackFile::PACK_TYPE_TERMINATOR, "FuzzRootV0", nullptr, 16},
};
const PackTypeDef kFuzzV1Def[] = {
    {NPackFile::PACK_TYPE_QWORD, "value", nullptr, 0},
    {NPackFile::PACK_TYPE_ARRAY, "items", kFuzzItemDef, 0},
    {NPackFile::PACK_TYPE_POINTER, "first", kFuzzItemDef, 0},
    {NPackFile::PACK_TYPE_FILENAME, "file", nullptr, 0},
    {NPackFile::PACK_TYPE_TERMINATOR, "FuzzRootV1", nullptr, 24},
};

// Version 1: the value widens, "first" points at the first item and the
// file name is new.
void FuzzFilterToV1(void* context, const void* oldData, void* newData,
                    NPackFile::CRecordHeap* heap) {
    uint8_t* records = static_cast<uint8_t*>(newData);
    const uint64_t value = NPackFile::PackReadU32(oldData);
    std::memcpy(records, &value, sizeof(value));
    const auto* items = reinterpret_cast<const NPackFile::TPackArray<uint8_t>*>(records + 8);
    reinterpret_cast<NPackFile::TPackPtr<uint8_t>*>(records + 16)
        ->Set(items->Count() ? items->Data() : nullptr);
    reinterpret_cast<NPackFile::TPackPtr<char16_t>*>(records + 20)->Set(heap->StrDup(u"a/b.bin"));
}

const PackFilterVersion kFuzzConverted[] = {{kFuzzV0Def, nullptr, 0},
                                            {kFuzzV1Def, FuzzFilterToV1, 0}};
const PackFilterVersion kFuzzLatest[] = {{kFuzzItemDef, nullptr, 0}};
const PackFilter kFuzzFilters[] = {{FUZZ_CHUNK_CONVERTED, 2, kFuzzConverted},
                                   {FUZZ_CHUNK_REMOVED, 0, nullptr},
                                   {FUZZ_CHUNK_LATEST, 1, kFuzzLatest}};

// Saves, parses the saved image and saves it again: the same bytes.
void FuzzSaveRoundTrip(IPackFile* file) {
    TFArray<uint8_t> saved;
    file->Save(&saved);
    IPackFile* again = PackFileCreateDefault(0, saved.Count(), saved.Ptr());
    TFArray<uint8_t> savedAgain;
    again->Save(&savedAgain);
    if (savedAgain.Count() != saved.Count() ||
        MemCompare(savedAgain.Ptr(), saved.Ptr(), saved.Count()))
        abort();
    again->Release();
}

// Type information, and a lock of every chunk at its version (with
// tableOnly, of the chunks that the table names: a locked chunk must be
// known to the Filter that follows).
void FuzzReadChunks(IPackFile* file, bool tableOnly) {
    TFArray<uint32_t> fourccs;
    file->GetChunkList(&fourccs);
    CTempHeap heap(MEM_ARENA_DEFAULT, MEM_CATEGORY_PACKFILE);
    for (const uint32_t fourcc : fourccs) {
        if (tableOnly && fourcc != FUZZ_CHUNK_CONVERTED && fourcc != FUZZ_CHUNK_LATEST)
            continue;
        file->GetTypeInfo(fourcc, &heap);
        uint32_t bytes = 0;
        const uint32_t version = file->GetChunkVersion(fourcc);
        const auto* data = static_cast<const uint8_t*>(file->LockChunk(fourcc, version, &bytes));
        if (!data)
            continue;
        uint8_t sum = 0;
        for (uint32_t i = 0; i < bytes; ++i)
            sum ^= data[i];
        (void)sum;
        file->UnlockChunk(fourcc);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20) || !PackFileGetType(uint32_t(size), data))
        return 0;
    IPackFile* file = PackFileCreateDefault(0, uint32_t(size), data);
    FuzzSaveRoundTrip(file);
    file->IsCompatible(3, kFuzzFilters);
    file->Validate(3, kFuzzFilters);
    file->Filter(3, kFuzzFilters, nullptr);
    FuzzSaveRoundTrip(file);
    FuzzReadChunks(file, false);
    file->Release();

    // Locked chunks of the table are written again when the data is
    // gathered after a conversion.
    IPackFile* locked = PackFileCreateDefault(0, uint32_t(size), data);
    FuzzReadChunks(locked, true);
    locked->Filter(3, kFuzzFilters, nullptr);
    FuzzReadChunks(locked, false);
    locked->Release();
    return 0;
}
