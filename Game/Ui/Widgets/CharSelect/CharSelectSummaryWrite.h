#pragma once
// The character summary of 153 bytes that the game connection delivers
// with each entry of the character list: its layout, and a writer that
// makes one from readable fields (the demo servers' characters and the
// tests' records). All multi-byte values are little-endian.

#include <cstdint>

enum : uint32_t {
    CHAR_SELECT_SUMMARY_BYTES = 153,
    CHAR_SELECT_EQUIPMENT_SLOTS = 6,
    CHAR_SELECT_DYE_CHANNELS = 4,
    CHAR_SELECT_EQUIPMENT_BYTES = 12,
    CHAR_SELECT_GUILD_ID_BYTES = 16,
    CHAR_SELECT_SUMMARY_APPEARANCE_BYTES = 45,
};

// Where each field stands in the summary. Bytes 0, 51..60 and 149..152 are
// not read by the client; the writer leaves them zero.
enum : uint32_t {
    CHAR_SELECT_OFFSET_MAP_ID = 1,      // unsigned 16-bit
    CHAR_SELECT_OFFSET_PROGRESS = 3,    // 0..255
    CHAR_SELECT_OFFSET_LEVEL = 4,
    CHAR_SELECT_OFFSET_PROFESSION = 5,
    CHAR_SELECT_OFFSET_APPEARANCE = 6,  // the packed appearance
    CHAR_SELECT_OFFSET_EQUIPMENT = 61,  // item id (32-bit), then four dye ids (16-bit)
    CHAR_SELECT_OFFSET_GUILD_ID = 133,  // all zero: no guild
};

// Inside the packed appearance.
enum : uint32_t {
    CHAR_SELECT_APPEARANCE_RACE = 27,
    CHAR_SELECT_APPEARANCE_SEX = 29,
};

struct CharSelectSummaryEquipment {
    uint32_t m_itemId;  // 0: nothing worn
    uint16_t m_dyes[CHAR_SELECT_DYE_CHANNELS];
};

// A summary's readable fields. The race and sex are written over their
// bytes of the appearance.
struct CharSelectSummaryFields {
    uint8_t m_race;
    uint8_t m_sex;
    uint8_t m_profession;
    uint8_t m_level;
    uint16_t m_mapId;
    uint8_t m_progress;
    uint8_t m_appearance[CHAR_SELECT_SUMMARY_APPEARANCE_BYTES];
    CharSelectSummaryEquipment m_equipment[CHAR_SELECT_EQUIPMENT_SLOTS];
    uint8_t m_guildId[CHAR_SELECT_GUILD_ID_BYTES];
};

// Writes the fields as the 153 bytes of a summary.
void CharSelectSummaryWrite(const CharSelectSummaryFields& fields, uint8_t out[CHAR_SELECT_SUMMARY_BYTES]);
