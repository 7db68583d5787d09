#pragma once
// Packed app-data entries: the portal glue hands each app-data element of a
// guild group (or of one of its roles) to the packers below, which turn it
// into a message-encoded record; the guild context unpacks them again. The
// packers are registered for portal group type 0 when the program starts.
//
// Entry records (the first 16-bit field is the entry type):
//   type 0, unindexed: u16 type; varint change id; byte key; u16 shard id;
//                      8-bit string value (at most 1023 bytes and the NUL)
//   type 1, indexed:   u16 type; varint change id; byte key; varint index;
//                      u16 shard id; 8-bit string value
// Key elements: the tag name is the key name ("motd", "tech_inventory_12"
// for index 12 of "tech_inventory"), the "scope" attribute the scope
// (GldCommon.h), the element's text the value.

#include "Game/Guild/GldCommon.h"

#include <cstdint>

class CMsgPackBuffer;
struct MsgFieldDef;
namespace RapidXml {
class IXElem;
}  // namespace RapidXml

namespace GuildCommon {

enum EAppDataEntryType : uint32_t {
    APP_DATA_ENTRY_TYPE_UNINDEXED = 0,
    APP_DATA_ENTRY_TYPE_UNSIGNED_INDEXED = 1,
    APP_DATA_ENTRY_TYPES = 2,
};

#pragma pack(push, 1)
struct AppDataEntryUnindexed {
    uint16_t type;
    uint32_t changeId;
    uint8_t key;
    uint16_t shardId;
    const char* value;
};

struct AppDataEntryIndexed {
    uint16_t type;
    uint32_t changeId;
    uint8_t key;
    uint32_t index;
    uint16_t shardId;
    const char* value;
};
#pragma pack(pop)

extern MsgFieldDef g_gldAppDataEntryUnindexedDef[];
extern MsgFieldDef g_gldAppDataEntryIndexedDef[];

// The packers of the portal glue (FGcPortalGroupAppDataPacker): the packed
// entry in buffer and its byte count, or null (and 0) when the element
// names no key of the table, its class does not match, or it is malformed
// (an Error line for a bad scope, a shard that does not fit the key or a
// value of 1024 bytes or more).
const uint8_t* GldPackGuildAppDataKey(uint32_t changeId, const RapidXml::IXElem* element, CMsgPackBuffer* buffer,
                                      unsigned* bytes);
const uint8_t* GldPackRoleAppDataKey(uint32_t changeId, const RapidXml::IXElem* element, CMsgPackBuffer* buffer,
                                     unsigned* bytes);
// The general form over a key table.
const uint8_t* GldPackAppDataKey(uint32_t changeId, const RapidXml::IXElem* element, CMsgPackBuffer* buffer,
                                 unsigned* bytes, const KeyDef* keyDefs, uint32_t keyDefCount);

// The entry type of packed bytes; APP_DATA_ENTRY_TYPES for bytes too short
// or of an unknown type.
uint32_t GldGetUnpackedAppDataEntryType(const uint8_t* bytes, uint32_t count);
// An entry unpacked by copy into *out (its value points into buffer's
// storage until the buffer's next use); false when the bytes are not an
// entry of that type.
bool GldUnpackUnindexedEntry(CMsgPackBuffer* buffer, const uint8_t* bytes, uint32_t count,
                             AppDataEntryUnindexed* out);
bool GldUnpackIndexedEntry(CMsgPackBuffer* buffer, const uint8_t* bytes, uint32_t count, AppDataEntryIndexed* out);

// Registers the packers and the event-list converters (GldPackEvent.h) for
// portal group type 0; done once at start-up. A test that puts its own
// packers in their place unregisters them first and registers them again
// when it is done.
void GldPackRegister();
void GldPackUnregister();

}  // namespace GuildCommon
