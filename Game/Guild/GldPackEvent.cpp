/*
 * Turns an "Events" element into a message-encoded list record and reads such a record back.
 * Packing checks the attributes against the history-list table, gathers the "Event" children into
 * local arrays within the count and size limits, then writes the record with one Pack call through
 * g_gldEventListDef. Unpacking goes through the same definition, so the definitions and the
 * structs they describe have to change together. The history-list key lookup reads the same table,
 * which keeps list numbers, tag names and sharding in agreement.
 */
#include "Game/Guild/GldPackEvent.h"

#include "Services/Msg/MsgPackBuffer.h"
#include "Services/PortalHelpers/PortalHelpers.h"
#include "Services/RapidXml/XParser.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace GuildCommon {

namespace {

// Bytes of the list's fixed fields and of an event's two numbers, at most.
enum : size_t {
    // 2 for the id, 1 for the list type, 2 for the shard, 1 for the replace flag and 2 for the
    // event count.
    GLD_EVENT_LIST_HEAD_BYTES = 8,
    // A 32-bit varint takes up to 5 bytes, and an event has two.
    GLD_EVENT_MAX_NUMBER_BYTES = 10,
};

MsgFieldDef s_gldHistoryEventDef[] = {
    MsgFieldMake(MP_VARINT),
    MsgFieldMake(MP_VARINT),
    MsgFieldMake(MP_CSTRING, APP_DATA_ENTRY_VALUE_MAX_LENGTH),
    MsgFieldMake(MP_END),
};

const uint8_t* GldEventListFailed(const char* what) {
    LogMsg(LOG_SEVERITY_ERROR, "Failed parsing Guild Event List Data: %s", what);
    return nullptr;
}

// The list of a tag name; GUILD_HISTORY_LIST_TYPES for none.
uint32_t GldFindHistoryList(const char* tagName) {
    for (uint32_t i = 0; i < GUILD_HISTORY_LIST_TYPES; ++i) {
        if (!std::strcmp(g_guildHistoryListDefs[i].tagName, tagName))
            return i;
    }
    return GUILD_HISTORY_LIST_TYPES;
}

// A decimal attribute; false when it is not one.
bool GldReadDecimal(const char* text, uint64_t* out) {
    // strtoull alone would accept leading blanks and a sign, and "-1" would wrap to a huge number.
    if (!text || text[0] < '0' || text[0] > '9')
        return false;
    char* end = nullptr;
    // strtoull leaves errno alone on success, so an old ERANGE would make a good number fail.
    errno = 0;
    *out = std::strtoull(text, &end, 10);
    return errno != ERANGE && *end == '\0';
}

}  // namespace

MsgFieldDef g_gldEventListDef[] = {
    MsgFieldMake(MP_MSGID, 0),
    MsgFieldMake(MP_BYTE),
    MsgFieldMake(MP_WORD),
    MsgFieldMake(MP_BYTE),
    MsgFieldMake(MP_ARRAY_VAR_LARGE, GUILD_EVENT_LIST_MAX_EVENTS, s_gldHistoryEventDef),
    MsgFieldMake(MP_END),
};

