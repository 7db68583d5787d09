// The widgets' view of the name checker: the modes, limits and rule words
// of each kind, the checker's answer for the edit line's highlights, the
// rule checks a rule word shows and the texts of the rules panel's rows.
#include "Game/Ui/Widgets/NameCreator/NameCreator.h"

#include "Core/Common/Assert.h"

#include <iterator>
#include <vector>

namespace {

// The one mode the widgets offer.
const ENameMode s_nameCreatorModes[] = {NAME_MODE_ENGLISH};

// The rule words of the kinds that take the mode's own, and of the guild tag.
constexpr uint32_t s_nameCreatorModeRuleFlags[NAME_MODES] = {0x77, 0x77, 0x33, 0x77, 0x17};
constexpr uint32_t NAME_CREATOR_TAG_RULE_FLAGS = 0x73;

// The rule checks in the order a rule word is read: the first mask that
// meets the flags left yields its check.
struct NameCreatorCheckMask {
    uint32_t mask;
    uint32_t check;
};
constexpr NameCreatorCheckMask s_nameCreatorCheckMasks[] = {
    {NAME_RULE_FLAG_MAXIMUM_CHARS, RULE_CHECK_MAXIMUM_CHARS},
    {NAME_RULE_FLAG_MINIMUM_CHARS, RULE_CHECK_MINIMUM_CHARS},
    {NAME_RULE_FLAG_NATIVE_CHARS, RULE_CHECK_NATIVE_CHARS},
    {NAME_RULE_FLAG_RESERVED, RULE_CHECK_RESERVED},
    {NAME_RULE_FLAG_NO_SPACES, RULE_CHECK_NO_SPACES},
    {NAME_RULE_FLAG_NO_FOREIGN_CHARS | NAME_RULE_FLAG_NO_DIGITS, RULE_CHECK_ALLOWED_CHARS},
};

bool NameCreatorKnown(uint32_t creatorType, uint32_t nameMode) {
    return creatorType < NAME_CREATOR_TYPES && nameMode < NAME_MODES;
}

}  // namespace

const ENameMode* NameCreatorGetModes(uint32_t creatorType, uint32_t* nameModeCount) {
    ASSERT(nameModeCount);
    if (!nameModeCount)
        return nullptr;
    const bool known = creatorType < NAME_CREATOR_TYPES;
    *nameModeCount = known ? uint32_t(std::size(s_nameCreatorModes)) : 0;
    return known ? s_nameCreatorModes : nullptr;
}

void NameCreatorGetLengthLimits(uint32_t creatorType, uint32_t nameMode, uint32_t* minChars, uint32_t* maxChars) {
    ASSERT(minChars && maxChars);
    if (!minChars || !maxChars)
        return;
    *minChars = 0;
    *maxChars = 0;
    if (NameCreatorKnown(creatorType, nameMode))
        NameGetLimits(creatorType, nameMode, minChars, maxChars);
}

uint32_t NameCreatorGetRuleFlags(uint32_t creatorType, uint32_t nameMode) {
    if (!NameCreatorKnown(creatorType, nameMode))
        return 0;
    return creatorType == NAME_CREATOR_TYPE_GUILD_TAG ? NAME_CREATOR_TAG_RULE_FLAGS
                                                      : s_nameCreatorModeRuleFlags[nameMode];
}

NameCreatorResult NameCreatorValidate(uint32_t creatorType, const char16_t* text, uint32_t capacity,
                                      uint32_t nameMode, char16_t* marks) {
    NameCreatorResult result;
    // The checker needs room for one character and its terminator.
    if (!text || capacity < 2 || !NameCreatorKnown(creatorType, nameMode)) {
        result.failedRuleFlags = NAME_FAILED_FOREIGN;
        if (marks && capacity)
            marks[0] = 0;
        return result;
    }
    // Marks the caller does not want go to a buffer of our own.
    char16_t local[NAME_EDIT_MAX_CHARS];
    std::vector<char16_t> large;
    if (!marks && capacity <= NAME_EDIT_MAX_CHARS) {
        marks = local;
    } else if (!marks) {
        large.resize(capacity);
        marks = large.data();
    }
    unsigned failed = 0;
    int vacant = 0;
    NameCheck(creatorType, marks, text, capacity, nameMode, &failed, &vacant);
    result.failedRuleFlags = failed;
    result.vacantCount = vacant > 0 ? uint32_t(vacant) : 0;
    while (result.markCount < capacity && marks[result.markCount])
        ++result.markCount;
    return result;
}

