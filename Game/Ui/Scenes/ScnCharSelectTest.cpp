// The character select scene: the children it makes, its buttons and count
// against the account's characters and slots, what play, create, delete and
// log out ask of the view, the view's broadcasts, the game pad, the guilds
// it follows and the background cut-scene's loop.

#include "Game/Ui/Scenes/ScnCharSelect.h"

#include "Engine/Cinema/CinContextOverride.h"
#include "Engine/Cinema/CinContextTestUtil.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlText.h"
#include "Game/Guild/Cli/GldCliTestUtil.h"
#include "Game/Net/GcTrans.h"
#include "Game/Net/GcTransInt.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Services/Common/CommonLookup.h"
#include "Game/Ui/Services/Error/ErrorTestUtil.h"
#include "Game/Ui/UiRootTestUtil.h"
#include "Game/Ui/Widgets/CharSelect/CharSelectDeletePrompt.h"
#include "Game/Ui/Widgets/CharSelect/CharSelectList.h"
#include "Game/Ui/Widgets/CharSelect/CharSelectTestUtil.h"
#include "Game/Ui/Widgets/Dialog/UiEula.h"
#include "Game/Ui/Widgets/ShardSelectDialog/ShardSelectDialog.h"
#include "Game/View/ViewSession.h"
#include "Engine/Event/EvtOs.h"
#include "Engine/Frame/FrameInt.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// Answers a request for a scene file with its one scene member and keeps the notify it was given,
// so a test fires the ready and ended events itself. The scene outlives its release, so its
// counters can still be read after the frames are gone.
class CScnCharSelectTestCinema final : public CCinTestContext {
public:
    Cinema::IScene* CreateSceneFromFile(const char16_t*, Cinema::INotify* notify) override {
        ++starts;
        host = notify;
        return &scene;
    }
    // Counts across the whole test, so a second Show in one test adds to it.
    unsigned starts = 0;
    Cinema::INotify* host = nullptr;
    CCinTestScene scene;
};

// Guilds by the first byte of their id, each counting its listeners.
class CScnCharSelectTestGuild final : public GuildClient::CGldCliTestGuild {
public:
    // Only counts and keeps no pointer, so the number returns to zero just when each add was
    // matched by a remove.
    void AddNotify(GuildClient::IGuildNotify*) override { ++listeners; }
    void RemoveNotify(GuildClient::IGuildNotify*) override { --listeners; }
    int listeners = 0;
};

// Makes a guild the first time it is looked up, so the size of the map tells how many different
// guilds were asked for and found.
class CScnCharSelectTestGuilds final : public GuildClient::CGldCliTestContext {
public:
    // Knows every guild but the one whose first byte is kUnknown.
    GuildClient::IGuild* FindGuild(const Guid& guildId) const override {
        const uint8_t first = reinterpret_cast<const uint8_t*>(&guildId)[0];
        // The unknown guild returns before the map is touched and so leaves no entry behind.
        return first == kUnknown ? nullptr : &guilds[first];
    }
    static constexpr uint8_t kUnknown = 5;
    // Mutable because the const lookup inserts. A std::map does not move its elements, so a guild
    // pointer handed out earlier stays valid when later lookups add more.
    mutable std::map<uint8_t, CScnCharSelectTestGuild> guilds;
};

class ScnCharSelectTest : public CUiRootTestBase {
protected:
    // The flags are set in the constructor so that they are in place before the base's SetUp runs.
    ScnCharSelectTest() {
        m_withArchive = true;
        m_withDevice = true;
    }
    void SetUp() override {
        CUiRootTestBase::SetUp();
        TextSetDecoder(&m_render);
        // The account is shared by the whole process, so each test starts by emptying it.
        GcAccountReset();
        // Held in an optional so that TearDown can end its life before the base is torn down.
        m_content.emplace();
        ASSERT_TRUE(m_content->Loaded());
        // Both contexts must be in place before Show, because the scene starts its cut-scene and
        // subscribes its guilds while it comes up.
        CinemaContextOverride(&m_cinema);
        GldCliContextSet(&m_guilds);
    }
    void TearDown() override {
        // Some tests destroy the root themselves. Where it still stands, it has to go before the
        // contexts below are taken away, because the closing scene stops its cut-scene and leaves
        // its guilds.
        if (FrameIsValid(m_root))
            FrameDestroy(m_root);
        GldCliContextSet(nullptr);
        CinemaContextOverride(nullptr);
        m_content.reset();
        // A play or a deletion queued its request; later tests share the queue.
        GcTransShutdown();
        GcAccountReset();
        CUiRootTestBase::TearDown();
    }

