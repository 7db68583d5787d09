// The history list: nothing before a filter, the filters, newest first
// with the change id breaking ties, new events in their place and under
// other filters, cleared lists, unknown event types, the filter labels,
// and the rows' ages counting up.

#include "Game/Ui/Widgets/GuildHistory/GuildHistory.h"

#include "Engine/Controls/CtlFrameList.h"
#include "Game/Const/ConstTime.h"
#include "Game/Ui/Widgets/Common/SimpleTime.h"
#include "Game/Ui/Widgets/GuildHistory/GuildHistoryTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace Ui::GuildHistory;
using GuildCommon::GUILD_HISTORY_LIST_INF_COMBINED;
using GuildCommon::GUILD_HISTORY_LIST_INFLUENCE;
using GuildCommon::GUILD_HISTORY_LIST_MOTD;
using GuildCommon::GUILD_HISTORY_LIST_UPGRADES;

uint32_t s_guildHistoryTestMs = 0;

uint32_t GuildHistoryTestMs() {
    return s_guildHistoryTestMs;
}

class GuildHistoryListTest : public CGuildHistoryTestBase {
protected:
    void SetUp() override {
        CGuildHistoryTestBase::SetUp();
        if (IsSkipped())
            return;
        s_guildHistoryTestMs = 5000;
        Ui::SimpleTimeSetClock(GuildHistoryTestMs);
    }
    void TearDown() override {
        Ui::SimpleTimeSetClock(nullptr);
        CGuildHistoryTestBase::TearDown();
    }

    // An event the guild holds, of a type and time.
    CGuildHistoryTestEvent* Event(uint32_t type, uint32_t time, uint32_t changeId = 0) {
        m_events.push_back(std::make_unique<CGuildHistoryTestEvent>(type, time, changeId));
        CGuildHistoryTestEvent* event = m_events.back().get();
        if (type == GUILD_HISTORY_LIST_UPGRADES)
            event->upgradeDef = Upgrade();
        if (type == GUILD_HISTORY_LIST_MOTD)
            event->message = u"Muster at dawn.";
        m_guild.events.push_back(event);
        return event;
    }
    // The guild has a new event, as its history says.
    void Raise(const CGuildHistoryTestEvent* event) {
        m_guild.Notify([&](GuildClient::IGuildNotify* n) { n->OnHistoryEventAdded(&m_guild, event); });
    }
    uint32_t Open() {
        m_list = FrameCreate(m_parent, 0, 3, GuildHistoryListProc, nullptr);
        FrameSetPosAndSize(m_list, {20, 20}, {700, 500});
        Advance();
        return m_list;
    }
    Ui::GuildHistory::IList* List() const { return CtlInstanceFromFrame<Ui::GuildHistory::IList>(m_list); }
    // The rows' frames in the list's order.
    std::vector<uint32_t> Rows() const {
        std::vector<uint32_t> rows;
        const uint32_t list = FrameGetChild(m_list, LIST_CHILD_ROWS);
        uint32_t frame = 0;
        uint32_t code = 0;
        CtlFrameListGetRelatedItem(list, CTL_FRAME_LIST_FIRST, 0, &frame, &code);
        while (frame) {
            rows.push_back(frame);
            CtlFrameListGetRelatedItem(list, CTL_FRAME_LIST_AFTER, code, &frame, &code);
        }
        return rows;
    }
    // The shown events' times, in the list's order.
    std::vector<uint32_t> Times() const {
        std::vector<uint32_t> times;
        for (const uint32_t row : Rows())
            times.push_back(CtlInstanceFromFrame<IEntryWrapper>(row)->GetEvent()->GetTime());
        return times;
    }

    std::vector<std::unique_ptr<CGuildHistoryTestEvent>> m_events;
    uint32_t m_list = 0;
};

