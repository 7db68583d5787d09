/*
 * Checks the app-data and event-list packers by packing small XML texts and unpacking the bytes
 * again. The helpers parse a text, pack it, read the record back and return a plain struct that
 * owns its strings, because parser, pack buffer and reader end with the helper. The tests compare
 * that struct with expected values and use a log catcher to tell a silent skip from a refusal with
 * an Error line. Event tests pass a fixed time instead of the clock, so that ages turn into known
 * times.
 */
#include "Game/Guild/GldPack.h"

#include "Game/Guild/GldPackEvent.h"
#include "Services/Msg/MsgPackBuffer.h"
#include "Services/RapidXml/XParser.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace GuildCommon;

// One parsed element of a text; the text lives with the parser.
class CGldPackTestXml {
public:
    // The parser takes a writable, NUL-terminated text, hence the copy into a member. A second
    // call replaces that copy, so elements of an earlier call must not be used after it.
    RapidXml::IXElem* Parse(const std::string& text) {
        m_text.assign(text.begin(), text.end());
        m_text.push_back('\0');
        return m_parser.Parse(m_text.data());
    }

private:
    RapidXml::CXParser m_parser{1024, 4096};
    std::vector<char> m_text;
};

// What a packed entry reads back as.
struct GldPackTestEntry {
    bool packed = false;
    // Stays at this value, which is no entry type, when nothing was packed or the bytes have an
    // unknown type.
    uint32_t type = APP_DATA_ENTRY_TYPES;
    uint32_t changeId = 0;
    uint32_t key = 0;
    uint32_t index = 0;
    uint32_t shardId = 0;
    std::string value;
};

// Null or zero bytes give the default entry with packed false. Bytes of an unknown type count as
// packed but keep the default fields, so a caller that compares the type sees the mismatch.
GldPackTestEntry GldPackTestRead(const uint8_t* bytes, unsigned count) {
    GldPackTestEntry out;
    if (!bytes || !count)
        return out;
    out.packed = true;
    out.type = GldGetUnpackedAppDataEntryType(bytes, count);
    // Owns the storage the unpacked value points into, so the value is copied into a std::string
    // before this goes out of scope.
    CMsgPackBuffer reader;
    if (out.type == APP_DATA_ENTRY_TYPE_UNINDEXED) {
        AppDataEntryUnindexed entry;
        EXPECT_TRUE(GldUnpackUnindexedEntry(&reader, bytes, count, &entry));
        // The braces follow the field order of GldPackTestEntry; the 0 stands for the index, which
        // this entry type does not have.
        out = {true, out.type, entry.changeId, entry.key, 0, entry.shardId, entry.value};
    } else if (out.type == APP_DATA_ENTRY_TYPE_UNSIGNED_INDEXED) {
        AppDataEntryIndexed entry;
        EXPECT_TRUE(GldUnpackIndexedEntry(&reader, bytes, count, &entry));
        out = {true, out.type, entry.changeId, entry.key, entry.index, entry.shardId, entry.value};
    }
    return out;
}

GldPackTestEntry GldPackTestGuildKey(const std::string& xml, uint32_t changeId = 0) {
    CGldPackTestXml doc;
    CMsgPackBuffer buffer;
    // Starts at 1 so that a packer which refuses an element without clearing the count fails the
    // check below.
    unsigned bytes = 1;
    const uint8_t* packed = GldPackGuildAppDataKey(changeId, doc.Parse(xml), &buffer, &bytes);
    // A null result and a zero count have to come together, whichever way the element goes.
    EXPECT_EQ(packed == nullptr, bytes == 0u) << xml;
    return GldPackTestRead(packed, bytes);
}

