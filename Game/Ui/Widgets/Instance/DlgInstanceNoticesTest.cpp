// The boundary and closing notices, the leave button and the kick dialog:
// what each shows, what its buttons ask of the instance client, and when
// it goes.

#include "Game/Ui/Widgets/Instance/DlgInstanceKick.h"
#include "Game/Ui/Widgets/Instance/DlgInstanceLeaveButton.h"
#include "Game/Ui/Widgets/Instance/DlgInstanceNotices.h"
#include "Game/Ui/Widgets/Instance/DlgInstanceTestUtil.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Frame/FrameContent.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace Ui::DialogInstanceKick;
using namespace Ui::DialogInstanceNotice;

class DlgInstanceNoticesTest : public CDlgInstanceTestBase {};

std::vector<uintptr_t> s_dlgInstanceWorldMapValues;

void DlgInstanceWorldMapProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr->msgId == Ui::DIALOG_MGR_MSG_WORLD_MAP && param)
        s_dlgInstanceWorldMapValues.push_back(*static_cast<const uintptr_t*>(param));
    FrameDefProc(hdr, param, out);
}

// A frame that hears the world-map broadcasts while it lives.
class CWorldMapBroadcasts {
public:
    explicit CWorldMapBroadcasts(uint32_t parent) : m_frame(FrameCreate(parent, 0, 90, DlgInstanceWorldMapProc, nullptr)) {
        FrameRegisterMsg(m_frame, Ui::DIALOG_MGR_MSG_WORLD_MAP);
        s_dlgInstanceWorldMapValues.clear();
    }
    ~CWorldMapBroadcasts() {
        FrameDestroy(m_frame);
        s_dlgInstanceWorldMapValues.clear();
    }
    CWorldMapBroadcasts(const CWorldMapBroadcasts&) = delete;
    CWorldMapBroadcasts& operator=(const CWorldMapBroadcasts&) = delete;
    std::vector<uintptr_t> Values() const { return s_dlgInstanceWorldMapValues; }

private:
    uint32_t m_frame;
};

