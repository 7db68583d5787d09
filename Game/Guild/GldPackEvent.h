#pragma once
// Packed history event lists: the portal glue hands each "Events" element
// of a guild group to GldPackEventList, which packs it into a
// message-encoded record; the guild context unpacks it for the guild.
//
// Event-list record: u16 id (unused); byte list type; u16 shard id; byte
// replace flag (1: the full list); u16-counted events (at most 100), each
// {varint time (seconds since 2001-01-01 UTC), varint change id, 8-bit
// string value (at most 1023 bytes and the NUL)}.
// "Events" elements: attributes "type" (a history list's tag name) and
// "scope"; children "Event" with the attributes "age" (seconds before now)
// and "changeId", and the event's value as text.

#include "Game/Guild/GldCommon.h"

#include "Core/Basics/String.h"

#include <cstdint>

class CMsgPackBuffer;
struct MsgFieldDef;
namespace RapidXml {
class IXElem;
}  // namespace RapidXml

namespace GuildCommon {

#pragma pack(push, 1)
struct PackedHistoryEvent {
    uint32_t time;
    uint32_t changeId;
    const char* value;
};

struct PackedEventList {
    uint16_t id;
    uint8_t listType;
    uint16_t shardId;
    uint8_t replace;
    uint16_t eventCount;
    const PackedHistoryEvent* events;
};
#pragma pack(pop)

extern MsgFieldDef g_gldEventListDef[];

// The event-list packer of the portal glue (FGcPortalGroupEventListPacker);
// every failure is one Error line "Failed parsing Guild Event List Data: ..."
// and packs nothing.
const uint8_t* GldPackEventList(const RapidXml::IXElem* element, uint32_t replace, CMsgPackBuffer* buffer,
                                unsigned* bytes);
// The same with the time of now given (seconds since 2001-01-01 UTC).
const uint8_t* GldPackEventListAt(const RapidXml::IXElem* element, uint32_t replace, uint32_t now,
                                  CMsgPackBuffer* buffer, unsigned* bytes);

// A packed list unpacked by copy into *out (its events point into buffer's
// storage); false when the bytes are not an event list or its list type is
// not one of the four.
bool GldUnpackEventList(CMsgPackBuffer* buffer, const uint8_t* bytes, uint32_t count, PackedEventList* out);

// The history-list converter of the portal helpers (FPhGroupEventConverter):
// the list's tag name, scope text and limit; an unknown list gives null, an
// empty scope and 0.
void GldGetHistoryListKey(unsigned historyListId, unsigned shardId, const char** outTagName,
                          TString<char>* outScope, unsigned* outLimit);

}  // namespace GuildCommon
