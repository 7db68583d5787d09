/*
 * Turns the readable fields into the fixed byte record. The buffer is cleared first, then each
 * field goes to its own offset, and the wider values are split by shifting, so the bytes come out
 * the same on a machine of either byte order.
 */
#include "Game/Ui/Widgets/CharSelect/CharSelectSummaryWrite.h"

#include <cstring>

namespace {

void CharSelectWriteU16(uint8_t* at, uint16_t value) {
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
}

void CharSelectWriteU32(uint8_t* at, uint32_t value) {
    for (unsigned i = 0; i < 4; ++i)
        at[i] = uint8_t(value >> (8 * i));
}

}  // namespace

void CharSelectSummaryWrite(const CharSelectSummaryFields& fields, uint8_t out[CHAR_SELECT_SUMMARY_BYTES]) {
    std::memset(out, 0, CHAR_SELECT_SUMMARY_BYTES);
    CharSelectWriteU16(out + CHAR_SELECT_OFFSET_MAP_ID, fields.m_mapId);
    out[CHAR_SELECT_OFFSET_PROGRESS] = fields.m_progress;
    out[CHAR_SELECT_OFFSET_LEVEL] = fields.m_level;
    out[CHAR_SELECT_OFFSET_PROFESSION] = fields.m_profession;
    uint8_t* appearance = out + CHAR_SELECT_OFFSET_APPEARANCE;
    // The copy must come before the race and sex: done later, it would put the appearance's own
    // bytes back at 6 + 27 = 33 and 6 + 29 = 35.
    std::memcpy(appearance, fields.m_appearance, CHAR_SELECT_SUMMARY_APPEARANCE_BYTES);
    appearance[CHAR_SELECT_APPEARANCE_RACE] = fields.m_race;
    appearance[CHAR_SELECT_APPEARANCE_SEX] = fields.m_sex;
    for (unsigned slot = 0; slot < CHAR_SELECT_EQUIPMENT_SLOTS; ++slot) {
        const CharSelectSummaryEquipment& equipment = fields.m_equipment[slot];
        // Slot 5 starts at 61 + 5 * 12 = 121 and ends at 132, just before the guild id.
        uint8_t* entry = out + CHAR_SELECT_OFFSET_EQUIPMENT + slot * CHAR_SELECT_EQUIPMENT_BYTES;
        CharSelectWriteU32(entry, equipment.m_itemId);
        for (unsigned channel = 0; channel < CHAR_SELECT_DYE_CHANNELS; ++channel)
            CharSelectWriteU16(entry + 4 + 2 * channel, equipment.m_dyes[channel]);
    }
    std::memcpy(out + CHAR_SELECT_OFFSET_GUILD_ID, fields.m_guildId, CHAR_SELECT_GUILD_ID_BYTES);
}