// The boundary notice names what lies beyond by the current map's type;
// a map of another type, or none, leaves it empty and is reported.
TEST_F(DlgInstanceNoticesTest, TheBoundaryNoticeFollowsTheMapType) {
    struct Case {
        uint32_t map;
        std::string text;
        bool reported;
    };
    const Case cases[] = {
        {DLG_INSTANCE_TEST_MAP_CRYPT, "48375", false},
        {DLG_INSTANCE_TEST_MAP_VILLAGE, "49657", false},
        {DLG_INSTANCE_TEST_MAP_YARD, "46691", false},
        {DLG_INSTANCE_TEST_MAP_ARENA, "", true},
        {99, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        MsCliSetMapId(c.map);
        CAssertCatcher asserts;
        OpenDialog(InstanceBoundaryDialogProc, nullptr, 17);
        EXPECT_EQ(Decoded(Child(INSTANCE_NOTICE_CHILD_TEXT)), c.text);
        EXPECT_EQ(asserts.Count() != 0, c.reported);
        EXPECT_TRUE(IsOpen(Ui::DIALOG_ID_INSTANCE_BOUNDARY));
        FrameDestroy(m_dialog);
        EXPECT_FALSE(IsOpen(Ui::DIALOG_ID_INSTANCE_BOUNDARY));
    }
}

// Without a last public map the closing notice names map 15.
TEST_F(DlgInstanceNoticesTest, TheClosingNoticeNamesTheLastPublicMap) {
    OpenDialog(InstanceClosingDialogProc, nullptr, 18);
    EXPECT_EQ(Decoded(Child(INSTANCE_NOTICE_CHILD_TEXT)), "49616(s1=[5015])");
    EXPECT_TRUE(IsOpen(Ui::DIALOG_ID_INSTANCE_CLOSING));
}

class DlgInstanceLeaveButtonTest : public CDlgInstanceTestBase {
protected:
    uint32_t Open() {
        m_button = FrameCreate(m_parent, 0x10, 22, InstanceLeaveButtonProc, nullptr);
        FrameSetPosAndSize(m_button, {50, 50}, FrameGetNativeSize(m_button));
        Advance();
        return m_button;
    }
    uint32_t m_button = 0;
};

// A press completes the leaving hint only while it is not done, removes
// the button and leaves the instance, each time.
TEST_F(DlgInstanceLeaveButtonTest, APressLeavesAndCompletesTheHintOnce) {
    using namespace Ui::DialogInstanceLeave;
    for (const bool hintBefore : {false, true}) {
        SCOPED_TRACE(hintBefore);
        Open();
        EXPECT_TRUE(IsOpen(Ui::DIALOG_ID_INSTANCE_LEAVE_BUTTON));
        EXPECT_EQ(m_hints->IsHintDone(DLG_INSTANCE_TEST_HINT), hintBefore);
        m_hints->calls.clear();
        const Vec2 size = FrameGetNativeSize(m_button);
        EXPECT_GT(size.x, 0);
        CtlBtnClick(FrameGetChild(m_button, INSTANCE_LEAVE_CHILD_BUTTON));
        Advance();
        EXPECT_EQ(m_hints->calls,
                  hintBefore ? std::vector<std::string>{} : std::vector<std::string>{"Complete 7"});
        EXPECT_FALSE(FrameIsValid(m_button));
        EXPECT_FALSE(IsOpen(Ui::DIALOG_ID_INSTANCE_LEAVE_BUTTON));
        EXPECT_EQ(m_instance.Take(), std::vector<std::string>{"Leave"});
    }
}

class DlgInstanceKickTest : public CDlgInstanceTestBase {
protected:
    uint32_t Open() { return OpenDialog(InstanceKickDialogProc, nullptr, 20); }
    void Set(bool exitRequired, bool kickPending) {
        m_instance.exitRequired = exitRequired;
        m_instance.kickPending = kickPending;
    }
    std::vector<std::string> Labels() const {
        std::vector<std::string> labels;
        for (const uint32_t code : {INSTANCE_KICK_CHILD_NOT_NOW, INSTANCE_KICK_CHILD_LEAVE, INSTANCE_KICK_CHILD_TRAVEL})
            labels.push_back(Label(Child(code)));
        return labels;
    }
};

// Exit required wins over a pending kick; each mode has its text and
// buttons, all naming the last public map where they name one.
TEST_F(DlgInstanceKickTest, TheModeFollowsTheFlags) {
    struct Case {
        bool exitRequired;
        bool kickPending;
        std::string text;
        std::vector<std::string> labels;  // not now, leave, travel
    };
    const Case cases[] = {
        {true, false, "48819", {"", "47788(s1=[5015])", "48829"}},
        {true, true, "48819", {"", "47788(s1=[5015])", "48829"}},
        {false, true, "18132(s1=[5015])", {"47251", "47921", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.exitRequired << c.kickPending);
        Set(c.exitRequired, c.kickPending);
        Open();
        EXPECT_EQ(Decoded(Child(INSTANCE_KICK_CHILD_TEXT)), c.text);
        EXPECT_EQ(Labels(), c.labels);
        EXPECT_TRUE(IsOpen(Ui::DIALOG_ID_INSTANCE_KICK));
        FrameDestroy(m_dialog);
        Advance();
    }
}

// The dialog follows the flags' notifications and the character's rally,
// and goes when neither flag is set.
TEST_F(DlgInstanceKickTest, TheDialogFollowsTheFlagsAndGoesWithoutThem) {
    Set(false, true);
    Open();
    Set(true, false);
    m_instance.Raise([](InstanceClient::IContextNotify* n) { n->OnInstanceFlag1Set(); });
    EXPECT_EQ(Decoded(Child(INSTANCE_KICK_CHILD_TEXT)), "48819");
    Set(false, true);
    m_character->Notify(&CharClient::ICharacterNotify::OnRally, uint32_t(0), uint8_t(0));
    EXPECT_EQ(Decoded(Child(INSTANCE_KICK_CHILD_TEXT)), "18132(s1=[5015])");
    Set(false, false);
    m_instance.Raise([](InstanceClient::IContextNotify* n) { n->OnInstanceFlag2Cleared(); });
    DlgTestSettle();
    EXPECT_FALSE(FrameIsValid(m_dialog));
    EXPECT_FALSE(IsOpen(Ui::DIALOG_ID_INSTANCE_KICK));
}

TEST_F(DlgInstanceKickTest, WithNeitherFlagTheDialogDoesNotStay) {
    Open();
    DlgTestSettle();
    EXPECT_FALSE(FrameIsValid(m_dialog));
    EXPECT_FALSE(IsOpen(Ui::DIALOG_ID_INSTANCE_KICK));
}

// Not now closes; the return leaves; travel opens the world map on a
// public map or from a dungeon while there are destinations (and the
// dialog stays), else the server sends the player out.
TEST_F(DlgInstanceKickTest, TheButtonsAskTheInstanceClientOrTheWorldMap) {
    struct Case {
        const char* name;
        bool exitRequired;
        uint32_t button;
        uint32_t map;
        bool destinations;
        std::vector<std::string> calls;
        bool worldMap;
        bool stays;
    };
    const Case cases[] = {
        {"not now", false, INSTANCE_KICK_CHILD_NOT_NOW, DLG_INSTANCE_TEST_MAP_CRYPT, false, {}, false, false},
        {"OK", false, INSTANCE_KICK_CHILD_LEAVE, DLG_INSTANCE_TEST_MAP_CRYPT, false, {"Leave"}, false, false},
        {"return", true, INSTANCE_KICK_CHILD_LEAVE, DLG_INSTANCE_TEST_MAP_CRYPT, true, {"Leave"}, false, false},
        {"travel in an instance", true, INSTANCE_KICK_CHILD_TRAVEL, DLG_INSTANCE_TEST_MAP_CRYPT, true, {"Travel"},
         false, false},
        {"travel from a dungeon", true, INSTANCE_KICK_CHILD_TRAVEL, DLG_INSTANCE_TEST_MAP_KEEP, true, {}, true, true},
        {"travel from a public map", true, INSTANCE_KICK_CHILD_TRAVEL, DLG_INSTANCE_TEST_MAP_VILLAGE, true, {}, true,
         true},
        {"no destinations", true, INSTANCE_KICK_CHILD_TRAVEL, DLG_INSTANCE_TEST_MAP_VILLAGE, false, {"Travel"}, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Set(c.exitRequired, !c.exitRequired);
        MsCliSetMapId(c.map);
        m_poi.destinations = c.destinations;
        Open();
        CWorldMapBroadcasts broadcasts(m_parent);
        CtlBtnClick(Child(c.button));
        DlgTestSettle();
        EXPECT_EQ(m_instance.Take(), c.calls);
        EXPECT_EQ(broadcasts.Values(), c.worldMap ? std::vector<uintptr_t>{INSTANCE_KICK_WORLD_MAP_TRAVEL}
                                                  : std::vector<uintptr_t>{});
        EXPECT_EQ(FrameIsValid(m_dialog), c.stays);
        if (FrameIsValid(m_dialog))
            FrameDestroy(m_dialog);
        Advance();
    }
}

// While the world map is open the dialog fades out; it comes back when
// the map closes. Other dialogs change nothing.
TEST_F(DlgInstanceKickTest, TheWorldMapFadesTheDialog) {
    Set(true, false);
    Open();
    std::optional<Ui::CDialogBase> worldMap(std::in_place, Ui::DIALOG_ID_WORLD_MAP);
    DlgTestPass(1.0f);
    EXPECT_FLOAT_EQ(FrameGetOpacity(m_dialog), 0);
    std::optional<Ui::CDialogBase> hero(std::in_place, Ui::DIALOG_ID_HERO);
    hero.reset();
    DlgTestPass(1.0f);
    EXPECT_FLOAT_EQ(FrameGetOpacity(m_dialog), 0);
    worldMap.reset();
    DlgTestPass(1.0f);
    EXPECT_FLOAT_EQ(FrameGetOpacity(m_dialog), 1);
}

}  // namespace