// Key names map to keys, index suffixes and shards; names of no key, of the
// wrong class or with a bad scope pack nothing, the latter with an Error line.
TEST(GldPack, GuildKeyElementsPackByNameScopeAndIndex) {
    // The columns from type to value count only for rows that pack. The error column separates the
    // two kinds of refusal: "motd_3" has an index its key does not take and is skipped silently,
    // while "motd" with "kx2.5" names a key but has a shard it does not take and is logged.
    const struct {
        const char* xml;
        bool packed;
        uint32_t type;
        uint32_t key;
        uint32_t index;
        uint32_t shardId;
        const char* value;
        bool error;
    } cases[] = {
        {"<motd scope='kx2'>1;text</motd>", true, APP_DATA_ENTRY_TYPE_UNINDEXED, 2, 0, 0, "1;text", false},
        {"<tag scope='kx2'>1;EMBR</tag>", true, APP_DATA_ENTRY_TYPE_UNINDEXED, 3, 0, 0, "1;EMBR", false},
        {"<tech_inventory_12 scope='kx2.3'>4</tech_inventory_12>", true, APP_DATA_ENTRY_TYPE_UNSIGNED_INDEXED, 8, 12,
         3, "4", false},
        {"<upgrade_level_0 scope='kx2.65535'>2</upgrade_level_0>", true, APP_DATA_ENTRY_TYPE_UNSIGNED_INDEXED, 9, 0,
         65535, "2", false},
        {"<inf_available scope='kx2.7'>-15</inf_available>", true, APP_DATA_ENTRY_TYPE_UNINDEXED, 5, 0, 7, "-15",
         false},
        {"<emblem scope='kx2'/>", true, APP_DATA_ENTRY_TYPE_UNINDEXED, 1, 0, 0, "", false},
        // Names of no key, or of the other class, are skipped silently.
        {"<_motd scope='kx2'>1;x</_motd>", false, 0, 0, 0, 0, "", false},
        {"<unknown scope='kx2'>1</unknown>", false, 0, 0, 0, 0, "", false},
        {"<motd_3 scope='kx2'>1</motd_3>", false, 0, 0, 0, 0, "", false},
        {"<tech_inventory scope='kx2.3'>1</tech_inventory>", false, 0, 0, 0, 0, "", false},
        // Scopes and shards that do not fit.
        {"<motd scope='kx2.0'>1</motd>", false, 0, 0, 0, 0, "", true},
        {"<motd scope='kx2.65536'>1</motd>", false, 0, 0, 0, 0, "", true},
        {"<motd scope='kx2.4x'>1</motd>", false, 0, 0, 0, 0, "", true},
        {"<motd scope='kx3'>1</motd>", false, 0, 0, 0, 0, "", true},
        {"<motd scope='kx2x'>1</motd>", false, 0, 0, 0, 0, "", true},
        {"<motd>1</motd>", false, 0, 0, 0, 0, "", true},
        {"<motd scope='kx2.5'>1</motd>", false, 0, 0, 0, 0, "", true},
        {"<inf_available scope='kx2'>1</inf_available>", false, 0, 0, 0, 0, "", true},
    };
    for (const auto& c : cases) {
        // Made anew for each row, so an Error line of one row is not counted for the next.
        CLogCatcher log;
        // 77 differs from the default change id 0, so an id lost on the way would show.
        const GldPackTestEntry entry = GldPackTestGuildKey(c.xml, 77);
        EXPECT_EQ(entry.packed, c.packed) << c.xml;
        EXPECT_EQ(!log.Texts(LOG_SEVERITY_ERROR).empty(), c.error) << c.xml;
        // EXPECT does not stop the test, so a row that wrongly failed to pack must not go on to
        // compare default fields.
        if (!c.packed || !entry.packed)
            continue;
        EXPECT_EQ(entry.type, c.type) << c.xml;
        EXPECT_EQ(entry.changeId, 77u) << c.xml;
        EXPECT_EQ(entry.key, c.key) << c.xml;
        EXPECT_EQ(entry.index, c.index) << c.xml;
        EXPECT_EQ(entry.shardId, c.shardId) << c.xml;
        EXPECT_EQ(entry.value, c.value) << c.xml;
    }
}

// A value of 1023 bytes packs; one of 1024 is refused with an Error line.
TEST(GldPack, AValueOf1024BytesIsRefused) {
    // The two lengths sit on either side of the limit: 1023 bytes and the NUL make 1024.
    for (const size_t length : {size_t(1023), size_t(1024)}) {
        CLogCatcher log;
        const GldPackTestEntry entry = GldPackTestGuildKey("<motd scope='kx2'>" + std::string(length, 'a') + "</motd>");
        EXPECT_EQ(entry.packed, length < 1024) << length;
        // A refused entry must read back empty, not as a value cut to fit.
        EXPECT_EQ(entry.value.size(), entry.packed ? length : 0u);
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), length < 1024 ? 0u : 1u);
    }
}

