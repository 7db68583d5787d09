// The history's event widgets: the texts and icons of combined and single
// influence events, their tool-tips, the messages of the day with and
// without a known author, the upgrade actions with their amounts, and the
// generic text of what this client does not know.

#include "Game/Ui/Widgets/GuildHistory/GuildHistory.h"

#include "Engine/Frame/FrameInt.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/GuildInfluence/GuildInfluenceDisplay.h"
#include "Game/Ui/Widgets/GuildHistory/GuildHistoryTestUtil.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace Ui::GuildHistory;
using GuildCommon::GUILD_HISTORY_LIST_INF_COMBINED;
using GuildCommon::GUILD_HISTORY_LIST_INFLUENCE;
using GuildCommon::GUILD_HISTORY_LIST_MOTD;
using GuildCommon::GUILD_HISTORY_LIST_UPGRADES;
using Entry = GuildClient::IGuildHistoryListEventInfluenceCombined::Entry;

// 2026-03-15 12:00 UTC: the same calendar day in every zone within 11 hours.
constexpr uint32_t ENTRIES_TEST_TIME = 795268800;
constexpr uint32_t ART_GAIN = GUILD_INFLUENCE_DISPLAY_ART_ICON;
constexpr uint32_t ART_LOSS = GUILD_INFLUENCE_DISPLAY_ART_ICON_NEGATIVE;

class GuildHistoryEntriesTest : public CGuildHistoryTestBase {
protected:
    // The event widget of that procedure showing the event.
    uint32_t Show(FFrameProc proc, const CGuildHistoryTestEvent& event) {
        m_widget = FrameCreate(m_parent, 0, 3, proc, nullptr);
        static_cast<IEntryCommon*>(FrameGetObject(m_widget))->SetEvent(&event);
        FrameSetPosAndSize(m_widget, {20, 20}, FrameGetNativeSize(m_widget));
        Advance();
        return m_widget;
    }
    void Hide() {
        FrameDestroy(m_widget);
        Advance();
        m_widget = 0;
    }
    std::string Text() const { return Coded(FrameGetChild(m_widget, ENTRY_CHILD_TEXT)); }
    uint32_t Icon() const {
        const uint32_t icon = FrameGetChild(m_widget, ENTRY_CHILD_ICON);
        if (!icon)
            return 0;
        const std::u16string name = CtlInstanceFromFrame<Ui::ISimpleImageFrame>(icon)->GetImageName();
        for (const uint32_t art : {ART_GAIN, ART_LOSS}) {
            if (name == CUiArtName(art).Get())
                return art;
        }
        return 1;
    }
    // The cursor enters the widget; the tool-tip's content frame, 0 for none.
    uint32_t HoverToolTip() {
        FrameDeliver(FrameIdGet(m_widget), FRAME_MSG_MOUSE_OVER, reinterpret_cast<void*>(uintptr_t(1)), nullptr);
        const uint32_t dialog = FrameGetChild(m_widget, ENTRY_CHILD_TOOL_TIP);
        uint32_t content = 0;
        if (dialog)
            FrameSendMsg(CtlDialogGetPage(dialog), CTL_TOOLTIP_MSG_GET_CONTENT, nullptr, &content);
        return content;
    }
    static CGuildHistoryTestEvent Single(uint32_t activity, uint32_t value, std::vector<Guid> participants = {}) {
        CGuildHistoryTestEvent event(GUILD_HISTORY_LIST_INFLUENCE, ENTRIES_TEST_TIME);
        event.activity = activity;
        event.value = value;
        event.amount = 30;
        event.participants = std::move(participants);
        return event;
    }
    static CGuildHistoryTestEvent Combined(std::vector<Entry> entries) {
        CGuildHistoryTestEvent event(GUILD_HISTORY_LIST_INF_COMBINED, ENTRIES_TEST_TIME);
        event.entries = std::move(entries);
        return event;
    }

    uint32_t m_widget = 0;
};

