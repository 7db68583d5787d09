/*
 * Turns a parsed table into the bytes of its archive files. TextPackBuild drives the work: for
 * each language it writes the string files, entry by entry through TextPackEncodeEntry, and notes
 * their paths, which the manifest then lists. Voices and variants are copied, sorted and saved as
 * pack files of their own. The table files share one pattern: records are laid out on a heap, tied
 * to a root record and saved by TextPackSaveChunk, so the heap has to live until that call
 * returns. Failures come from encoding strings, and the message names the text id.
 */
#include "Apps/TextPack/TextPack.h"

#include "Engine/Text/TextFile.h"

#include "Services/File3/File.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackRecordHeap.h"

#include <algorithm>
#include <bit>

namespace {

using Bytes = std::vector<uint8_t>;

// Low byte first whatever the host's order: 0x1234 is stored as 34 12.
void TextPackPut16(Bytes* out, uint32_t value) {
    out->push_back(uint8_t(value));
    out->push_back(uint8_t(value >> 8));
}

// Packed code of ch over base, 0 when it has none.
uint32_t TextPackCode(char16_t ch, uint32_t base) {
    // A character in the table gets its position plus 1, whatever the base. Code 0 is left over to
    // mark the end of a text, so no character may be given it.
    const std::u16string_view table(TEXT_PACKED_CHARS, TEXT_PACKED_FIRST_BASE_CODE - 1);
    const size_t index = table.find(ch);
    if (index != table.npos)
        return uint32_t(index) + 1;
    // With base 83, 'e' (101) becomes 101 - 83 + 32 = 50. A character below the base has no code.
    return ch >= base ? ch - base + TEXT_PACKED_FIRST_BASE_CODE : 0;
}

// The smallest character without a table code (base of enciphered
// entries, which must not be 0).
uint32_t TextPackEncipheredBase(const std::u16string& text) {
    // Starts above every 16-bit character, so the first one off the table gets code 0 and becomes
    // the base; later ones replace it only if they are smaller. For "eS" the base goes from 101 to
    // 83.
    uint32_t base = 0x10000;
    for (char16_t ch : text) {
        if (TextPackCode(ch, base) == 0)
            base = std::min<uint32_t>(base, ch);
    }
    // Nothing was off the table, or the text is empty. The start value does not fit the 16-bit
    // field, and cut down to it would be 0, so a fixed non-zero base is used.
    return base == 0x10000 ? TEXT_PACKED_FIRST_BASE_CODE : base;
}

// Codes least significant bit first, padded with 0 bits to whole bytes.
void TextPackBits(const std::u16string& text, uint32_t base, unsigned bits, Bytes* out) {
    uint64_t accumulator = 0;
    unsigned held = 0;
    for (char16_t ch : text) {
        // The new code goes above the bits still held, of which at most 7 remain after each round.
        // Codes 1 and 2 at 5 bits give 1 + 2 * 32 = 65, stored as byte 65 and then a byte of
        // padding bits.
        accumulator |= uint64_t(TextPackCode(ch, base)) << held;
        held += bits;
        for (; held >= 8; held -= 8, accumulator >>= 8)
            out->push_back(uint8_t(accumulator));
    }
    if (held)
        out->push_back(uint8_t(accumulator));
}

// Line feed and carriage return are the only characters below 32 let through. This has to run
// before a base is chosen: a zero character would otherwise become the base of an enciphered
// entry, which must not be 0.
bool TextPackCheckChars(const STextPackString& string, std::string* error) {
    for (char16_t ch : string.text) {
        if (ch < 32 && ch != u'\n' && ch != u'\r') {
            *error = "string " + std::to_string(string.textId) + " holds a control character";
            return false;
        }
    }
    return true;
}

// The data of a packed or enciphered entry; false when a code needs more
// bits than the kind allows.
bool TextPackCodes(const STextPackString& string, uint16_t* base, uint8_t* bits, Bytes* data, std::string* error) {
    const bool enciphered = string.kind == TEXTPACK_ENCIPHERED;
    *base = uint16_t(enciphered ? TextPackEncipheredBase(string.text) : 0);
    // Starting at 1 gives an empty text a width of 1 bit; a width of 0 would leave a reader
    // dividing by zero when it counts codes.
    uint32_t widest = 1;
    for (char16_t ch : string.text)
        widest = std::max(widest, TextPackCode(ch, *base));
    // Base 0 with 16 bits would read as plain text.
    const unsigned maxBits = enciphered ? TEXT_ENTRY_BITS_MAX : TEXT_ENTRY_PLAIN_BITS - 1;
    // The width is that of the largest code, so one high character widens the whole string: "a"
    // alone has code 129 and takes 8 bits, but with U+0101 beside it each code takes 9.
    const unsigned width = unsigned(std::bit_width(widest));
    if (width > maxBits) {
        *error = "string " + std::to_string(string.textId) + " is too wide to pack";
        return false;
    }
    *bits = uint8_t(width);
    TextPackBits(string.text, *base, width, data);
    // Enciphering comes after packing and works on the packed bytes in place. Base and width stay
    // readable in the header.
    if (enciphered)
        TextFileCipher(string.key, data->data(), uint32_t(data->size()));
    return true;
}

// A pack file of one chunk written from root, saved into out.
void TextPackSaveChunk(uint32_t fileType, uint32_t chunk, const NPackFile::PackTypeDef* def, const void* root,
                       Bytes* out) {
    IPackFile* file = PackFileCreateEmpty(fileType);
    file->WriteChunk(chunk, TEXT_TABLE_VERSION, def, root);
    TFArray<uint8_t> saved;
    file->Save(&saved);
    file->Release();
    out->assign(saved.Ptr(), saved.Ptr() + saved.Count());
}

// A linear search in which the first match wins, so a later string with the same language and id
// is ignored. It runs once per text id of a file, so the time grows with ids times strings.
const STextPackString* TextPackFind(const STextPackTable& table, unsigned language, uint32_t textId) {
    for (const STextPackString& string : table.strings) {
        if (string.language == language && string.textId == textId)
            return &string;
    }
    return nullptr;
}

}  // namespace

