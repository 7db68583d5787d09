// Reads arbitrary bytes as a chunk whose footer names a type block. The read
// ends in definitions or null, never outside the bytes; every rebuilt record
// is walked so that the sanitizer sees each name and reference.
#include "Services/Packfile/PackWriter.h"
#include "Services/TempHeap/TempHeap.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using NPackFile::PackTypeDef;

struct PackTypeBlockFuzzTotals {
    size_t records = 0;
    size_t nameBytes = 0;
};

// Counts every record and name byte reached, each definition once along
// every path to it, as the read rebuilds it.
void PackTypeBlockFuzzWalk(const PackTypeDef* def, unsigned depth, PackTypeBlockFuzzTotals* totals) {
    if (depth > 64)
        abort();
    for (;; ++def) {
        ++totals->records;
        if (def->name)
            totals->nameBytes += strlen(def->name) + 1;
        const uint32_t kind = PACK_DEF_TYPE(def->type);
        if (kind == NPackFile::PACK_TYPE_VARIANT) {
            const PackTypeDef* const* alternatives = NPackFile::PackDefAlternatives(def);
            for (uint32_t i = 0; i < def->arrayCount; ++i) {
                if (alternatives[i])
                    PackTypeBlockFuzzWalk(alternatives[i], depth + 1, totals);
            }
        } else if (def->referenceType) {
            PackTypeBlockFuzzWalk(NPackFile::PackDefReference(def), depth + 1, totals);
        }
        if (kind == NPackFile::PACK_TYPE_TERMINATOR)
            return;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16))
        return 0;
    const std::vector<uint8_t> bytes(data, data + size);
    CTempHeap heap(MEM_ARENA_DEFAULT, MEM_CATEGORY_PACKFILE);
    const PackTypeDef* def = NPackFile::PackReadTypeBlock(bytes.data(), unsigned(size), &heap);
    if (!def)
        return 0;
    PackTypeBlockFuzzTotals totals;
    PackTypeBlockFuzzWalk(def, 0, &totals);
    if (totals.records > (1u << 16) || totals.nameBytes > (1u << 22))
        abort();
    return 0;
}
