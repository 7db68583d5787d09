#pragma once
// The guild economy's app-data values, shared with the server side: the
// available influence (a signed 64-bit number), research levels and tech
// inventory counts (unsigned numbers), each kept with its raw text, and the
// research categories.

#include <cstdint>
#include <string>

namespace GuildCommon {

// "inf_available": the raw text and its value; 0 at start.
class CInfluenceEntry {
public:
    // Reads text as a signed decimal number (digits after an optional
    // sign; reading stops at the first other character). False, with the
    // entry unchanged, for a null text.
    bool Set(const char* text);
    int64_t GetValue() const { return m_value; }
    const std::string& GetText() const { return m_text; }

private:
    std::string m_text;
    int64_t m_value = 0;
};

// An unsigned app-data value: the raw text read as an unsigned decimal
// number (32 bits, saturating).
class CGuildAppDataUnsigned {
public:
    explicit CGuildAppDataUnsigned(const char* text);
    uint32_t GetValue() const { return m_value; }
    const std::string& GetText() const { return m_text; }

private:
    std::string m_text;
    uint32_t m_value = 0;
};

using CUpgradeResearchLevel = CGuildAppDataUnsigned;
using CTechInventoryEntry = CGuildAppDataUnsigned;

}  // namespace GuildCommon

// The research index of a category 0..3; false for any other category.
bool GldInfluenceGetResearchIndex(uint32_t category, uint32_t* index);
// The category of a research index; RESEARCH_CATEGORIES for an index
// outside 0..3.
uint32_t GldInfluenceGetResearchCategory(uint32_t index);
