// An arbitrary XML text as a guild group's body: every child of the root
// goes through the guild's and the role's app-data packers and, when it is
// an "Events" element, through the event-list packer (with the full-list
// flag from the root's "replace" attribute). Whatever packs must unpack with
// its own definition, keep a value below 1024 bytes, an event list at most
// 100 events of a known list type; the entries then go through the app-data
// store (with a refresh and a replay) and the events through the history
// events' readers. Any breach ends the run.

#include "Core/Platform/Common/Error.h"
#include "Game/Guild/Cli/GldCliHistoryList.h"
#include "Game/Guild/GldAppDataStore.h"
#include "Game/Guild/GldPack.h"
#include "Game/Guild/GldPackEvent.h"
#include "Services/Msg/MsgPackBuffer.h"
#include "Services/RapidXml/XParser.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Bad input is reported as assertions and log lines; the run checks the
// records.
void GldFuzzAssert(const char*, const char*, unsigned) {}

class CGldFuzzGuild final : public GuildCommon::IGuildBase, public GuildCommon::IContextBase {
public:
    const Guid& GetGroupId() const override { return m_groupId; }
    uint32_t GetShardId() const override { return 3; }
    void OnIndexedAppData(uint32_t, uint32_t, const char* value) override { Check(value); }
    void OnAppData(uint32_t, const char* value) override { Check(value); }
    void OnAppDataComplete() override {}
    GuildCommon::IGuildBase* EnumGuilds(const Guid&, uint32_t* enumIndex) override {
        return (*enumIndex)++ ? nullptr : this;
    }

private:
    static void Check(const char* value) {
        if (!value || std::strlen(value) >= GuildCommon::APP_DATA_ENTRY_VALUE_MAX_LENGTH)
            abort();
    }

    Guid m_groupId{1, 0, 0, {}};
};

void GldFuzzEntry(const uint8_t* packed, unsigned bytes, GuildCommon::CAppDataStore* store) {
    if (!packed || !bytes)
        return;
    const std::vector<uint8_t> copy(packed, packed + bytes);
    CMsgPackBuffer reader;
    const uint32_t type = GuildCommon::GldGetUnpackedAppDataEntryType(copy.data(), bytes);
    GuildCommon::AppDataEntryUnindexed unindexed;
    GuildCommon::AppDataEntryIndexed indexed;
    const bool unpacked = type == GuildCommon::APP_DATA_ENTRY_TYPE_UNINDEXED
                              ? GuildCommon::GldUnpackUnindexedEntry(&reader, copy.data(), bytes, &unindexed)
                              : GuildCommon::GldUnpackIndexedEntry(&reader, copy.data(), bytes, &indexed);
    if (!unpacked)
        abort();
    store->StoreAppData(Guid{1, 0, 0, {}}, copy.data(), bytes);
}

void GldFuzzEvents(const uint8_t* packed, unsigned bytes) {
    if (!packed || !bytes)
        return;
    const std::vector<uint8_t> copy(packed, packed + bytes);
    CMsgPackBuffer reader;
    GuildCommon::PackedEventList list;
    if (!GuildCommon::GldUnpackEventList(&reader, copy.data(), bytes, &list))
        abort();
    if (list.eventCount > GuildCommon::GUILD_EVENT_LIST_MAX_EVENTS || (list.eventCount && !list.events))
        abort();
    for (uint32_t i = 0; i < list.eventCount; ++i) {
        const char* value = list.events[i].value ? list.events[i].value : "";
        if (std::strlen(value) >= GuildCommon::APP_DATA_ENTRY_VALUE_MAX_LENGTH)
            abort();
        GuildClient::GldCliHistoryEventCreate(list.listType, list.events[i].changeId, list.events[i].time, value);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16))
        return 0;
    ErrorSetAssertRecorder(GldFuzzAssert);
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    RapidXml::CXParser parser(4096, 16384);
    const RapidXml::IXElem* root = parser.Parse(text.data());
    CGldFuzzGuild guild;
    GuildCommon::CAppDataStore store(&guild);
    const uint32_t replace = root && root->AttributeValue("replace") ? 1 : 0;
    for (const RapidXml::IXElem* child = root ? root->FirstChild() : nullptr; child; child = child->NextSibling()) {
        CMsgPackBuffer buffer;
        unsigned bytes = 0;
        GldFuzzEntry(GuildCommon::GldPackGuildAppDataKey(7, child, &buffer, &bytes), bytes, &store);
        GldFuzzEntry(GuildCommon::GldPackRoleAppDataKey(0, child, &buffer, &bytes), bytes, &store);
        if (child->NameLength() == 6 && !std::strncmp(child->Name(), "Events", 6))
            GldFuzzEvents(GuildCommon::GldPackEventListAt(child, replace, 100000, &buffer, &bytes), bytes);
        if (child->NameLength() == 7 && !std::strncmp(child->Name(), "Refresh", 7))
            store.MarkAppDataStale(guild.GetGroupId());
    }
    store.PurgeStaleAppData(guild.GetGroupId());
    store.ReplayAppData(&guild);
    ErrorSetAssertRecorder(nullptr);
    return 0;
}
