// The gameplay scene's small parts on a stand-in scene frame: the
// announcement queue (one at a time per anchor point, the hurry, the codes
// cycling, the placement), the tool-tip docks (made, routed, placed), the
// skill-bar keys (modifier broadcasts, slot presses), the world trimming
// (children, layers, layout) and the reward manager (held by the open
// dialog, shown at its closing, centred).

#include "Game/Char/Cli/ChCliQuestTestUtil.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Main/MainTestParams.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Game/Ui/Scenes/Gameplay/GpAnnouncement.h"
#include "Game/Ui/Scenes/Gameplay/GpReward.h"
#include "Game/Ui/Scenes/Gameplay/GpSkillbar.h"
#include "Game/Ui/Scenes/Gameplay/GpToolTip.h"
#include "Game/Ui/Scenes/Gameplay/GpWorldTrimming.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"
#include "Game/Ui/Widgets/GamePanel/GpnWorldTrimming.h"
#include "Game/Ui/Widgets/ToolTip/TtFixedFrame.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace Gp = Ui::Gameplay;
using Ui::ToolTip::TOOL_TIP_DOCK_COUNT;

// The stand-in scene hands its notifications and messages from 72 up to
// the parts the test made.
Gp::CAnnouncementQueue* s_gpTestQueue = nullptr;
// Null except in a test that sets it, so the scene procedure tests it before use. It points at a
// local of the test body, which is why TearDown clears it before destroying the scene.
Gp::CToolTipDocks* s_gpTestDocks = nullptr;

void GpTestSceneProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr->msgId == FRAME_MSG_CHILD_NOTIFY && s_gpTestQueue && param &&
        s_gpTestQueue->OnChildNotify(*static_cast<const FrameNotifyMsg*>(param)))
        return;
    if (hdr->msgId >= FRAME_MSG_EX && ((s_gpTestQueue && s_gpTestQueue->OnControlMsg(*hdr, param, out)) ||
                                       (s_gpTestDocks && s_gpTestDocks->OnControlMsg(*hdr, param, out))))
        return;
    FrameDefProc(hdr, param, out);
}

// A content frame of the natural size its create parameter (const Vec2*)
// gives, which logs its control messages (child code, message).
std::vector<std::pair<uint32_t, uint32_t>> s_gpTestMessages;
// On creation param points at the create parameter, so one dereference yields the Vec2 pointer
// kept as user data. Only the pointer is kept: the Vec2 must outlive the frame.
void GpTestContentProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr->msgId == FRAME_MSG_CREATE && param)
        FrameSetUserData(hdr->frameId, *static_cast<void* const*>(param));
    // Logging does not end the handling; the message still reaches FrameDefProc below.
    if (hdr->msgId >= FRAME_MSG_EX)
        s_gpTestMessages.push_back({FrameGetChildCode(hdr->frameId), hdr->msgId});
    if (hdr->msgId == FRAME_MSG_GET_NATIVE_SIZE) {
        // A frame made without a size answers 0 by 0.
        const auto* size = static_cast<const Vec2*>(FrameGetUserData(hdr->frameId));
        float* answer = static_cast<FrameNativeSizeMsg*>(param)->answer;
        answer[0] = size ? size->x : 0;
        answer[1] = size ? size->y : 0;
        return;
    }
    FrameDefProc(hdr, param, out);
}

// Looks through everything logged since SetUp cleared the list. Entries are kept by child code and
// not by frame id, so a code read beforehand can still be looked up after its frame is gone.
bool GpTestGot(uint32_t childCode, uint32_t msgId) {
    for (const auto& [code, id] : s_gpTestMessages) {
        if (code == childCode && id == msgId)
            return true;
    }
    return false;
}

// Gives each test a fresh 1024 by 768 scene frame with an empty message log. Tests set
// s_gpTestQueue or s_gpTestDocks to route the scene's messages to their own part.
class GpScenePartsTest : public CCtlSkinTestBase {
protected:
    void SetUp() override {
        CCtlSkinTestBase::SetUp();
        // A skipped base makes no scene: m_scene stays 0 and TearDown leaves it alone.
        if (IsSkipped())
            return;
        m_scene = FrameCreate(m_parent, 0, 1, GpTestSceneProc, nullptr);
        FrameSetPosAndSize(m_scene, {0, 0}, {1024, 768});
        s_gpTestMessages.clear();
    }
    // The parts a test made are gone by now: the scene's children leave
    // without them.
    void TearDown() override {
        s_gpTestQueue = nullptr;
        s_gpTestDocks = nullptr;
        if (m_scene)
            FrameDestroy(m_scene);
        CCtlSkinTestBase::TearDown();
    }
    // Through the scene's broadcast, as widgets announce.
    uint32_t Announce(uint32_t anchor, uint32_t flags = 0) {
        // The content gets m_size by address, which holds because the fixture outlives the frames.
        // The answer stays 0 when no announcement was made.
        GpAnnouncementMsg msg = {GpTestContentProc, &m_size, flags, anchor};
        uint32_t frame = 0;
        FrameBroadcastMsg(GP_ANNOUNCEMENT_MSG_CUSTOM, &msg, &frame);
        return frame;
    }