    // The account's characters, each with a guild id whose first byte is
    // given (0: none), and its extra slots.
    static void SetAccount(const std::vector<std::pair<const char16_t*, uint8_t>>& characters,
                           uint16_t extraSlots = 0) {
        // The extra slots come on top of five the account has anyway: 0 gives 5 in the count text
        // and 2 gives 7.
        const GcAccountRecord slots = {UI_ACCOUNT_FEATURE_CHARACTER_SLOTS, extraSlots, {}};
        GcAccountSetRecords(&slots, 1);
        // Adds to the account without emptying it first, so a test that wants a different set of
        // characters calls GcAccountReset before calling this again.
        for (size_t i = 0; i < characters.size(); ++i) {
            CharSelectSummaryFields fields = CharSelectTestFields();
            fields.m_guildId[0] = characters[i].second;
            const GcCharacter record = CharSelectTestRecord(characters[i].first, fields);
            // The id is the position plus one in the first byte and zeros after it, which keeps
            // the ids distinct and nonzero for the short lists used here.
            const uint8_t id[16] = {uint8_t(i + 1)};
            GcAccountStoreCharacter(record.name, id, CHAR_SELECT_LISTED, record.data, record.dataBytes);
        }
    }
    // Builds a new root, gives it a size and moves it from the blank scene to character select.
    // Fill the account first, since the scene reads it as it comes up, and destroy the previous
    // root before calling this a second time.
    void Show() {
        MakeRoot(VIEW_BLANK);
        FrameSetPosAndSize(m_root, {0, 0}, {1280, 800});
        ChangeScene(VIEW_CHAR_SELECT);
        AdvanceBy(0.05f);
    }
    uint32_t Scene() const { return Child(UI_ROOT_CHILD_SCENE); }
    // Gives 0 for a child that does not exist, which the tests use to check that a dialog is
    // closed.
    uint32_t SceneChild(uint32_t code) const { return FrameGetChild(Scene(), code); }
    bool Enabled(uint32_t code) const { return FrameIsEnabled(SceneChild(code)); }
    Ui::CCharSelectList* List() const {
        // The frame yields the list's interface. The cast down to the concrete class gives the
        // tests GetEntry and OnItemClick, and holds only while this child is a CCharSelectList.
        return static_cast<Ui::CCharSelectList*>(
            CtlInstanceFromFrame<Ui::ICharSelectList>(SceneChild(SCN_CHAR_SELECT_CHILD_LIST)));
    }
    // A click on the list's entry, as the player makes it.
    void Select(uint32_t entry) {
        Ui::CCharSelectList* list = List();
        // A failed ASSERT leaves only this helper and the calling test runs on, so callers check
        // the resulting selection or buttons themselves.
        ASSERT_TRUE(list);
        ASSERT_TRUE(list->GetEntry(entry));
        list->OnItemClick(list->GetEntry(entry), false);
        AdvanceBy(0.05f);
    }
    // Clicks the button and then advances the frames a little, so that what the click set off has
    // been handled when the caller looks.
    void Press(uint32_t code) {
        CtlBtnClick(SceneChild(code));
        AdvanceBy(0.05f);
    }
    std::u16string CountText() const {
        TFArray<char16_t> text;
        CtlTextGetDecodedText(SceneChild(SCN_CHAR_SELECT_CHILD_COUNT), &text);
        // An empty array has no terminated string to read, so it becomes an empty string.
        return text.Count() ? std::u16string(text.Ptr()) : std::u16string();
    }
    // Looks through all messages recorded since the list was last cleared, so clear it first where
    // an earlier message could satisfy the check.
    bool Sent(uint32_t msgId) const {
        const std::vector<uint32_t>& sent = m_viewModules.frame.messages;
        return std::find(sent.begin(), sent.end(), msgId) != sent.end();
    }

    CErrorTestDecoder m_render;
    std::optional<CCharSelectTestContent> m_content;
    CScnCharSelectTestCinema m_cinema;
    CScnCharSelectTestGuilds m_guilds;
};

}  // namespace

