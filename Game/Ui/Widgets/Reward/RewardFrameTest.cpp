// The reward window: what it shows of a reward package and of a quest,
// the accept that sends the choice once, the full inventory that holds the
// accept back, the cinematic background and the closing fade and flight
// after which the window is gone.

#include "Game/Ui/Widgets/Reward/RewardFrame.h"

#include "Engine/Cinema/CinContextOverride.h"
#include "Engine/Cinema/CinContextTestUtil.h"
#include "Game/Audio/AuContext.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliQuestTestUtil.h"
#include "Game/Const/ConstLevel.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Item/ConstItem.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Controls/CtlDialogTestUtil.h"
#include "Game/Ui/Widgets/Inventory/InvDialogTestUtil.h"
#include "Game/Ui/Widgets/Reward/RewardItems.h"
#include "Game/Ui/Widgets/Reward/RewardRoot.h"
#include "Game/Ui/Widgets/Reward/RewardTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace {

using namespace Ui::Reward;

// SetUp gives the character this profession. It has to differ from 0 and 10, which every character
// passes, or the entries meant for other professions would prove nothing.
constexpr uint32_t REWARD_TEST_PROFESSION = 3;
// The inventory button, low on the right.
constexpr Vec2 REWARD_TEST_INVENTORY = {1000, 20};

// Reward entries of one item definition each.
struct CRewardTestEntries {
    // Gives the definitions the ids 900 to 905, so an expected selection of 903 means entries[3].
    // The entries point into the defs of this same object, so a copy would still refer to the
    // original's definitions.
    CRewardTestEntries() {
        for (uint32_t i = 0; i < std::size(defs); ++i) {
            defs[i].m_DataId = 900 + i;
            entries[i].m_Count = 1;
            entries[i].m_Item.m_ptr = &defs[i];
            entries[i].m_Profession = REWARD_PROFESSION_ALL;
        }
    }
    Content::CItemDef defs[6]{};
    Content::CQuestItemReward entries[6]{};
};

// A package whose contents a test sets directly. It only borrows the entries, which have to
// outlive it, and assigning {} empties it for the next case.
class CRewardTestPackage final : public IRewardPackage {
public:
    uint32_t GetExperience() const override { return experience; }
    uint32_t GetCoins() const override { return coins; }
    uint32_t GetGuaranteedCount() const override { return uint32_t(guaranteed.size()); }
    const Content::IQuestItemReward* GetGuaranteed(uint32_t i) const override { return guaranteed[i]; }
    uint32_t GetSelectableCount() const override { return uint32_t(selectable.size()); }
    const Content::IQuestItemReward* GetSelectable(uint32_t i) const override { return selectable[i]; }
    const char16_t* GetTitle() const override { return nullptr; }

    uint32_t experience = 0;
    uint32_t coins = 0;
    std::vector<const Content::IQuestItemReward*> guaranteed;
    std::vector<const Content::IQuestItemReward*> selectable;
};

// A complete quest of the player's.
class CRewardTestQuest final : public CharClient::CChCliTestQuest {
public:
    // Wires the quest to its own manager and definition, so the object must stay in place while a
    // window uses it.
    explicit CRewardTestQuest(CharClient::CPlayer* owner) {
        mgr.player = owner;
        questMgr = &mgr;
        questDef = &def;
        complete = true;
    }
    // The quest goes away.
    void Destroy() {
        // Stands in for the quest's end: the listeners are told, but the object itself lives on,
        // so the test can still look at its records.
        Notify([this](CharClient::IQuestNotify* n) { n->OnQuestDestroyed(this); });
    }

    CharClient::CChCliTestQuestMgr mgr;
    Content::CQuestDef def{};
    std::vector<const void*> rewards;
};

// Records the selection of each claim, so a choice sent twice shows as a second element.
class CRewardTestClaims final : public IRewardClaims {
public:
    void ClaimReward(IRewardPackage*, uint32_t selection) override { claims.push_back(selection); }
    std::vector<uint32_t> claims;
};

