/*
 * Drives CAppDataStore through a guild that records its callbacks, then checks role data and the
 * value-text readers. Store turns an XML key element into packed bytes with GldPackGuildAppDataKey
 * and hands them to the store, which asks the test context for guilds and calls back into the
 * recording one. Take then empties the record, so each expectation covers only what arrived since
 * the previous Take. Forwarding happens only while m_context.guild is set; the tests use that to
 * tell storing from forwarding.
 */
#include "Game/Guild/GldAppDataStore.h"

#include "Game/Guild/GldPack.h"
#include "Game/Guild/GldRoster.h"
#include "Services/Msg/MsgPackBuffer.h"
#include "Services/RapidXml/XParser.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace GuildCommon;

// A guild that writes down what reaches it.
class CStoreTestGuild final : public IGuildBase {
public:
    // Both values are read on each call, so a test can move the guild to another shard by writing
    // shardId.
    const Guid& GetGroupId() const override { return groupId; }
    uint32_t GetShardId() const override { return shardId; }
    void OnIndexedAppData(uint32_t key, uint32_t index, const char* value) override {
        log.push_back(std::to_string(key) + "[" + std::to_string(index) + "]=" + value);
    }
    void OnAppData(uint32_t key, const char* value) override { log.push_back(std::to_string(key) + "=" + value); }
    void OnAppDataComplete() override { log.push_back("complete"); }

    Guid groupId{7, 0, 0, {}};
    uint32_t shardId = 3;
    std::vector<std::string> log;
};

// Offers at most one guild. With guild left null the store still keeps what it is given, but has
// nobody to forward it to.
class CStoreTestContext final : public IContextBase {
public:
    IGuildBase* EnumGuilds(const Guid& groupId, uint32_t* enumIndex) override {
        // The index is raised before anything else is checked, so the first call can return the
        // guild and the second ends the enumeration. Only data1 of the ids is compared, which is
        // enough for the single group used here.
        if ((*enumIndex)++ || !guild || groupId.data1 != guild->groupId.data1)
            return nullptr;
        return guild;
    }
    CStoreTestGuild* guild = nullptr;
};

class GldAppDataStoreTest : public ::testing::Test {
protected:
    // The packed entry of a key element, as the portal glue posts it.
    void Store(const std::string& xml) {
        // Parse gets a writable copy with a terminating zero, since xml itself is const.
        std::vector<char> text(xml.begin(), xml.end());
        text.push_back('\0');
        RapidXml::CXParser parser(1024, 4096);
        CMsgPackBuffer buffer;
        unsigned bytes = 0;
        const uint8_t* packed = GldPackGuildAppDataKey(1, parser.Parse(text.data()), &buffer, &bytes);
        // A fatal assertion leaves Store only, not the test that called it; the expectations after
        // the call still run. The XML text in the message tells which element was not packed.
        ASSERT_TRUE(packed) << xml;
        m_store.StoreAppData(m_guild.groupId, packed, bytes);
    }
    std::vector<std::string> Take() {
        // Swapping with an empty vector returns the record and clears it in one step.
        std::vector<std::string> log;
        log.swap(m_guild.log);
        return log;
    }

    CStoreTestGuild m_guild;
    CStoreTestContext m_context;
    // Declared after m_context, whose address it takes, so the context is constructed first and
    // destroyed last.
    CAppDataStore m_store{&m_context};
};

// A new entry is forwarded, an unchanged value is not, a changed one is.
TEST_F(GldAppDataStoreTest, AChangedValueIsForwardedOnce) {
    m_context.guild = &m_guild;
    Store("<tag scope='kx2'>1;A</tag>");
    Store("<tag scope='kx2'>1;A</tag>");
    Store("<tag scope='kx2'>1;B</tag>");
    // A new entry is forwarded even when its value is empty, hence "1=". The second spelling of an
    // empty element gives the same empty value and is not forwarded again.
    Store("<emblem scope='kx2'/>");
    Store("<emblem scope='kx2'></emblem>");
    EXPECT_EQ(Take(), (std::vector<std::string>{"3=1;A", "3=1;B", "1="}));
}

// Entries of another shard are kept but not forwarded; the replay after a
// change of shard forwards them.
TEST_F(GldAppDataStoreTest, EntriesOfAnotherShardWaitForTheReplay) {
    m_context.guild = &m_guild;
    // Key 8 with index 12 belongs to shard 7 while the guild is on shard 3, so it is stored
    // silently. The next entry names shard 3 and the motd names no shard, so both are forwarded at
    // once.
    Store("<tech_inventory_12 scope='kx2.7'>4</tech_inventory_12>");
    Store("<inf_available scope='kx2.3'>90</inf_available>");
    Store("<motd scope='kx2'>1;x</motd>");
    EXPECT_EQ(Take(), (std::vector<std::string>{"5=90", "2=1;x"}));
    m_guild.shardId = 7;
    m_store.ReplayAppData(&m_guild);
    // Unindexed entries come before indexed ones. Key 5 is absent because its shard 3 is no longer
    // the guild's; the motd has no shard and is sent again.
    EXPECT_EQ(Take(), (std::vector<std::string>{"2=1;x", "8[12]=4", "complete"}));
}