    static constexpr FrameRect kScreen = {0, 0, 1024, 768};
    uint32_t m_scene = 0;
    Vec2 m_size = {100, 50};
};

// Three announcements share anchor 15 and one has anchor 0 to itself, so two are shown at once:
// the head of each queue. Hurrying, finishing and destroying are then tried on the queue of anchor
// 15.
TEST_F(GpScenePartsTest, AnnouncementsWaitTheirTurnAtTheirAnchorPoint) {
    Gp::CAnnouncementQueue queue;
    s_gpTestQueue = &queue;
    queue.OnCreate(m_scene, 1000, 2000, 500, 600);
    const uint32_t first = Announce(15);
    const uint32_t second = Announce(15);
    const uint32_t third = Announce(15);
    const uint32_t elsewhere = Announce(0);
    ASSERT_TRUE(first && second && third && elsewhere);
    struct Case {
        uint32_t frame;
        bool shown;
    };
    // Being shown and receiving the show message must go together, so a waiting announcement must
    // not have had the message either.
    for (const Case& c : {Case{first, true}, Case{second, false}, Case{third, false}, Case{elsewhere, true}}) {
        EXPECT_EQ(FrameIsShown(c.frame), c.shown) << FrameGetChildCode(c.frame);
        EXPECT_EQ(GpTestGot(FrameGetChildCode(c.frame), GP_ANNOUNCEMENT_MSG_SHOW), c.shown)
            << FrameGetChildCode(c.frame);
    }
    // Four announcements make two entries, one for each anchor point in use. Anchor 0 was used
    // last yet comes first, so index 1 below is anchor 15.
    ASSERT_EQ(queue.GetAnchors().size(), 2u);
    EXPECT_EQ(queue.GetAnchors()[0].anchor, 0u) << "kept in anchor order";
    EXPECT_EQ(queue.GetAnchors()[1].queue.size(), 3u);

    // A hurried one hurries the one queued last before it.
    const uint32_t hurried = Announce(15, GP_ANNOUNCEMENT_FLAG_HURRY);
    // The queue was first, second, third when the hurried one joined. Only third, the last of
    // them, is told; second is not.
    EXPECT_TRUE(GpTestGot(FrameGetChildCode(third), GP_ANNOUNCEMENT_MSG_HURRY));
    EXPECT_FALSE(GpTestGot(FrameGetChildCode(second), GP_ANNOUNCEMENT_MSG_HURRY));
    EXPECT_FALSE(FrameIsShown(hurried));

    // Finishing the first shows the second at the same anchor point.
    const uint32_t secondCode = FrameGetChildCode(second);
    FrameNotify(first, GP_ANNOUNCEMENT_NOTIFY_FINISHED, 0, nullptr);
    EXPECT_FALSE(FrameIsValid(first));
    EXPECT_TRUE(FrameIsShown(second));
    EXPECT_TRUE(GpTestGot(secondCode, GP_ANNOUNCEMENT_MSG_SHOW));
    EXPECT_FALSE(FrameIsShown(third));
    // Four were queued at this anchor; with first gone, second, third and the hurried one remain.
    EXPECT_EQ(queue.GetAnchors()[1].queue.size(), 3u);
    EXPECT_EQ(queue.GetAnchors()[1].queue.front().childCode, secondCode);
    // A waiting one that goes leaves the queue.
    FrameDestroy(third);
    // Destroying third without a finish notification must still take it out, leaving second and
    // the hurried one.
    EXPECT_EQ(queue.GetAnchors()[1].queue.size(), 2u);
    queue.OnDestroy();
}

