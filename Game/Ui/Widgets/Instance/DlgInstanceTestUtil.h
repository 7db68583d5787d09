/*
 * Builds the surroundings in which an instance dialog can run without a server. The fixture loads
 * a small content set, creates the controlled player and installs test contexts for missions,
 * instances and points of interest; a dialog then reads its state from those contexts and leaves
 * its requests there as text lines. A test sets the context's plain fields, opens a dialog, raises
 * notifications and takes the recorded calls. Teardown destroys the dialogs while the contexts are
 * still installed, since a dialog must be able to take its listener out.
 */
#pragma once
// The instance dialogs' tests: the frame fixture of the game's skins with
// a controlled player (Alda, player id 3, whose character is of level 20),
// the error tests' decoder, content of maps, instance entries and the leaving
// hint, the mission client's map from that content, and an instance client
// and a point-of-interest client of the test's own that record what the
// dialogs ask of them. Every global goes back as it was.

#include "Engine/Controls/CtlBtn.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Hint/HintTestUtil.h"
#include "Game/Instance/Cli/InsCliContext.h"
#include "Game/Mission/MsnState.h"
#include "Game/PointOfInterest/Cli/PoiCliContext.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"
#include "Game/Ui/Services/DialogManager/DialogMgrCommand.h"
#include "Game/Ui/Services/Error/ErrorTestUtil.h"
#include "Game/Ui/Widgets/Dialog/DlgTestUtil.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

// These ids must match the DataId values in the content strings below; a map or entry changed in
// one place has to be changed in the other.
enum : uint32_t {
    DLG_INSTANCE_TEST_MAP_VILLAGE = 15,  // public, text 5015
    DLG_INSTANCE_TEST_MAP_CRYPT = 30,    // instance, levels 12..25, text 5030
    DLG_INSTANCE_TEST_MAP_VAULT = 31,    // instance, levels 30..32, text 5031
    DLG_INSTANCE_TEST_MAP_KEEP = 32,     // instance with the dungeon flag
    DLG_INSTANCE_TEST_MAP_YARD = 33,     // tutorial
    DLG_INSTANCE_TEST_MAP_ARENA = 34,    // competitive
    DLG_INSTANCE_TEST_ENTRY_STORY = 1,   // into the crypt, flavour 6001
    DLG_INSTANCE_TEST_ENTRY_REPEAT = 2,  // into the vault, flavour 6002
    DLG_INSTANCE_TEST_ENTRY_HOME = 3,    // a home instance
    DLG_INSTANCE_TEST_HINT = 7,
    DLG_INSTANCE_TEST_LEVEL = 20,
};

// The entries name their maps by Name, not by DataId, so renaming a map here means changing the
// Instance and Map attributes too. Yard and Arena carry no TextName.
inline const char* const s_dlgInstanceTestContent =
    "<MapDef Name='Village' DataId='15' Type='Public'><TextName Id='5015'/></MapDef>"
    "<MapDef Name='Crypt' DataId='30' Type='Instance' LevelRange='12,25'><TextName Id='5030'/></MapDef>"
    "<MapDef Name='Vault' DataId='31' Type='Instance' LevelRange='30,32'><TextName Id='5031'/></MapDef>"
    "<MapDef Name='Keep' DataId='32' Type='Instance' Flags='Dungeon'><TextName Id='5032'/></MapDef>"
    "<MapDef Name='Yard' DataId='33' Type='Tutorial'/>"
    "<MapDef Name='Arena' DataId='34' Type='CompetitivePvp'/>"
    "<InstanceEntryDef Name='CryptStory' DataId='1' BindType='Gadget' Type='DungeonStory' Instance='Crypt'"
    " Map='Village'><TextDialogue Id='6001'/></InstanceEntryDef>"
    "<InstanceEntryDef Name='VaultRepeat' DataId='2' BindType='Gadget' Type='Dungeon' Instance='Vault'"
    " Map='Village'><TextDialogue Id='6002'/></InstanceEntryDef>"
    "<InstanceEntryDef Name='Home' DataId='3' BindType='Gadget' Type='HomeInstance' Instance='Crypt'"
    " Map='Village'/>";
// The hints' namespace.
inline const char* const s_dlgInstanceTestHints = "<HintDef Name='Exiting Story Maps' DataId='7'/>";