// Scenes the test owns, made for the background.
class CRewardTestCinema final : public CCinTestContext {
public:
    // Scenes live in a deque because emplace_back leaves the addresses of earlier elements valid,
    // and the window keeps using the pointer it got.
    Cinema::IScene* CreateSceneFromFile(const char16_t*, Cinema::INotify* notify) override {
        host = notify;
        return &scenes.emplace_back();
    }
    // The listener of the latest scene. A test calls it to play the engine's part, and null means
    // that no cinematic was made.
    Cinema::INotify* host = nullptr;
    std::deque<CCinTestScene> scenes;
};

// Replaces the audio, claims and cinema contexts with recording ones, so each test can check what
// the window sent, played or created without a server or real scenes.
class RewardFrameTest : public CInvWindowTestBase {
protected:
    void SetUp() override {
        CInvWindowTestBase::SetUp();
        if (IsSkipped())
            return;
        m_previousAudio = AuContextSet(&m_audio);
        m_previousClaims = RewardClaimsSet(&m_claims);
        m_previousCinema = CinemaContextOverride(&m_cinema);
        // The anchor is global state like the contexts, so its old position is kept for TearDown.
        m_previousAnchor = AnchorPointGet(REWARD_FRAME_INVENTORY_ANCHOR);
        AnchorPointSetPos(REWARD_FRAME_INVENTORY_ANCHOR, REWARD_TEST_INVENTORY);
        // The character may not have core stats yet; they are created then, since the profession
        // is stored there.
        CharClient::CCoreStats* stats = m_character->GetCoreStats();
        (stats ? stats : m_character->CreateCoreStats())->SetProfession(REWARD_TEST_PROFESSION);
    }
    void TearDown() override {
        if (!IsSkipped()) {
            // The windows go first, while the test's contexts are still installed, so a cinematic
            // background releases its scene with m_cinema in place.
            FrameDestroyChildren(m_parent);
            CinemaContextOverride(m_previousCinema);
            AnchorPointSetPos(REWARD_FRAME_INVENTORY_ANCHOR, m_previousAnchor);
            RewardClaimsSet(m_previousClaims);
            AuContextSet(m_previousAudio);
        }
        CInvWindowTestBase::TearDown();
    }

    // The parameter block is a local copy that ends with this call. Each window gets a child code
    // of its own, counted up from 40, so WindowAlive can't take a later window for an earlier one.
    uint32_t Open(const RewardFrameData& data) {
        RewardFrameData param = data;
        m_window = FrameCreate(m_parent, 0x10, m_nextCode++, RewardFrameProc, &param);
        FrameSetPosAndSize(m_window, {0, 0}, {1024, 768});
        Advance();
        return m_window;
    }
    uint32_t Root() const { return FrameGetChild(m_window, REWARD_FRAME_CHILD_ROOT); }
    uint32_t RootChild(uint32_t code) const { return FrameGetChild(Root(), code); }
    // Looks below the root for the item container, then the list, then the slot. A missing slot
    // answers 0, which the tests use to prove that an entry was left out.
    uint32_t Slot(uint32_t list, uint32_t code) const {
        return FrameGetChild(FrameGetChild(RootChild(REWARD_ROOT_CHILD_ITEMS), list), code);
    }
    bool AcceptShown() const { return FrameIsShown(RootChild(REWARD_ROOT_CHILD_ACCEPT)); }
    // Sends both halves of a click without advancing the frames, so two calls in a row reach the
    // window before any time has passed.
    void PressAccept() const {
        const uint32_t button = RootChild(REWARD_ROOT_CHILD_ACCEPT);
        RewardTestMouse(button, FRAME_MSG_MOUSE_DOWN, 0);
        RewardTestMouse(button, FRAME_MSG_MOUSE_UP, 0);
    }
    bool WindowAlive() const { return FrameGetChild(m_parent, FrameGetChildCode(m_window)) == m_window; }
    IRewardFrame* Window() const { return CtlInstanceFromFrame<IRewardFrame>(m_window); }
    // Advances in steps of 0.05 seconds, as the fades and the flight are driven by frame time. A
    // length that is no multiple of the step runs over by less than one step.
    static void Run(float seconds) {
        for (; seconds > 0; seconds -= 0.05f)
            FrameSystemAdvance(0.05f, 0.05f, 0.05f);
    }
    // Counts upwards from the first icon code and stops at the first gap, so it relies on the
    // icons having consecutive codes.
    uint32_t IconCount() const {
        uint32_t count = 0;
        while (FrameGetChild(m_window, REWARD_FRAME_CHILD_ICONS + count))
            ++count;
        return count;
    }