bool TextPackEncodeEntry(const STextPackString& string, std::vector<uint8_t>* out, std::string* error) {
    if (!TextPackCheckChars(string, error))
        return false;
    uint16_t base = 0;
    uint8_t bits = TEXT_ENTRY_PLAIN_BITS;
    Bytes data;
    if (string.kind == TEXTPACK_PLAIN) {
        for (char16_t ch : string.text)
            TextPackPut16(&data, ch);
    } else if (!TextPackCodes(string, &base, &bits, &data, error)) {
        return false;
    }
    // The size field has 16 bits and counts the header as well, which leaves 65535 - 6 = 65529
    // bytes for data, or 32764 plain characters.
    if (data.size() > 0xFFFF - TEXT_ENTRY_HEADER_BYTES) {
        *error = "string " + std::to_string(string.textId) + " is too long";
        return false;
    }
    // Cleared only now, so a refused string leaves the caller's buffer as it was.
    out->clear();
    TextPackPut16(out, uint32_t(data.size() + TEXT_ENTRY_HEADER_BYTES));
    TextPackPut16(out, base);
    out->push_back(bits);
    out->push_back(0);
    out->insert(out->end(), data.begin(), data.end());
    return true;
}

uint32_t TextPackFileCount(const STextPackTable& table, unsigned language) {
    uint32_t count = 0;
    for (const STextPackString& string : table.strings) {
        // Only the highest id matters. With 2 strings a file, ids 1, 2 and 4 need 4 / 2 + 1 = 3
        // files. The division needs a non-zero stringsPerFile, which the parser ensures.
        if (string.language == language)
            count = std::max(count, string.textId / table.stringsPerFile + 1);
    }
    return count;
}