// The mission client's maps: the content's.
class CDlgInstanceTestMaps final : public MissionClient::IMapSource {
public:
    // Looked up on each call and not cached, so the answer follows whatever content is loaded at
    // that moment.
    const Content::IMapDef* GetMapDef(uint32_t mapId) override { return CnContextGet()->GetMap(mapId); }
    uint32_t GetMapType(uint32_t mapId) override {
        const Content::IMapDef* map = GetMapDef(mapId);
        // A map id the content lacks answers type 13 instead of failing, so a test can set an
        // unknown id or 0.
        return map ? map->GetMapType() : 13;
    }
};

// The instance client's state as the test sets it, and the requests as
// lines ("Join 4 2", "Leave", "Travel", "Cancel", "Decline", "Accept").
class CDlgInstanceTestContext final : public InstanceClient::IContext {
public:
    // Both numbers go into the line in the order of the parameters, group index first, so swapped
    // arguments show up as a different string.
    void JoinInstance(int32_t groupIndex, uint32_t instanceEntryDataId) override {
        calls.push_back("Join " + std::to_string(groupIndex) + " " + std::to_string(instanceEntryDataId));
    }
    void LeaveInstance() override { calls.push_back("Leave"); }
    void CancelOwnRequest() override { calls.push_back("Cancel"); }
    void DeclineInstanceRequest() override { calls.push_back("Decline"); }
    void AcceptInstanceRequest() override { calls.push_back("Accept"); }
    void TravelOutOfInstance() override { calls.push_back("Travel"); }
    // The two flags are answered straight from exitRequired and kickPending, which a test sets
    // before or while a dialog is open.
    bool HasInstanceFlag1() override { return exitRequired; }
    bool HasInstanceFlag2() override { return kickPending; }
    // The iterator is a plain index that the caller starts at 0. With three members the calls
    // return indices 0, 1 and 2 and leave it at 3; from then on the answer is null and the
    // iterator stays put. Members come in the order of the vector, which decides the order a
    // caller sees.
    CharClient::CPlayer* NextRequestMember(uint32_t* iterator) override {
        return *iterator < members.size() ? members[(*iterator)++] : nullptr;
    }
    const Content::IMapDef* GetRequestMapDef() override { return requestMap; }
    // Time does not run by itself here: the value stays until the test writes another, which keeps
    // countdown checks exact.
    uint32_t GetRequestTimeLeft() override { return timeLeft; }
    CharClient::CPlayer* GetRequester() override { return requester; }
    // Raising an accepted or declined notification does not fill these sets. A test inserts the
    // player id first and raises afterwards, so that a dialog asking back from its handler finds
    // the new answer.
    bool HasMemberAccepted(uint32_t playerId) override { return accepted.count(playerId) != 0; }
    bool HasMemberDeclined(uint32_t playerId) override { return declined.count(playerId) != 0; }
    void AddNotify(InstanceClient::IContextNotify* notify) override {
        // Adding twice is reported but still stored, so the list then needs two removals to become
        // empty.
        EXPECT_EQ(std::count(listeners.begin(), listeners.end(), notify), 0) << "a listener came twice";
        listeners.push_back(notify);
    }
    void RemoveNotify(InstanceClient::IContextNotify* notify) override {
        const auto found = std::find(listeners.begin(), listeners.end(), notify);
        EXPECT_NE(found, listeners.end()) << "a listener left that never came";
        // Erasing the end iterator would be undefined, so an unknown listener is only reported.
        if (found != listeners.end())
            listeners.erase(found);
    }
    // Tells every listener (a copy: they may leave while they are told).
    void Raise(const std::function<void(InstanceClient::IContextNotify*)>& call) {
        const std::vector<InstanceClient::IContextNotify*> copy = listeners;
        for (InstanceClient::IContextNotify* notify : copy) {
            // The copy may still hold a listener that an earlier call in this loop removed and
            // destroyed, so each one is looked up in the live list before it is called. A listener
            // added during the loop is not in the copy and is first told by the next raise.
            if (std::find(listeners.begin(), listeners.end(), notify) != listeners.end())
                call(notify);
        }
    }
    // Hands over the record and leaves it empty, so each check sees only the requests made since
    // the previous one.
    std::vector<std::string> Take() { return std::exchange(calls, {}); }