// Nothing is listed before a filter is chosen; each filter lists its
// kinds, newest first.
TEST_F(GuildHistoryListTest, EachFilterListsItsKinds) {
    Event(GUILD_HISTORY_LIST_INF_COMBINED, 100);
    Event(GUILD_HISTORY_LIST_INFLUENCE, 200);
    Event(GUILD_HISTORY_LIST_MOTD, 300);
    Event(GUILD_HISTORY_LIST_UPGRADES, 400);
    Open();
    EXPECT_EQ(List()->GetFilter(), HISTORY_LIST_UI_TYPES);
    EXPECT_EQ(Times(), std::vector<uint32_t>{}) << "no filter yet";
    struct Case {
        uint32_t filter;
        std::vector<uint32_t> times;
    };
    const Case cases[] = {
        {HISTORY_LIST_UI_TYPE_ALL, {400, 300, 200, 100}},
        {HISTORY_LIST_UI_TYPE_INFLUENCE, {200, 100}},
        {HISTORY_LIST_UI_TYPE_MOTD, {300}},
        {HISTORY_LIST_UI_TYPE_UPGRADES, {400}},
        {HISTORY_LIST_UI_TYPES, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        List()->SetFilter(c.filter);
        Advance();
        EXPECT_EQ(List()->GetFilter(), c.filter);
        EXPECT_EQ(Times(), c.times);
    }
    CAssertCatcher asserts;
    List()->SetFilter(HISTORY_LIST_UI_TYPES + 1);
    EXPECT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(List()->GetFilter(), HISTORY_LIST_UI_TYPES) << "a filter outside the types is refused";
}

// Later times first; equal times by the greater change id first, also for
// an event added while the list is shown.
TEST_F(GuildHistoryListTest, NewestFirstAndTheChangeIdBreaksTies) {
    Event(GUILD_HISTORY_LIST_MOTD, 100, 1);
    Event(GUILD_HISTORY_LIST_MOTD, 300, 0);
    Event(GUILD_HISTORY_LIST_MOTD, 100, 5);
    Event(GUILD_HISTORY_LIST_MOTD, 200, 2);
    Open();
    List()->SetFilter(HISTORY_LIST_UI_TYPE_ALL);
    std::vector<uint32_t> ids;
    for (const uint32_t row : Rows())
        ids.push_back(CtlInstanceFromFrame<IEntryWrapper>(row)->GetEvent()->GetChangeId());
    EXPECT_EQ(Times(), (std::vector<uint32_t>{300, 200, 100, 100}));
    EXPECT_EQ(ids, (std::vector<uint32_t>{0, 2, 5, 1}));
    const CGuildHistoryTestEvent* added = Event(GUILD_HISTORY_LIST_UPGRADES, 250, 9);
    Raise(added);
    Advance();
    EXPECT_EQ(Times(), (std::vector<uint32_t>{300, 250, 200, 100, 100}));
}

// A new event of a kind the filter hides is not listed; switching to its
// filter lists it. A cleared history lists the guild's events anew.
TEST_F(GuildHistoryListTest, NewAndClearedEventsFollowTheFilter) {
    Event(GUILD_HISTORY_LIST_MOTD, 100);
    Open();
    List()->SetFilter(HISTORY_LIST_UI_TYPE_MOTD);
    Raise(Event(GUILD_HISTORY_LIST_UPGRADES, 200));
    Advance();
    EXPECT_EQ(Times(), std::vector<uint32_t>{100});
    List()->SetFilter(HISTORY_LIST_UI_TYPE_UPGRADES);
    EXPECT_EQ(Times(), std::vector<uint32_t>{200});
    List()->SetFilter(HISTORY_LIST_UI_TYPE_ALL);
    m_guild.events.erase(m_guild.events.begin());
    m_guild.Notify([&](GuildClient::IGuildNotify* n) { n->OnHistoryListReset(&m_guild, GUILD_HISTORY_LIST_MOTD); });
    Advance();
    EXPECT_EQ(Times(), std::vector<uint32_t>{200});
}

// An event of a type outside the four is left out with a Warning line,
// listed or added; the others are listed.
TEST_F(GuildHistoryListTest, AnEventOfAnUnknownTypeIsLeftOut) {
    Event(GUILD_HISTORY_LIST_MOTD, 100);
    Event(GuildCommon::GUILD_HISTORY_LIST_TYPES, 200);
    Open();
    CLogCatcher log;
    CAssertCatcher asserts;
    List()->SetFilter(HISTORY_LIST_UI_TYPE_ALL);
    Raise(Event(GuildCommon::GUILD_HISTORY_LIST_TYPES + 3, 300));
    Advance();
    EXPECT_EQ(Times(), std::vector<uint32_t>{100});
    EXPECT_EQ(asserts.Count(), 0u);
    uint32_t warnings = 0;
    for (const std::u16string& line : log.Texts(LOG_SEVERITY_DEBUG))
        warnings += line.find(u"Warning: guild history: an event of type") != std::u16string::npos ? 1 : 0;
    EXPECT_EQ(warnings, 2u);
}

// The guild going takes its events: the rows go and later notices are
// not heard.
TEST_F(GuildHistoryListTest, TheListLetsGoOfAGuildThatGoes) {
    Event(GUILD_HISTORY_LIST_MOTD, 100);
    Open();
    List()->SetFilter(HISTORY_LIST_UI_TYPE_ALL);
    ASSERT_EQ(Times().size(), 1u);
    m_guild.RaiseDestroyed();
    Advance();
    EXPECT_EQ(Times(), std::vector<uint32_t>{});
    EXPECT_TRUE(m_guild.listeners.empty());
}

// The labels of the four filters; another type has none.
TEST_F(GuildHistoryListTest, EachFilterHasItsLabel) {
    const std::pair<uint32_t, uint32_t> labels[] = {{0, 189991}, {1, 189993}, {2, 189992}, {3, 189994}};
    for (const auto& [filter, text] : labels)
        EXPECT_EQ(GuildHistoryFilterTextId(filter), text) << filter;
    CAssertCatcher asserts;
    EXPECT_EQ(GuildHistoryFilterTextId(HISTORY_LIST_UI_TYPES), 0u);
    EXPECT_EQ(asserts.Count(), 1u);
}

// A row's age starts at the time since the event and counts up; an event
// dated ahead of the clock is 0 old, one older than the count holds shows
// the longest age.
TEST_F(GuildHistoryListTest, AgesCountUpFromTheEventsTime) {
    const auto age = [&](uint32_t row) {
        return Coded(FrameGetChild(FrameGetChild(row, ROW_CHILD_AGE), Ui::SIMPLE_TIME_CHILD_TEXT));
    };
    const auto span = [](uint32_t seconds) { return ErrorTestRender(ConstTimeFormatSpanAlt(seconds)); };
    Event(GUILD_HISTORY_LIST_MOTD, GUILD_HISTORY_TEST_NOW + 30);
    Event(GUILD_HISTORY_LIST_MOTD, GUILD_HISTORY_TEST_NOW - 90);
    Event(GUILD_HISTORY_LIST_MOTD, GUILD_HISTORY_TEST_NOW - 60 * 86400);
    Open();
    List()->SetFilter(HISTORY_LIST_UI_TYPE_ALL);
    Advance();
    const std::vector<uint32_t> rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(age(rows[0]), span(0));
    EXPECT_EQ(age(rows[1]), span(90));
    EXPECT_EQ(age(rows[2]), span(UINT32_MAX / 1000)) << "not wrapped around";
    s_guildHistoryTestMs += 3600 * 1000;
    Advance();
    EXPECT_EQ(age(rows[1]), span(3690));
    EXPECT_NE(span(3690), span(90));
}

}  // namespace