// Covers the children that exist from the start. The delete prompt is made on demand and must
// still be absent.
TEST_F(ScnCharSelectTest, TheSceneMakesItsChildren) {
    SetAccount({{u"Alda", 0}, {u"Bren", 0}});
    Show();
    ASSERT_TRUE(Scene());
    for (const uint32_t code :
         {SCN_CHAR_SELECT_CHILD_AWARDS, SCN_CHAR_SELECT_CHILD_CREATE, SCN_CHAR_SELECT_CHILD_DELETE,
          SCN_CHAR_SELECT_CHILD_LOGOUT, SCN_CHAR_SELECT_CHILD_PLAY, SCN_CHAR_SELECT_CHILD_WINDOW,
          SCN_CHAR_SELECT_CHILD_WORLD, SCN_CHAR_SELECT_CHILD_INFO, SCN_CHAR_SELECT_CHILD_LIST,
          SCN_CHAR_SELECT_CHILD_DOLL, SCN_CHAR_SELECT_CHILD_DROP_LIST, SCN_CHAR_SELECT_CHILD_NAV,
          SCN_CHAR_SELECT_CHILD_TRAY, SCN_CHAR_SELECT_CHILD_COUNT}) {
        SCOPED_TRACE(code);
        EXPECT_TRUE(SceneChild(code));
    }
    EXPECT_FALSE(SceneChild(SCN_CHAR_SELECT_CHILD_DELETE_PROMPT));
    EXPECT_EQ(m_cinema.starts, 1u) << "the background cut-scene";
    EXPECT_EQ(List()->GetCharacterCount(), 2u);
}