// A guild made after its entries arrived gets them all by the replay.
TEST_F(GldAppDataStoreTest, AGuildMadeLaterGetsTheStoredEntries) {
    Store("<tag scope='kx2'>1;T</tag>");
    Store("<upgrade_level_2 scope='kx2.3'>5</upgrade_level_2>");
    // The context still has no guild, so storing these two entries calls nobody.
    EXPECT_TRUE(Take().empty());
    m_context.guild = &m_guild;
    m_store.ReplayAppData(&m_guild);
    EXPECT_EQ(Take(), (std::vector<std::string>{"3=1;T", "9[2]=5", "complete"}));
    m_store.DropAppData(m_guild.groupId);
    EXPECT_FALSE(m_store.HasGroup(m_guild.groupId));
    m_store.ReplayAppData(&m_guild);
    // A dropped group gets no callback at all from a replay, not even "complete".
    EXPECT_TRUE(Take().empty());
}

// After a refresh began, entries not sent again become empty once.
TEST_F(GldAppDataStoreTest, EntriesNotSentAgainAfterARefreshBecomeEmpty) {
    m_context.guild = &m_guild;
    Store("<tag scope='kx2'>1;A</tag>");
    Store("<motd scope='kx2'>1;m</motd>");
    Store("<tech_inventory_4 scope='kx2.3'>2</tech_inventory_4>");
    // Discards the three first-time forwards, so that the next expectation shows only the effects
    // of the purge.
    Take();
    m_store.MarkAppDataStale(m_guild.groupId);
    // Sending the same value again forwards nothing but clears the stale mark, which is why key 3
    // is missing from the list below.
    Store("<tag scope='kx2'>1;A</tag>");
    m_store.PurgeStaleAppData(m_guild.groupId);
    EXPECT_EQ(Take(), (std::vector<std::string>{"2=", "8[4]=", "complete"}));
    m_store.PurgeStaleAppData(m_guild.groupId);
    // The first purge used up the marks, so the second one only reports completion.
    EXPECT_EQ(Take(), (std::vector<std::string>{"complete"}));
}

// Bytes of an entry type the store does not know, or that do not unpack,
// are skipped with a Warning line and change nothing stored.
TEST_F(GldAppDataStoreTest, AnUnknownEntryTypeIsSkippedWithAWarning) {
    m_context.guild = &m_guild;
    Store("<tag scope='kx2'>1;A</tag>");
    Take();
    // The first two bytes are the entry type, as GldGetUnpackedAppDataEntryType reads them. One
    // array names a type the store does not know; the other is long enough to hold a type but ends
    // before a whole entry.
    const uint8_t unknownType[] = {5, 0, 1, 3, 0, 0, 'x', 0};
    const uint8_t truncated[] = {0, 0, 1};
    for (const auto& [bytes, count] : {std::pair{unknownType, sizeof(unknownType)}, std::pair{truncated, sizeof(truncated)}}) {
        // Created anew for each case, so that the count of one warning applies to that case alone.
        CLogCatcher log;
        m_store.StoreAppData(m_guild.groupId, bytes, uint32_t(count));
        const std::vector<std::u16string> warnings = log.Texts(LOG_SEVERITY_DEBUG);
        ASSERT_EQ(warnings.size(), 1u);
        // rfind with start position 0 can match only at the beginning, so this is a prefix test.
        EXPECT_EQ(warnings[0].rfind(u"Warning: guild app data", 0), 0u);
    }
    EXPECT_TRUE(Take().empty());
    m_store.ReplayAppData(&m_guild);
    // The tag stored before the bad bytes is intact, and neither bad entry left anything to
    // replay.
    EXPECT_EQ(Take(), (std::vector<std::string>{"3=1;A", "complete"}));
}

// --- Role data -----------------------------------------------------------------

