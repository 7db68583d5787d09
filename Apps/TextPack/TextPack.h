#pragma once
// The text data writer: a UTF-8 table of strings, voices and variants
// (docs/string-files.md) to the text manifest, voices and variants pack
// files and the per-language string files, numbered as archive file ids.

#include <cstdint>
#include <string>
#include <vector>

enum ETextPackKind : uint8_t {
    TEXTPACK_PLAIN,       // UTF-16 characters
    TEXTPACK_PACKED,      // codes of the fewest bits, base 0
    TEXTPACK_ENCIPHERED,  // codes above a non-zero base, RC4 under the key
};

struct STextPackString {
    uint32_t textId = 0;
    unsigned language = 0;
    ETextPackKind kind = TEXTPACK_PLAIN;
    uint64_t key = 0;
    std::u16string text;
};

struct STextPackVariant {
    uint32_t textId = 0;
    std::vector<uint32_t> variantTextIds;
};

// The end-user agreement: its version and its text in each language.
struct STextPackAgreementText {
    unsigned language = 0;
    std::u16string text;
};
struct STextPackAgreement {
    uint8_t version = 0;
    std::vector<STextPackAgreementText> texts;
};

struct STextPackTable {
    uint32_t stringsPerFile = 1000;
    std::vector<STextPackString> strings;
    STextPackAgreement agreement;
    std::vector<std::pair<uint32_t, uint32_t>> voices;  // text id, voice id
    std::vector<STextPackVariant> variants;
};

// False with the line and the fault in *error.
bool TextPackParse(const std::string& text, STextPackTable* table, std::string* error);

// The entry of one string (header and data); false when its characters do
// not fit the kind (a control character below 10, or too wide to pack).
bool TextPackEncodeEntry(const STextPackString& string, std::vector<uint8_t>* out, std::string* error);

// Files of a language: enough for its highest text id; 0 without strings.
uint32_t TextPackFileCount(const STextPackTable& table, unsigned language);
// String file number fileIndex of the language: the "strs" signature when
// asked, then one entry per text id (an empty one for a missing string).
bool TextPackWriteStringFile(const STextPackTable& table, unsigned language, uint32_t fileIndex, bool signature,
                             std::vector<uint8_t>* out, std::string* error);

// The three table files; fileRefs[language] names the string files.
void TextPackWriteManifest(uint32_t stringsPerFile, const std::vector<std::u16string> fileRefs[4],
                           std::vector<uint8_t>* out);
void TextPackWriteVoices(const STextPackTable& table, std::vector<uint8_t>* out);
void TextPackWriteVariants(const STextPackTable& table, std::vector<uint8_t>* out);

// Every file of the table as archive file ids from firstFileId on: the
// manifest, voices, variants, then the string files of each language. The
// client reads the tables from TEXT_FILE_ID_MANIFEST (0x1100, Engine/Text/
// TextFile.h) on.
struct STextPackFile {
    uint32_t fileId = 0;
    std::vector<uint8_t> bytes;
};
enum : uint32_t {
    TEXTPACK_MANIFEST_OFFSET = 0,
    TEXTPACK_VOICES_OFFSET   = 1,
    TEXTPACK_VARIANTS_OFFSET = 2,
    TEXTPACK_STRINGS_OFFSET  = 3,
};
bool TextPackBuild(const STextPackTable& table, uint32_t firstFileId, std::vector<STextPackFile>* files,
                   std::string* error);

// TextPack <table> <archive> <first file id>: writes the files into the
// archive (created when missing).
int TextPackToolRun(int argc, char** argv);