// Each activity's text and parameters, and its gain or loss icon; names
// the content or the portal lacks fall back.
TEST_F(GuildHistoryEntriesTest, SingleInfluenceTextsFollowTheActivity) {
    const Guid brannoc = UserId(7);
    const Guid stranger = UserId(42);
    struct Case {
        const char* name;
        CGuildHistoryTestEvent event;
        const char* text;
        uint32_t icon;
    };
    const Case cases[] = {
        {"gifted", Single(1, 0), "49787(l1='Some guy cheated and gifted 30 influence (mkstr)')", ART_GAIN},
        {"spent", Single(2, 0), "49787(l1='Some guy cheated and spent 30 influence (mkstr)')", ART_LOSS},
        {"daily", Single(3, 5), "47821(n1=5,s1=[46200(n2=15,n3=3,n4=2026)],n2=30)", ART_GAIN},
        {"event", Single(4, GUILD_HISTORY_TEST_MAP_NAMED, {brannoc, stranger}), "46591(n1=2,s1=[5020],n2=30)",
         ART_GAIN},
        {"dungeon of an unknown map", Single(5, 99, {brannoc}), "46359(n1=1,s1=[49787(l1='Village')],n2=30)",
         ART_GAIN},
        {"donation", Single(6, GUILD_HISTORY_TEST_ITEM_NAMED, {brannoc}), "47702(s1=[49787(l1='Brannoc')],s2=[6001],n1=30)",
         ART_GAIN},
        {"donation by a stranger of an unnamed item", Single(6, GUILD_HISTORY_TEST_ITEM_UNNAMED, {stranger}),
         "47702(s1=[49785],s2=[49785],n1=30)", ART_GAIN},
        {"purchase", Single(7, 0, {brannoc}), "46596(s1=[49787(l1='Brannoc')],n1=30)", ART_LOSS},
        {"mission", Single(8, GUILD_HISTORY_TEST_MAP_NAMED), "49130(n1=0,s1=[5020],n2=30)", ART_GAIN},
        {"achievement", Single(9, 12), "187233(n1=12,n2=30)", ART_GAIN},
    };
    CAssertCatcher asserts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Show(GuildHistoryInfluenceProc, c.event);
        EXPECT_EQ(Text(), c.text);
        EXPECT_EQ(Icon(), c.icon);
        Hide();
    }
    EXPECT_EQ(asserts.Count(), 0u);
}

// An activity this client does not know shows the generic text with a
// Warning line, and asserts nothing.
TEST_F(GuildHistoryEntriesTest, AnUnknownActivityShowsTheGenericText) {
    CLogCatcher log;
    CAssertCatcher asserts;
    const CGuildHistoryTestEvent event = Single(0, 0);
    Show(GuildHistoryInfluenceProc, event);
    EXPECT_EQ(Text(), "49789");
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_DEBUG,
                        u"Warning: guild history: influence activity 0 is unknown; the generic text is shown"));
}

// The sum's number text and icon: a loss below zero and at zero.
TEST_F(GuildHistoryEntriesTest, CombinedInfluenceShowsTheTotal) {
    struct Case {
        std::vector<Entry> entries;
        const char* text;
        uint32_t icon;
    };
    const Case cases[] = {
        {{{3, 2, 40}, {4, 3, 10}}, "94414(n1=5,s1=[49780(n1=50)])", ART_GAIN},
        {{{3, 2, 40}, {7, 1, -90}}, "94414(n1=3,s1=[49784(n1=50)])", ART_LOSS},
        {{{4, 1, 0}}, "94414(n1=1,s1=[49780(n1=0)])", ART_LOSS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const CGuildHistoryTestEvent event = Combined(c.entries);
        Show(GuildHistoryInfluenceProc, event);
        EXPECT_EQ(Text(), c.text);
        EXPECT_EQ(Icon(), c.icon);
        Hide();
    }
}

// The combined tool-tip: one line per activity that has one, in the
// event's order; the cheat lines as literals.
TEST_F(GuildHistoryEntriesTest, TheCombinedToolTipHasALinePerActivity) {
    const CGuildHistoryTestEvent event = Combined({{7, 1, -90}, {3, 2, 40}, {1, 3, -5}, {0, 1, 1}});
    Show(GuildHistoryInfluenceProc, event);
    const uint32_t tip = HoverToolTip();
    ASSERT_NE(tip, 0u);
    std::vector<std::string> lines;
    Vec2 stack = {0, 0};
    for (uint32_t line = FrameGetRelated(tip, FRAME_REL_FIRST_CHILD, 0); line;
         line = FrameGetRelated(tip, FRAME_REL_NEXT_CHILD, line)) {
        lines.push_back(std::to_string(FrameGetChildCode(line)) + " " + Coded(line));
        const Vec2 size = FrameGetNativeSize(line);
        stack = {std::max(stack.x, size.x), stack.y + size.y};
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"3 115559(n1=2,n2=40)",
                                               "1 49787(l1='3 people cheated for -5 influence.')"}));
    const Vec2 natural = FrameGetNativeSize(tip);
    EXPECT_FLOAT_EQ(natural.x, stack.x) << "the widest line";
    EXPECT_FLOAT_EQ(natural.y, stack.y) << "the lines' heights";
}