    CRewardTestEntries m_entries;
    CRewardTestPackage m_package;
    CRewardTestClaims m_claims;
    CRewardTestCinema m_cinema;
    CCtlDialogTestSounds m_audio;
    IAuContext* m_previousAudio = nullptr;
    IRewardClaims* m_previousClaims = nullptr;
    Cinema::IContext* m_previousCinema = nullptr;
    Vec2 m_previousAnchor = {};
    uint32_t m_window = 0;
    uint32_t m_nextCode = 40;
};

TEST_F(RewardFrameTest, AcceptSendsTheChoiceOnceAndTheIconsFlyOut) {
    struct Case {
        uint32_t guaranteed, selectable;
        int click;  // -1: no click
        bool shownBeforeClick;
        uint32_t selection;
        uint32_t icons;
    };
    // The selection is the chosen definition's id. With {1, 3, 2} the choices are entries 1 to 3,
    // so clicking slot 2 gives 903; without guaranteed items they start at entry 0, so slot 0
    // gives 900. A single choice is taken without a click, and no choice sends 0. The icons are
    // the guaranteed items plus one for a choice, as in 1 + 1 = 2.
    const Case cases[] = {
        {2, 0, -1, true, 0, 2},
        {1, 1, -1, true, 901, 2},
        {1, 3, 2, false, 903, 2},
        {0, 2, 0, false, 900, 1},
    };
    for (const Case& c : cases) {
        m_package = {};
        m_package.coins = 120;
        // Every guaranteed item is entry 5, whose id 905 is never an expected selection. Two equal
        // items still have to give two icons.
        for (uint32_t i = 0; i < c.guaranteed; ++i)
            m_package.guaranteed.push_back(&m_entries.entries[5]);
        for (uint32_t i = 0; i < c.selectable; ++i)
            m_package.selectable.push_back(&m_entries.entries[c.guaranteed ? i + 1 : i]);
        m_claims.claims.clear();
        Open({nullptr, &m_package});
        const std::string name = std::to_string(c.guaranteed) + "+" + std::to_string(c.selectable);
        EXPECT_EQ(AcceptShown(), c.shownBeforeClick) << name;
        if (c.click >= 0)
            RewardTestMouse(Slot(REWARD_ITEMS_CHILD_SELECTABLE, uint32_t(c.click)), FRAME_MSG_MOUSE_DOWN, 0);
        EXPECT_TRUE(AcceptShown()) << name;
        // Drops the sounds made so far, such as that of the click on a slot, so that the next list
        // holds just those of the accept.
        m_audio.Take();
        PressAccept();
        // The second press meets a window that is already closing and must not send another claim.
        PressAccept();
        EXPECT_EQ(m_claims.claims, std::vector<uint32_t>{c.selection}) << name << ": sent once";
        EXPECT_EQ(m_audio.Take(), (std::vector<uint32_t>{REWARD_SOUND_ACCEPT, REWARD_SOUND_CLOSE,
                                                         REWARD_SOUND_ACCEPT}))
            << name;
        EXPECT_FALSE(FrameIsEnabled(RootChild(REWARD_ROOT_CHILD_ACCEPT))) << name;
        EXPECT_TRUE(Window()->IsClosing()) << name;
        EXPECT_EQ(IconCount(), c.icons) << name;
        const uint32_t icon = FrameGetChild(m_window, REWARD_FRAME_CHILD_ICONS);
        // The start is measured after one advance, once the icon has been placed.
        Advance();
        const FrameRect start = FrameGetRect(icon);
        // Half a second is 0.5 / 1.25 = 40% of the flight and half of the one-second fade, so the
        // icon is still under way and the content's opacity is below 0.6.
        Run(0.5f);
        const FrameRect flying = FrameGetRect(icon);
        EXPECT_LT(flying.x1 - flying.x0, start.x1 - start.x0) << name << ": the icon shrinks";
        EXPECT_GT(flying.x0, start.x0) << name << ": towards the inventory";
        // A smaller y is lower on the screen, and the anchor at y 20 lies below the slot.
        EXPECT_LT(flying.y0, start.y0) << name;
        EXPECT_LT(FrameGetOpacity(Root()), 0.6f) << name << ": the content fades";
        EXPECT_TRUE(WindowAlive()) << name;
        // Brings the total to at least 1.5 seconds, past the 1.25 of the flight, which is the
        // longer of the two.
        Run(1.0f);
        EXPECT_FALSE(WindowAlive()) << name << ": gone after the fade and the flight";
    }
}