    // Requests in the order they were made.
    std::vector<std::string> calls;
    // Listeners are not owned. The fixture expects this list to be empty once the dialogs are
    // destroyed.
    std::vector<InstanceClient::IContextNotify*> listeners;
    bool exitRequired = false;
    bool kickPending = false;
    const Content::IMapDef* requestMap = nullptr;
    CharClient::CPlayer* requester = nullptr;
    // The players are not owned and must outlive the dialogs that walk them.
    std::vector<CharClient::CPlayer*> members;
    uint32_t timeLeft = 0;
    // Player ids, not positions in members.
    std::set<uint32_t> accepted;
    std::set<uint32_t> declined;
};

// Whether travel destinations are known.
class CDlgInstanceTestPoi final : public PointOfInterestClient::IContext {
public:
    void Clear() override {}
    uint32_t GetTravelCost(uint32_t, bool) override { return 0; }
    PointOfInterestClient::IPointOfInterest* FindPointOfInterest(uint32_t) override { return nullptr; }
    PointOfInterestClient::IPointOfInterest* GetNextPointOfInterest(uint32_t*) override { return nullptr; }
    bool CountPointsOfInterest(uint32_t, const Content::IMapDef*, uint32_t*, uint32_t*) override { return false; }
    bool IsRevealed(uint32_t) override { return false; }
    bool IsPointOfInterestRevealed(const Content::IPointOfInterestDef*) override { return false; }
    // The one answer a test can vary; the other queries report nothing found, nothing revealed and
    // no cost.
    bool IsAnyShrineFlagBSet() override { return destinations; }
    void AddNotify(PointOfInterestClient::IPointOfInterestNotify*) override {}
    void RemoveNotify(PointOfInterestClient::IPointOfInterestNotify*) override {}
    PointOfInterestClient::IPointOfInterest* FindNearestAvailableShrine() override { return nullptr; }

    bool destinations = false;
};

// The content of the instance dialogs' tests in the thread's content.
inline void DlgInstanceTestLoadContent(CContentTestPacks* packs) {
    // Each document below is set under one of these names, so a further namespace needs an entry
    // here as well as its own document.
    const char16_t* const namespaces[] = {u"Kx2.Common", u"Kx2.Common.Hint"};
    ContentPackSource source = ContentTestNamespacesSource(namespaces);
    ContentTestSetDocument(&source, u"Kx2.Common", s_dlgInstanceTestContent);
    ContentTestSetDocument(&source, u"Kx2.Common.Hint", s_dlgInstanceTestHints);
    // The packs have to be written before the load, which is what reads them.
    packs->Write(source);
    ASSERT_TRUE(ContentLoadContent(0, nullptr));
}

// The controlled player of the tests, whose character is of the test level.
class CDlgInstanceTestPlayer {
public:
    static constexpr uint32_t AGENT = 31;

    CDlgInstanceTestPlayer() {
        // Without core stats the level is left alone instead of dereferencing null, and tests that
        // compare levels would then not see 20.
        if (CharClient::CCoreStats* stats = m_controlled.Character()->GetCoreStats())
            stats->SetLevel(DLG_INSTANCE_TEST_LEVEL);
    }
    CharClient::CCharacter* Character() const { return m_controlled.Character(); }
    // Asks the client context instead of keeping a pointer, so it answers with whichever player is
    // controlled at the time of the call.
    static CharClient::CPlayer* Player() { return CharClientContext()->GetControlledPlayer(); }

private:
    // The controlled player lives as long as this object; resetting the fixture's optional ends
    // it.
    ChCliTest::CChCliTestControlledPlayer m_controlled{AGENT};
};