TEST(GldRoster, RoleAppDataChangesIconAndPermissionBits) {
    GuildCommon::CRole role;
    // The result tells what changed: 1 for the icon, 2 for the permissions, 0 when the value is
    // the same or the key is unknown.
    EXPECT_EQ(role.ApplyAppData(ROLE_APP_DATA_KEY_ICON, "7"), 1u);
    EXPECT_EQ(role.ApplyAppData(ROLE_APP_DATA_KEY_ICON, "7"), 0u);
    EXPECT_EQ(role.GetIconNumber(), 7u);
    // "AQI=" is the bytes 1 and 2: data ids 0 and 9.
    EXPECT_EQ(role.ApplyAppData(ROLE_APP_DATA_KEY_PERMISSIONS, "AQI="), 2u);
    EXPECT_EQ(role.ApplyAppData(ROLE_APP_DATA_KEY_PERMISSIONS, "AQI="), 0u);
    // An id is the byte's position times 8 plus the bit within it: value 1 in byte 0 is id 0, and
    // value 2 in byte 1 is 8 + 1 = 9.
    EXPECT_TRUE(role.HasPermissionBit(0));
    EXPECT_TRUE(role.HasPermissionBit(9));
    EXPECT_FALSE(role.HasPermissionBit(1));
    // Id 400 would lie in byte 50, far past the two bytes given, and reads as not set.
    EXPECT_FALSE(role.HasPermissionBit(400));
    // A single character is no complete base64 group. It still counts as a change, because the
    // bits set before are cleared.
    EXPECT_EQ(role.ApplyAppData(ROLE_APP_DATA_KEY_PERMISSIONS, "A"), 2u);
    EXPECT_FALSE(role.HasPermissionBit(0));
    EXPECT_EQ(role.ApplyAppData(5, "1"), 0u);
    EXPECT_EQ(role.ApplyAppData(40, "1"), 0u);
}

TEST(GldRoster, DefaultsAndPortalFlags) {
    EXPECT_EQ(GldGetRoleDefaultTextId(0), 130853u);
    EXPECT_EQ(GldGetRoleDefaultTextId(2), 130855u);
    EXPECT_STREQ(GldGetRoleDefaultName(1), "officer");
    // Kinds 9, 12 and 1000 share flag 256, while 0, 13 and 15 each have a flag of their own.
    const struct {
        uint32_t kind;
        uint32_t flag;
    } cases[] = {{0, 1}, {13, 4}, {15, 16}, {12, 256}, {9, 256}, {1000, 256}};
    for (const auto& c : cases)
        EXPECT_EQ(GldPortalFlagOfPermission(c.kind), c.flag) << c.kind;
}

// --- Value texts -------------------------------------------------------------------

TEST(GldCommon, MotdAndTagTextsOfTheirVersions) {
    // The bytes C3 A9 are the UTF-8 form of U+00E9, so this also covers the conversion to UTF-16.
    const MotdValue motd = GldParseMotd("1;01234567-89AB-CDEF-0123-456789ABCDEF;Hold the line \xC3\xA9");
    EXPECT_EQ(motd.authorId.data1, 0x01234567u);
    EXPECT_EQ(motd.text, u"Hold the line \u00e9");
    const MotdValue cut = GldParseMotd(("1;01234567-89AB-CDEF-0123-456789ABCDEF;" + std::string(300, 'a')).c_str());
    EXPECT_EQ(cut.text.size(), 255u);
    // In turn: another version, an author that is no GUID, an empty text, and a version with
    // nothing behind it.
    for (const char* other : {"2;01234567-89AB-CDEF-0123-456789ABCDEF;x", "1;nonsense;x", "", "1;"}) {
        const MotdValue value = GldParseMotd(other);
        EXPECT_EQ(value.authorId.data1, 0u) << other;
        EXPECT_TRUE(value.text.empty()) << other;
    }
    const MotdValue back = GldParseMotd(GldFormatMotd(motd.authorId, u"Again").c_str());
    EXPECT_EQ(back.authorId.data1, motd.authorId.data1);
    EXPECT_EQ(back.text, u"Again");

    EXPECT_EQ(GldParseTextEntry("1;EMBR"), u"EMBR");
    // Only the first ';' separates; later ones belong to the text.
    EXPECT_EQ(GldParseTextEntry("3;A;B"), u"A;B");
    EXPECT_EQ(GldParseTextEntry("0;EMBR"), u"");
    EXPECT_EQ(GldParseTextEntry("EMBR"), u"");
    EXPECT_EQ(GldParseUnsigned("12"), 12u);
    EXPECT_EQ(GldParseUnsigned("-1"), 0u);
    // Too large for 32 bits gives 0, not the largest value, unlike the saturating reader in
    // GldInfluence.cpp.
    EXPECT_EQ(GldParseUnsigned("99999999999"), 0u);
    EXPECT_EQ(GldParseInt64("-9000000000"), -9000000000);
    // One trailing character spoils the whole number; the leading 12 is not kept.
    EXPECT_EQ(GldParseInt64("12x"), 0);
}

}  // namespace