TEST_F(GpScenePartsTest, AnnouncementCodesAndLayersCycleWithinTheirBlocks) {
    Gp::CAnnouncementQueue queue;
    s_gpTestQueue = &queue;
    // Terms are exclusive: codes 10, 11 and 12, layers 100, 101 and 102. The first announcement
    // gets 11 and 101, so the counter moves on before it is used; after 12 it wraps to 10.
    queue.OnCreate(m_scene, 10, 13, 100, 103);
    const uint32_t codes[] = {11, 12, 10, 11};
    const int32_t layers[] = {101, 102, 100, 101};
    for (size_t i = 0; i < std::size(codes); ++i) {
        const uint32_t frame = Announce(3);
        ASSERT_TRUE(frame);
        EXPECT_EQ(FrameGetChildCode(frame), codes[i]) << i;
        EXPECT_EQ(FrameGetLayer(frame), layers[i]) << i;
        // Finishing each one frees its code and layer, so the fourth round can use 11 and 101
        // again.
        FrameNotify(frame, GP_ANNOUNCEMENT_NOTIFY_FINISHED, 0, nullptr);
    }
    // The anchor point keeps its entry when its last announcement is gone; only the queue inside
    // is empty.
    EXPECT_TRUE(queue.GetAnchors()[0].queue.empty());
    queue.OnDestroy();
}

TEST_F(GpScenePartsTest, AnnouncementsRefuseBadAnchorsAndStrangeFinishes) {
    Gp::CAnnouncementQueue queue;
    s_gpTestQueue = &queue;
    queue.OnCreate(m_scene, 1000, 2000, 500, 600);
    // Collects the assertions raised from here on, so the test can look for their text and carry
    // on.
    CAssertCatcher asserts;
    // The term is the first value past the valid anchors. The announcement is refused before an
    // entry is made for it, so the anchor list stays empty.
    EXPECT_EQ(Announce(ANCHOR_POINT_TERM), 0u);
    EXPECT_TRUE(asserts.Saw("getInfo->anchor < ANCHOR_POINT_TERM"));
    EXPECT_TRUE(queue.GetAnchors().empty());
    const uint32_t shown = Announce(4);
    const uint32_t waiting = Announce(4);
    // The second at anchor 4 is still waiting. Its finish is asserted and otherwise ignored, so
    // both frames stay valid.
    FrameNotify(waiting, GP_ANNOUNCEMENT_NOTIFY_FINISHED, 0, nullptr);
    EXPECT_TRUE(asserts.Saw("getInfo")) << "only a queue's head finishes";
    EXPECT_TRUE(FrameIsValid(shown));
    EXPECT_TRUE(FrameIsValid(waiting));
    queue.OnDestroy();
}

// In the demo the ended notice (dialog 8) silences the announcements.
TEST_F(GpScenePartsTest, TheDemosEndedNoticeDropsAnnouncements) {
    Gp::CAnnouncementQueue queue;
    s_gpTestQueue = &queue;
    queue.OnCreate(m_scene, 1000, 2000, 500, 600);
    struct Case {
        bool demo, noticeOpen, shown;
    };
    // Both conditions are needed to drop an announcement: the demo without the notice shows it,
    // and so does the notice without the demo.
    for (const Case c : {Case{true, true, false}, Case{true, false, true}, Case{false, true, true}}) {
        // The parameters and the notice live for one round only, so no case inherits the mode or
        // the open dialog of the one before.
        const CMainTestParams params = c.demo ? CMainTestParams{"-demo"} : CMainTestParams{};
        std::unique_ptr<Ui::CDialogBase> notice;
        if (c.noticeOpen)
            notice = std::make_unique<Ui::CDialogBase>(Ui::DIALOG_ID_8);
        const uint32_t frame = Announce(7);
        EXPECT_EQ(frame != 0, c.shown) << c.demo << c.noticeOpen;
        // Clears anchor 7 for the next case. A dropped announcement left no frame to finish.
        if (frame)
            FrameNotify(frame, GP_ANNOUNCEMENT_NOTIFY_FINISHED, 0, nullptr);
    }
    queue.OnDestroy();
}