// Fixture for the dialog tests. A derived SetUp calls this one first and then fills m_instance,
// since the player and the content exist only afterwards; a dialog is opened after that with
// OpenDialog and read through Child, Decoded and Label.
class CDlgInstanceTestBase : public CCtlSkinTestBase {
protected:
    void SetUp() override {
        CCtlSkinTestBase::SetUp();
        // A skip in the base SetUp returns only from that function, so the test has to be checked
        // for it here before anything is installed. TearDown makes the same check and undoes
        // nothing that was never set up.
        if (IsSkipped())
            return;
        // Preferences are reset before and after each test, so that a value one test changes does
        // not reach the next.
        PrefReinit();
        TextSetDecoder(&m_render);
        DlgInstanceTestLoadContent(&m_packs);
        m_controlled.emplace();
        m_character = m_controlled->Character();
        // Read only after the controlled player has been created, since the context is asked for
        // it.
        m_player = CDlgInstanceTestPlayer::Player();
        MsnSetMapSource(&m_maps);
        // The player stands in the crypt, an instance map, from the start; a test that needs
        // another place sets its own id.
        MsCliSetMapId(DLG_INSTANCE_TEST_MAP_CRYPT);
        InsCliContextSet(&m_instance);
        PoiCliContextSet(&m_poi);
        m_hints.emplace();
    }
    void TearDown() override {
        if (!IsSkipped()) {
            // Destroying the frames comes first because a dialog takes its listener out of the
            // instance client as it goes. With the contexts already reset, that removal would not
            // reach m_instance and the check below would fail.
            FrameDestroyChildren(m_parent);
            Advance();
            EXPECT_TRUE(m_instance.listeners.empty()) << "a dialog outlived its frame in the instance client";
            m_hints.reset();
            // The contexts are members of the fixture, so the global pointers to them are cleared
            // before the fixture itself is destroyed.
            PoiCliContextSet(nullptr);
            InsCliContextSet(nullptr);
            MsCliSetMapId(0);
            MsnSetMapSource(nullptr);
            // The player goes after the contexts are unhooked; m_player and m_character point
            // nowhere valid from here on.
            m_controlled.reset();
            PrefReinit();
        }
        CCtlSkinTestBase::TearDown();
    }

    // The dialog of the procedure in a dialog frame, placed at its natural
    // size; its page.
    uint32_t OpenDialog(FFrameProc proc, void* createParam, uint32_t childCode) {
        m_dialog = CtlDialogCreate(m_parent, 0x14, childCode, 0, proc, createParam);
        // A dialog may refuse to open and destroy itself, so its frame is checked here and again
        // after the advance. In that case the page is 0, which the caller gets back.
        if (FrameIsValid(m_dialog))
            FrameSetPosAndSize(m_dialog, {100, 100}, FrameGetNativeSize(m_dialog));
        Advance();
        m_page = FrameIsValid(m_dialog) ? CtlDialogGetPage(m_dialog) : 0;
        return m_page;
    }
    // Looks below the page of the dialog opened last, not below the dialog frame itself.
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_page, code); }
    // The children's codes of a frame, in order.
    static std::vector<uint32_t> Codes(uint32_t frameId) {
        std::vector<uint32_t> codes;
        // Only codes 0 to 99 are probed, so a child with code 100 or more would be missed. The
        // result is in ascending code order, not in order of creation.
        for (uint32_t code = 0; code < 100; ++code) {
            if (FrameGetChild(frameId, code))
                codes.push_back(code);
        }
        return codes;
    }
    // A text child's text as the test decoder renders it; "" without one.
    static std::string Decoded(uint32_t textFrame) {
        if (!textFrame)
            return "";
        TFArray<char16_t> text;
        CtlTextGetDecodedText(textFrame, &text);
        // An empty array has no terminated text to read, so its pointer is not used.
        const std::u16string shown = text.Count() ? std::u16string(text.Ptr()) : std::u16string();
        // Each UTF-16 unit is narrowed to one char, so the comparison works only for ASCII texts;
        // names and expected strings in the tests should stay within it.
        return std::string(shown.begin(), shown.end());
    }
    // Reads the label as Decoded reads a text; a missing button gives the same "" as an empty
    // label, so a test can list absent buttons as "".
    static std::string Label(uint32_t button) {
        if (!button)
            return "";
        TFArray<char16_t> label;
        CtlBtnGetLabel(button, &label);
        const std::u16string shown = label.Count() ? std::u16string(label.Ptr()) : std::u16string();
        return std::string(shown.begin(), shown.end());
    }
    static bool IsOpen(uint32_t dialogId) { return UiDialogMgr()->IsDialogOpen(dialogId); }

    // TextSetDecoder is given the address of this member.
    CErrorTestDecoder m_render;
    CContentTestPacks m_packs;
    CDlgInstanceTestMaps m_maps;
    CDlgInstanceTestContext m_instance;
    CDlgInstanceTestPoi m_poi;
    // Optional, so that the player can be made after the content is loaded and ended before the
    // base teardown, independent of the fixture's own lifetime.
    std::optional<CDlgInstanceTestPlayer> m_controlled;
    std::optional<CHintTestContext> m_hints;
    CharClient::CCharacter* m_character = nullptr;
    CharClient::CPlayer* m_player = nullptr;
    // Frame ids from the latest OpenDialog call; m_dialog can name a frame that has since been
    // destroyed, so tests ask FrameIsValid before using it.
    uint32_t m_dialog = 0;
    uint32_t m_page = 0;
};
