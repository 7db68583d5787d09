#pragma once
// The grammar fix-up pass: turns the text of a finished decode, with its
// grammar tags in square brackets, backslash escapes and segment marks,
// into display text in one of the four text languages.

#include "Engine/Text/TextWords.h"

#include <cstdint>

inline constexpr unsigned TEXT_FIXUP_ANY_LANGUAGE = 4;

// Where a tag stands: not right after a word, right after one, or either.
enum : uint32_t {
    TEXT_FIXUP_POSITION_APART  = 0,
    TEXT_FIXUP_POSITION_AFTER  = 1,
    TEXT_FIXUP_POSITION_EITHER = 2,
};

enum : uint32_t {
    FIXUP_TYPE_ATTRIBUTE = 0,
    FIXUP_TYPE_PLURAL    = 1,
    FIXUP_TYPE_PARTICLE  = 2,
    FIXUP_TYPE_ARTICLE   = 3,
    FIXUP_TYPE_ESCAPE    = 4,
    FIXUP_TYPE_FEMININE  = 5,
    FIXUP_TYPE_BREAK     = 6,
};

// StrHashI of the tag texts. A quoted form hashes its text up to and with
// its opening quote. The two marker texts are known by their hash only.
enum : uint32_t {
    FIXUP_HASH_MASCULINE_MARKER = 0x0477E01A,
    FIXUP_HASH_M                = 0x0B81B762,
    FIXUP_HASH_PROPER           = 0x0C5AEFEC,
    FIXUP_HASH_U                = 0x0EE05402,
    FIXUP_HASH_E                = 0x0EE05432,
    FIXUP_HASH_GWA_WA           = 0x0F42F2A2,
    FIXUP_HASH_EINEM            = 0x16B35BF5,
    FIXUP_HASH_PN               = 0x1BFFDE88,
    FIXUP_HASH_PF               = 0x25A194EB,
    FIXUP_HASH_DEN              = 0x2BF9BD5E,
    FIXUP_HASH_AN               = 0x2D1887E4,
    FIXUP_HASH_NOSEP            = 0x2F8DE7BE,
    FIXUP_HASH_S                = 0x33A5EAC2,
    FIXUP_HASH_F                = 0x41CD9892,
    FIXUP_HASH_RBRACKET         = 0x45FB21B0,
    FIXUP_HASH_EUN_NEUN         = 0x46E6B73D,
    FIXUP_HASH_EN               = 0x47988030,
    FIXUP_HASH_UN               = 0x47988080,
    FIXUP_HASH_PLUR             = 0x48D633B8,
    FIXUP_HASH_EINES            = 0x5EAF9055,
    FIXUP_HASH_LBRACKET         = 0x69D5F712,
    FIXUP_HASH_EURO_RO          = 0x733972C1,
    FIXUP_HASH_ER               = 0x7754090C,
    FIXUP_HASH_SEP              = 0x782D2CF2,
    FIXUP_HASH_DER              = 0x7A253792,
    FIXUP_HASH_FEMININE_MARKER  = 0x7E23DCAA,
    FIXUP_HASH_FEMININE_QUOTED  = 0x81FF8DB2,
    FIXUP_HASH_DES              = 0x820B988D,
    FIXUP_HASH_EINEN            = 0x86A175A2,
    FIXUP_HASH_NULL             = 0x9439A742,
    FIXUP_HASH_N                = 0x9BB7CEB3,
    FIXUP_HASH_SING             = 0x9F439ECD,
    FIXUP_HASH_LE               = 0x9FAFBBCC,
    FIXUP_HASH_P                = 0x9FFDDB59,
    FIXUP_HASH_EIN              = 0xB3910700,
    FIXUP_HASH_THE              = 0xC067241E,
    FIXUP_HASH_AL               = 0xCFDDB272,
    FIXUP_HASH_PM               = 0xD2D31168,
    FIXUP_HASH_DEM              = 0xDBEFE72D,
    FIXUP_HASH_I_GA             = 0xE55CD33A,
    FIXUP_HASH_QUOTED           = 0xE87B47C7,
    FIXUP_HASH_B                = 0xE87B47E7,
    FIXUP_HASH_EUL_REUL         = 0xF29C088E,
    FIXUP_HASH_PLURAL_QUOTED    = 0xF327AD12,
    FIXUP_HASH_X                = 0xF86832CC,
};

// One row of the fix-up table.
struct TextFixupRow {
    uint32_t language;  // 0..3, or TEXT_FIXUP_ANY_LANGUAGE
    uint32_t type;      // FIXUP_TYPE_*
    uint32_t hash;      // StrHashI of the tag text
    uint32_t position;  // 0 not after a word, 1 after a word, 2 either
};

// The row for a tag, or null when the table has none.
const TextFixupRow* TextFixupLookup(uint32_t hash, unsigned language, unsigned position);

// One per thread, in the text context; keeps its storage between runs.
class CTextFixup {
public:
    CTextFixup();

    // Writes the display text of source (ending with 0) into dest, which it
    // empties first; dest ends with one 0.
    void Run(TextBuffer* dest, const char16_t* source, unsigned language, bool female);

private:
    enum : uint32_t {
        SPAN_TYPE_FIXUP = 0,
        SPAN_TYPE_WORD  = 2,
        SPAN_TYPE_OTHER = 3,
    };

    // A run of characters of one type; first and last are inclusive.
    struct Span {
        uint32_t type;
        const char16_t* first;
        const char16_t* last;
        const TextFixupRow* fixupData;  // a known tag's row
    };

    void Split(const char16_t* source);
    void AddRun(Span* span, const char16_t* first, const char16_t* last, uint32_t type, bool tagStart);
    void FindRows(const char16_t* source, unsigned language);
    const TextFixupRow* Row(unsigned index) const;
    void Produce(TextBuffer* dest, unsigned language, bool female);
    bool Fixup(TextBuffer* dest, unsigned index, unsigned language, bool female);
    void Form(TextBuffer* dest, unsigned index, unsigned language, bool female);
    bool Grammar(TextBuffer* dest, unsigned index);
    bool EnglishArticle(TextBuffer* dest, unsigned index);
    bool Article(TextBuffer* dest, unsigned index);
    void Suffix(TextBuffer* dest, unsigned index);
    void Particle(TextBuffer* dest, unsigned index);
    void ReplaceWord(TextBuffer* dest, unsigned index);
    void Copy(TextBuffer* dest, const char16_t* first, const char16_t* last);

    bool Feminine(bool female) const;
    bool NoSeparator(unsigned index) const;
    bool PluralBefore(unsigned index) const;
    bool PluralAfter(unsigned index) const;
    unsigned GenderAfter(unsigned index) const;
    bool TagAfter(unsigned index, uint32_t hash) const;
    char16_t NextWord(unsigned index) const;
    char16_t LastSyllable(unsigned index) const;

    // The hash of a tag text, through the memo of short texts met before.
    uint32_t TagHash(const char16_t* text, const char16_t* end);

    TFArray<Span> m_spanArray;
    unsigned m_dropped = 0;  // characters below STRING_CHAR_FIRST in this run
    // Short tag texts and their hashes; the text's length and first
    // character pick the slot.
    static constexpr unsigned TAG_MEMO_SLOTS = 8;
    static constexpr unsigned TAG_MEMO_CHARS = 8;
    struct STagHash {
        char16_t text[TAG_MEMO_CHARS];
        unsigned chars = 0;
        uint32_t hash = 0;
    };
    STagHash m_tagHashes[TAG_MEMO_SLOTS];
};
