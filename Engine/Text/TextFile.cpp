/*
 * Describes the layout of the three text tables to the pack file code and walks the entries of a
 * string file. TextFileRead steps from entry to entry by the size in each header, and
 * TextFileEntryAt checks every header before its size is used. TextFileCipher works on the data of
 * one entry, apart from the walk.
 */
#include "Engine/Text/TextFile.h"

#include "Services/Crypt/Crypt.h"

#include <cstring>
#include <memory>

using namespace NPackFile;

// Rows follow the fields of the packed struct in order, and the terminator carries the struct's
// size, here 8 for one array.
const PackTypeDef TextPackLanguageDef[] = {
    {PACK_TYPE_ARRAY, "filenames", PackDefFileref, 0},
    {PACK_TYPE_TERMINATOR, "TextPackLanguage", nullptr, 8},
};
const PackTypeDef TextPackManifestDef[] = {
    {PACK_TYPE_DWORD, "stringsPerFile", nullptr, 0},
    {PACK_TYPE_ARRAY, "languages", TextPackLanguageDef, 0},
    {PACK_TYPE_TERMINATOR, "TextPackManifest", nullptr, 12},
};
const PackTypeDef TextPackVoiceDef[] = {
    {PACK_TYPE_DWORD, "textId", nullptr, 0},
    {PACK_TYPE_DWORD, "voiceId", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "TextPackVoice", nullptr, 8},
};
const PackTypeDef TextPackVoicesDef[] = {
    {PACK_TYPE_ARRAY, "voices", TextPackVoiceDef, 0},
    {PACK_TYPE_TERMINATOR, "TextPackVoices", nullptr, 8},
};
const PackTypeDef TextPackVariantDef[] = {
    {PACK_TYPE_DWORD, "textId", nullptr, 0},
    {PACK_TYPE_ARRAY, "variantTextIds", PackDefDword, 0},
    {PACK_TYPE_TERMINATOR, "TextPackVariant", nullptr, 12},
};
const PackTypeDef TextPackVariantsDef[] = {
    {PACK_TYPE_ARRAY, "variants", TextPackVariantDef, 0},
    {PACK_TYPE_TERMINATOR, "TextPackVariants", nullptr, 8},
};

const TextFileEntry* TextFileEntryAt(const uint8_t* file, uint32_t bytes, uint32_t offset) {
    // The offset is compared first, since bytes - offset would wrap for an offset beyond the end.
    if (!file || offset > bytes || bytes - offset < TEXT_ENTRY_HEADER_BYTES)
        return nullptr;
    const auto* entry = reinterpret_cast<const TextFileEntry*>(file + offset);
    const uint32_t size = entry->bytes;
    if (size < TEXT_ENTRY_HEADER_BYTES || size > bytes - offset || entry->bits > TEXT_ENTRY_BITS_MAX)
        return nullptr;
    if (!TextEntryIsPlain(*entry) && entry->bits == 0)
        return nullptr;
    return entry;
}

uint32_t TextFileRead(const uint8_t* file, uint32_t bytes, uint32_t count, ITextFileEntrySink* sink) {
    uint32_t offset = 0;
    if (file && bytes >= 4 && PackReadU32(file) == TEXT_FILE_SIGNATURE)
        offset = 4;
    for (uint32_t index = 0; index < count; ++index) {
        const TextFileEntry* entry = TextFileEntryAt(file, bytes, offset);
        if (!entry)
            return index;
        sink->OnEntry(index, entry);
        // A checked entry is at least 6 bytes long and ends inside the file, so the walk advances
        // and offset never passes bytes.
        offset += entry->bytes;
    }
    return count;
}

// RC4 XORs the data with a key stream, so one call serves both directions. The cipher is created
// anew here, so entries can be processed in any order.
void TextFileCipher(uint64_t key, uint8_t* data, uint32_t bytes) {
    uint8_t keyBytes[8];
    for (unsigned i = 0; i < 8; ++i)
        keyBytes[i] = uint8_t(key >> (8 * i));
    uint8_t expanded[CRYPT_SHA1_BYTES];
    CryptRc4KeyScramble(keyBytes, sizeof(keyBytes), expanded);
    std::unique_ptr<ICrypt> rc4(CryptKeyCreateRc4(sizeof(expanded), expanded));
    TFArray<uint8_t> out;
    rc4->Decrypt(out, bytes, data);
    if (out.Count() == bytes && bytes)
        memcpy(data, out.Ptr(), bytes);
}