// Runs once with the inventory full before the window opens and once with it filling up
// afterwards, since the window must both check the state at the start and follow later changes.
TEST_F(RewardFrameTest, AFullInventoryHoldsTheAcceptBackUntilItHasRoom) {
    m_package.guaranteed.push_back(&m_entries.entries[0]);
    for (const bool fullAtStart : {true, false}) {
        m_claims.claims.clear();
        ItemClient::CItem* spill = nullptr;
        // The ASSERT inside the lambda leaves only the lambda, not the test.
        auto fill = [&] {
            spill = Make(&m_defs.ore);
            ASSERT_TRUE(m_inventory->AddOverflowItem(spill, 0, ConstItem::LOCATION_INVENTORY));
        };
        if (fullAtStart)
            fill();
        Open({nullptr, &m_package});
        if (!fullAtStart)
            fill();
        EXPECT_FALSE(FrameIsEnabled(RootChild(REWARD_ROOT_CHILD_ACCEPT))) << fullAtStart;
        EXPECT_FALSE(FrameIsEnabled(RootChild(REWARD_ROOT_CHILD_ITEMS))) << fullAtStart;
        PressAccept();
        EXPECT_TRUE(m_claims.claims.empty()) << fullAtStart;
        EXPECT_FALSE(Window()->IsClosing()) << fullAtStart;
        // No frame is advanced before the next check, so the button has to come back through the
        // inventory's change itself.
        ASSERT_TRUE(m_inventory->RemoveItem(spill));
        EXPECT_TRUE(FrameIsEnabled(RootChild(REWARD_ROOT_CHILD_ACCEPT))) << fullAtStart;
        PressAccept();
        EXPECT_EQ(m_claims.claims, std::vector<uint32_t>{0}) << fullAtStart;
        EXPECT_TRUE(Window()->IsClosing()) << fullAtStart;
        // Ends the closing window at once, so the next round starts without it.
        FrameDestroy(m_window);
    }
}

