#pragma once
// The character-select tests: records written from readable fields, and
// the calling thread's content with the map definitions the summaries
// name (15 "Lowlands", 16 "Highlands"; 17 has none).

#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Net/GcTrans.h"
#include "Game/Ui/Widgets/CharSelect/CharSelectSummaryWrite.h"

#include <cstring>
#include <string>

// A human female thief of level 40 on map 15, no guild, nothing worn.
inline CharSelectSummaryFields CharSelectTestFields() {
    CharSelectSummaryFields fields{};
    fields.m_race = 2;
    fields.m_sex = 1;
    fields.m_profession = 5;
    fields.m_level = 40;
    fields.m_mapId = 15;
    fields.m_progress = 128;
    return fields;
}

inline GcCharacter CharSelectTestRecord(const char16_t* name, const CharSelectSummaryFields& fields) {
    GcCharacter record{};
    for (unsigned i = 0; name[i] && i + 1 < GC_CHAR_NAME_CHARS; ++i)
        record.name[i] = name[i];
    record.dataBytes = CHAR_SELECT_SUMMARY_BYTES;
    CharSelectSummaryWrite(fields, record.data);
    return record;
}

// The content of the maps in the calling thread's context while it lives.
class CCharSelectTestContent final : public CContentTestLoaded {
public:
    CCharSelectTestContent()
        : CContentTestLoaded(
              ContentTestCommonSource("<MapDef Name=\"Map15\" DataId=\"15\" Type=\"Public\" MapName=\"Lowlands\"/>"
                                      "<MapDef Name=\"Map16\" DataId=\"16\" Type=\"Public\" MapName=\"Highlands\"/>")) {}
};
