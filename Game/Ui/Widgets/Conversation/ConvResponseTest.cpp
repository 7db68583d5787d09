// The response list and its items on the recording device: child codes by
// response id, locking and affordability, the player's choice and its vote,
// the list's greying, the server's selection, the game-pad highlight, the
// items' fade and the server's values outside their ranges.

#include "Game/Ui/Widgets/Conversation/ConvResponse.h"

#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Game/Ui/Widgets/Conversation/ConvTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using Ui::Conversation::CConversationResponseFrame;
using Ui::Conversation::CConversationResponseIconFrame;
using Ui::Conversation::CConversationResponseListFrame;
using Ui::Conversation::CConversationResponseVoteFrame;

// Drives the list through the messages and clicks it gets in use, then looks into the child frames
// and the objects behind them. The code, fade and lock functions are tested as plain calls without
// a frame. The other tests share a fixture whose usual order is to make a list, add responses,
// fade it in and click. The fade has to come before a click, since an item takes the mouse only
// once it shows. What the list reports to its parent is copied into the fixture, where the tests
// read and reset it.
constexpr FrameRect kConvListRect = {100, 100, 700, 500};

// The game-pad preference is turned off both before and after each test, because it is global and
// would otherwise give the next test's list a highlight.
class ConvResponseTest : public CCtlSkinTestBase {
protected:
    void TearDown() override {
        // Done before the base is torn down, while the frames and the preferences it may reach
        // still stand.
        PrefSetFlag(PREF_FLAG_GAMEPAD_UI_SHOWN, 0);
        CCtlSkinTestBase::TearDown();
    }
    void SetUp() override {
        CCtlSkinTestBase::SetUp();
        // Googletest goes on with this method after the base's set-up has skipped or failed, so
        // the check keeps it from building on a missing device.
        if (IsSkipped() || HasFatalFailure())
            return;
        PrefReinit();
        PrefSetFlag(PREF_FLAG_GAMEPAD_UI_SHOWN, 0);
        // The parent keeps the choice the list reports while it reports it.
        s_ctlTextTestActions[CONV_LIST_NOTIFY_CHOOSE] = [this] {
            // Copied by value, since the record is reached through a pointer that belongs to the
            // notification under way.
            m_choice = *static_cast<const ConvResponseChoice*>(s_ctlTextTestData);
        };
    }
    // The list takes child code 4 of the parent. A test that needs several lists in turn destroys
    // each before making the next, so the code has one holder at a time.
    uint32_t MakeList() {
        const uint32_t list = FrameCreate(m_parent, 0, 4, ConvResponseListProc, nullptr);
        FrameSetRect(list, kConvListRect);
        return list;
    }
    // The list faded in, so that its items show and take the mouse.
    static void Show(uint32_t list) {
        const float fadeIn = 1, fadeOut = 0;
        // Fades of 1 and 0 give the items opacity 1. Pointing at locals is fine, as the list reads
        // the values during the send and keeps no pointer.
        ConvFadePair fades = {&fadeIn, &fadeOut};
        FrameSendMsg(list, CONV_LIST_MSG_FADE, &fades, nullptr);
        Advance();
    }
    // Takes the record by value because the message wants a non-const pointer; the caller's record
    // stays as it was and can be changed and added again.
    static void Add(uint32_t list, ConvResponseInfo info) { FrameSendMsg(list, CONV_LIST_MSG_ADD, &info, nullptr); }
    static uint32_t Item(uint32_t list, int32_t id) { return FrameGetChild(list, ConvResponseChildCode(id)); }
    static CConversationResponseFrame* Object(uint32_t item) {
        return CtlDialogTestInstance<CConversationResponseFrame>(item, ConvResponseProc);
    }
    static CConversationResponseIconFrame* Icon(uint32_t item) {
        return CtlDialogTestInstance<CConversationResponseIconFrame>(FrameGetChild(item, CONV_ITEM_CHILD_ICON),
                                                                     ConvResponseIconProc);
    }
    // Gives 0 for an item without a vote child as well as for a count of 0, so an expected 0 would
    // not tell the two apart.
    static uint32_t Votes(uint32_t item) {
        const auto* votes = CtlDialogTestInstance<CConversationResponseVoteFrame>(
            FrameGetChild(item, CONV_ITEM_CHILD_VOTES), ConvResponseVoteProc);
        return votes ? votes->GetVotes() : 0;
    }
    static CConversationResponseListFrame* List(uint32_t list) {
        return CtlDialogTestInstance<CConversationResponseListFrame>(list, ConvResponseListProc);
    }
    // Clicks the middle of the item whether or not it may be pressed, which lets the same helper
    // prove that a click is ignored.
    void ClickItem(uint32_t item) const {
        const Vec2 size = FrameGetSize(item);
        Click(FrameLocalToScreen(item, {size.x / 2, size.y / 2}));
        Advance();
    }