TEST_F(RewardFrameTest, AQuestShowsWhatTheCharacterMayReceiveAndClosesWhenItGoes) {
    CRewardTestQuest quest(&m_player);
    struct Entry {
        uint32_t def, type, profession;
    };
    // Definitions 0, 1 and 2 pass for profession 3; 3 and 4 are restricted to professions 4 and 5.
    // That leaves one guaranteed slot and two selectable ones, numbered by what is shown rather
    // than by place in the quest.
    const Entry entries[] = {
        {0, REWARD_ENTRY_GUARANTEED, REWARD_PROFESSION_ANY},
        {1, REWARD_ENTRY_SELECTABLE, REWARD_PROFESSION_ALL},
        {2, REWARD_ENTRY_SELECTABLE, REWARD_TEST_PROFESSION},
        {3, REWARD_ENTRY_SELECTABLE, REWARD_TEST_PROFESSION + 1},  // another profession's
        {4, REWARD_ENTRY_GUARANTEED, REWARD_TEST_PROFESSION + 2},
    };
    for (const Entry& e : entries) {
        m_entries.entries[e.def].m_Type = e.type;
        m_entries.entries[e.def].m_Profession = e.profession;
        quest.rewards.push_back(&m_entries.entries[e.def]);
    }
    // The definition gets a raw pointer into the vector, so this has to follow the last push_back,
    // which could move the storage.
    quest.def.m_ItemReward.m_data = quest.rewards.data();
    quest.def.m_ItemReward.m_count = uint32_t(quest.rewards.size());
    quest.def.m_Experience = 40;
    quest.def.m_Gold = 0;
    Open({&quest, &m_package});
    EXPECT_EQ(Window()->GetQuest(), &quest) << "the quest wins";
    ASSERT_NE(m_cinema.host, nullptr) << "a quest's background is the cinematic";
    EXPECT_TRUE(Slot(REWARD_ITEMS_CHILD_GUARANTEED, 0));
    EXPECT_FALSE(Slot(REWARD_ITEMS_CHILD_GUARANTEED, 1));
    EXPECT_TRUE(Slot(REWARD_ITEMS_CHILD_SELECTABLE, 1));
    EXPECT_FALSE(Slot(REWARD_ITEMS_CHILD_SELECTABLE, 2));
    EXPECT_FALSE(AcceptShown());
    RewardTestMouse(Slot(REWARD_ITEMS_CHILD_SELECTABLE, 1), FRAME_MSG_MOUSE_DOWN, 0);
    PressAccept();
    // Slot 1 of the choices is definition 2, hence 902.
    EXPECT_EQ(quest.chosenRewards, std::vector<uint32_t>{902}) << "the quest takes its choice";
    EXPECT_TRUE(m_claims.claims.empty());
    EXPECT_FALSE(Window()->IsClosing()) << "a quest's window waits for the quest to go";
    quest.Destroy();
    // The window must have taken itself off the quest's listeners, because the quest is a local
    // that ends before TearDown.
    EXPECT_TRUE(quest.notifies.empty());
    EXPECT_EQ(Window()->GetQuest(), nullptr);
    EXPECT_TRUE(Window()->IsClosing());
    Run(1.5f);
    EXPECT_FALSE(WindowAlive());
}

// Gives experience alone, so there is a numbers row to watch and no choice that would hold the
// accept button back.
TEST_F(RewardFrameTest, TheCinematicStartsWhenLoadedRevealsTheContentAndPlaysItsOutro) {
    CRewardTestQuest quest(&m_player);
    quest.def.m_Experience = 10;
    Open({&quest, nullptr});
    ASSERT_EQ(m_cinema.scenes.size(), 1u);
    CCinTestScene& scene = m_cinema.scenes.front();
    EXPECT_EQ(scene.plays, 0u);
    m_cinema.host->OnSceneReady();
    EXPECT_EQ(scene.plays, 1u);
    // Time alone must not reveal the content: a full second passes and it stays hidden until the
    // scene reports its pause.
    Run(1.0f);
    EXPECT_EQ(FrameGetOpacity(RootChild(REWARD_ROOT_CHILD_NUMBERS)), 0) << "hidden until the intro is done";
    m_cinema.host->OnScenePaused();
    Run(0.3f);
    EXPECT_EQ(FrameGetOpacity(RootChild(REWARD_ROOT_CHILD_NUMBERS)), 1);
    PressAccept();
    quest.Destroy();
    EXPECT_EQ(scene.plays, 2u) << "the closing plays the next part";
    // Destroys the window in the middle of its closing, which still has to stop and release the
    // scene exactly once.
    FrameDestroy(m_window);
    EXPECT_EQ(scene.stops, 1u);
    EXPECT_EQ(scene.releases, 1u);
}