TEST(GldPack, RoleKeysAreIconAndPermissions) {
    CGldPackTestXml doc;
    CMsgPackBuffer buffer;
    unsigned bytes = 0;
    // The role packer has its own key table, so "permissions" packs here and "motd", a guild key,
    // does not.
    const uint8_t* packed = GldPackRoleAppDataKey(0, doc.Parse("<permissions scope='kx2'>AQI=</permissions>"),
                                                  &buffer, &bytes);
    const GldPackTestEntry entry = GldPackTestRead(packed, bytes);
    EXPECT_EQ(entry.key, uint32_t(ROLE_APP_DATA_KEY_PERMISSIONS));
    EXPECT_EQ(entry.value, "AQI=");
    // Buffer and count still hold the result of the call before, so the zero checked next must
    // come from this refusal.
    EXPECT_FALSE(GldPackRoleAppDataKey(0, doc.Parse("<motd scope='kx2'>1</motd>"), &buffer, &bytes));
    EXPECT_EQ(bytes, 0u);
}

// Bytes too short, of an unknown type or of the other type do not unpack.
TEST(GldPack, EntriesOfAnotherTypeOrTooShortDoNotUnpack) {
    CMsgPackBuffer reader;
    AppDataEntryUnindexed unindexed;
    AppDataEntryIndexed indexed;
    // One byte cannot hold the 16-bit type.
    const uint8_t one[] = {0};
    // Long enough to hold a type, but not one of the two known ones.
    const uint8_t unknown[] = {2, 0, 0, 2, 0, 0, 0};
    EXPECT_EQ(GldGetUnpackedAppDataEntryType(one, sizeof(one)), uint32_t(APP_DATA_ENTRY_TYPES));
    EXPECT_EQ(GldGetUnpackedAppDataEntryType(unknown, sizeof(unknown)), uint32_t(APP_DATA_ENTRY_TYPES));
    EXPECT_FALSE(GldUnpackUnindexedEntry(&reader, unknown, sizeof(unknown), &unindexed));

    CGldPackTestXml doc;
    CMsgPackBuffer buffer;
    unsigned bytes = 0;
    const uint8_t* packed = GldPackGuildAppDataKey(0, doc.Parse("<tag scope='kx2'>1;A</tag>"), &buffer, &bytes);
    ASSERT_TRUE(packed);
    // A copy of the exact size lets the same bytes be tried whole and one byte short, apart from
    // the pack buffer.
    const std::vector<uint8_t> copy(packed, packed + bytes);
    EXPECT_FALSE(GldUnpackIndexedEntry(&reader, copy.data(), unsigned(copy.size()), &indexed));
    // The value is the last field, so the missing byte is taken from its end.
    EXPECT_FALSE(GldUnpackUnindexedEntry(&reader, copy.data(), unsigned(copy.size() - 1), &unindexed));
    // The same bytes unpack when whole and read as their own type, which ties the two refusals
    // above to the wrong type and the missing byte.
    EXPECT_TRUE(GldUnpackUnindexedEntry(&reader, copy.data(), unsigned(copy.size()), &unindexed));
}

// --- Event lists -------------------------------------------------------------

struct GldPackTestList {
    bool packed = false;
    uint32_t listType = 0;
    uint32_t shardId = 0;
    uint32_t replace = 0;
    // Use these for time and change id only: their value pointers lead into a reader that is gone
    // once the helper returns. The texts are in values, at the same index.
    std::vector<PackedHistoryEvent> events;
    std::vector<std::string> values;
};

// Packs with a given time, 1000 unless the caller says otherwise, and unpacks the result. A list
// that does not pack comes back as the default, with packed false.
GldPackTestList GldPackTestEvents(const std::string& xml, uint32_t replace, uint32_t now = 1000) {
    CGldPackTestXml doc;
    CMsgPackBuffer buffer;
    unsigned bytes = 1;
    const uint8_t* packed = GldPackEventListAt(doc.Parse(xml), replace, now, &buffer, &bytes);
    GldPackTestList out;
    if (!packed)
        return out;
    const std::vector<uint8_t> copy(packed, packed + bytes);
    CMsgPackBuffer reader;
    PackedEventList list;
    EXPECT_TRUE(GldUnpackEventList(&reader, copy.data(), unsigned(copy.size()), &list));
    // The two empty braces are events and values, filled by the loop below.
    out = {true, list.listType, list.shardId, list.replace, {}, {}};
    for (uint32_t i = 0; i < list.eventCount; ++i) {
        out.events.push_back(list.events[i]);
        out.values.push_back(list.events[i].value ? list.events[i].value : "");
    }
    return out;
}