bool TextPackWriteStringFile(const STextPackTable& table, unsigned language, uint32_t fileIndex, bool signature,
                             std::vector<uint8_t>* out, std::string* error) {
    out->clear();
    if (signature) {
        const uint32_t word = TEXT_FILE_SIGNATURE;
        const auto* bytes = reinterpret_cast<const uint8_t*>(&word);
        out->insert(out->end(), bytes, bytes + 4);
    }
    // Entries carry no id, so their position gives it. With 2 strings a file, file 1 holds ids 2
    // and 3 in that order, and a gap has to be filled or later strings would move to wrong ids.
    const uint32_t first = fileIndex * table.stringsPerFile;
    for (uint32_t id = first; id < first + table.stringsPerFile; ++id) {
        const STextPackString* string = TextPackFind(table, language, id);
        // A default string is plain and without text, so its entry is just the 6-byte header.
        STextPackString empty;
        empty.textId = id;
        Bytes entry;
        if (!TextPackEncodeEntry(string ? *string : empty, &entry, error))
            return false;
        out->insert(out->end(), entry.begin(), entry.end());
    }
    return true;
}

void TextPackWriteManifest(uint32_t stringsPerFile, const std::vector<std::u16string> fileRefs[4],
                           std::vector<uint8_t>* out) {
    NPackFile::CRecordHeap heap(16u << 20);
    auto* root = static_cast<TextPackManifest*>(heap.Alloc(sizeof(TextPackManifest)));
    auto* languages = static_cast<TextPackLanguage*>(heap.Alloc(4 * sizeof(TextPackLanguage)));
    // The position in the array is the language number, so all four get a record, even those
    // without files.
    for (unsigned language = 0; language < 4; ++language) {
        const std::vector<std::u16string>& refs = fileRefs[language];
        // Sized by hand at 4 bytes a packed pointer, which has to match TPackPtr. At least one is
        // allocated, but an empty list is stored as null with count 0.
        auto* names = static_cast<NPackFile::TPackPtr<const char16_t>*>(
            heap.Alloc(unsigned(std::max<size_t>(refs.size(), 1) * 4)));
        for (size_t i = 0; i < refs.size(); ++i)
            names[i].Set(heap.StrDup(refs[i].c_str()));
        languages[language].filenames.Set(refs.empty() ? nullptr : names, uint32_t(refs.size()));
    }
    root->stringsPerFile = stringsPerFile;
    root->languages.Set(languages, 4);
    TextPackSaveChunk(TEXT_MANIFEST_FILE_TYPE, TEXT_MANIFEST_CHUNK, TextPackManifestDef, root, out);
}

void TextPackWriteVoices(const STextPackTable& table, std::vector<uint8_t>* out) {
    std::vector<std::pair<uint32_t, uint32_t>> sorted = table.voices;
    // Pairs sort by text id and then by voice id, so the output does not depend on the order of
    // the voice lines unless something else in the table changes.
    std::sort(sorted.begin(), sorted.end());
    NPackFile::CRecordHeap heap(16u << 20);
    auto* root = static_cast<TextPackVoices*>(heap.Alloc(sizeof(TextPackVoices)));
    auto* voices = static_cast<TextPackVoice*>(heap.Alloc(unsigned(std::max<size_t>(sorted.size(), 1) * 8)));
    for (size_t i = 0; i < sorted.size(); ++i)
        voices[i] = {sorted[i].first, sorted[i].second};
    root->voices.Set(sorted.empty() ? nullptr : voices, uint32_t(sorted.size()));
    TextPackSaveChunk(TEXT_VOICES_FILE_TYPE, TEXT_VOICES_CHUNK, TextPackVoicesDef, root, out);
}

