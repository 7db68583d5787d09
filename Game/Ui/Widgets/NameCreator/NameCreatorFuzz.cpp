// Checks arbitrary UTF-16 text as a name of every kind in every mode (and
// in modes and kinds past the tables), with a capacity taken from the
// input, as the edit line does: nothing may be read or written out of
// bounds, the marks lie inside the text and the capacity, each mark is its
// character or '#', the highlight words agree with the marks, a passing
// name marks nothing and fits its kind's limits, and the server's check
// agrees with the edit line's.
#include "Game/Ui/Widgets/NameCreator/NameCreator.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t NAME_CREATOR_FUZZ_MAX_UNITS = 512;

void NameCreatorFuzzCheck(bool condition) {
    if (!condition)
        abort();
}

void NameCreatorFuzzOne(uint32_t creatorType, uint32_t nameMode, const std::vector<char16_t>& text,
                        uint32_t capacity) {
    // Exactly the capacity, so that the sanitizer sees a write past it.
    std::vector<char16_t> marks(capacity);
    const NameCreatorResult result = NameCreatorValidate(creatorType, text.data(), capacity, nameMode, marks.data());
    const uint32_t length = uint32_t(text.size() - 1);
    const uint32_t readable = capacity ? capacity - 1 : 0;
    NameCreatorFuzzCheck(result.markCount <= length && result.markCount <= readable);
    bool anyRejected = false;
    for (uint32_t i = 0; i < result.markCount; ++i) {
        NameCreatorFuzzCheck(marks[i] == text[i] || marks[i] == NAME_REJECTED_CHAR);
        anyRejected |= marks[i] == NAME_REJECTED_CHAR;
    }
    NameCreatorFuzzCheck(result.markCount == capacity || marks[result.markCount] == 0);

    std::vector<uint32_t> words(length);
    const uint32_t count = NameCreatorHighlightWords(result.markCount ? marks.data() : nullptr, result.markCount,
                                                     length, words.data(), length);
    NameCreatorFuzzCheck(count == length);
    for (uint32_t i = 0; i < count; ++i) {
        const bool marked = i >= result.markCount || marks[i] == NAME_REJECTED_CHAR;
        NameCreatorFuzzCheck(words[i] == (marked ? 1u : 0u));
    }

    uint32_t minChars = 0, maxChars = 0;
    NameCreatorGetLengthLimits(creatorType, nameMode, &minChars, &maxChars);
    NameCreatorFuzzCheck(result.vacantCount <= maxChars);
    if (result.failedRuleFlags == 0) {
        NameCreatorFuzzCheck(!anyRejected && result.markCount == length && length >= 1);
        NameCreatorFuzzCheck(creatorType < NAME_CREATOR_TYPES && nameMode < NAME_MODES);
    }
    if (nameMode == NAME_MODE_ENGLISH && capacity == NAME_EDIT_MAX_CHARS)
        NameCreatorFuzzCheck(NameCreatorIsValidName(creatorType, text.data()) == (result.failedRuleFlags == 0));

    // The rows the kind shows take disjoint bits of its rule word.
    NameRuleCheckRow rows[RULE_CHECKS];
    const uint32_t rowCount = NameCreatorChecksOf(NameCreatorGetRuleFlags(creatorType, nameMode), rows);
    uint32_t consumed = 0;
    for (uint32_t i = 0; i < rowCount; ++i) {
        NameCreatorFuzzCheck(rows[i].check < RULE_CHECKS && !(rows[i].consumedFlags & consumed));
        consumed |= rows[i].consumedFlags;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 1 + 2 * NAME_CREATOR_FUZZ_MAX_UNITS)
        return 0;
    // The first byte picks the capacity; the edit line's own comes up at 121.
    const uint32_t capacity = data[0] == 0xFF ? NAME_EDIT_MAX_CHARS : data[0];
    const size_t units = (size - 1) / 2;
    std::vector<char16_t> text(units + 1, 0);
    memcpy(text.data(), data + 1, units * 2);
    // The name ends at its first terminator, as the edit line's does.
    text.resize(std::char_traits<char16_t>::length(text.data()) + 1);
    for (uint32_t creatorType = 0; creatorType <= NAME_CREATOR_TYPES; ++creatorType) {
        for (uint32_t nameMode = 0; nameMode <= NAME_MODES; ++nameMode)
            NameCreatorFuzzOne(creatorType, nameMode, text, capacity);
    }
    return 0;
}