TEST(GldPackEvent, AnEventListPacksItsTypeShardAndEvents) {
    // The second event has no change id and must read back as 0; the "Other" child must not be
    // taken for an event.
    const GldPackTestList list = GldPackTestEvents(
        "<Events type='motd' scope='kx2'><Event age='10' changeId='4'>1;a</Event><Event age='0'>b</Event>"
        "<Other age='1'>c</Other></Events>",
        1);
    ASSERT_TRUE(list.packed);
    EXPECT_EQ(list.listType, uint32_t(GUILD_HISTORY_LIST_MOTD));
    EXPECT_EQ(list.shardId, 0u);
    EXPECT_EQ(list.replace, 1u);
    ASSERT_EQ(list.events.size(), 2u);
    // now 1000 less age 10.
    EXPECT_EQ(list.events[0].time, 990u);
    EXPECT_EQ(list.events[0].changeId, 4u);
    EXPECT_EQ(list.values[0], "1;a");
    EXPECT_EQ(list.events[1].time, 1000u);
    EXPECT_EQ(list.events[1].changeId, 0u);
    EXPECT_EQ(list.values[1], "b");

    // An element without events still packs, as a list of none.
    const GldPackTestList sharded = GldPackTestEvents("<Events type='upgrades' scope='kx2.9'/>", 0);
    ASSERT_TRUE(sharded.packed);
    EXPECT_EQ(sharded.listType, uint32_t(GUILD_HISTORY_LIST_UPGRADES));
    EXPECT_EQ(sharded.shardId, 9u);
    EXPECT_TRUE(sharded.events.empty());
}

// Each failure packs nothing and logs one Error line naming what failed.
TEST(GldPackEvent, BadEventListsAreLoggedAndDropped) {
    // Each row passes the checks that come before the one it names, so the rows follow the order
    // of checks in the packer. "kx2:4" has the right prefix but no dot after it, "kx2.4a" has text
    // after the number, and 0 and 65536 lie just outside the shard range. The texts are compared
    // in full, so rewording a failure in the packer or the scope reader means changing them here.
    const struct {
        const char* xml;
        const char16_t* what;
    } cases[] = {
        {"<Events scope='kx2'/>", u"typeStr"},
        {"<Events type='roster' scope='kx2'/>", u"keyFound"},
        {"<Events type='motd'/>", u"scopeStr"},
        {"<Events type='motd' scope='kx3'/>", u"!StrCmp(scopeStr, SCOPE_PREFIX, SCOPE_PREFIX_LENGTH)"},
        {"<Events type='influence' scope='kx2:4'/>", u"scopeSuffix[0] == '.'"},
        {"<Events type='influence' scope='kx2.4a'/>", u"endPtr[0] == '\\0'"},
        {"<Events type='influence' scope='kx2.0'/>", u"shardIdRaw <= MAX_WORD && shardIdRaw != 0"},
        {"<Events type='influence' scope='kx2.65536'/>", u"shardIdRaw <= MAX_WORD && shardIdRaw != 0"},
        {"<Events type='influence' scope='kx2'/>",
         u"IS_TRUE(keyDef.flags & EVENT_DATA_FLAG_SHARDED) == (eventListData.shardId != 0)"},
        {"<Events type='motd' scope='kx2.3'/>",
         u"IS_TRUE(keyDef.flags & EVENT_DATA_FLAG_SHARDED) == (eventListData.shardId != 0)"},
        {"<Events type='motd' scope='kx2'><Event>x</Event></Events>", u"age"},
    };
    for (const auto& c : cases) {
        CLogCatcher log;
        EXPECT_FALSE(GldPackTestEvents(c.xml, 0).packed) << c.xml;
        // Comparing the whole list also proves that there is no second Error line.
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
                  std::vector<std::u16string>{u"Failed parsing Guild Event List Data: " + std::u16string(c.what)})
            << c.xml;
    }
    CLogCatcher log;
    CMsgPackBuffer buffer;
    unsigned bytes = 0;
    // A null element is refused before the time is used, so the form that reads the clock can be
    // tested here.
    EXPECT_FALSE(GldPackEventList(nullptr, 0, &buffer, &bytes));
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Failed parsing Guild Event List Data: xeventListData"));
}