// The single tool-tip names the known participants of two or more.
TEST_F(GuildHistoryEntriesTest, TheSingleToolTipNamesKnownParticipants) {
    struct Case {
        const char* name;
        std::vector<Guid> participants;
        const char* tip;  // "" for none
    };
    const Case cases[] = {
        {"one participant", {UserId(7)}, ""},
        {"two of three known", {UserId(7), UserId(42), UserId(8)}, "47549(l1='Brannoc, Seren')"},
        {"none known", {UserId(42), UserId(43)}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CGuildHistoryTestEvent event = Single(4, GUILD_HISTORY_TEST_MAP_NAMED, c.participants);
        Show(GuildHistoryInfluenceProc, event);
        EXPECT_EQ(Coded(HoverToolTip()), c.tip);
        Hide();
    }
}

// The message with its author when the portal knows the author.
TEST_F(GuildHistoryEntriesTest, AMessageOfTheDayNamesAKnownAuthor) {
    CGuildHistoryTestEvent event(GUILD_HISTORY_LIST_MOTD, ENTRIES_TEST_TIME);
    event.message = u"Muster at dawn.";
    event.author = UserId(7);
    Show(GuildHistoryMotdProc, event);
    EXPECT_EQ(Text(), "46732(s1=[49804(l1='Muster at dawn.')],l2='Brannoc')");
    Hide();
    event.author = UserId(42);
    Show(GuildHistoryMotdProc, event);
    EXPECT_EQ(Text(), "49804(l1='Muster at dawn.')");
}

// Each action's text; the amount (sign-extended) except for a completed
// upgrade; an unknown action shows the generic text alone.
TEST_F(GuildHistoryEntriesTest, UpgradeActionsShowTheirTextAndAmount) {
    struct Case {
        uint32_t action;
        uint8_t user;
        const char* text;
        bool amount;
    };
    const Case cases[] = {
        {0, 7, "97169(l1='Brannoc',s2=[7001])", true},
        {1, 7, "70398(s1=[7001])", false},
        {2, 8, "97170(l1='Seren',s2=[7001])", true},
        {3, 42, "97171(l1='',s2=[7001])", true},
        {7, 7, "49789", false},
    };
    CLogCatcher log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        CGuildHistoryTestEvent event(GUILD_HISTORY_LIST_UPGRADES, ENTRIES_TEST_TIME);
        event.action = c.action;
        event.user = UserId(c.user);
        event.upgradeAmount = -250;
        event.upgradeDef = Upgrade();
        Show(GuildHistoryUpgradeProc, event);
        EXPECT_EQ(Text(), c.text);
        const uint32_t amount = FrameGetChild(m_widget, ENTRY_CHILD_AMOUNT);
        ASSERT_EQ(amount != 0, c.amount);
        if (amount) {
            EXPECT_EQ(CtlInstanceFromFrame<Ui::GuildDialog::IGuildInfluenceDisplay>(amount)->GetInfluence(), -250);
        }
        Hide();
    }
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_DEBUG,
                        u"Warning: guild history: upgrade action 7 is unknown; the generic text is shown"));
}

// The same event again keeps the widget's children; another rebuilds them.
TEST_F(GuildHistoryEntriesTest, AnUpgradeWidgetRebuildsOnlyForAnotherEvent) {
    CGuildHistoryTestEvent first(GUILD_HISTORY_LIST_UPGRADES, ENTRIES_TEST_TIME);
    first.upgradeDef = Upgrade();
    CGuildHistoryTestEvent second = first;
    second.action = 1;
    Show(GuildHistoryUpgradeProc, first);
    IUpgrade* upgrade = CtlInstanceFromFrame<IUpgrade>(m_widget);
    const uint32_t text = FrameGetChild(m_widget, ENTRY_CHILD_TEXT);
    upgrade->SetEvent(&first);
    EXPECT_EQ(FrameGetChild(m_widget, ENTRY_CHILD_TEXT), text);
    upgrade->SetEvent(&second);
    Advance();
    EXPECT_EQ(Text(), "70398(s1=[7001])");
}

// The influence widget: the icon at the left inset, 16 units square,
// then the text; its natural size holds both with the insets.
TEST_F(GuildHistoryEntriesTest, TheInfluenceLayoutPutsTheIconFirst) {
    const CGuildHistoryTestEvent event = Single(9, 12);
    Show(GuildHistoryInfluenceProc, event);
    const FrameRect self = FrameGetRect(m_widget);
    const FrameRect icon = FrameGetRect(FrameGetChild(m_widget, ENTRY_CHILD_ICON));
    const FrameRect text = FrameGetRect(FrameGetChild(m_widget, ENTRY_CHILD_TEXT));
    EXPECT_FLOAT_EQ(icon.x0 - self.x0, 10);
    EXPECT_FLOAT_EQ(icon.x1 - icon.x0, 16);
    EXPECT_FLOAT_EQ(icon.y1 - icon.y0, 16);
    EXPECT_FLOAT_EQ(text.x0 - icon.x1, 5);
    EXPECT_FLOAT_EQ(self.x1 - text.x1, 10);
    EXPECT_FLOAT_EQ((icon.y0 + icon.y1) / 2, (self.y0 + self.y1) / 2);
}

}  // namespace