// Create while a slot is free; delete and play while a character is
// chosen (the list chooses the first).
TEST_F(ScnCharSelectTest, TheButtonsAndTheCountFollowTheCharactersAndSlots) {
    // One flag, chosen, covers both play and delete, because both need a selected character and
    // nothing else here.
    struct Case {
        const char* label;
        std::vector<std::pair<const char16_t*, uint8_t>> characters;
        uint16_t extraSlots;
        bool create;
        bool chosen;
        const char16_t* count;
    };
    // The test decoder writes a text as its id and arguments, so the expected counts do not depend
    // on a language's wording.
    const Case cases[] = {
        {"none", {}, 0, true, false, u"47533(n1=0,n2=5)"},
        {"two of seven", {{u"Alda", 0}, {u"Bren", 0}}, 2, true, true, u"47533(n1=2,n2=7)"},
        {"every slot taken",
         {{u"Alda", 0}, {u"Bren", 0}, {u"Cato", 0}, {u"Dara", 0}, {u"Esme", 0}},
         0,
         false,
         true,
         u"47533(n1=5,n2=5)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        GcAccountReset();
        SetAccount(c.characters, c.extraSlots);
        Show();
        EXPECT_EQ(Enabled(SCN_CHAR_SELECT_CHILD_CREATE), c.create);
        EXPECT_EQ(Enabled(SCN_CHAR_SELECT_CHILD_PLAY), c.chosen);
        EXPECT_EQ(Enabled(SCN_CHAR_SELECT_CHILD_DELETE), c.chosen);
        // Copied to narrow characters only for the failure message; the expected texts are plain
        // ASCII.
        const std::u16string count = CountText();
        EXPECT_EQ(count, c.count) << std::string(count.begin(), count.end());
        // The next round's Show makes its own root, so this one has to go first.
        FrameDestroy(m_root);
    }
}

TEST_F(ScnCharSelectTest, PlayAsksTheViewForTheSelectedCharacter) {
    SetAccount({{u"Alda", 0}, {u"Bren", 0}});
    Show();
    // The list starts on Alda, entry 0, so finding Bren afterwards proves that the click moved the
    // selection.
    Select(1);
    ASSERT_TRUE(Enabled(SCN_CHAR_SELECT_CHILD_PLAY));
    TFArray<char16_t> name;
    ASSERT_TRUE(List()->GetSelectedName(&name));
    EXPECT_EQ(std::u16string(name.Ptr()), u"Bren");
    EXPECT_TRUE(Enabled(SCN_CHAR_SELECT_CHILD_DELETE));
    // Forgets the messages of the scene coming up, so that the request found below can only come
    // from the press.
    m_viewModules.frame.messages.clear();
    Press(SCN_CHAR_SELECT_CHILD_PLAY);
    EXPECT_TRUE(Sent(VIEW_MSG_SELECT_REQUESTED));
    EXPECT_FALSE(Enabled(SCN_CHAR_SELECT_CHILD_PLAY)) << "one request at a time";
}

// Back from creation with a new character, the list selects it.
TEST_F(ScnCharSelectTest, ACharacterJustCreatedIsSelected) {
    // Ayla is stored last. Without the creation being honoured the list would choose Alda, the
    // first.
    SetAccount({{u"Alda", 0}, {u"Bren", 0}, {u"Ayla", 0}});
    SetScene(VIEW_CHAR_CREATE);
    // The name has to be known before SelectCreatedCharacter runs, and both have to happen before
    // Show makes the list.
    m_viewModules.gameplay.createdName = u"Ayla";
    ViewContextGetDefault()->SelectCreatedCharacter();
    Show();
    TFArray<char16_t> name;
    ASSERT_TRUE(List()->GetSelectedName(&name));
    EXPECT_EQ(std::u16string(name.Ptr()), u"Ayla");
}

// Without a character to play, play starts character creation.
TEST_F(ScnCharSelectTest, WithoutASelectionPlayCreates) {
    SetAccount({});
    Show();
    // With no characters the button starts disabled, so it is enabled by hand to reach what play
    // does without a selection.
    FrameEnable(SceneChild(SCN_CHAR_SELECT_CHILD_PLAY), true);
    Press(SCN_CHAR_SELECT_CHILD_PLAY);
    EXPECT_FALSE(Sent(VIEW_MSG_SELECT_REQUESTED));
    EXPECT_EQ(ViewGetSceneKind(), uint32_t(VIEW_CHAR_SELECT_LOAD));
}

// Walks through the prompt twice, first cancelled and then confirmed. Its answers are sent from
// the dialog's page, and the confirmation carries the typed name along.
TEST_F(ScnCharSelectTest, DeleteAsksForTheNameAndTheConfirmationDeletes) {
    SetAccount({{u"Alda", 0}, {u"Bren", 0}});
    Show();
    Select(0);
    Press(SCN_CHAR_SELECT_CHILD_DELETE);
    const uint32_t prompt = SceneChild(SCN_CHAR_SELECT_CHILD_DELETE_PROMPT);
    ASSERT_TRUE(prompt);

    // Cancel closes the prompt and deletes nothing.
    FrameNotify(CtlDialogGetPage(prompt), Ui::CHAR_SELECT_DELETE_NOTIFY_CANCEL, 0, nullptr);
    AdvanceBy(0.05f);
    EXPECT_FALSE(FrameIsValid(prompt));
    EXPECT_FALSE(Sent(VIEW_MSG_DELETE_REQUESTED));

    // The cancelled prompt is gone by now, so its child code is free and the press opens a new
    // one.
    Press(SCN_CHAR_SELECT_CHILD_DELETE);
    const uint32_t again = SceneChild(SCN_CHAR_SELECT_CHILD_DELETE_PROMPT);
    ASSERT_TRUE(again);
    char16_t name[] = u"Alda";
    FrameNotify(CtlDialogGetPage(again), Ui::CHAR_SELECT_DELETE_NOTIFY_CONFIRM, 0, name);
    AdvanceBy(0.05f);
    EXPECT_TRUE(Sent(VIEW_MSG_DELETE_REQUESTED));
    EXPECT_FALSE(FrameIsValid(again));
}

// A finished deletion: the list, the count and the buttons follow the
// account's characters again.
TEST_F(ScnCharSelectTest, AFinishedDeletionRefreshesTheListAndCount) {
    SetAccount({{u"Alda", 0}, {u"Bren", 0}});
    Show();
    // The account changes before the broadcast because the scene reads it again when the broadcast
    // arrives: the count goes from two characters to one.
    GcAccountReset();
    SetAccount({{u"Bren", 0}});
    Broadcast(VIEW_MSG_DELETE_DONE);
    AdvanceBy(0.05f);
    EXPECT_EQ(List()->GetCharacterCount(), 1u);
    EXPECT_EQ(CountText(), u"47533(n1=1,n2=5)");
}

// The failure carries the error and the server's address, and both must turn up in the box while
// the scene behind it stops taking input.
TEST_F(ScnCharSelectTest, AFailedSelectionShowsItsErrorAndDisablesTheScene) {
    SetAccount({{u"Alda", 0}});
    Show();
    GcCharacterSelectResult failed{};
    failed.error = {25, 0, 0, 0};
    // The number is read from its high byte down: 0x0A becomes the 10 that begins the address in
    // the expected text.
    AddressSetIPv4(&failed.address, 0x0A010203, 6112);
    Broadcast(VIEW_MSG_SELECT_FAILED, failed);
    AdvanceBy(0.05f);
    const uint32_t box = SceneChild(SCN_CHAR_SELECT_CHILD_ERROR);
    ASSERT_TRUE(box);
    EXPECT_FALSE(FrameIsEnabled(Scene()));
    // The selection's server is named; no literal of the client's own.
    const std::u16string shown = ErrorTestBoxMessage(box);
    EXPECT_EQ(shown, u"49122(s1=[49388(s1=[48915],s2=[49787(l1='10.1.2.3:6112')])],l2='25:0:0:0:101')")
        << std::string(shown.begin(), shown.end());
}

// The scene takes game-pad button 2 for play.
TEST_F(ScnCharSelectTest, GamePadButtonTwoPlays) {
    SetAccount({{u"Alda", 0}, {u"Bren", 0}});
    Show();
    ASSERT_TRUE(Enabled(SCN_CHAR_SELECT_CHILD_PLAY));
    m_viewModules.frame.messages.clear();
    // A whole press, down with value 1 and then up with value 0, goes in through the frame
    // system's pad entry point and not straight to the button.
    for (const uint32_t id : {uint32_t(EVENT_OS_PAD_DOWN), uint32_t(EVENT_OS_PAD_UP)}) {
        const EvtOsPadPayload payload{0, SCN_CHAR_SELECT_PAD_PLAY, id == EVENT_OS_PAD_DOWN ? 1.0f : 0.0f};
        uint32_t stop = 0;
        const EvtRecord record{EVT_FLAG_LIVE, id, sizeof(payload), &stop, nullptr};
        FrameOnPadEvent(&record, &payload);
    }
    AdvanceBy(0.05f);
    EXPECT_TRUE(Sent(VIEW_MSG_SELECT_REQUESTED));
}

// Characters that share a guild subscribe it once; the scene's end lets
// every guild go. A guild the guild client does not know yet is passed over.
TEST_F(ScnCharSelectTest, EachGuildOfTheCharactersIsFollowedOnce) {
    SetAccount({{u"Alda", 7}, {u"Bren", 7}, {u"Cato", 9}, {u"Dara", 0},
                {u"Eira", CScnCharSelectTestGuilds::kUnknown}});
    Show();
    // Guilds 7 and 9. The id of zeros is not looked up, or it would have made an entry of its own,
    // and guild 5 returns null without one.
    EXPECT_EQ(m_guilds.guilds.size(), 2u);
    // Subscribing once per character would give 3 here: Alda, Bren and the info panel.
    EXPECT_EQ(m_guilds.guilds[7].listeners, 2) << "the scene and the info panel of the chosen Alda";
    EXPECT_EQ(m_guilds.guilds[9].listeners, 1);
    // The guilds belong to the fixture and outlive the frames, so their counts can be read after
    // the scene has ended.
    FrameDestroy(m_root);
    EXPECT_EQ(m_guilds.guilds[7].listeners, 0);
    EXPECT_EQ(m_guilds.guilds[9].listeners, 0);
}

// Plays the part of the cinema by calling the scene's notify by hand, and reads from the counters
// what the scene did in answer.
TEST_F(ScnCharSelectTest, TheBackgroundLoopsAndStopsWithTheScene) {
    SetAccount({{u"Alda", 0}});
    Show();
    ASSERT_TRUE(m_cinema.host);
    m_cinema.host->OnSceneReady();
    EXPECT_EQ(m_cinema.scene.plays, 1u) << "played once ready";
    m_cinema.host->OnSceneEnded();
    EXPECT_EQ(m_cinema.scene.plays, 2u) << "played again from its start";
    EXPECT_EQ(m_cinema.starts, 1u) << "not read again";
    EXPECT_EQ(m_cinema.scene.stops, 0u);
    FrameDestroy(m_root);
    // Stopped and released once each, at the scene's end and not at the loop.
    EXPECT_EQ(m_cinema.scene.stops, 1u);
    EXPECT_EQ(m_cinema.scene.releases, 1u);
}

// The licence prompt while the account's licence is not the current one:
// accepting records it, and an account without a world then chooses one.
TEST_F(ScnCharSelectTest, TheLicencePromptRecordsTheAnswer) {
    // Accepting with a world stays in the scene, accepting without one also opens the first
    // choice, and declining goes back to the login.
    const struct {
        uint32_t shard, answer;
        bool accepted, firstWorld;
        uint32_t sceneKind;
    } cases[] = {
        {12, Ui::EULA_NOTIFY_ACCEPTED, true, false, VIEW_CHAR_SELECT},
        {0, Ui::EULA_NOTIFY_ACCEPTED, true, true, VIEW_CHAR_SELECT},
        {12, Ui::EULA_NOTIFY_DECLINED, false, false, VIEW_LOGIN},
    };
    // Lives outside the loop so that it keeps rising: the rounds use versions 1, 2 and 3.
    uint32_t currentVersion = 0;
    for (const auto& c : cases) {
        // The world is part of the trace number because two rounds give the same answer.
        SCOPED_TRACE(c.answer + 10 * c.shard);
        GcAccountReset();
        SetAccount({{u"Alda", 0}});
        GcAccount().shardId = c.shard;
        m_viewModules.gameplay.termsVersion = ++currentVersion;  // newer than the one accepted before
        Show();
        EXPECT_EQ(ViewIsEulaAccepted(), 0u);
        const uint32_t prompt = SceneChild(SCN_CHAR_SELECT_CHILD_EULA);
        ASSERT_NE(prompt, 0u);
        // Even the account without a world does not see the world choice until the licence is
        // answered.
        EXPECT_EQ(SceneChild(SCN_CHAR_SELECT_CHILD_FIRST_WORLD_SELECT), 0u);
        FrameNotify(CtlDialogGetPage(prompt), c.answer, 0, nullptr);
        AdvanceBy(0.05f);
        EXPECT_EQ(ViewIsEulaAccepted() != 0, c.accepted);
        EXPECT_EQ(ViewGetSceneKind(), c.sceneKind);
        // After a decline the view has left for the login, so the scene's children are no longer
        // looked at.
        if (c.sceneKind == VIEW_CHAR_SELECT) {
            EXPECT_EQ(SceneChild(SCN_CHAR_SELECT_CHILD_FIRST_WORLD_SELECT) != 0, c.firstWorld);
        }
        FrameDestroy(m_root);
    }
}

// With the licence accepted: no world opens the first choice, no
// characters start character creation at once.
TEST_F(ScnCharSelectTest, AnAccountWithoutAWorldOrCharactersIsLedOn) {
    // Two passes with no characters. With a world, creation starts at once; without one, the world
    // choice comes first and creation waits until that dialog has closed.
    SetAccount({});
    GcAccount().shardId = 12;
    Show();
    EXPECT_EQ(SceneChild(SCN_CHAR_SELECT_CHILD_EULA), 0u);
    EXPECT_EQ(ViewGetSceneKind(), uint32_t(VIEW_CHAR_SELECT_LOAD));
    FrameDestroy(m_root);
    GcAccount().shardId = 0;
    Show();
    const uint32_t first = SceneChild(SCN_CHAR_SELECT_CHILD_FIRST_WORLD_SELECT);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(ViewGetSceneKind(), uint32_t(VIEW_CHAR_SELECT));
    // Destroying the dialog is how the test closes it. The world is still 0, yet the scene goes on
    // to creation.
    FrameDestroy(first);
    AdvanceBy(0.05f);
    EXPECT_EQ(ViewGetSceneKind(), uint32_t(VIEW_CHAR_SELECT_LOAD));
}

// The button is disabled while its dialog is open and comes back once the dialog's frame is gone,
// however it was closed.
TEST_F(ScnCharSelectTest, TheWorldButtonWaitsForItsDialog) {
    SetAccount({{u"Alda", 0}});
    GcAccount().shardId = 12;
    Show();
    Press(SCN_CHAR_SELECT_CHILD_WORLD);
    const uint32_t dialog = SceneChild(SCN_CHAR_SELECT_CHILD_WORLD_SELECT);
    ASSERT_NE(dialog, 0u);
    EXPECT_FALSE(Enabled(SCN_CHAR_SELECT_CHILD_WORLD));
    // The current world by its name, or by its id without a definition.
    TFArray<char16_t> current;
    CtlTextGetDecodedText(FrameGetChild(CtlDialogGetPage(dialog), Ui::ShardSelectDialog::SHARD_SELECT_CHILD_CURRENT),
                          &current);
    ASSERT_NE(current.Count(), 0u);
    EXPECT_EQ(std::u16string(current.Ptr()), u"74294(s1=[49780(n1=12)])");
    FrameDestroy(dialog);
    AdvanceBy(0.05f);
    EXPECT_TRUE(Enabled(SCN_CHAR_SELECT_CHILD_WORLD));
}