// The first 100 events are kept; an event of 1024 characters is skipped.
TEST(GldPackEvent, ListsKeepTheirFirstHundredEventsAndSkipLongValues) {
    // The change ids run from 0 to 149 and so show which events were kept. The list is sharded and
    // needs the shard in its scope.
    std::string many = "<Events type='inf_combined' scope='kx2.1'>";
    for (int i = 0; i < 150; ++i)
        many += "<Event age='1' changeId='" + std::to_string(i) + "'>v</Event>";
    many += "</Events>";
    // By the packer's count each event takes 12 bytes, so 100 of them and the head make 1208: the
    // limit on events ends this list, not the record size.
    const GldPackTestList list = GldPackTestEvents(many, 0);
    ASSERT_TRUE(list.packed);
    ASSERT_EQ(list.events.size(), 100u);
    // Keeping the last hundred instead would give 149 here.
    EXPECT_EQ(list.events[99].changeId, 99u);

    // The first value is one byte too long and is dropped alone; the second is the longest that is
    // kept.
    const GldPackTestList longValue = GldPackTestEvents("<Events type='motd' scope='kx2'><Event age='1'>" +
                                                            std::string(1024, 'x') + "</Event><Event age='2'>" +
                                                            std::string(1023, 'y') + "</Event></Events>",
                                                        0);
    ASSERT_TRUE(longValue.packed);
    ASSERT_EQ(longValue.values.size(), 1u);
    EXPECT_EQ(longValue.values[0].size(), 1023u);
}

// A hundred events of the longest values would not fit a record: the
// events that fit are kept instead of losing the whole list.
TEST(GldPackEvent, AListTooLargeForARecordKeepsTheEventsThatFit) {
    // Each event counts as 10 + 1000 + 1 = 1011 bytes, so a hundred and the head come to 101108.
    // The letter of a value follows from its position.
    std::string many = "<Events type='influence' scope='kx2.2'>";
    for (int i = 0; i < 100; ++i)
        many += "<Event age='1'>" + std::string(1000, char('a' + i % 26)) + "</Event>";
    many += "</Events>";
    CLogCatcher log;
    const GldPackTestList list = GldPackTestEvents(many, 1);
    ASSERT_TRUE(list.packed);
    // The bounds leave room for the record limit to change without fixing an exact count.
    EXPECT_GT(list.events.size(), 50u);
    EXPECT_LT(list.events.size(), 100u);
    // The last kept value must have the letter of its own position: with 60 events kept that would
    // be position 59, 59 % 26 = 7, an "h".
    EXPECT_EQ(list.values.back(), std::string(1000, char('a' + (list.events.size() - 1) % 26)));
    // The cut is reported once for the list, not once for each event left out, and is no error.
    EXPECT_EQ(log.Texts(LOG_SEVERITY_DEBUG).size(), 1u);
    EXPECT_TRUE(log.Texts(LOG_SEVERITY_ERROR).empty());
}

TEST(GldPackEvent, HistoryListKeysGiveTagScopeAndLimit) {
    // The list numbers are positions in the history-list table and also the list types in packed
    // records. Row 1 shows that shard 0 gives the bare prefix even for a sharded list, row 2 that
    // a list without shards drops the 4 it is given.
    const struct {
        unsigned list;
        unsigned shard;
        const char* tag;
        const char* scope;
        unsigned limit;
    } cases[] = {
        {0, 4, "inf_combined", "kx2.4", 100},
        {1, 0, "influence", "kx2", 100},
        {2, 4, "motd", "kx2", 25},
        {3, 65535, "upgrades", "kx2.65535", 50},
    };
    for (const auto& c : cases) {
        // The outputs start empty for each row, so a value left over from the row before cannot
        // pass.
        const char* tag = nullptr;
        TString<char> scope;
        unsigned limit = 0;
        GldGetHistoryListKey(c.list, c.shard, &tag, &scope, &limit);
        EXPECT_STREQ(tag, c.tag);
        EXPECT_STREQ(scope.Str(), c.scope);
        EXPECT_EQ(limit, c.limit);
    }
}

}  // namespace