// Checks the placement arithmetic alone, with no frames involved. Y grows upwards, so a box placed
// at its point's y has its bottom edge there.
TEST(GpAnnouncementPlaceTest, TheFlagsPickTheEdgeOnThePoint) {
    const FrameRect screen = {0, 0, 1024, 768};
    struct Case {
        Vec2 point;
        uint32_t flags;
        Vec2 size;
        Vec2 at;
    };
    // With no flags the box is centred: 500 - 50 and 400 - 25 give 450, 375. Left wins over right,
    // and bottom over top, when both are set. Results are then kept on the screen: x 1000 becomes
    // 1024 - 100 = 924, y 760 becomes 768 - 50 = 718, and -90, -40 becomes 0, 0. A box larger than
    // the screen also starts at 0, 0.
    const Case cases[] = {
        {{500, 400}, 0, {100, 50}, {450, 375}},
        {{500, 400}, GP_ANNOUNCEMENT_FLAG_LEFT, {100, 50}, {500, 375}},
        {{500, 400}, GP_ANNOUNCEMENT_FLAG_RIGHT, {100, 50}, {400, 375}},
        {{500, 400}, GP_ANNOUNCEMENT_FLAG_LEFT | GP_ANNOUNCEMENT_FLAG_RIGHT, {100, 50}, {500, 375}},
        {{500, 400}, GP_ANNOUNCEMENT_FLAG_BOTTOM, {100, 50}, {450, 400}},
        {{500, 400}, GP_ANNOUNCEMENT_FLAG_TOP, {100, 50}, {450, 350}},
        {{500, 400}, GP_ANNOUNCEMENT_FLAG_TOP | GP_ANNOUNCEMENT_FLAG_BOTTOM, {100, 50}, {450, 400}},
        {{1000, 760}, GP_ANNOUNCEMENT_FLAG_LEFT | GP_ANNOUNCEMENT_FLAG_BOTTOM, {100, 50}, {924, 718}},
        {{10, 10}, GP_ANNOUNCEMENT_FLAG_RIGHT | GP_ANNOUNCEMENT_FLAG_TOP, {100, 50}, {0, 0}},
        {{500, 400}, 0, {2000, 1000}, {0, 0}},
    };
    for (const Case& c : cases) {
        const Vec2 at = GpAnnouncementPlace(c.point, c.flags, c.size, screen);
        EXPECT_EQ(at.x, c.at.x) << c.flags << " at " << c.point.x;
        EXPECT_EQ(at.y, c.at.y) << c.flags << " at " << c.point.x;
    }
}

TEST_F(GpScenePartsTest, AnnouncementLayoutPlacesEachHeadAtItsPoint) {
    Gp::CAnnouncementQueue queue;
    s_gpTestQueue = &queue;
    queue.OnCreate(m_scene, 1000, 2000, 500, 600);
    // Fixes the point so the result does not depend on another layout. The head is 100 wide and
    // centred on it, so x is 512 - 50 = 462; the bottom flag puts its lower edge at y 300.
    AnchorPointSet(ANCHOR_POINT_GAMEPLAY_ABOVE_HUD, {512, 300}, ANCHOR_POINT_FLAG_USABLE);
    const uint32_t head = Announce(ANCHOR_POINT_GAMEPLAY_ABOVE_HUD, GP_ANNOUNCEMENT_FLAG_BOTTOM);
    const uint32_t next = Announce(ANCHOR_POINT_GAMEPLAY_ABOVE_HUD);
    queue.Layout(kScreen);
    Advance();
    EXPECT_EQ(FrameGetPosition(head).x, 462.0f);
    EXPECT_EQ(FrameGetPosition(head).y, 300.0f);
    EXPECT_EQ(FrameGetSize(head).x, 100.0f);
    EXPECT_TRUE(FrameIsShown(head));
    // Layout does not bring a waiting announcement forward.
    EXPECT_FALSE(FrameIsShown(next));
    queue.OnDestroy();
}

// Each dock at its child code and layer (dock 3 raised), placed by its row
// of the dock table.
TEST_F(GpScenePartsTest, ToolTipDocksAreMadeAndPlaced) {
    Gp::CToolTipDocks docks;
    s_gpTestDocks = &docks;
    // Ten codes and ten layers for seven docks: the block may be larger than needed. Dock n takes
    // code 700 + n and layer 40 + n.
    docks.OnCreate(m_scene, 700, 710, 40, 50);
    docks.SetDockLayer(3, 800030);
    // Each panel at its art's natural size.
    const Vec2 places[TOOL_TIP_DOCK_COUNT] = {{729, 288}, {0, 450}, {0, 275}, {615, 275},
                                              {615, 100}, {615, 50}, {768, 454}};
    for (uint32_t dock = 0; dock < TOOL_TIP_DOCK_COUNT; ++dock) {
        const uint32_t frame = docks.GetDock(dock);
        ASSERT_TRUE(frame) << dock;
        EXPECT_EQ(FrameGetChildCode(frame), 700 + dock);
        // Dock 3 would have had layer 43; SetDockLayer replaced it, and its child code is still
        // 703.
        EXPECT_EQ(FrameGetLayer(frame), dock == 3 ? 800030 : int32_t(40 + dock));
        EXPECT_FALSE(FrameIsShown(frame)) << "hidden until it has content";
        // The docks are shown through the scene's broadcast, as widgets do it. The content
        // parameter, its procedure and the dock number make up the request.
        Ui::ToolTip::ToolTipDockShow show = {&m_size, GpTestContentProc, dock};
        FrameBroadcastMsg(Ui::ToolTip::TOOL_TIP_DOCK_MSG_SHOW, &show, nullptr);
    }
    docks.Layout(kScreen);
    Advance();
    for (uint32_t dock = 0; dock < TOOL_TIP_DOCK_COUNT; ++dock) {
        const uint32_t frame = docks.GetDock(dock);
        EXPECT_TRUE(FrameIsShown(frame)) << dock;
        // The width comes from the dock's fixed style and not from its content, which is 100 wide
        // in every dock here.
        EXPECT_EQ(FrameGetSize(frame).x, Ui::ToolTip::ToolTipFixedGetStyle(dock).nativeSize.x) << dock;
        EXPECT_EQ(FrameGetPosition(frame).x, places[dock].x) << dock;
        EXPECT_EQ(FrameGetPosition(frame).y, places[dock].y) << dock;
    }
    docks.OnDestroy();
}

