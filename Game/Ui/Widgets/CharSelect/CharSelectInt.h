#pragma once
// What the character-select scene and its widgets share about the
// player's characters before one is played: the character record of the
// game connection's list and its checked summary. A summary from the
// server is outside input: every field the client uses is checked before
// anything reads it, and a record that fails gives an entry without a
// model. Client context thread only.

#include "Game/Net/GcTrans.h"
#include "Game/Ui/Widgets/CharSelect/CharSelectSummaryWrite.h"

#include <cstdint>

namespace Content {
class IMapDef;
}

// The listing word of a character the list shows; the list skips others.
inline constexpr uint32_t CHAR_SELECT_LISTED = 0;

// A summary as the record delivered it, copied out.
struct CharSelectSummary {
    uint8_t m_bytes[CHAR_SELECT_SUMMARY_BYTES];
};

// The fields of a summary, little-endian as stored.
uint32_t CharSelectSummaryMapId(const CharSelectSummary& summary);
uint32_t CharSelectSummaryProgress(const CharSelectSummary& summary);
// The progress as a percentage: value x 100 / 255, truncated.
uint32_t CharSelectSummaryProgressPercent(const CharSelectSummary& summary);
uint32_t CharSelectSummaryLevel(const CharSelectSummary& summary);
uint32_t CharSelectSummaryProfession(const CharSelectSummary& summary);
uint32_t CharSelectSummaryRace(const CharSelectSummary& summary);
uint32_t CharSelectSummarySex(const CharSelectSummary& summary);
// The packed appearance, CHAR_SELECT_SUMMARY_APPEARANCE_BYTES bytes.
const uint8_t* CharSelectSummaryAppearance(const CharSelectSummary& summary);
// Equipment slot 0..5: its item definition id and dye ids of channels 0..3.
CharSelectSummaryEquipment CharSelectSummaryGetEquipment(const CharSelectSummary& summary, uint32_t slot);
// The guild id, CHAR_SELECT_GUILD_ID_BYTES bytes, all zero for none.
const uint8_t* CharSelectSummaryGuildId(const CharSelectSummary& summary);
bool CharSelectSummaryHasGuild(const CharSelectSummary& summary);

// Whether the list shows the record.
bool CharSelectIsListed(const GcCharacter& record);
// The record's name, always terminated within GC_CHAR_NAME_CHARS
// characters even when the record's is not.
void CharSelectRecordName(const GcCharacter& record, char16_t name[GC_CHAR_NAME_CHARS]);

// The calling thread's content's map definition of a map id; null when
// there is none (or no content).
const Content::IMapDef* CharSelectMapDef(uint32_t mapId);

// Fails when the summary length is not CHAR_SELECT_SUMMARY_BYTES, leaving
// *out as it was; otherwise copies the summary to *out and fails when the
// level exceeds CHAR_MAX_LEVEL_PLAYER, the race or sex is out of range, the
// profession is none or past the last player profession, the scale byte of
// the appearance exceeds CHAR_APPEARANCE_SCALE_MAX, or the content has no
// map definition for the map id.
bool CharSelectDecodeSummary(const GcCharacter& record, CharSelectSummary* out);
