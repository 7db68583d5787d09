#pragma once
// Checks and cleans the names a player types (character, guild and the other
// kinds of the name creator) in one of five language modes, and the e-mail
// addresses typed at sign-in.

#include <cstdint>

enum ENameMode : unsigned {
    NAME_MODE_CHINESE_SIMPLIFIED,
    NAME_MODE_CHINESE_TRADITIONAL,
    NAME_MODE_ENGLISH,
    NAME_MODE_JAPANESE,
    NAME_MODE_KOREAN,
    NAME_MODES
};

constexpr unsigned NAME_CREATOR_TYPES = 6;
// Capacity, in characters, that the name creator passes to NameCheck.
constexpr unsigned NAME_CREATOR_MAX_DST_CHARS = 121;

// Rules a name kind applies.
constexpr unsigned NAME_RULE_FLAG_MAXIMUM_CHARS = 0x01;
constexpr unsigned NAME_RULE_FLAG_MINIMUM_CHARS = 0x02;
constexpr unsigned NAME_RULE_FLAG_NATIVE_CHARS = 0x04;
constexpr unsigned NAME_RULE_FLAG_NO_FOREIGN_CHARS = 0x10;
constexpr unsigned NAME_RULE_FLAG_NO_DIGITS = 0x20;
constexpr unsigned NAME_RULE_FLAG_NO_SPACES = 0x40;

// Rules each mode's checker needs.
constexpr unsigned NAME_RULE_FLAGS_ENGLISH_FORCE = 0x33;
constexpr unsigned NAME_RULE_FLAGS_CHS_FORCE = 0x73;
constexpr unsigned NAME_RULE_FLAGS_CHT_FORCE = 0x73;
constexpr unsigned NAME_RULE_FLAGS_JPN_FORCE = 0x73;
// Korean needs at least one of these.
constexpr unsigned NAME_RULE_FLAGS_KOR_FORCE = 0x13;

// Failed rules of a checked name; 0 means the name passes.
constexpr unsigned NAME_FAILED_TOO_LONG = 0x01;
constexpr unsigned NAME_FAILED_TOO_SHORT = 0x02;    // in English also empty
constexpr unsigned NAME_FAILED_NO_NATIVE = 0x04;    // empty, or none of the mode's own script
constexpr unsigned NAME_FAILED_FOREIGN = 0x10;      // a rejected character or place
constexpr unsigned NAME_FAILED_DIGIT = 0x20;
constexpr unsigned NAME_FAILED_SPACE = 0x40;

// Options of a name kind.
constexpr unsigned NAME_OPTION_FREE_CAPITALS = 0x1;   // upper case anywhere, any first letter
constexpr unsigned NAME_OPTION_WIDE_ONE_CELL = 0x2;   // wide characters take one cell
constexpr unsigned NAME_OPTION_START_AS_SPACE = 0x4;  // English: words start upper case

// The replacement of every rejected character.
constexpr char16_t NAME_REJECTED_CHAR = u'#';

// Copies src into dst (cchMaxDst characters with the terminator), every
// rejected character replaced by '#', and checks it as a name of the given
// kind (0..5) in the given mode. *failedRuleFlags receives NAME_FAILED_*
// bits, *vacantEnglishCount the cells still free below the kind's maximum
// (negative when over it).
void NameCheck(unsigned type, char16_t* dst, const char16_t* src, unsigned cchMaxDst,
               unsigned nameMode, unsigned* failedRuleFlags, int* vacantEnglishCount);

// Length limits, in cells, of a name kind in a mode; 0 and 0 for a mode
// outside 0..4.
void NameGetLimits(unsigned type, unsigned nameMode, unsigned* cchMin, unsigned* cchMax);

// The modes the name creator offers in a territory (0..7; other values count
// as 1), from one of its three lists.
enum ENameModeList : unsigned {
    NAME_MODE_LIST_A,
    NAME_MODE_LIST_B,
    NAME_MODE_LIST_C,
    NAME_MODE_LISTS
};
const ENameMode* NameGetModes(unsigned list, unsigned territory, unsigned* nameModeCount);