TEST_F(GpScenePartsTest, ToolTipDockBroadcastsReachTheirDock) {
    Gp::CToolTipDocks docks;
    s_gpTestDocks = &docks;
    docks.OnCreate(m_scene, 700, 710, 40, 50);
    // The generation starts at 99 so that the 0 expected below can only come from an answer to the
    // query.
    Ui::ToolTip::ToolTipDockQuery query = {99, 2};
    FrameBroadcastMsg(Ui::ToolTip::TOOL_TIP_DOCK_MSG_QUERY, &query, nullptr);
    EXPECT_EQ(query.generation, 0u) << "nothing shown yet";
    Ui::ToolTip::ToolTipDockShow show = {&m_size, GpTestContentProc, 2};
    FrameBroadcastMsg(Ui::ToolTip::TOOL_TIP_DOCK_MSG_SHOW, &show, nullptr);
    // The same content shown twice still counts twice, which makes the generation 2. A caller can
    // thus tell whether its own show is still the latest.
    FrameBroadcastMsg(Ui::ToolTip::TOOL_TIP_DOCK_MSG_SHOW, &show, nullptr);
    FrameBroadcastMsg(Ui::ToolTip::TOOL_TIP_DOCK_MSG_QUERY, &query, nullptr);
    EXPECT_EQ(query.generation, 2u);
    EXPECT_TRUE(FrameIsShown(docks.GetDock(2)));
    EXPECT_FALSE(FrameIsShown(docks.GetDock(1))) << "the others stay as they are";
    Ui::ToolTip::ToolTipDockHide hide = {2};
    FrameBroadcastMsg(Ui::ToolTip::TOOL_TIP_DOCK_MSG_HIDE, &hide, nullptr);
    EXPECT_TRUE(FrameIsShown(docks.GetDock(2))) << "the panel waits before it fades out";
    // A hundred steps of 0.01 add up to one second, enough for both the wait and the fade.
    for (int step = 0; step < 100; ++step)
        FrameSystemAdvance(0.01f, 0.01f, 0.01f);
    EXPECT_FALSE(FrameIsShown(docks.GetDock(2)));
    FrameBroadcastMsg(Ui::ToolTip::TOOL_TIP_DOCK_MSG_QUERY, &query, nullptr);
    // Once hidden, the dock answers 0 again, the same as before its first show.
    EXPECT_EQ(query.generation, 0u);
    CAssertCatcher asserts;
    // Seven is the first number past the last dock, 6.
    hide.dock = TOOL_TIP_DOCK_COUNT;
    FrameBroadcastMsg(Ui::ToolTip::TOOL_TIP_DOCK_MSG_HIDE, &hide, nullptr);
    EXPECT_TRUE(asserts.Saw("dock < TOOL_TIP_DOCK_COUNT"));
    // A missing request has an assertion of its own, apart from the range check.
    FrameBroadcastMsg(Ui::ToolTip::TOOL_TIP_DOCK_MSG_HIDE, nullptr, nullptr);
    EXPECT_TRUE(asserts.Saw("data != NULL"));
    docks.OnDestroy();
}

TEST_F(GpScenePartsTest, ToolTipDocksNeedSevenCodesAndLayers) {
    Gp::CToolTipDocks docks;
    CAssertCatcher asserts;
    // 706 - 700 leaves six codes, one short of the seven docks, while the ten layers would do.
    docks.OnCreate(m_scene, 700, 706, 40, 50);
    EXPECT_TRUE(asserts.Saw("childCodeTerm - childCodeFirst >= TOOL_TIP_DOCK_COUNT"));
    // The check comes before any dock is made, so there is neither a dock to ask for nor a child
    // at the first code.
    EXPECT_EQ(docks.GetDock(0), 0u);
    EXPECT_EQ(FrameGetChild(m_scene, 700), 0u);
}