void TextPackWriteVariants(const STextPackTable& table, std::vector<uint8_t>* out) {
    std::vector<STextPackVariant> sorted = table.variants;
    // Only text ids are compared and the sort is not stable, so two records with one text id may
    // end up in either order. The ids inside a record keep the order of the table.
    std::sort(sorted.begin(), sorted.end(),
              [](const STextPackVariant& a, const STextPackVariant& b) { return a.textId < b.textId; });
    NPackFile::CRecordHeap heap(16u << 20);
    auto* root = static_cast<TextPackVariants*>(heap.Alloc(sizeof(TextPackVariants)));
    auto* variants =
        static_cast<TextPackVariant*>(heap.Alloc(unsigned(std::max<size_t>(sorted.size(), 1) * 12)));
    for (size_t i = 0; i < sorted.size(); ++i) {
        const std::vector<uint32_t>& ids = sorted[i].variantTextIds;
        variants[i].textId = sorted[i].textId;
        // The ids are copied to the heap beside the records that point to them; the 12 bytes a
        // record allocated above have to match TextPackVariant.
        const void* copy = ids.empty() ? nullptr : heap.Dup(ids.data(), unsigned(ids.size() * 4));
        variants[i].variantTextIds.Set(static_cast<const uint32_t*>(copy), uint32_t(ids.size()));
    }
    root->variants.Set(sorted.empty() ? nullptr : variants, uint32_t(sorted.size()));
    TextPackSaveChunk(TEXT_VARIANTS_FILE_TYPE, TEXT_VARIANTS_CHUNK, TextPackVariantsDef, root, out);
}

// Built from the game's first text id, the tables land where the client
// reads them.
static_assert(uint32_t(TEXTPACK_MANIFEST_OFFSET) == 0 &&
              uint32_t(TEXT_FILE_ID_VOICES) == TEXT_FILE_ID_MANIFEST + uint32_t(TEXTPACK_VOICES_OFFSET) &&
              uint32_t(TEXT_FILE_ID_VARIANTS) == TEXT_FILE_ID_MANIFEST + uint32_t(TEXTPACK_VARIANTS_OFFSET));

bool TextPackBuild(const STextPackTable& table, uint32_t firstFileId, std::vector<STextPackFile>* files,
                   std::string* error) {
    files->clear();
    std::vector<std::u16string> fileRefs[4];
    // String files are made first because the manifest needs their paths, but their ids start
    // after the three reserved for the tables. From 0x40, the tables get 0x40 to 0x42 and the
    // strings start at 0x43.
    uint32_t nextId = firstFileId + TEXTPACK_STRINGS_OFFSET;
    for (unsigned language = 0; language < 4; ++language) {
        // A language without strings has a count of 0 and uses up no ids, so the next language
        // follows directly. If a string fails, the files finished so far stay in the list.
        for (uint32_t index = 0; index < TextPackFileCount(table, language); ++index) {
            STextPackFile file{nextId++, {}};
            if (!TextPackWriteStringFile(table, language, index, true, &file.bytes, error))
                return false;
            char16_t path[ARCHIVE_FILE_ID_PATH_CHARS];
            MakeArchiveFileIdPath(file.fileId, path);
            fileRefs[language].push_back(path);
            files->push_back(std::move(file));
        }
    }
    STextPackFile manifest{firstFileId + TEXTPACK_MANIFEST_OFFSET, {}};
    STextPackFile voices{firstFileId + TEXTPACK_VOICES_OFFSET, {}};
    STextPackFile variants{firstFileId + TEXTPACK_VARIANTS_OFFSET, {}};
    TextPackWriteManifest(table.stringsPerFile, fileRefs, &manifest.bytes);
    TextPackWriteVoices(table, &voices.bytes);
    TextPackWriteVariants(table, &variants.bytes);
    // The tables come last in the list although their ids are the lowest, so go by fileId and not
    // by position.
    files->push_back(std::move(manifest));
    files->push_back(std::move(voices));
    files->push_back(std::move(variants));
    return true;
}
