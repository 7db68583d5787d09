/*
 * Tests the history events from raw value text to getters, and the version step that single
 * influence texts pass through first. The events come from GldCliHistoryEventCreate with literal
 * list types 0 to 3, as the kind classes are private to their source file. Dropped events show up
 * as null, so each kept event is asserted before it is used.
 */
#include "Game/Guild/Cli/GldCliHistoryList.h"

#include "Game/Guild/GldCommon.h"
#include "Game/Guild/GldInfluenceVersioning.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace GuildClient;

TEST(GldCliHistoryList, CombinedInfluenceEntriesAndTheirSums) {
    // Five triples follow the version. Without the one of category 11, the amounts are -5 + 20 - 7
    // + 1 = 9 and the counts 2 + 1 + 7 + 1 = 11.
    const auto event = GldCliHistoryEventCreate(0, 3, 100, "1;1;2;-5;4;1;20;11;9;9;3;7;-7;4294967295;1;1;");
    ASSERT_TRUE(event);
    EXPECT_EQ(event->GetChangeId(), 3u);
    EXPECT_EQ(event->GetTime(), 100u);
    const IGuildHistoryListEventInfluenceCombined* combined = event->GetInfluenceCombined();
    ASSERT_TRUE(combined);
    EXPECT_FALSE(event->GetMotd());
    std::vector<uint32_t> categories;
    uint32_t index = 0;
    IGuildHistoryListEventInfluenceCombined::Entry entry;
    while (combined->EnumEntries(&index, &entry))
        categories.push_back(entry.category);
    // Category 11 is skipped; 4294967295 is -1 as a signed number and kept.
    EXPECT_EQ(categories, (std::vector<uint32_t>{1, 4, 3, 4294967295u}));
    EXPECT_EQ(combined->GetAmountSum(), 9);
    EXPECT_EQ(combined->GetCountSum(), 11u);

    // An unread version still yields an event, just one without entries.
    const auto otherVersion = GldCliHistoryEventCreate(0, 0, 0, "2;1;2;3;");
    ASSERT_TRUE(otherVersion);
    index = 0;
    EXPECT_FALSE(otherVersion->GetInfluenceCombined()->EnumEntries(&index, &entry));
}

TEST(GldCliHistoryList, SingleInfluenceEventsReadCategoryValuesAndUsers) {
    // 16 bytes 0x01 .. 0x10 in Base64.
    const std::string id = "AQIDBAUGBwgJCgsMDQ4PEA==";
    // 7 and 8 come back through the getters; 9 is the number that is read but not exposed.
    const auto event = GldCliHistoryEventCreate(1, 0, 0, ("1;4;7;8;9;" + id + ";" + id + ";").c_str());
    ASSERT_TRUE(event);
    const IGuildHistoryListEventInfluenceSingle* single = event->GetInfluenceSingle();
    ASSERT_TRUE(single);
    EXPECT_EQ(single->GetCategory(), 4u);
    EXPECT_EQ(single->GetFirstValue(), 7u);
    EXPECT_EQ(single->GetSecondValue(), 8u);
    ASSERT_EQ(single->GetUserIdCount(), 2u);
    uint32_t index = 0;
    const Guid* first = single->EnumUserIds(&index);
    ASSERT_TRUE(first);
    // The last byte shows that the id was decoded to its full 16 bytes.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(first)[15], 0x10);
    EXPECT_TRUE(single->EnumUserIds(&index));
    EXPECT_FALSE(single->EnumUserIds(&index));

    // Categories above 10 become 10, and such events are not kept; so are
    // texts of no version.
    for (const char* dropped : {"1;12;1;2;3;", "1;10;1;2;3;", "0;4;1;2;3;", "x", ""})
        EXPECT_FALSE(GldCliHistoryEventCreate(1, 0, 0, dropped)) << dropped;
}

TEST(GldCliHistoryList, MotdEventsAndUpgradeEventsWithoutDefinition) {
    const auto motd = GldCliHistoryEventCreate(2, 0, 0, "1;01234567-89AB-CDEF-0123-456789ABCDEF;Hold");
    ASSERT_TRUE(motd && motd->GetMotd());
    EXPECT_EQ(motd->GetMotd()->GetAuthorId().data1, 0x01234567u);
    EXPECT_EQ(std::u16string(motd->GetMotd()->GetPlainText()), u"Hold");
    // A message of another version is kept, with empty text.
    const auto otherMotd = GldCliHistoryEventCreate(2, 0, 0, "3;x");
    ASSERT_TRUE(otherMotd);
    EXPECT_EQ(std::u16string(otherMotd->GetMotd()->GetPlainText()), u"");

    // Without content no upgrade definition is known: the event is dropped.
    EXPECT_FALSE(GldCliHistoryEventCreate(3, 0, 0, "1;5;1;-2;01234567-89AB-CDEF-0123-456789ABCDEF"));
    EXPECT_FALSE(GldCliHistoryEventCreate(3, 0, 0, "garbage"));
}

// A list type outside the four is skipped with a Warning line.
TEST(GldCliHistoryList, AnUnknownListTypeIsSkippedWithAWarning) {
    // Has to exist before the calls whose log lines it collects.
    CLogCatcher log;
    EXPECT_FALSE(GldCliHistoryEventCreate(4, 0, 0, "1;"));
    // Covers a null value together with an unknown type.
    EXPECT_FALSE(GldCliHistoryEventCreate(255, 0, 0, nullptr));
    // One line per call. The severity is the debug one, though the text begins with "Warning".
    EXPECT_EQ(log.Texts(LOG_SEVERITY_DEBUG).size(), 2u);
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(log.Texts(LOG_SEVERITY_DEBUG)[0].rfind(u"Warning: guild history event", 0), 0u);
}

TEST(GldInfluenceVersioning, TextsOfVersionOneAndMoreStayAsTheyAre) {
    std::string out;
    EXPECT_TRUE(GuildCommon::GldUpgradeInfluenceEventValue("1;2;3;", &out));
    EXPECT_EQ(out, "1;2;3;");
    // Empty text passes this step; such an event is dropped later, when its version field cannot
    // be read.
    EXPECT_TRUE(GuildCommon::GldUpgradeInfluenceEventValue("", &out));
    EXPECT_EQ(out, "");
    EXPECT_FALSE(GuildCommon::GldUpgradeInfluenceEventValue("0;1;", &out));
    EXPECT_FALSE(GuildCommon::GldUpgradeInfluenceEventValue("x;", &out));
    // out was already empty after the call with empty text, and the two failing calls put nothing
    // into it.
    EXPECT_EQ(out, "");
}

}  // namespace