// What the keys do, logged.
class CGpTestSkillbarActions final : public Gp::IGpSkillbarActions {
public:
    bool HasControlledCharacter() override { return character; }
    // A star in the log marks a press with targeting, which lets the tests tell skill keys from
    // slot buttons.
    void PressSlot(uint32_t slot, bool targeting) override {
        log.push_back((targeting ? "press* " : "press ") + std::to_string(slot));
    }
    void ReleaseSlot(uint32_t slot) override { log.push_back("release " + std::to_string(slot)); }
    void ModifierPress() override { log.push_back("modifier"); }
    // Ids are logged relative to 0x10000030, so "broadcast 6" stands for message 0x10000036.
    void Broadcast(uint32_t msgId) override { log.push_back("broadcast " + std::to_string(msgId - 0x10000030)); }
    bool character = true;
    std::vector<std::string> log;
};

// The broadcasts tell which modifier button counts as held: 6 for the first, 7 for the second, 5
// for neither. The latest one pressed wins, and its release falls back to the other if that is
// still down.
TEST(GpSkillbarKeysTest, ModifierButtonsTellWhichIsHeld) {
    struct Step {
        uint32_t button;
        bool down;
    };
    struct Case {
        std::vector<Step> steps;
        std::vector<std::string> log;
    };
    const uint32_t a = Gp::GP_SKILLBAR_BUTTON_MODIFIER_FIRST, b = Gp::GP_SKILLBAR_BUTTON_MODIFIER_SECOND;
    // In the second case a is held, b takes over with 7, and releasing b returns to 6 without
    // another "modifier": that is logged only when a itself goes down. In the fourth case a
    // repeated press or release logs nothing.
    const Case cases[] = {
        {{{a, true}, {a, false}}, {"modifier", "broadcast 6", "broadcast 5"}},
        {{{a, true}, {b, true}, {b, false}}, {"modifier", "broadcast 6", "broadcast 7", "broadcast 6"}},
        {{{b, true}, {a, true}, {a, false}, {b, false}},
         {"broadcast 7", "modifier", "broadcast 6", "broadcast 7", "broadcast 5"}},
        {{{a, true}, {a, true}, {a, false}, {a, false}}, {"modifier", "broadcast 6", "broadcast 5"}},
        {{{b, false}}, {}},
    };
    for (const Case& c : cases) {
        CGpTestSkillbarActions actions;
        Gp::CSkillbarKeys keys(&actions);
        // Repeats and a release without a press are still answered as taken, even though they log
        // nothing.
        for (const Step& step : c.steps)
            EXPECT_TRUE(step.down ? keys.OnButtonDown(step.button) : keys.OnButtonUp(step.button));
        EXPECT_EQ(actions.log, c.log);
    }
}

TEST(GpSkillbarKeysTest, SkillKeysPressTheirSlots) {
    struct Case {
        uint32_t command;
        bool character;
        bool taken;
        std::vector<std::string> log;
    };
    // The cases try the ends of the mapping: 187 and 191 give slots 5 and 9, 192 and 195 give 12
    // and 15. Just outside, 184 and 199 are not taken. Without a character 191 still presses slot
    // 9, whereas 192 and 195 are refused.
    const Case cases[] = {
        {186, true, true, {"press* 0", "release 0"}},
        {196, true, true, {"press* 1", "release 1"}},
        {198, true, true, {"press* 3", "release 3"}},
        {185, true, true, {"press* 4", "release 4"}},
        {187, true, true, {"press* 5", "release 5"}},
        {191, true, true, {"press* 9", "release 9"}},
        {191, false, true, {"press* 9", "release 9"}},
        {192, true, true, {"press* 12", "release 12"}},
        {195, true, true, {"press* 15", "release 15"}},
        {192, false, false, {}},
        {195, false, false, {}},
        {184, true, false, {}},
        {199, true, false, {}},
    };
    for (const Case& c : cases) {
        CGpTestSkillbarActions actions;
        actions.character = c.character;
        Gp::CSkillbarKeys keys(&actions);
        EXPECT_EQ(keys.OnKeyDown(c.command), c.taken) << c.command;
        // A release must be answered like its press, so a refused key logs no stray release.
        EXPECT_EQ(keys.OnKeyUp(c.command), c.taken) << c.command;
        EXPECT_EQ(actions.log, c.log) << c.command;
    }
}

