/*
 * Cleans and checks a typed name by giving each character a class and testing whether the class
 * before it may precede it. NameCheck picks a row of the mode table and a row of the kind table
 * and hands both to NameRunChecker, which copies the text with NameCopy and then derives the
 * failures from the NameScan it returns. The copy comes first because the later steps read its
 * totals and overwrite more of dst with '#'. Limits are counted in cells, where a wide character
 * may take two, while capacities are counted in characters. NameGetLimits and NameGetModes read
 * constant tables and keep no state.
 */
#include "Services/GameLib/NameRules.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Common/CoreTypes.h"
#include "Services/GameLib/CjkCharSets.h"

#include <bit>
#include <climits>

namespace {

// Character classes; a character has exactly one, plus NAME_CLASS_MISPLACED
// when the class before it may not precede it.
constexpr unsigned NAME_CLASS_OTHER = 0x001;  // also the start with free capitals
// As the start class this makes a lower case first letter misplaced, since no mode lists SPACE
// among the predecessors of LOWER.
constexpr unsigned NAME_CLASS_SPACE = 0x002;  // also the start otherwise
constexpr unsigned NAME_CLASS_LOWER = 0x004;
constexpr unsigned NAME_CLASS_UPPER = 0x008;
constexpr unsigned NAME_CLASS_DIGIT = 0x010;
constexpr unsigned NAME_CLASS_HANGUL = 0x020;
constexpr unsigned NAME_CLASS_IDEOGRAPH = 0x040;
constexpr unsigned NAME_CLASS_KANA = 0x080;
constexpr unsigned NAME_CLASS_MIDDLE_DOT = 0x100;
constexpr unsigned NAME_CLASS_PROLONGED = 0x200;
// This bit lies above the ten real classes and has no entry in the predecessor tables; it is only
// added to a class after the lookup.
constexpr unsigned NAME_CLASS_MISPLACED = 0x400;
// The classes are bits 0 to 9, and the bit number is the index into NameModeRules::after, so a new
// or moved class means changing each mode's row.
constexpr unsigned NAME_CLASS_COUNT = 10;
// These take two cells unless the kind sets NAME_OPTION_WIDE_ONE_CELL. Hangul is not among them,
// so a syllable costs one cell.
constexpr unsigned NAME_CLASS_WIDE =
    NAME_CLASS_IDEOGRAPH | NAME_CLASS_KANA | NAME_CLASS_MIDDLE_DOT | NAME_CLASS_PROLONGED;

// Predecessor sets.
constexpr unsigned NAME_AFTER_ANY = 0xFFFF;
// Used for the space itself: it bars a second space in a row, and a leading one when the start
// counts as SPACE.
constexpr unsigned NAME_AFTER_NOT_SPACE = NAME_AFTER_ANY & ~NAME_CLASS_SPACE;
// No previous class matches an empty set, so a class with this entry is misplaced wherever it
// stands.
constexpr unsigned NAME_AFTER_NEVER = 0;
// Holds both possible start classes. A real character of class OTHER matches too, so a capital
// right after one is accepted.
constexpr unsigned NAME_AFTER_WORD_START = NAME_CLASS_OTHER | NAME_CLASS_SPACE;

constexpr char16_t NAME_HANGUL_FIRST = 0xAC00;
constexpr char16_t NAME_HANGUL_LAST = 0xD7A3;
constexpr char16_t NAME_HIRAGANA_FIRST = 0x3041;
constexpr char16_t NAME_HIRAGANA_LAST = 0x3094;
constexpr char16_t NAME_KATAKANA_FIRST = 0x30A1;
// The range ends just before the middle dot and the prolonged mark, which have classes and
// predecessor sets of their own.
constexpr char16_t NAME_KATAKANA_LAST = 0x30FA;
constexpr char16_t NAME_MIDDLE_DOT = 0x30FB;
constexpr char16_t NAME_PROLONGED_MARK = 0x30FC;

// The accented Latin letters of English names.
const char16_t s_nameAccentedUpper[] = u"ÀÁÂÄÆÇÈÉÊËÍÎÏÑÓÔÖÙÚÛÜŒ";
// The first letter has no partner in the upper case table and simply counts as lower case.
const char16_t s_nameAccentedLower[] = u"ßàáâäæçèéêëíîïñóôöùúûüœ";

// Which script a mode accepts beside the Latin letters, digits and space.
enum ENameScript {
    NAME_SCRIPT_LATIN_ACCENTED,
    NAME_SCRIPT_HANGUL,
    NAME_SCRIPT_HANZI,
    NAME_SCRIPT_KANJI_KANA
};

// One row per mode: what it accepts, in which order, and how its failures are named. The rows are
// constant and chosen by ENameMode.
struct NameModeRules {
    unsigned ruleWord;        // rules of the kinds that take the mode's own
    unsigned forcedRules;     // rules its checker needs
    // When false, one bit of forcedRules is enough, as in the Korean row.
    bool forcedAll;           // all of forcedRules, else at least one
    const char* forcedText;   // the assertion text of forcedRules
    ENameScript script;
    uint8_t ideographSet;     // CJK set of its ideographs, 0 when none
    // Entry n holds the classes that may stand directly before the class with bit n. For 0x0D
    // these are OTHER, LOWER and UPPER, so a lower case letter may not follow a space.
    uint16_t after[NAME_CLASS_COUNT];  // predecessors by class bit
    uint16_t upperAfterFree;  // predecessors of upper case with free capitals
    // Set for English: the character after a digit is judged like the first one of the name.
    bool digitRestarts;       // a digit counts as the start for the next
    bool startAsSpaceOption;  // honours NAME_OPTION_START_AS_SPACE
    unsigned nativeClasses;   // the mode's own script
    unsigned trailingRejected;  // classes a name may not end with
    // Reported for a name without characters, in place of the character checks.
    unsigned emptyFailure;
    // Used by the assertions on a passed name, so it has to grow with each class a mode learns to
    // accept.
    unsigned classes;         // every class the mode knows but "other"
};

// Predecessors in the order OTHER, SPACE, LOWER, UPPER, DIGIT, HANGUL,
// IDEOGRAPH, KANA, MIDDLE_DOT, PROLONGED.
constexpr NameModeRules NameChineseRules(uint8_t ideographSet, const char* forcedText) {
    // Both Chinese modes share these values and differ in the ideograph set and the assertion
    // text. The set 0x4D lets lower case follow OTHER, LOWER, UPPER and IDEOGRAPH; 0x4F, for free
    // capitals, adds SPACE.
    return {0x77, NAME_RULE_FLAGS_CHS_FORCE, true, forcedText, NAME_SCRIPT_HANZI, ideographSet,
            {NAME_AFTER_NEVER, NAME_AFTER_NEVER, 0x4D, NAME_AFTER_WORD_START, NAME_AFTER_NEVER,
             NAME_AFTER_NEVER, NAME_AFTER_ANY, NAME_AFTER_NEVER, NAME_AFTER_NEVER,
             NAME_AFTER_NEVER},
            0x4F, false, false, NAME_CLASS_IDEOGRAPH, 0, NAME_FAILED_NO_NATIVE, 0x5E};
}

// NameChineseRules stores the CHS word for both modes, so the CHT assertion text is true to the
// check only while the two words are equal.
static_assert(NAME_RULE_FLAGS_CHS_FORCE == NAME_RULE_FLAGS_CHT_FORCE);

// Indexed by ENameMode, so the rows must keep the order of that enum. Digits are misplaced
// everywhere but in the Korean row, whose own rule word also leaves out the bans on digits and
// spaces.
const NameModeRules s_nameModeRules[NAME_MODES] = {
    NameChineseRules(CJK_SET_SIMPLIFIED,
                     "(nameRules & NAME_RULE_FLAGS_CHS_FORCE) == NAME_RULE_FLAGS_CHS_FORCE"),
    NameChineseRules(CJK_SET_TRADITIONAL,
                     "(nameRules & NAME_RULE_FLAGS_CHT_FORCE) == NAME_RULE_FLAGS_CHT_FORCE"),
    {0x33, NAME_RULE_FLAGS_ENGLISH_FORCE, true,
     "(nameRules & NAME_RULE_FLAGS_ENGLISH_FORCE) == NAME_RULE_FLAGS_ENGLISH_FORCE",
     NAME_SCRIPT_LATIN_ACCENTED, 0,
     {NAME_AFTER_NEVER, NAME_AFTER_NOT_SPACE, 0x0D, NAME_AFTER_WORD_START, NAME_AFTER_NEVER,
      NAME_AFTER_NEVER, NAME_AFTER_NEVER, NAME_AFTER_NEVER, NAME_AFTER_NEVER, NAME_AFTER_NEVER},
     0x0F, true, true, NAME_CLASS_LOWER | NAME_CLASS_UPPER, 0, NAME_FAILED_TOO_SHORT, 0x1E},
    {0x77, NAME_RULE_FLAGS_JPN_FORCE, true,
     "(nameRules & NAME_RULE_FLAGS_JPN_FORCE) == NAME_RULE_FLAGS_JPN_FORCE",
     NAME_SCRIPT_KANJI_KANA, CJK_SET_JAPANESE,
     {NAME_AFTER_NEVER, NAME_AFTER_NEVER, 0xCD, NAME_AFTER_WORD_START, NAME_AFTER_NEVER,
      NAME_AFTER_NEVER, NAME_AFTER_ANY, NAME_AFTER_ANY, 0x30FC, 0xC0},
     0xCF, false, false, NAME_CLASS_IDEOGRAPH | NAME_CLASS_KANA,
     NAME_CLASS_SPACE | NAME_CLASS_MIDDLE_DOT, NAME_FAILED_NO_NATIVE, 0x3DE},
    {0x17, NAME_RULE_FLAGS_KOR_FORCE, false, "nameRules & NAME_RULE_FLAGS_KOR_FORCE",
     NAME_SCRIPT_HANGUL, 0,
     {NAME_AFTER_NEVER, NAME_AFTER_NOT_SPACE, 0x3D, NAME_AFTER_WORD_START, NAME_AFTER_ANY,
      NAME_AFTER_ANY, NAME_AFTER_NEVER, NAME_AFTER_NEVER, NAME_AFTER_NEVER, NAME_AFTER_NEVER},
     0x2F, false, false, NAME_CLASS_HANGUL, 0, NAME_FAILED_NO_NATIVE, 0x3E},
};

// Rules of a kind that takes the mode's own.
constexpr uint8_t NAME_RULES_OF_MODE = 0;

// The limits are in cells and indexed by mode; as bytes they cannot exceed 255. A rules value of 0
// stands for the mode's own word, so a kind cannot ask for no rules at all.
struct NameKind {
    uint8_t minCells[NAME_MODES];
    uint8_t maxCells[NAME_MODES];
    uint8_t rules;
    uint8_t options;
};

// Indexed by the type given to NameCheck. With a minimum of 4 cells, two ideographs suffice where
// four Latin letters are needed. The fifth row sets NAME_OPTION_WIDE_ONE_CELL, so its 2 to 4 cells
// are 2 to 4 characters in any script.
const NameKind s_nameKinds[NAME_CREATOR_TYPES] = {
    {{1, 1, 1, 1, 1}, {120, 120, 120, 120, 120}, 0x73, 0},
    {{4, 3, 3, 4, 3}, {16, 16, 19, 16, 19}, NAME_RULES_OF_MODE, 0},
    {{4, 3, 3, 4, 3}, {16, 16, 31, 16, 31}, NAME_RULES_OF_MODE, 0x5},
    {{1, 1, 1, 1, 1}, {16, 16, 16, 16, 16}, NAME_RULES_OF_MODE, 0x5},
    {{2, 2, 2, 2, 2}, {4, 4, 4, 4, 4}, 0x73, 0x3},
    {{4, 3, 3, 4, 3}, {16, 16, 19, 16, 19}, NAME_RULES_OF_MODE, 0},
};

bool NameIsBetween(char16_t unit, char16_t first, char16_t last) {
    return unit >= first && unit <= last;
}

// The class of a character of the mode's script other than A-Z, a-z,
// digits and space.
unsigned NameScriptClassOf(const NameModeRules& mode, char16_t unit) {
    switch (mode.script) {
        case NAME_SCRIPT_LATIN_ACCENTED:
            if (StrChr(s_nameAccentedUpper, unit))
                return NAME_CLASS_UPPER;
            return StrChr(s_nameAccentedLower, unit) ? NAME_CLASS_LOWER : NAME_CLASS_OTHER;
        case NAME_SCRIPT_HANGUL:
            return NameIsBetween(unit, NAME_HANGUL_FIRST, NAME_HANGUL_LAST) ? NAME_CLASS_HANGUL
                                                                            : NAME_CLASS_OTHER;
        case NAME_SCRIPT_KANJI_KANA:
            if (NameIsBetween(unit, NAME_HIRAGANA_FIRST, NAME_HIRAGANA_LAST) ||
                NameIsBetween(unit, NAME_KATAKANA_FIRST, NAME_KATAKANA_LAST))
                return NAME_CLASS_KANA;
            if (unit == NAME_MIDDLE_DOT)
                return NAME_CLASS_MIDDLE_DOT;
            if (unit == NAME_PROLONGED_MARK)
                return NAME_CLASS_PROLONGED;
            // What is neither kana nor one of the two marks may still be an ideograph, so it goes
            // on to the set lookup that Hanzi uses directly.
            break;
        case NAME_SCRIPT_HANZI:
            break;
    }
    // A character can belong to several sets; only the bit of this mode counts, so an ideograph
    // outside its set is OTHER.
    return (CjkCharSets(unit) & mode.ideographSet) ? NAME_CLASS_IDEOGRAPH : NAME_CLASS_OTHER;
}

unsigned NameClassOf(const NameModeRules& mode, char16_t unit) {
    if (NameIsBetween(unit, u'A', u'Z'))
        return NAME_CLASS_UPPER;
    if (NameIsBetween(unit, u'a', u'z'))
        return NAME_CLASS_LOWER;
    if (NameIsBetween(unit, u'0', u'9'))
        return NAME_CLASS_DIGIT;
    if (unit == u' ')
        return NAME_CLASS_SPACE;
    return NameScriptClassOf(mode, unit);
}

// Needs a class with exactly one bit, before NAME_CLASS_MISPLACED is added. Its bit number selects
// the entry: UPPER, 0x008, gives index 3. Free capitals change the answer for upper case alone.
unsigned NamePredecessors(const NameModeRules& mode, unsigned nameClass, unsigned options) {
    if (nameClass == NAME_CLASS_UPPER && (options & NAME_OPTION_FREE_CAPITALS))
        return mode.upperAfterFree;
    return mode.after[std::countr_zero(nameClass)];
}

// Decides how the first letter is judged. With options 0x5 a Korean name starts as OTHER and "abc"
// is kept, while English honours the third option, starts as SPACE and turns it into "#bc".
unsigned NameStartClass(const NameModeRules& mode, unsigned options) {
    const bool startAsSpace =
        mode.startAsSpaceOption && (options & NAME_OPTION_START_AS_SPACE);
    return (options & NAME_OPTION_FREE_CAPITALS) && !startAsSpace ? NAME_CLASS_OTHER
                                                                    : NAME_CLASS_SPACE;
}

bool NameIsRejected(unsigned nameClass, unsigned nameRules) {
    // These two are replaced whatever the rule word says; digits and spaces fall only to their own
    // rules.
    if (nameClass & (NAME_CLASS_OTHER | NAME_CLASS_MISPLACED))
        return true;
    if ((nameRules & NAME_RULE_FLAG_NO_SPACES) && (nameClass & NAME_CLASS_SPACE))
        return true;
    return (nameRules & NAME_RULE_FLAG_NO_DIGITS) && (nameClass & NAME_CLASS_DIGIT);
}

// What a checker needs of the kind and the caller.
struct NameCheckArgs {
    char16_t* dst;
    const char16_t* src;
    // Counts characters including the terminator, unlike the two limits below, which count cells.
    unsigned maxDstChars;
    unsigned nameRules;
    unsigned options;
    unsigned minValidChars;
    unsigned maxValidChars;
};

// What the copy saw.
struct NameScan {
    unsigned chars = 0;
    unsigned cells = 0;
    // The union of the classes seen, with NAME_CLASS_MISPLACED if it was ever added; the order and
    // number of characters are lost.
    unsigned allFlags = 0;
    // The class in the source, even if the character was replaced; 0 for an empty name, which
    // matches no class test.
    unsigned lastClass = 0;
    // UINT_MAX means none, which also keeps the marking loop from running.
    unsigned overflowAt = UINT_MAX;  // first character beyond the maximum
    bool cut = false;                // the source did not end within the capacity
};

// Needs a capacity of at least 1, as the terminator is written in any case. Rejected characters
// still count towards cells and classes, so replacing them does not shorten the name.
NameScan NameCopy(const NameModeRules& mode, const NameCheckArgs& args) {
    NameScan scan;
    const unsigned startClass = NameStartClass(mode, args.options);
    unsigned previous = startClass;
    for (; scan.chars + 1 < args.maxDstChars && args.src[scan.chars]; ++scan.chars) {
        const char16_t unit = args.src[scan.chars];
        const unsigned baseClass = NameClassOf(mode, unit);
        unsigned nameClass = baseClass;
        // With no options, "McD" in English becomes "Mc#": D follows LOWER, which is not in the
        // set of word starts.
        if (!(NamePredecessors(mode, baseClass, args.options) & previous))
            nameClass |= NAME_CLASS_MISPLACED;
        scan.allFlags |= nameClass;
        const bool rejected = NameIsRejected(nameClass, args.nameRules);
        args.dst[scan.chars] = rejected ? NAME_REJECTED_CHAR : unit;
        const bool wide =
            (baseClass & NAME_CLASS_WIDE) && !(args.options & NAME_OPTION_WIDE_ONE_CELL);
        scan.cells += wide ? 2 : 1;
        // Records the first crossing only. A wide character that takes the count from 15 to 17
        // with a limit of 16 is itself the first one beyond.
        if (scan.cells > args.maxValidChars && scan.overflowAt == UINT_MAX)
            scan.overflowAt = scan.chars;
        scan.lastClass = baseClass;
        // The source class is carried on even after a rejection: in "ABc" the B is replaced, yet c
        // follows UPPER and stays, giving "A#c".
        previous = mode.digitRestarts && baseClass == NAME_CLASS_DIGIT ? startClass : baseClass;
    }
    args.dst[scan.chars] = 0;
    // The loop ends at the source's terminator or at the capacity; a unit still waiting here means
    // the latter.
    scan.cut = args.src[scan.chars] != 0;
    return scan;
}

unsigned NameLengthFailures(const NameScan& scan, const NameCheckArgs& args) {
    unsigned failed = 0;
    if ((args.nameRules & NAME_RULE_FLAG_MINIMUM_CHARS) && scan.cells < args.minValidChars)
        failed |= NAME_FAILED_TOO_SHORT;
    if ((args.nameRules & NAME_RULE_FLAG_MAXIMUM_CHARS) && scan.cells > args.maxValidChars)
        failed |= NAME_FAILED_TOO_LONG;
    // Applies without a rule flag and even when the copied part is within its cell limit. In that
    // case overflowAt is unset and nothing gets marked.
    if (scan.cut)
        failed |= NAME_FAILED_TOO_LONG;
    return failed;
}

// Called for a name with at least one character, since it may overwrite the last one in dst.
unsigned NameCharFailures(const NameModeRules& mode, const NameScan& scan,
                          const NameCheckArgs& args) {
    unsigned failed = 0;
    if ((args.nameRules & NAME_RULE_FLAG_NO_FOREIGN_CHARS) &&
        (scan.allFlags & (NAME_CLASS_OTHER | NAME_CLASS_MISPLACED)))
        failed |= NAME_FAILED_FOREIGN;
    if ((args.nameRules & NAME_RULE_FLAG_NO_DIGITS) && (scan.allFlags & NAME_CLASS_DIGIT))
        failed |= NAME_FAILED_DIGIT;
    if ((args.nameRules & NAME_RULE_FLAG_NO_SPACES) && (scan.allFlags & NAME_CLASS_SPACE))
        failed |= NAME_FAILED_SPACE;
    unsigned trailingRejected = mode.trailingRejected;
    // Where spaces are allowed, one at the end is still refused, and it is reported as foreign
    // because the space rule is not in force.
    if (!(args.nameRules & NAME_RULE_FLAG_NO_SPACES))
        trailingRejected |= NAME_CLASS_SPACE;
    if (scan.lastClass & trailingRejected) {
        args.dst[scan.chars - 1] = NAME_REJECTED_CHAR;
        failed |= NAME_FAILED_FOREIGN;
    }
    // One native character anywhere is enough, even a misplaced one, so Latin letters may surround
    // it.
    if ((args.nameRules & NAME_RULE_FLAG_NATIVE_CHARS) && !(scan.allFlags & mode.nativeClasses))
        failed |= NAME_FAILED_NO_NATIVE;
    return failed;
}

// The characters beyond the maximum become visible as rejected.
void NameMarkOverflow(const NameScan& scan, char16_t* dst) {
    // Starts at the character that crossed the limit and leaves the terminator at dst[chars]
    // alone.
    for (unsigned i = scan.overflowAt; i < scan.chars; ++i)
        dst[i] = NAME_REJECTED_CHAR;
}

// Answers the failed rules and the cells still free.
unsigned NameRunChecker(const NameModeRules& mode, const NameCheckArgs& args, int* vacantCells) {
    const unsigned nameRules = args.nameRules;
    const unsigned forced = nameRules & mode.forcedRules;
    // The later steps rely on these rules: with a forced word in place, a name that breaks a limit
    // or holds a foreign character cannot come out with 0 failures.
    ASSERTMSG(mode.forcedAll ? forced == mode.forcedRules : forced != 0, mode.forcedText);
    const unsigned maxDstChars = args.maxDstChars;
    const unsigned maxValidChars = args.maxValidChars;
    ASSERT(1 < maxDstChars);
    ASSERT(1 < maxValidChars);

    // The vacant cells are then computed in signed form, so 17 cells used of 16 give -1 and do not
    // wrap.
    const NameScan scan = NameCopy(mode, args);
    *vacantCells = int(maxValidChars) - int(scan.cells);
    unsigned failed = NameLengthFailures(scan, args);
    // An empty name gets the mode's own failure beside any length failure, and skips the character
    // checks that would index dst[chars - 1].
    if (!scan.chars)
        failed |= mode.emptyFailure;
    else
        failed |= NameCharFailures(mode, scan, args);
    if (failed & NAME_FAILED_TOO_LONG)
        NameMarkOverflow(scan, args.dst);
    // With no failure left, the classes seen must all be known to the mode. A hit here points to a
    // rule word or class mask that no longer fits the predecessor table.
    if (!failed) {
        const unsigned allFlags = scan.allFlags;
        ASSERTMSG(!(allFlags & ~mode.classes), "! (allFlags & ~MASK)");
        ASSERTMSG(allFlags & mode.classes, "allFlags & MASK");
    }
    return failed;
}

// Answer of a call whose arguments cannot be checked: nothing passes.
void NameRefuse(char16_t* dst, unsigned cchMaxDst, unsigned* failedRuleFlags,
                int* vacantEnglishCount) {
    // Each output is tested by itself, since the call may be refused because of just one of them;
    // the others still get defined values.
    if (dst && cchMaxDst)
        dst[0] = 0;
    if (failedRuleFlags)
        *failedRuleFlags = NAME_FAILED_FOREIGN;
    if (vacantEnglishCount)
        *vacantEnglishCount = 0;
}

}  // namespace