const uint8_t* GldPackEventListAt(const RapidXml::IXElem* element, uint32_t replace, uint32_t now,
                                  CMsgPackBuffer* buffer, unsigned* bytes) {
    ASSERTMSG(buffer && bytes, "bytes && byteCount");
    if (!buffer || !bytes)
        return nullptr;
    *bytes = 0;
    if (!element)
        return GldEventListFailed("xeventListData");
    const char* type = element->AttributeValue("type");
    if (!type)
        return GldEventListFailed("typeStr");
    const uint32_t listType = GldFindHistoryList(type);
    if (listType >= GUILD_HISTORY_LIST_TYPES)
        return GldEventListFailed("keyFound");
    const HistoryListDef& listDef = g_guildHistoryListDefs[listType];
    const char* scope = element->AttributeValue("scope");
    if (!scope)
        return GldEventListFailed("scopeStr");
    uint16_t shardId = 0;
    const char* failure = nullptr;
    if (!GldReadScope(scope, &shardId, &failure))
        return GldEventListFailed(failure);
    // Both sides are reduced to a bool: "motd" with "kx2.3" and "influence" with "kx2" fail alike.
    if (((listDef.flags & EVENT_DATA_FLAG_SHARDED) != 0) != (shardId != 0))
        return GldEventListFailed("IS_TRUE(keyDef.flags & EVENT_DATA_FLAG_SHARDED) == (eventListData.shardId != 0)");

    std::vector<std::string> values;
    std::vector<PackedHistoryEvent> events;
    uint64_t eventCount = 0;
    // The packed list stays below what a record may carry: the events that
    // would not fit are left out (the first ones are kept).
    size_t wireBytes = GLD_EVENT_LIST_HEAD_BYTES;
    bool cut = false;
    for (const RapidXml::IXElem* event = element->FirstChild("Event"); event; event = event->NextSibling("Event")) {
        // An overlong event is dropped before its age is read, so it is not counted and a bad age
        // in it does not fail the list.
        if (event->ValueLength() >= APP_DATA_ENTRY_VALUE_MAX_LENGTH)
            continue;
        uint64_t age = 0;
        if (!GldReadDecimal(event->AttributeValue("age"), &age))
            return GldEventListFailed("age");
        uint64_t changeId = 0;
        const char* changeText = event->AttributeValue("changeId");
        // An unreadable change id only loses the id, while a bad age gives up the whole list.
        if (changeText && !GldReadDecimal(changeText, &changeId))
            changeId = 0;
        // Events past the limits are still counted here, for the 16-bit check after the loop.
        ++eventCount;
        const size_t eventBytes = GLD_EVENT_MAX_NUMBER_BYTES + event->ValueLength() + 1;
        if (events.size() >= GUILD_EVENT_LIST_MAX_EVENTS || cut)
            continue;
        if (wireBytes + eventBytes >= MSG_PACK_BUFFER_MAX_BYTES) {
            // Once set, later events are left out even when they are short, so the kept ones have
            // no gap.
            cut = true;
            continue;
        }
        wireBytes += eventBytes;
        // With now 1000 an age of 10 gives 990; an age of 1000 or more gives 0 instead of
        // wrapping.
        const uint32_t time = age >= now ? 0 : uint32_t(now - age);
        values.emplace_back(event->Value() ? event->Value() : "", event->ValueLength());
        events.push_back({time, uint32_t(changeId), nullptr});
    }
    if (eventCount > MAX_WORD)
        return GldEventListFailed("eventsCount <= MAX_WORD");
    if (cut)
        LogMsg(LOG_SEVERITY_DEBUG, "Warning: guild event list \"%s\": %u events kept, the others do not fit",
               listDef.tagName, unsigned(events.size()));
    // The pointers are set only now because growing the vector moves its strings, and a short text
    // may be stored inside the string object itself.
    for (size_t i = 0; i < events.size(); ++i)
        events[i].value = values[i].c_str();
    const PackedEventList list{0, uint8_t(listType), shardId, uint8_t(replace ? 1 : 0), uint16_t(events.size()),
                               events.data()};
    const uint8_t* packed = buffer->Pack(g_gldEventListDef, &list, sizeof(list), bytes);
    if (!packed || !*bytes)
        return GldEventListFailed("*bytes && *byteCount");
    return packed;
}

const uint8_t* GldPackEventList(const RapidXml::IXElem* element, uint32_t replace, CMsgPackBuffer* buffer,
                                unsigned* bytes) {
    return GldPackEventListAt(element, replace, TimeGetSeconds(), buffer, bytes);
}

bool GldUnpackEventList(CMsgPackBuffer* buffer, const uint8_t* bytes, uint32_t count, PackedEventList* out) {
    if (!buffer || !bytes || !count)
        return false;
    const void* record = buffer->Unpack(g_gldEventListDef, bytes, count);
    if (!record)
        return false;
    // The copy is shallow, and *out is filled even when the list type then proves unknown.
    std::memcpy(out, record, sizeof(*out));
    return out->listType < GUILD_HISTORY_LIST_TYPES;
}

void GldGetHistoryListKey(unsigned historyListId, unsigned shardId, const char** outTagName,
                          TString<char>* outScope, unsigned* outLimit) {
    ASSERTMSG(outTagName, "outTagName");
    ASSERTMSG(outScope, "outScope");
    ASSERTMSG(outLimit, "limit");
    if (!outTagName || !outScope || !outLimit)
        return;
    ASSERTMSG(historyListId < GUILD_HISTORY_LIST_TYPES, "historyListId < GUILD_HISTORY_LIST_TYPES");
    if (historyListId >= GUILD_HISTORY_LIST_TYPES) {
        *outTagName = nullptr;
        outScope->Set("");
        *outLimit = 0;
        return;
    }
    const HistoryListDef& listDef = g_guildHistoryListDefs[historyListId];
    *outTagName = listDef.tagName;
    *outLimit = listDef.limit;
    // A list that is not sharded ignores the shard given: "motd" with shard 4 gives "kx2".
    PhFormatScope((listDef.flags & EVENT_DATA_FLAG_SHARDED) ? shardId : 0, outScope);
}

}  // namespace GuildCommon