TEST(GpSkillbarKeysTest, SlotButtonsPressWithoutTargeting) {
    CGpTestSkillbarActions actions;
    Gp::CSkillbarKeys keys(&actions);
    // Buttons 139 to 148 stand for slots 0 to 9; 138 and 149 lie just outside and are not taken.
    EXPECT_FALSE(keys.OnButtonDown(138));
    EXPECT_TRUE(keys.OnButtonDown(139));
    EXPECT_TRUE(keys.OnButtonUp(139));
    EXPECT_TRUE(keys.OnButtonDown(148));
    EXPECT_FALSE(keys.OnButtonDown(149));
    // No star: slot buttons press without targeting. Button 148 was never let go, so there is no
    // "release 9".
    EXPECT_EQ(actions.log, (std::vector<std::string>{"press 0", "release 0", "press 9"}));
}

TEST_F(GpScenePartsTest, WorldTrimmingFramesTheView) {
    Gp::CWorldTrimmingPart trimming;
    trimming.OnCreate(m_scene, 900, 1000, 200, 300);
    struct Case {
        uint32_t child;
        int32_t layer;
        Vec2 at, size;
    };
    // The edge strips are 30 thick and partly overhang the view: the bottom one runs from y -5 to
    // 25, the left one from x -20 to 10. The damage child spans the whole view and has the lowest
    // layer, beneath the strips.
    const Case cases[] = {
        {GAME_PANEL_EDGE_BOTTOM, 201, {0, -5}, {1024, 30}},
        {GAME_PANEL_EDGE_LEFT, 203, {-20, 0}, {30, 768}},
        {GAME_PANEL_EDGE_RIGHT, 204, {1014, 0}, {30, 768}},
        {GAME_PANEL_EDGE_TOP, 202, {0, 758}, {1024, 30}},
        {GP_WORLD_TRIMMING_CHILD_DAMAGE, 200, {0, 0}, {1024, 768}},
    };
    FrameRect inner = {};
    // The second argument receives the area the strips leave free; the last call in this test does
    // without it.
    trimming.Layout(kScreen, &inner);
    Advance();
    for (const Case& c : cases) {
        const uint32_t frame = trimming.GetChild(c.child);
        ASSERT_TRUE(frame) << c.child;
        EXPECT_EQ(FrameGetChildCode(frame), 900 + c.child);
        EXPECT_EQ(FrameGetLayer(frame), c.layer) << c.child;
        EXPECT_EQ(FrameGetPosition(frame).x, c.at.x) << c.child;
        EXPECT_EQ(FrameGetPosition(frame).y, c.at.y) << c.child;
        EXPECT_EQ(FrameGetSize(frame).x, c.size.x) << c.child;
        EXPECT_EQ(FrameGetSize(frame).y, c.size.y) << c.child;
    }
    // The inner edges follow from the strips: -20 + 30 = 10 on the left, -5 + 30 = 25 at the
    // bottom, and the starts of the right and top strips, 1014 and 758.
    EXPECT_EQ(inner.x0, 10.0f);
    EXPECT_EQ(inner.y0, 25.0f);
    EXPECT_EQ(inner.x1, 1014.0f);
    EXPECT_EQ(inner.y1, 758.0f);
    CAssertCatcher asserts;
    // x1 lies below x0, which makes the rectangle invalid.
    trimming.Layout({0, 0, -1, 10});
    EXPECT_TRUE(asserts.Saw("MathRectIsValid(rect)"));
}

TEST_F(GpScenePartsTest, WorldTrimmingNeedsFiveCodesAndLayers) {
    struct Case {
        uint32_t codeTerm, layerTerm;
        const char* assertion;
    };
    // Each case spoils one block and leaves the other wide enough: 904 - 900 is four codes, 204 -
    // 200 is four layers, and 900 to 900 is an empty block.
    const Case cases[] = {
        {904, 300, "CHILDREN <= (allocatedChildCodesTerm - allocatedChildCodesFirst)"},
        {1000, 204, "LAYERS <= (allocatedLayersTerm - allocatedLayersFirst)"},
        {900, 300, "allocatedChildCodesFirst < allocatedChildCodesTerm"},
    };
    for (const Case& c : cases) {
        Gp::CWorldTrimmingPart trimming;
        CAssertCatcher asserts;
        trimming.OnCreate(m_scene, 900, c.codeTerm, 200, c.layerTerm);
        EXPECT_TRUE(asserts.Saw(c.assertion)) << c.assertion;
        // A refused block must leave no child behind, not even at its first code.
        EXPECT_EQ(FrameGetChild(m_scene, 900), 0u) << c.assertion;
    }
}