void NameCheck(unsigned type, char16_t* dst, const char16_t* src, unsigned cchMaxDst,
               unsigned nameMode, unsigned* failedRuleFlags, int* vacantEnglishCount) {
    ASSERT(dst);
    ASSERT(src);
    ASSERT(cchMaxDst);
    ASSERT(failedRuleFlags);
    ASSERT(vacantEnglishCount);
    ASSERT((unsigned)nameMode < NAME_MODES);
    ASSERT(type < NAME_CREATOR_TYPES);
    // Repeats the asserted conditions, so a call that continues after a failed assertion ends here
    // before a table is indexed out of range.
    if (!dst || !src || !cchMaxDst || !failedRuleFlags || !vacantEnglishCount ||
        nameMode >= NAME_MODES || type >= NAME_CREATOR_TYPES) {
        NameRefuse(dst, cchMaxDst, failedRuleFlags, vacantEnglishCount);
        return;
    }
    const NameModeRules& mode = s_nameModeRules[nameMode];
    const NameKind& kind = s_nameKinds[type];
    // The values follow the field order of NameCheckArgs. A Korean name of type 1 gets rules 0x17,
    // no options and 3 to 19 cells.
    NameCheckArgs args{dst,
                       src,
                       cchMaxDst,
                       kind.rules == NAME_RULES_OF_MODE ? mode.ruleWord : kind.rules,
                       kind.options,
                       kind.minCells[nameMode],
                       kind.maxCells[nameMode]};
    *failedRuleFlags = NameRunChecker(mode, args, vacantEnglishCount);
}

