/*
 * Packs a received file into one archive entry and takes it apart again. FcEntryBytes alone fixes
 * the layout's size, so the builder and the parser agree on where the trailer lies. Decoding goes
 * through the parser first and hands the bytes to the decompressor only once the sizes fit
 * together.
 */
#include "Engine/FileCli/FcEntry.h"

#include "Engine/FileCli/FcWire.h"

#include "Core/Platform/Common/Mem.h"
#include "Services/Compress/CmpApi.h"

uint32_t FcEntryBytes(uint32_t compressedBytes) {
    // 5 compressed bytes are padded to 8, so the entry takes 20 bytes.
    return ((compressedBytes + 3) & ~3u) + FC_ENTRY_TRAILER_BYTES;
}

void FcEntryBuild(const FcEntryInfo& info, const void* data, uint8_t* out) {
    const uint32_t padded = FcEntryBytes(info.compressedBytes) - FC_ENTRY_TRAILER_BYTES;
    MemCopy(out, data, info.compressedBytes);
    MemZero(out + info.compressedBytes, padded - info.compressedBytes);
    FcStore32(out + padded, info.version);
    FcStore32(out + padded + 4, info.outputBytes);
    FcStore32(out + padded + 8, info.compressedBytes);
}

bool FcEntryParse(const uint8_t* entry, uint32_t bytes, FcEntryInfo* info) {
    if (bytes < FC_ENTRY_TRAILER_BYTES)
        return false;
    const uint8_t* trailer = entry + bytes - FC_ENTRY_TRAILER_BYTES;
    info->version = FcLoad32(trailer);
    info->outputBytes = FcLoad32(trailer + 4);
    info->compressedBytes = FcLoad32(trailer + 8);
    // The limits are tested before the size is computed, because the rounding wraps: 0xFFFFFFFF
    // would come out as a 12-byte entry. The fields of info are filled in even when the answer is
    // false.
    return info->compressedBytes <= FC_FILE_MAX_BYTES && info->outputBytes <= FC_FILE_MAX_BYTES &&
           FcEntryBytes(info->compressedBytes) == bytes;
}

bool FcEntryDecode(const uint8_t* entry, uint32_t bytes, TFArray<uint8_t>* contents) {
    FcEntryInfo info;
    if (!FcEntryParse(entry, bytes, &info) || !info.compressedBytes ||
        info.compressedBytes > info.outputBytes)
        return false;
    contents->SetCount(info.outputBytes);
    return CmpDecompress(contents->Ptr(), info.outputBytes, entry, info.compressedBytes, nullptr,
                         0);
}
