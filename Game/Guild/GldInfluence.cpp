/*
 * Parses influence amounts and unsigned guild values with one saturating digit reader, and maps
 * research categories to indexes one to one.
 */
#include "Game/Guild/GldInfluence.h"

#include "Game/Guild/GuildConst.h"

#include <cstdint>

namespace {

// Leading decimal digits of text, saturating at limit.
uint64_t GldInfluenceReadDigits(const char* text, uint64_t limit) {
    uint64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        const uint64_t digit = uint64_t(*text - '0');
        // Tests before multiplying, so nothing overflows. With limit 4294967295 and value
        // 429496729, digit 5 still fits and digit 6 gives the limit.
        value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
    }
    return value;
}

}  // namespace

namespace GuildCommon {

bool CInfluenceEntry::Set(const char* text) {
    if (!text)
        return false;
    const bool negative = *text == '-';
    const char* digits = (negative || *text == '+') ? text + 1 : text;
    // The negative range reaches one further than the positive, hence the extra 1.
    const uint64_t magnitude = GldInfluenceReadDigits(digits, negative ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX));
    // Subtracting as unsigned lets the magnitude of INT64_MIN through without signed overflow.
    m_value = negative ? int64_t(0 - magnitude) : int64_t(magnitude);
    m_text = text;
    return true;
}

// m_value is read from m_text, so m_text must stay declared first.
CGuildAppDataUnsigned::CGuildAppDataUnsigned(const char* text)
    : m_text(text ? text : ""), m_value(uint32_t(GldInfluenceReadDigits(m_text.c_str(), UINT32_MAX))) {}

}  // namespace GuildCommon

bool GldInfluenceGetResearchIndex(uint32_t category, uint32_t* index) {
    if (category >= GuildConst::RESEARCH_CATEGORIES)
        return false;
    *index = category;
    return true;
}

uint32_t GldInfluenceGetResearchCategory(uint32_t index) {
    return index < GuildConst::RESEARCH_CATEGORIES ? index : uint32_t(GuildConst::RESEARCH_CATEGORIES);
}