TEST_F(RewardFrameTest, TheIllustrationRevealsTheContentAfterItsFade) {
    m_package.experience = 5;
    Open({nullptr, &m_package});
    EXPECT_EQ(m_cinema.host, nullptr);
    EXPECT_EQ(FrameGetOpacity(RootChild(REWARD_ROOT_CHILD_ITEMS)), 0);
    // Long enough for the background's fade and the content's fade after it, which start one after
    // the other.
    Run(1.35f);
    EXPECT_EQ(FrameGetOpacity(RootChild(REWARD_ROOT_CHILD_ITEMS)), 1);
    EXPECT_EQ(FrameGetOpacity(RootChild(REWARD_ROOT_CHILD_BACKGROUND)), 1);
}

TEST_F(RewardFrameTest, TheNumbersShowOnlyWhatIsGiven) {
    struct Case {
        uint32_t experience, coins;
        bool experienceMeter, coinMeter;
    };
    const Case cases[] = {{0, 0, false, false}, {0, 250, false, true}, {80, 0, true, false}, {80, 250, true, true}};
    for (const Case& c : cases) {
        m_package.experience = c.experience;
        m_package.coins = c.coins;
        Open({nullptr, &m_package});
        const uint32_t numbers = RootChild(REWARD_ROOT_CHILD_NUMBERS);
        // With both amounts 0 the row itself is missing, not just its meters.
        EXPECT_EQ(numbers != 0, c.experienceMeter || c.coinMeter) << c.experience << " " << c.coins;
        if (numbers) {
            EXPECT_EQ(FrameGetChild(numbers, REWARD_NUMBERS_CHILD_EXPERIENCE) != 0, c.experienceMeter)
                << c.experience;
            EXPECT_EQ(FrameGetChild(numbers, REWARD_NUMBERS_CHILD_COINS) != 0, c.coinMeter) << c.coins;
        }
        FrameDestroy(m_window);
    }
}

TEST(RewardFrameRulesTest, AQuestGivesAtLeastTheExperienceMissingToItsRewardLevel) {
    const uint32_t toFive = ConstExperienceForLevel(5);
    // Keeps toFive - 30 from wrapping below zero, and makes the whole way to level 5 more than the
    // quest's 100, as the second case needs.
    ASSERT_GT(toFive, 100u);
    struct Case {
        int32_t quest, level;
        uint32_t character, expected;
    };
    // The result is the larger of the quest's amount and the missing rest: 30 short of level 5, a
    // quest of 10 gives 30 and one of 100 gives 100. Past the level, an unsigned subtraction would
    // wrap to a huge amount, which the fifth case rules out.
    const Case cases[] = {
        {100, 0, 0, 100},                       // no level: the quest's
        {100, 5, 0, toFive},                    // the whole way to level 5
        {100, 5, toFive - 30, 100},             // the quest gives more than is missing
        {10, 5, toFive - 30, 30},               // the missing rest
        {10, 5, toFive + 500, 10},              // past the level: nothing is missing
        {-4, 0, 0, 0},                          // a negative amount gives nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(RewardQuestExperience(c.quest, c.level, c.character), c.expected) << c.quest << " " << c.level;
}

TEST(RewardFrameRulesTest, AnEntryIsForEveryoneOrItsProfession) {
    Content::CQuestItemReward entry{};
    const struct {
        uint32_t restriction, profession;
        bool passes;
    } cases[] = {{0, 3, true}, {10, 3, true}, {3, 3, true}, {4, 3, false}};
    for (const auto& c : cases) {
        entry.m_Profession = c.restriction;
        EXPECT_EQ(RewardEntryIsFor(&entry, c.profession), c.passes) << c.restriction;
    }
    // Catches the assert, so the test can go on to check that a null entry is also refused.
    CAssertCatcher asserts;
    EXPECT_FALSE(RewardEntryIsFor(nullptr, 3));
    EXPECT_TRUE(asserts.Saw("item"));
}

// The catcher has to exist before Open, since the assert is raised while the window is created. No
// root is made then, so the lookup answers 0.
TEST_F(RewardFrameTest, AWindowWithNothingToShowSaysSoAndStaysEmpty) {
    CAssertCatcher asserts;
    Open({nullptr, nullptr});
    EXPECT_TRUE(asserts.Saw("createParams.quest || createParams.rewards"));
    EXPECT_EQ(Root(), 0u);
}

}  // namespace
