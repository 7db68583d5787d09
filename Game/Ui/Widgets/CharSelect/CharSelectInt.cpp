/*
 * Reads a character's packed summary by byte offset and decides whether it may be used.
 * CharSelectDecodeSummary is the gate: it copies the record's bytes, range-checks them with the
 * same readers that callers use afterwards, and looks the map id up in the content last. The field
 * readers return whatever the bytes hold, so their values mean something only once that gate has
 * returned true. Nothing is cached between calls.
 */
#include "Game/Ui/Widgets/CharSelect/CharSelectInt.h"

#include "Core/Common/Assert.h"
#include "Game/Char/CharAppearance.h"
#include "Game/Char/ConstChar.h"
#include "Game/Content/ContentContext.h"

#include <cstring>

namespace {

// Assembled byte by byte, so the address needs no alignment and the host's byte order does not
// matter: bytes 0F 01 give 0x010F.
uint32_t CharSelectReadU16(const uint8_t* at) {
    return uint32_t(at[0]) | uint32_t(at[1]) << 8;
}

uint32_t CharSelectReadU32(const uint8_t* at) {
    return CharSelectReadU16(at) | CharSelectReadU16(at + 2) << 16;
}

bool CharSelectSummaryInRange(const CharSelectSummary& summary) {
    const uint32_t profession = CharSelectSummaryProfession(summary);
    // The bytes are read as unsigned, so an upper bound is enough except for the profession, which
    // must also not be the none value.
    return CharSelectSummaryLevel(summary) <= CHAR_MAX_LEVEL_PLAYER && CharSelectSummaryRace(summary) < CHAR_RACES &&
           CharSelectSummarySex(summary) < CHAR_SEXES && profession != CHAR_PROFESSION_NONE &&
           profession < CHAR_PROFESSION_MONSTER &&
           CharSelectSummaryAppearance(summary)[CHAR_APPEARANCE_SCALE] <= CHAR_APPEARANCE_SCALE_MAX;
}

}  // namespace

// Two sets of constants describe the same bytes; the build stops if they drift apart.
static_assert(uint32_t(CHAR_SELECT_SUMMARY_APPEARANCE_BYTES) == uint32_t(CHAR_APPEARANCES));
static_assert(uint32_t(CHAR_SELECT_APPEARANCE_RACE) == uint32_t(CHAR_APPEARANCE_RACE) &&
              uint32_t(CHAR_SELECT_APPEARANCE_SEX) == uint32_t(CHAR_APPEARANCE_SEX));
// Keeps the fixed-size copy in CharSelectDecodeSummary within the record's data.
static_assert(uint32_t(CHAR_SELECT_SUMMARY_BYTES) <= uint32_t(GC_CHAR_DATA_BYTES));

uint32_t CharSelectSummaryMapId(const CharSelectSummary& summary) {
    return CharSelectReadU16(summary.m_bytes + CHAR_SELECT_OFFSET_MAP_ID);
}

uint32_t CharSelectSummaryProgress(const CharSelectSummary& summary) {
    return summary.m_bytes[CHAR_SELECT_OFFSET_PROGRESS];
}

uint32_t CharSelectSummaryProgressPercent(const CharSelectSummary& summary) {
    // Multiplying first keeps the precision: 128 gives 12800 / 255 = 50, where dividing first
    // would give 0 for everything below 255.
    return CharSelectSummaryProgress(summary) * 100 / 255;
}

uint32_t CharSelectSummaryLevel(const CharSelectSummary& summary) {
    return summary.m_bytes[CHAR_SELECT_OFFSET_LEVEL];
}

uint32_t CharSelectSummaryProfession(const CharSelectSummary& summary) {
    return summary.m_bytes[CHAR_SELECT_OFFSET_PROFESSION];
}

uint32_t CharSelectSummaryRace(const CharSelectSummary& summary) {
    return CharSelectSummaryAppearance(summary)[CHAR_APPEARANCE_RACE];
}

uint32_t CharSelectSummarySex(const CharSelectSummary& summary) {
    return CharSelectSummaryAppearance(summary)[CHAR_APPEARANCE_SEX];
}

const uint8_t* CharSelectSummaryAppearance(const CharSelectSummary& summary) {
    return summary.m_bytes + CHAR_SELECT_OFFSET_APPEARANCE;
}

CharSelectSummaryEquipment CharSelectSummaryGetEquipment(const CharSelectSummary& summary, uint32_t slot) {
    ASSERT(slot < CHAR_SELECT_EQUIPMENT_SLOTS);
    CharSelectSummaryEquipment equipment{};
    // Where the assert does not stop the program, a bad slot still gets a zeroed result and no
    // read past the equipment.
    if (slot >= CHAR_SELECT_EQUIPMENT_SLOTS)
        return equipment;
    // An entry is a 4-byte item id followed by 2-byte dyes, so channel 3 is at entry + 10.
    const uint8_t* entry = summary.m_bytes + CHAR_SELECT_OFFSET_EQUIPMENT + slot * CHAR_SELECT_EQUIPMENT_BYTES;
    equipment.m_itemId = CharSelectReadU32(entry);
    for (uint32_t channel = 0; channel < CHAR_SELECT_DYE_CHANNELS; ++channel)
        equipment.m_dyes[channel] = uint16_t(CharSelectReadU16(entry + 4 + 2 * channel));
    return equipment;
}

const uint8_t* CharSelectSummaryGuildId(const CharSelectSummary& summary) {
    return summary.m_bytes + CHAR_SELECT_OFFSET_GUILD_ID;
}

bool CharSelectSummaryHasGuild(const CharSelectSummary& summary) {
    const uint8_t* id = CharSelectSummaryGuildId(summary);
    for (uint32_t i = 0; i < CHAR_SELECT_GUILD_ID_BYTES; ++i) {
        if (id[i])
            return true;
    }
    return false;
}

bool CharSelectIsListed(const GcCharacter& record) {
    return record.timerSeconds == CHAR_SELECT_LISTED;
}

void CharSelectRecordName(const GcCharacter& record, char16_t name[GC_CHAR_NAME_CHARS]) {
    uint32_t length = 0;
    // The + 1 keeps the last character free for the terminator.
    for (; length + 1 < GC_CHAR_NAME_CHARS && record.name[length]; ++length)
        name[length] = record.name[length];
    // Clears at least one character and leaves nothing of the buffer's earlier content.
    std::memset(name + length, 0, (GC_CHAR_NAME_CHARS - length) * sizeof(char16_t));
}

const Content::IMapDef* CharSelectMapDef(uint32_t mapId) {
    const Content::CContext* context = CnContextGet();
    return context ? context->GetMap(mapId) : nullptr;
}

bool CharSelectDecodeSummary(const GcCharacter& record, CharSelectSummary* out) {
    // The claimed length is only compared; the copy below uses the constant.
    if (record.dataBytes != uint32_t(CHAR_SELECT_SUMMARY_BYTES))
        return false;
    std::memcpy(out->m_bytes, record.data, CHAR_SELECT_SUMMARY_BYTES);
    // By now *out holds the bytes even if this returns false, so callers must go by the result.
    return CharSelectSummaryInRange(*out) && CharSelectMapDef(CharSelectSummaryMapId(*out));
}