TEST_F(GpScenePartsTest, AQuestRewardWaitsForTheHoldingDialog) {
    // The quest's listeners: the manager first, then the reward window.
    CharClient::CChCliTestQuest quest;
    // The quest and its manager are declared outside the block below so their listener lists can
    // still be checked once the reward manager is gone.
    CharClient::CChCliTestQuestMgr questMgr;
    {
        Gp::CRewardManager rewards;
        // The same child code and layer as GAMEPLAY_REWARD_CHILD and GAMEPLAY_REWARD_LAYER in the
        // real scene.
        rewards.OnCreate(m_scene, 21, 600027);
        rewards.SetQuestMgr(&questMgr);
        ASSERT_EQ(questMgr.notifies.size(), 1u);
        questMgr.active = &quest;
        // The test quest manager announces nothing by itself, so the test calls its listener
        // directly, as it does for the quest's completion further down.
        questMgr.notifies[0]->OnActiveQuestChanged(&questMgr, nullptr);
        ASSERT_EQ(quest.notifies.size(), 1u);
        EXPECT_EQ(rewards.GetWindow(), 0u) << "not ready yet";
        // The dialog is open for as long as this object lives. It must be open before the quest
        // completes, or the window would show at once.
        auto holding = std::make_unique<Ui::CDialogBase>(Gp::GP_REWARD_HOLDING_DIALOG);
        quest.complete = true;
        quest.notifies[0]->OnQuestCompleted(&quest);
        EXPECT_EQ(rewards.GetWindow(), 0u) << "held by the open dialog";
        // The test quest has no definition and there is no controlled
        // character: the window says so and stays empty.
        CAssertCatcher asserts;
        // Destroying the dialog closes it, and that notification makes the reward manager try
        // again.
        holding.reset();
        const uint32_t window = rewards.GetWindow();
        ASSERT_TRUE(window) << "the dialog's closing shows it";
        EXPECT_EQ(FrameGetLayer(window), 600027);
        rewards.Layout(kScreen);
        Advance();
        const Vec2 size = FrameGetSize(window);
        EXPECT_EQ(size.x, FrameGetNativeSize(window).x);
        EXPECT_EQ(FrameGetPosition(window).x, (1024 - size.x) / 2);
        // The 80 is added to the height before halving, so the window sits 40 above the true
        // centre: at a height of 400, y is 224 instead of 184.
        EXPECT_EQ(FrameGetPosition(window).y, (768 + 80 - size.y) / 2) << "centred with the top raised";
        EXPECT_FALSE(rewards.TryShowQuestReward()) << "one window at a time";
        // The reward manager is the first listener and the window the second.
        EXPECT_EQ(quest.notifies.size(), 2u) << "the window follows the quest";
        FrameDestroy(window);
    }
    // The window was destroyed inside the block and the reward manager went at its end, so both
    // lists must be empty again. A listener left behind would point at a dead object.
    EXPECT_TRUE(questMgr.notifies.empty()) << "it lets go with itself";
    EXPECT_TRUE(quest.notifies.empty());
}

// The manager takes the controlled player's quest manager once the server
// reported it, and a quest announced complete shows its reward.
TEST_F(GpScenePartsTest, TheRewardManagerFollowsTheControlledPlayersReportedQuests) {
    CharClient::CPlayer player(5, u"", CharClient::PlayerGuid{}.bytes);
    // This call returns the quest manager even before it is reported, which the test needs to set
    // up the unreported case.
    CharClient::CQuestMgr* questMgr = player.GetQuestMgrAny();
    Content::CQuestDef def{};
    // Set before OnCreate below, which follows the player who is controlled at that time.
    CharClientContext()->SetControlledPlayer(&player);
    {
        Gp::CRewardManager rewards;
        rewards.OnCreate(m_scene, 21, 600027);
        // The quest is set as already complete, so being unreported is all that keeps the window
        // from showing.
        questMgr->SetActiveQuest(&def, true);
        questMgr->AnnounceActiveQuest();
        EXPECT_EQ(rewards.GetWindow(), 0u) << "not reported: not followed";
        // The first quest is taken away before the report, so the window below can only come from
        // the quest announced afterwards.
        questMgr->RemoveActiveQuest(0);
        questMgr->SetReported();
        CAssertCatcher asserts;
        questMgr->SetActiveQuest(&def, true);
        questMgr->AnnounceActiveQuest();
        EXPECT_NE(rewards.GetWindow(), 0u) << "the complete quest's reward";
        FrameDestroy(rewards.GetWindow());
        // Done while the reward manager is still alive and listening, after its window is gone.
        questMgr->Reset();
    }
    // The player is a local of this test; the context must not keep a pointer to it after the test
    // returns.
    CharClientContext()->SetControlledPlayer(nullptr);
}

}  // namespace