    // Empty until the list reports a choice. Tests reset it before a click whose report, or
    // silence, they want to see on its own.
    std::optional<ConvResponseChoice> m_choice;
};

}  // namespace

TEST(ConvResponseCodes, ResponseIdsMapToChildCodesAndBack) {
    // The rows take both ends of each id range, where an error of one would show, and one id from
    // inside: -5000 + 20002 = 15002.
    const struct {
        int32_t id;
        uint32_t code;
    } cases[] = {{0, 1}, {1, 2}, {9999, 10000}, {-1, 20001}, {-10000, 10002}, {-5000, 15002}};
    for (const auto& c : cases) {
        EXPECT_EQ(ConvResponseChildCode(c.id), c.code) << c.id;
        EXPECT_TRUE(ConvResponseIsItemCode(c.code)) << c.code;
        EXPECT_EQ(ConvResponseIdFromCode(c.code), c.id) << c.code;
    }
    // These are the codes next to the two ranges: below the first, between them and above the
    // second.
    for (const uint32_t other : {0u, 10001u, 20002u})
        EXPECT_FALSE(ConvResponseIsItemCode(other)) << other;
}

TEST(ConvResponseCodes, ItemsShowOnlyInTheSecondHalfOfTheFade) {
    const struct {
        float in, out, opacity;
    } cases[] = {{0, 0, 0}, {0.5f, 0, 0}, {0.75f, 0, 0.5f}, {1, 0, 1}, {1, 0.25f, 0.5f}, {1, 1, 0}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(ConvResponseItemOpacity(c.in, c.out), c.opacity) << c.in << " " << c.out;
}

TEST(ConvResponseCodes, APersonalityLocksOnlyWithoutEnoughKarma) {
    // Holding exactly the karma asked for is enough, as the row with 100 of 100 shows, while 50 of
    // 100 locks. Personality 9 does not lock even with 0 of 100.
    const struct {
        uint32_t personality, available, karma;
        bool locked;
    } cases[] = {{9, 0, 100, false}, {3, 50, 100, true}, {3, 100, 100, false}, {0, 0, 0, false}};
    for (const auto& c : cases)
        EXPECT_EQ(ConvResponseIsLocked(c.personality, c.available, c.karma), c.locked) << c.personality;
}

TEST_F(ConvResponseTest, ACostIsAffordableWithWhatTheControlledCharacterHolds) {
    // These three checks must run before the player below exists: without a character, no cost and
    // a cost of 0 can be met, but a single coin cannot.
    EXPECT_TRUE(ConvResponseIsAffordable(CONV_COST_NONE, 500));
    EXPECT_TRUE(ConvResponseIsAffordable(CONV_COST_COINS, 0));
    EXPECT_FALSE(ConvResponseIsAffordable(CONV_COST_COINS, 1)) << "no controlled character";
    ChCliTest::CChCliTestControlledPlayer player(31);
    ASSERT_TRUE(player.Ready());
    player.Inventory().SetCoins(120);
    player.Character()->GetCoreStats()->SetKarma(40);
    // Each currency is tried at exactly what the character holds and at one more: 120 and 121
    // coins, 40 and 41 karma.
    const struct {
        uint32_t type, amount;
        bool affordable;
    } cases[] = {{CONV_COST_COINS, 120, true}, {CONV_COST_COINS, 121, false}, {CONV_COST_KARMA, 40, true},
                 {CONV_COST_KARMA, 41, false}, {CONV_COST_NONE, 1000, true}};
    for (const auto& c : cases)
        EXPECT_EQ(ConvResponseIsAffordable(c.type, c.amount), c.affordable) << c.type << " " << c.amount;
}

TEST_F(ConvResponseTest, AChoiceDisablesTheOthersAndCountsTheLocalVote) {
    CConvTestSounds sounds;
    const uint32_t list = MakeList();
    // The id -1 puts an item in the second code range, so the choice, the lock and the votes are
    // tested across both.
    for (const int32_t id : {7, -1, 3}) {
        ConvResponseInfo info = ConvTestResponse(id);
        // The vote flag together with this mode makes the item count the player's own vote on the
        // click; the plain response in the locked-items test reports 0 votes.
        info.voteFlag = 1;
        info.responseMode = 2;
        Add(list, info);
    }
    Show(list);
    ClickItem(Item(list, -1));
    ASSERT_TRUE(m_choice.has_value());
    EXPECT_EQ(m_choice->info.responseId, -1);
    EXPECT_EQ(m_choice->info.frameId, Item(list, -1));
    EXPECT_EQ(m_choice->info.icon, uint32_t(CONV_ICON_NONE));
    EXPECT_EQ(m_choice->info.personalityNameKind, uint32_t(CONV_NAME_KIND_PLAIN));
    EXPECT_EQ(m_choice->votes, 1u) << "the player's own vote at once";
    EXPECT_EQ(Votes(Item(list, -1)), 1u);
    EXPECT_TRUE(Object(Item(list, -1))->IsChosen());
    EXPECT_TRUE(FrameIsEnabled(Item(list, -1)));
    EXPECT_FALSE(FrameIsEnabled(Item(list, 7)));
    EXPECT_FALSE(FrameIsEnabled(Item(list, 3)));
    EXPECT_EQ(sounds.Take(), std::vector<uint32_t>{CONV_SOUND_CHOSEN});

    // The count of 4 is set, not added to the local vote, which would have made 5.
    ConvResponseVotes server = {-1, 4};
    FrameSendMsg(list, CONV_LIST_MSG_VOTES, &server, nullptr);
    EXPECT_EQ(Votes(Item(list, -1)), 4u) << "the server's count replaces the local one";
    // Cleared first, since the choice of -1 would otherwise still be there and hide whether the
    // click on 7 was ignored.
    m_choice.reset();
    ClickItem(Item(list, 7));
    EXPECT_FALSE(m_choice.has_value()) << "no item takes the mouse after a choice";
}

// The selection comes after the greying on purpose: it has to enable an item that the list had
// disabled, and must leave the other one disabled.
TEST_F(ConvResponseTest, TheGreyedListTakesNoChoiceAndTheServersSelectionMarksOneItem) {
    const uint32_t list = MakeList();
    for (const int32_t id : {1, 2})
        Add(list, ConvTestResponse(id));
    Show(list);
    FrameSendMsg(list, CONV_LIST_MSG_DISABLE, nullptr, nullptr);
    ClickItem(Item(list, 1));
    EXPECT_FALSE(m_choice.has_value());
    EXPECT_FALSE(Icon(Item(list, 1))->IsLit());
    // A signed 32-bit value, because the list reads the parameter as an int32_t response id.
    int32_t selected = 2;
    FrameSendMsg(list, CONV_LIST_MSG_SELECT, &selected, nullptr);
    EXPECT_TRUE(FrameIsEnabled(Item(list, 2)));
    EXPECT_TRUE(Object(Item(list, 2))->IsChosen());
    EXPECT_TRUE(FrameGetChild(Item(list, 2), CONV_ITEM_CHILD_ATTENTION)) << "marked";
    EXPECT_FALSE(FrameIsEnabled(Item(list, 1)));
    EXPECT_FALSE(Object(Item(list, 1))->IsChosen());
}

TEST_F(ConvResponseTest, LockedAndUnaffordableItemsCannotBePressed) {
    const uint32_t list = MakeList();
    ConvResponseInfo locked = ConvTestResponse(1);
    // Locked because 10 karma is available where 100 is asked. The second response has no such bar
    // and fails on its cost alone, 5 coins with no character to pay them.
    locked.personalityType = 2;
    locked.karmaAmount = 100;
    locked.availableAmount = 10;
    Add(list, locked);
    ConvResponseInfo costly = ConvTestResponse(2);
    costly.costType = CONV_COST_COINS;
    costly.costAmount = 5;
    Add(list, costly);
    Add(list, ConvTestResponse(3));
    Show(list);
    EXPECT_TRUE(Object(Item(list, 1))->IsLocked());
    EXPECT_FALSE(Object(Item(list, 2))->IsAffordable()) << "no controlled character to pay";
    for (const int32_t id : {1, 2}) {
        ClickItem(Item(list, id));
        EXPECT_FALSE(m_choice.has_value()) << id;
        EXPECT_FALSE(Icon(Item(list, id))->IsLit()) << id;
    }
    EXPECT_TRUE(Icon(Item(list, 1))->HasBadge()) << "a karma amount";
    // The ordinary item is clicked last. It shows that clicks do arrive, so the silence of the
    // first two means something, and a choice made earlier would have taken the mouse from the
    // whole list.
    ClickItem(Item(list, 3));
    ASSERT_TRUE(m_choice.has_value());
    EXPECT_EQ(m_choice->info.responseId, 3);
    EXPECT_EQ(m_choice->votes, 0u) << "no vote count without a group vote";
}

TEST_F(ConvResponseTest, TheGamepadHighlightFollowsItsPreference) {
    // Set before the list exists, so the first half tests what the list reads at creation; the
    // change further down reaches it through its subscription instead.
    PrefSetFlag(PREF_FLAG_GAMEPAD_UI_SHOWN, 1);
    const uint32_t list = MakeList();
    for (const int32_t id : {5, 6})
        Add(list, ConvTestResponse(id));
    EXPECT_EQ(List(list)->GetHighlight(), 0);
    EXPECT_TRUE(Object(Item(list, 5))->IsHovered());
    EXPECT_FALSE(Object(Item(list, 6))->IsHovered());
    PrefSetFlag(PREF_FLAG_GAMEPAD_UI_SHOWN, 0);
    EXPECT_EQ(List(list)->GetHighlight(), -1);
    EXPECT_FALSE(Object(Item(list, 5))->IsHovered());
}

TEST_F(ConvResponseTest, TheListsFadeSetsItsItemsOpacity) {
    const uint32_t list = MakeList();
    Add(list, ConvTestResponse(1));
    // The minimum of 0.9 and 1 - 0.1 is 0.9, less 0.5 is 0.4, doubled is 0.8.
    const float fadeIn = 0.9f, fadeOut = 0.1f;
    ConvFadePair fades = {&fadeIn, &fadeOut};
    FrameSendMsg(list, CONV_LIST_MSG_FADE, &fades, nullptr);
    EXPECT_FLOAT_EQ(FrameGetOpacity(Item(list, 1)), 0.8f);
    Add(list, ConvTestResponse(2));
    EXPECT_FLOAT_EQ(FrameGetOpacity(Item(list, 2)), 0.8f) << "a later item starts at the list's opacity";
}

// The server's values outside their ranges: reported, no icon, no sound.
TEST_F(ConvResponseTest, ValuesOutOfRangeAreReportedAndTheItemStaysSilent) {
    // Each row spoils one value and keeps the other two good. The reports name the switch
    // variables of the checking code, so renaming one of those variables breaks this test.
    const struct {
        uint32_t icon, costType, personality;
        const char* report;
    } cases[] = {{25, CONV_COST_NONE, CONV_PERSONALITY_NONE, "No valid case for switch variable 'icon'"},
                 {3, 7, CONV_PERSONALITY_NONE, "No valid case for switch variable 'info.costType'"},
                 {3, CONV_COST_NONE, 12, "No valid case for switch variable 'type'"}};
    for (const auto& c : cases) {
        CConvTestSounds sounds;
        // Created before the response is added, so that it is in place when the bad value is
        // reported.
        CAssertCatcher catcher;
        const uint32_t list = MakeList();
        ConvResponseInfo info = ConvTestResponse(1);
        info.icon = c.icon;
        info.costType = c.costType;
        info.costAmount = 10;
        info.personalityType = c.personality;
        Add(list, info);
        Show(list);
        const uint32_t item = Item(list, 1);
        EXPECT_TRUE(catcher.Saw(c.report)) << c.report;
        EXPECT_FALSE(Object(item)->IsValid());
        // One bad value is enough to drop the icon: the rows with a wrong cost type or personality
        // have the good icon 3 and still show none.
        EXPECT_EQ(Icon(item)->GetArt(), 0u) << c.report;
        ClickItem(item);
        EXPECT_TRUE(m_choice.has_value()) << "still answerable: " << c.report;
        EXPECT_TRUE(sounds.Take().empty()) << c.report;
        m_choice.reset();
        // Frees the child code for the next row's list and keeps its items out of the next click's
        // way.
        FrameDestroy(list);
    }
}

TEST_F(ConvResponseTest, AGoodIconSelectsItsArt) {
    const uint32_t list = MakeList();
    ConvResponseInfo info = ConvTestResponse(1);
    info.icon = 5;
    Add(list, info);
    EXPECT_EQ(Icon(Item(list, 1))->GetArt(), uint32_t(CONV_ART_ICON_FIRST + 5));
    EXPECT_TRUE(Object(Item(list, 1))->IsValid());
}

// Ids from the server out of range or given twice make no item and leave
// the list's background alone.
TEST_F(ConvResponseTest, AnIdOutOfRangeOrTwiceMakesNoItem) {
    const uint32_t list = MakeList();
    Add(list, ConvTestResponse(4));
    // The first id is already in the list. The others map to codes outside both ranges: 10000 to
    // 30002, -10001 to 10001 and -20002 to 0.
    for (const int32_t id : {4, 10000, -10001, -20002, INT32_MAX, INT32_MIN}) {
        // A new catcher for each id, so that each one must cause a report of its own.
        CAssertCatcher catcher;
        Add(list, ConvTestResponse(id));
        EXPECT_FALSE(catcher.Texts().empty()) << id;
    }
    uint32_t items = 0;
    // Walks the children instead of looking up codes, so a stray item under an unexpected item
    // code would be counted too.
    for (uint32_t child = FrameGetRelated(list, FRAME_REL_FIRST_CHILD, 0); child;
         child = FrameGetRelated(list, FRAME_REL_NEXT_CHILD, child))
        items += ConvResponseIsItemCode(FrameGetChildCode(child)) ? 1 : 0;
    EXPECT_EQ(items, 1u);
    EXPECT_TRUE(FrameGetChild(list, CONV_LIST_CHILD_BACKGROUND));
}

// Hovering a response with karma or a personality opens its tool tip with
// the karma meter and the aspect; a locked one tells the karma it lacks;
// a plain one opens none.
TEST_F(ConvResponseTest, HoveringOpensTheToolTipTheResponseCalls) {
    CConvTestSounds sounds;
    const uint32_t list = MakeList();
    // It asks for 50 karma with 80 available, so it is open. Its copy below differs in its id and
    // in having 10 available, which locks it.
    ConvResponseInfo karma = ConvTestResponse(1);
    karma.karmaAmount = 50;
    karma.availableAmount = 80;
    karma.personalityType = 4;
    Add(list, karma);
    ConvResponseInfo locked = karma;
    locked.responseId = 2;
    locked.availableAmount = 10;
    Add(list, locked);
    Add(list, ConvTestResponse(3));
    uint32_t on = 1;
    // The open response opens a tip and sounds, the locked one opens a tip without a sound, and
    // the plain one does neither.
    const struct {
        int32_t id;
        bool tip;
        std::vector<uint32_t> sounds;
    } cases[] = {{1, true, {CONV_SOUND_HOVER}}, {2, true, {}}, {3, false, {}}};
    for (const auto& c : cases) {
        const uint32_t item = Item(list, c.id);
        FrameSendMsg(item, CONV_ITEM_MSG_HOVER, &on, nullptr);
        EXPECT_EQ(FrameGetChild(item, CONV_ITEM_CHILD_TOOL_TIP) != 0, c.tip) << c.id;
        // Taken before the hover ends, so any sound made by ending it would turn up in the next
        // row, where none is expected.
        EXPECT_EQ(sounds.Take(), c.sounds) << c.id;
        uint32_t off = 0;
        FrameSendMsg(item, CONV_ITEM_MSG_HOVER, &off, nullptr);
        EXPECT_FALSE(FrameGetChild(item, CONV_ITEM_CHILD_TOOL_TIP)) << c.id;
    }
    // The tip's content is now built directly, without an item: no text, 50 karma and personality
    // 4, so two of the three children should appear.
    ConvResponseTooltipParams params = {nullptr, 50, 4};
    const uint32_t tip = FrameCreate(m_parent, 0, 90, ConvResponseTooltipProc, &params);
    EXPECT_FALSE(FrameGetChild(tip, CONV_TOOLTIP_CHILD_TEXT));
    EXPECT_TRUE(FrameGetChild(tip, CONV_TOOLTIP_CHILD_KARMA));
    EXPECT_TRUE(FrameGetChild(tip, CONV_TOOLTIP_CHILD_ASPECT));
    ConvResponseTooltipParams plain = {u"Text", 0, CONV_PERSONALITY_NONE};
    // The same frame gets the opposite content, which shows that setting replaces the children and
    // does not add to them.
    FrameSendMsg(tip, CONV_TOOLTIP_MSG_SET, &plain, nullptr);
    EXPECT_TRUE(FrameGetChild(tip, CONV_TOOLTIP_CHILD_TEXT));
    EXPECT_FALSE(FrameGetChild(tip, CONV_TOOLTIP_CHILD_KARMA));
    EXPECT_FALSE(FrameGetChild(tip, CONV_TOOLTIP_CHILD_ASPECT));
}