bool NameCreatorIsValidName(uint32_t creatorType, const char16_t* text) {
    return NameCreatorValidate(creatorType, text, NAME_EDIT_MAX_CHARS, NAME_MODE_ENGLISH, nullptr).failedRuleFlags == 0;
}

uint32_t NameCreatorHighlightWords(const char16_t* marks, uint32_t markCount, uint32_t textLength, uint32_t* words,
                                   uint32_t capacity) {
    if (!words)
        return 0;
    const uint32_t count = textLength < capacity ? textLength : capacity;
    for (uint32_t i = 0; i < count; ++i)
        words[i] = !marks || i >= markCount || marks[i] == NAME_REJECTED_CHAR ? 1 : 0;
    return count;
}

uint32_t NameCreatorChecksOf(uint32_t ruleFlags, NameRuleCheckRow* rows) {
    uint32_t count = 0;
    uint32_t remaining = ruleFlags;
    while (remaining && rows) {
        const NameCreatorCheckMask* found = nullptr;
        for (const NameCreatorCheckMask& entry : s_nameCreatorCheckMasks) {
            if (entry.mask & remaining) {
                found = &entry;
                break;
            }
        }
        // A bit no row knows would leave the loop without an end.
        ASSERTMSG(found, "consumedNameRuleFlags");
        if (!found || count >= RULE_CHECKS)
            break;
        rows[count++] = {found->check, found->mask & remaining};
        remaining &= ~found->mask;
    }
    return count;
}

namespace {

struct NameRuleTextPair {
    uint32_t passed;
    uint32_t failed;
};

constexpr uint32_t NAME_RULE_TEXT_NO_MODE = 49800;
constexpr NameRuleTextPair NAME_RULE_TEXT_MAXIMUM = {48874, 48556};
constexpr NameRuleTextPair NAME_RULE_TEXT_MINIMUM = {48382, 47565};
constexpr NameRuleTextPair NAME_RULE_TEXT_RESERVED = {46326, 47690};
constexpr NameRuleTextPair NAME_RULE_TEXT_NO_SPACES = {47653, 46314};
constexpr NameRuleTextPair s_nameRuleAllowedTexts[NAME_MODES] = {
    {49159, 46729}, {49501, 49063}, {47958, 48983}, {48438, 46385}, {48260, 46740}};
constexpr NameRuleTextPair NAME_RULE_TEXT_TAG_ALLOWED_KOREAN = {46632, 46687};
// English has no row of its own for the native script.
constexpr NameRuleTextPair s_nameRuleNativeTexts[NAME_MODES] = {
    {48186, 47118}, {47736, 48552}, {0, 0}, {46435, 48738}, {48912, 47113}};

constexpr const char* NAME_RULE_NO_MODE_CASE = "No valid case for switch variable 'm_nameMode'";

NameRuleTextPair NameRuleAllowedText(uint32_t nameMode, uint32_t creatorType) {
    if (nameMode == NAME_MODE_KOREAN && creatorType == NAME_CREATOR_TYPE_GUILD_TAG)
        return NAME_RULE_TEXT_TAG_ALLOWED_KOREAN;
    return s_nameRuleAllowedTexts[nameMode];
}

NameRuleTextPair NameRuleNativeText(uint32_t nameMode) {
    const NameRuleTextPair pair = s_nameRuleNativeTexts[nameMode];
    ASSERTMSG(pair.passed, NAME_RULE_NO_MODE_CASE);
    return pair.passed ? pair : NAME_RULE_TEXT_RESERVED;
}

}  // namespace

uint32_t Ui::NameRuleRowTextId(uint32_t check, uint32_t nameMode, uint32_t creatorType, bool passed) {
    if (nameMode >= NAME_MODES)
        return NAME_RULE_TEXT_NO_MODE;
    NameRuleTextPair pair = NAME_RULE_TEXT_NO_SPACES;
    switch (check) {
    case RULE_CHECK_MAXIMUM_CHARS: pair = NAME_RULE_TEXT_MAXIMUM; break;
    case RULE_CHECK_MINIMUM_CHARS: pair = NAME_RULE_TEXT_MINIMUM; break;
    case RULE_CHECK_ALLOWED_CHARS: pair = NameRuleAllowedText(nameMode, creatorType); break;
    case RULE_CHECK_NATIVE_CHARS: pair = NameRuleNativeText(nameMode); break;
    case RULE_CHECK_RESERVED: pair = NAME_RULE_TEXT_RESERVED; break;
    case RULE_CHECK_NO_SPACES: break;
    default:
        ASSERTMSG(0, "No valid case for switch variable 'm_rulesCheck'");
        return NAME_RULE_TEXT_NO_MODE;
    }
    return passed ? pair.passed : pair.failed;
}
