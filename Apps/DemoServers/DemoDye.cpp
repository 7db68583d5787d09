/*
 * Turns colour data ids into bits of the unlocked words and into table indexes, both as the id
 * minus DEMO_DYE_DEFAULT. The same form of words serves the message that lists the unlocked
 * colours and the check of a dye request. A request is resolved channel by channel, and the
 * inventory's Dye is called once all channels have passed.
 */
#include "Apps/DemoServers/DemoDye.h"

#include <string>

namespace {

enum : uint32_t { DEMO_DYE_WORD_BITS = 32 };

// The table index of a colour the request may name; false for another.
bool DemoDyeIndexOf(uint32_t colorId, const std::vector<uint32_t>& unlocked, uint16_t* index) {
    // Tested before the unlocked words, which hold neither id: bit 0 of DEMO_DYE_DEFAULT is not
    // set by DemoDyeUnlockedWords, and 15 lies past the table.
    if (colorId == DEMO_DYE_IDENTITY || colorId == DEMO_DYE_DEFAULT) {
        *index = 0;
        return true;
    }
    if (!DemoDyeIsUnlocked(unlocked, colorId))
        return false;
    *index = uint16_t(colorId - DEMO_DYE_DEFAULT);
    return true;
}

std::string DemoDyeNumbers(const char* what, const auto& values) {
    std::string text = what;
    for (const auto value : values)
        text += " " + std::to_string(value);
    return text;
}

}  // namespace

std::vector<uint32_t> DemoDyeUnlockedWords() {
    std::vector<uint32_t> words(1);
    for (uint32_t colorId = DEMO_DYE_UNLOCKED_FIRST; colorId <= DEMO_DYE_UNLOCKED_LAST; ++colorId)
        words[0] |= 1u << (colorId - DEMO_DYE_DEFAULT);
    return words;
}

bool DemoDyeIsUnlocked(const std::vector<uint32_t>& words, uint32_t colorId) {
    // Keeps id 0 from wrapping in the unsigned subtraction below.
    if (colorId < DEMO_DYE_DEFAULT || colorId > DEMO_DYE_LAST)
        return false;
    const uint32_t bit = colorId - DEMO_DYE_DEFAULT;
    // The size test comes first, so a colour whose word is absent counts as locked instead of
    // being read past the end.
    return bit / DEMO_DYE_WORD_BITS < words.size() && (words[bit / DEMO_DYE_WORD_BITS] >> (bit % DEMO_DYE_WORD_BITS)) & 1;
}

DemoMsgOut DemoDyeUnlockedMsg(const std::vector<uint32_t>& words) {
    CDemoMsgWriter message(DEMO_DYE_MSG_UNLOCKED);
    message.Byte(uint8_t(words.size()));
    std::string unlocked;
    for (const uint32_t word : words) {
        message.Varint(word);
        for (uint32_t bit = 0; bit < DEMO_DYE_WORD_BITS; ++bit) {
            if ((word >> bit) & 1)
                unlocked += (unlocked.empty() ? "" : " ") + std::to_string(bit + DEMO_DYE_DEFAULT);
        }
    }
    return DemoMsgOut{"UnlockedDyes(73)", std::move(message),
                      "ok " + std::to_string(words.size()) + " words, colours " + (unlocked.empty() ? "none" : unlocked)};
}

DemoInventoryResult DemoDyeServe(CDemoInventory* inventory, const uint32_t (&colors)[DEMO_ITEM_DYE_CHANNELS],
                                 uint32_t itemId, const std::vector<uint32_t>& unlocked) {
    const std::string colorsText = DemoDyeNumbers("colours", colors);
    DemoItemDyes dyes{};
    for (uint32_t channel = 0; channel < DEMO_ITEM_DYE_CHANNELS; ++channel) {
        if (!DemoDyeIndexOf(colors[channel], unlocked, &dyes[channel]))
            return DemoInventoryResult{false, inventory->DescribeAt(itemId) + " " + colorsText,
                                       "colour " + std::to_string(colors[channel]) + " is no unlocked dye", {}};
    }
    return inventory->Dye(itemId, dyes, colorsText + " -> " + DemoDyeNumbers("dyes", dyes));
}