void NameGetLimits(unsigned type, unsigned nameMode, unsigned* cchMin, unsigned* cchMax) {
    ASSERT(cchMin);
    ASSERT(cchMax);
    ASSERT(type < NAME_CREATOR_TYPES);
    // If either pointer is null, neither limit is written.
    if (!cchMin || !cchMax)
        return;
    // A type out of range gives 0 and 0 just as an unknown mode does.
    const bool known = nameMode < NAME_MODES && type < NAME_CREATOR_TYPES;
    *cchMin = known ? s_nameKinds[type].minCells[nameMode] : 0;
    *cchMax = known ? s_nameKinds[type].maxCells[nameMode] : 0;
}

namespace {

constexpr unsigned NAME_TERRITORIES = 8;
constexpr unsigned NAME_TERRITORY_DEFAULT = 1;
constexpr unsigned NAME_MODE_LIST_MAX = 2;

struct NameModeChoice {
    unsigned count;
    // Only the first count entries are meant to be read.
    ENameMode modes[NAME_MODE_LIST_MAX];
};

// English fills the unused second slot, so a reader that ignores the count of 1 would offer it by
// mistake.
constexpr NameModeChoice NameOne(ENameMode mode) {
    return {1, {mode, NAME_MODE_ENGLISH}};
}

constexpr NameModeChoice NameThenEnglish(ENameMode mode) {
    return {2, {mode, NAME_MODE_ENGLISH}};
}

// By territory: the territory's own mode alone, or followed by English.
const NameModeChoice s_nameModesAlone[NAME_TERRITORIES] = {
    NameOne(NAME_MODE_ENGLISH),          NameOne(NAME_MODE_ENGLISH),
    NameOne(NAME_MODE_KOREAN),           NameOne(NAME_MODE_ENGLISH),
    NameOne(NAME_MODE_CHINESE_TRADITIONAL), NameOne(NAME_MODE_JAPANESE),
    NameOne(NAME_MODE_CHINESE_SIMPLIFIED), NameOne(NAME_MODE_CHINESE_SIMPLIFIED)};
// Territories whose own mode is English keep a single entry, so that English is not offered twice.
const NameModeChoice s_nameModesWithEnglish[NAME_TERRITORIES] = {
    NameOne(NAME_MODE_ENGLISH),
    NameOne(NAME_MODE_ENGLISH),
    NameThenEnglish(NAME_MODE_KOREAN),
    NameOne(NAME_MODE_ENGLISH),
    NameThenEnglish(NAME_MODE_CHINESE_TRADITIONAL),
    NameThenEnglish(NAME_MODE_JAPANESE),
    NameThenEnglish(NAME_MODE_CHINESE_SIMPLIFIED),
    NameThenEnglish(NAME_MODE_CHINESE_SIMPLIFIED)};

// Indexed by ENameModeList; the first and third lists share one table, so a change to it affects
// both.
const NameModeChoice* const s_nameModeLists[NAME_MODE_LISTS] = {
    s_nameModesAlone, s_nameModesWithEnglish, s_nameModesAlone};

}  // namespace

const ENameMode* NameGetModes(unsigned list, unsigned territory, unsigned* nameModeCount) {
    ASSERT(nameModeCount);
    ASSERT(list < NAME_MODE_LISTS);
    if (!nameModeCount || list >= NAME_MODE_LISTS) {
        if (nameModeCount)
            *nameModeCount = 0;
        return nullptr;
    }
    // Done before the lookup, as the tables have eight entries: territory 9 is read as 1 and gets
    // English alone.
    if (territory >= NAME_TERRITORIES)
        territory = NAME_TERRITORY_DEFAULT;
    // A reference into a static table, so the returned pointer stays valid and the caller must not
    // free it.
    const NameModeChoice& choice = s_nameModeLists[list][territory];
    *nameModeCount = choice.count;
    return choice.modes;
}
