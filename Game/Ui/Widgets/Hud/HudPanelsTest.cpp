// The HUD's remote, side panels and animated overlay: the remote's
// dimming, the right panel's fades, pass-through corner, layout and its
// growth with the command-line flag demo, the left filler's size, and the
// overlay's sweeps.

#include "Game/Ui/Widgets/Hud/Hud.h"

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameInt.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextWords.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Content/ContentTestDef.h"
#include "Game/Content/ContentValue.h"
#include "Game/Param/Param.h"
#include "Game/Sector/Cli/SctCliContext.h"
#include "Game/Ui/UiRootTestUtil.h"
#include "Game/Ui/Services/AnimController/AcController.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"
#include "Game/Ui/Widgets/Compass/Compass.h"
#include "Game/Ui/Widgets/Compass/CompassZoom.h"
#include "Game/Ui/Widgets/Hud/HudAnimOverlay.h"
#include "Game/Ui/Widgets/Hud/HudLeft.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class HudPanelsTest : public CUiRootTestBase {
protected:
    void TearDown() override {
        for (uint32_t frame : m_frames) {
            if (FrameIsValid(frame))
                FrameDestroy(frame);
        }
        CUiRootTestBase::TearDown();
    }
    uint32_t Make(FFrameProc proc, Vec2 pos = {0, 0}, Vec2 size = {0, 0}) {
        const uint32_t frame = FrameCreate(m_parent, 0x10, m_nextCode++, proc, nullptr);
        m_frames.push_back(frame);
        FrameSetPosAndSize(frame, pos, size.x ? size : FrameGetNativeSize(frame));
        AdvanceBy(0.01f);
        return frame;
    }
    std::vector<uint32_t> m_frames;
    uint32_t m_nextCode = 1;
};

// A sector of the test's own, named by its text.
class CHudTestSector final : public TContentTestDef<Content::ISectorDef> {
public:
    explicit CHudTestSector(uint32_t textName) : m_textName(textName) {}
    uint32_t GetDataId() const override { return 1; }
    uint32_t GetFlags() const override { return 0; }
    int32_t GetLevel() const override { return 1; }
    const Content::IMapDef* GetMap() const override { return nullptr; }
    uint32_t GetTextName() const override { return m_textName; }

private:
    uint32_t m_textName;
};

// A sector context of the test's own, installed for its life.
class CHudTestSectors final : public SectorClient::IContext {
public:
    CHudTestSectors() { SctCliContextSet(this); }
    ~CHudTestSectors() { SctCliContextSet(nullptr); }
    void Enter(const Content::ISectorDef* sectorDef) {
        current = sectorDef;
        for (SectorClient::ISectorNotify* notify : std::vector(listeners))
            notify->OnSectorEntered(sectorDef);
    }
    const Content::ISectorDef* GetCurrentSector() override { return current; }
    void GetRevealBits(TFArray<uint32_t>*) override {}
    bool IsSectorRevealed(uint32_t) override { return false; }
    void SetCurrentSector(const Content::ISectorDef*) override {}
    void RevealSector(const Content::ISectorDef*, uint8_t) override {}
    void Clear() override {}
    void AddNotify(SectorClient::ISectorNotify* notify) override { listeners.push_back(notify); }
    void RemoveNotify(SectorClient::ISectorNotify* notify) override { std::erase(listeners, notify); }

    const Content::ISectorDef* current = nullptr;
    std::vector<SectorClient::ISectorNotify*> listeners;
};

std::u16string HudPlainText(uint32_t frame) {
    TFArray<char16_t> text;
    CtlTextGetPlainText(frame, &text);
    return text.Ptr() ? std::u16string(text.Ptr()) : std::u16string();
}

}  // namespace

// Bright while a followed dialog is open, the cursor is over the tray or a
// controller flag is set, and never while the character is downed.
TEST(HudRemoteTest, TheTrayIsBrightOnlyWhenWantedAndNotDowned) {
    struct Case {
        bool dialog, hovered, flag, downed, bright;
    };
    const Case cases[] = {
        {false, false, false, false, false}, {true, false, false, false, true}, {false, true, false, false, true},
        {false, false, true, false, true},   {true, true, true, true, false},   {true, false, false, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HudRemoteIsBright(c.dialog, c.hovered, c.flag, c.downed), c.bright)
            << c.dialog << c.hovered << c.flag << c.downed;
}

// The inventory opened elsewhere brightens the tray in 0.3 s; closed, it
// dims in 0.9 s. A dialog the remote does not follow changes nothing; a
// downed character keeps it dim with the inventory open.
TEST_F(HudPanelsTest, TheRemoteDimsTheTrayByDialogsAndTheCharacter) {
    CAssertCatcher catcher;
    ChCliTest::CChCliTestControlled controlled;
    const uint32_t remote = Make(HudRemoteProc);
    const uint32_t tray = FrameGetChild(remote, HUD_REMOTE_CHILD_TRAY);
    ASSERT_TRUE(tray);
    EXPECT_FLOAT_EQ(FrameGetOpacity(tray), 0.3f) << "dim at once at creation";
    Ui::CDialogMgr* dialogs = UiDialogMgr();
    struct Step {
        const char* name;
        void (*act)(Ui::CDialogMgr*);
        float seconds, opacity;
    };
    const Step steps[] = {
        {"another dialog", [](Ui::CDialogMgr* d) { d->MarkDialogOpen(Ui::DIALOG_ID_GUILD); }, 1, 0.3f},
        {"inventory opened, part way", [](Ui::CDialogMgr* d) { d->MarkDialogOpen(Ui::DIALOG_ID_INVENTORY); }, 0.15f,
         0.65f},
        {"inventory opened, done", [](Ui::CDialogMgr*) {}, 0.2f, 1},
        {"inventory closed, part way", [](Ui::CDialogMgr* d) { d->MarkDialogClosed(Ui::DIALOG_ID_INVENTORY); },
         0.45f, 0.65f},
        {"inventory closed, done", [](Ui::CDialogMgr*) {}, 0.5f, 0.3f},
        {"hero window", [](Ui::CDialogMgr* d) { d->MarkDialogOpen(Ui::DIALOG_ID_HERO); }, 0.35f, 1},
        {"hero window closed", [](Ui::CDialogMgr* d) { d->MarkDialogClosed(Ui::DIALOG_ID_HERO); }, 1, 0.3f},
    };
    for (const Step& step : steps) {
        step.act(dialogs);
        AdvanceBy(step.seconds);
        EXPECT_NEAR(FrameGetOpacity(tray), step.opacity, 0.02f) << step.name;
    }
    // The cursor over the tray brightens it; leaving dims it again.
    FramePairMsg over = {tray, 0};
    FrameBroadcast(FRAME_MSG_MOUSE_OVER_CHANGED, &over, nullptr);
    AdvanceBy(0.35f);
    EXPECT_NEAR(FrameGetOpacity(tray), 1, 0.02f) << "hovered";
    FramePairMsg away = {m_parent, tray};
    FrameBroadcast(FRAME_MSG_MOUSE_OVER_CHANGED, &away, nullptr);
    AdvanceBy(1);
    EXPECT_NEAR(FrameGetOpacity(tray), 0.3f, 0.02f) << "left";
    dialogs->MarkDialogClosed(Ui::DIALOG_ID_GUILD);
    controlled.Get()->SetLifeState(CharClient::CHAR_LIFE_DOWNED);
    dialogs->MarkDialogOpen(Ui::DIALOG_ID_INVENTORY);
    AdvanceBy(1);
    EXPECT_FLOAT_EQ(FrameGetOpacity(tray), 0.3f) << "downed";
    dialogs->MarkDialogClosed(Ui::DIALOG_ID_INVENTORY);
    EXPECT_TRUE(CtlInstanceFromFrame<Ui::IHudRemote>(remote) != nullptr);
    EXPECT_EQ(catcher.Count(), 0u) << (catcher.Count() ? catcher.Texts()[0] : "");
}

// x = min(max(a, b), 1 - min(a, b)); the children take 1 - x: visible
// alive and defeated, gone while downed.
TEST(HudRightTest, TheFadeHidesThePanelOnlyWhileDowned) {
    struct Case {
        float notAlive, defeated, opacity;
    };
    const Case cases[] = {{0, 0, 1}, {1, 0, 0}, {1, 1, 1}, {0.5f, 0, 0.5f}, {1, 0.75f, 0.75f}, {0.25f, 0.25f, 0.75f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(HudRightOpacity(c.notAlive, c.defeated), c.opacity) << c.notAlive << " " << c.defeated;
}

// Clicks in the 10 x 50 lower-left corner pass through.
TEST(HudRightTest, TheLowerLeftCornerLetsClicksThrough) {
    struct Case {
        float x, y;
        bool hit;
    };
    const Case cases[] = {{5, 40, false}, {9.9f, 49.9f, false}, {10, 40, true}, {5, 50, true},
                          {100, 100, true}, {205, 100, false},  {-1, 100, false}};
    for (const Case& c : cases)
        EXPECT_EQ(HudRightHitTest(c.x, c.y, 205, 217), c.hit) << c.x << " " << c.y;
}

// The panel's children at their places (the compass as far in as its
// bezel reaches), and the compass and backdrop 1.25 times larger with the
// flag demo, the natural size with them.
TEST_F(HudPanelsTest, TheRightPanelLaysOutItsChildrenAndGrowsInTheDemo) {
    struct Case {
        const char* name;
        std::vector<const char*> args;
        Vec2 natural;
        FrameRect backdrop, compass;
    };
    const Case cases[] = {
        {"plain", {"Kx2"}, {223, 223}, {-33, 9, 223, 265}, {0, 33, 190, 223}},
        {"demo", {"Kx2", "-demo"}, {278.75f, 278.75f}, {-41.25f, 9, 278.75f, 329}, {0, 41.25f, 237.5f, 278.75f}},
    };
    for (const Case& c : cases) {
        SetArgs(c.args);
        const uint32_t right = Make(HudRightProc);
        const Vec2 natural = FrameGetNativeSize(right);
        EXPECT_FLOAT_EQ(natural.x, c.natural.x) << c.name;
        EXPECT_FLOAT_EQ(natural.y, c.natural.y) << c.name;
        for (const auto& [code, rect] :
             {std::pair{HUD_RIGHT_CHILD_BACKDROP, c.backdrop}, std::pair{HUD_RIGHT_CHILD_COMPASS, c.compass}}) {
            const uint32_t child = FrameGetChild(right, code);
            const Vec2 p = FrameGetPosition(child), s = FrameGetSize(child);
            EXPECT_FLOAT_EQ(p.x, rect.x0) << c.name << " " << code;
            EXPECT_FLOAT_EQ(p.y, rect.y0) << c.name << " " << code;
            EXPECT_FLOAT_EQ(p.x + s.x, rect.x1) << c.name << " " << code;
            EXPECT_FLOAT_EQ(p.y + s.y, rect.y1) << c.name << " " << code;
        }
        FrameDestroy(right);
    }
}

// The sector name follows the sector context: the sector's name text, the
// no-sector text without a sector or without a name; the panel stops
// listening when it goes.
TEST_F(HudPanelsTest, TheRightPanelNamesTheCurrentSector) {
    CHudTestSectors sectors;
    const CHudTestSector named(61540), unnamed(0);
    sectors.current = &named;
    const uint32_t right = Make(HudRightProc);
    const uint32_t name = FrameGetChild(right, HUD_RIGHT_CHILD_SECTOR_NAME);
    const uint32_t expected = Make(CtlTextFrameProc);
    const auto shows = [&](const char16_t* coded) {
        CtlTextSetCodedText(expected, coded);
        return HudPlainText(expected);
    };
    const std::u16string sectorName = shows(Content::ContentTextGet(named.GetTextName()));
    const std::u16string noSector = shows(TextFormat(HUD_TEXT_NO_SECTOR, TEXT_PARAM_END));
    ASSERT_NE(sectorName, noSector);
    EXPECT_EQ(HudPlainText(name), sectorName) << "the sector at creation";
    sectors.Enter(nullptr);
    EXPECT_EQ(HudPlainText(name), noSector);
    sectors.Enter(&named);
    EXPECT_EQ(HudPlainText(name), sectorName);
    sectors.Enter(&unnamed);
    EXPECT_EQ(HudPlainText(name), noSector);
    ASSERT_EQ(sectors.listeners.size(), 2u) << "the name's and the compass's render manager";
    FrameDestroy(right);
    EXPECT_TRUE(sectors.listeners.empty());
}

// In the HUD's corner the whole compass lies on the screen: its disc, its
// bezel and the zoom control's buttons and ticks.
TEST_F(HudPanelsTest, TheWholeCompassLiesOnTheScreenInTheHudsCorner) {
    struct Case {
        const char* name;
        std::vector<const char*> args;
        float width;
    };
    const Case cases[] = {{"plain", {"Kx2"}, 1280}, {"narrow", {"Kx2"}, 1024}, {"demo", {"Kx2", "-demo"}, 1280}};
    const auto screenRect = [](uint32_t frame) {
        const Vec2 size = FrameGetSize(frame);
        return FrameLocalToScreenRect(frame, {0, 0, size.x, size.y});
    };
    for (const Case& c : cases) {
        SetArgs(c.args);
        const uint32_t hud = Make(HudProc, {0, 0}, {c.width, 400});
        const FrameRect screen = screenRect(hud);
        const uint32_t compass = FrameGetChild(FrameGetChild(hud, HUD_CHILD_RIGHT_PANEL), HUD_RIGHT_CHILD_COMPASS);
        ASSERT_TRUE(compass) << c.name;
        const uint32_t zoom = FrameGetChild(compass, COMPASS_CHILD_ZOOM_CONTROL);
        std::vector<uint32_t> parts = {compass, FrameGetChild(compass, COMPASS_CHILD_BEZEL)};
        for (uint32_t code = COMPASS_ZOOM_CHILD_IN; code < COMPASS_ZOOM_CHILD_TERM; ++code)
            parts.push_back(FrameGetChild(zoom, code));
        for (uint32_t part : parts) {
            ASSERT_TRUE(part) << c.name;
            const FrameRect r = screenRect(part);
            EXPECT_GE(r.x0, screen.x0) << c.name << " " << FrameGetChildCode(part);
            EXPECT_GE(r.y0, screen.y0) << c.name << " " << FrameGetChildCode(part);
            EXPECT_LE(r.x1, screen.x1) << c.name << " " << FrameGetChildCode(part);
            EXPECT_LE(r.y1, screen.y1) << c.name << " " << FrameGetChildCode(part);
        }
        FrameDestroy(hud);
    }
}

// The right panel's fades reach its four children; the left filler keeps
// its 165 x 90 and ignores them.
TEST_F(HudPanelsTest, TheSidePanelsTakeTheirFades) {
    const uint32_t right = Make(HudRightProc);
    const uint32_t left = Make(HudLeftProc);
    EXPECT_EQ(FrameGetNativeSize(left).x, HUD_LEFT_WIDTH);
    EXPECT_EQ(FrameGetNativeSize(left).y, HUD_LEFT_HEIGHT);
    CtlInstanceFromFrame<Ui::Hud::IRight>(right)->SetFades(1, 0);
    CtlInstanceFromFrame<Ui::Hud::ILeft>(left)->SetFades(1, 0);
    for (uint32_t code : {HUD_RIGHT_CHILD_BACKDROP, HUD_RIGHT_CHILD_COMPASS, HUD_RIGHT_CHILD_SECTOR_NAME,
                          HUD_RIGHT_CHILD_ANCHOR})
        EXPECT_EQ(FrameGetOpacity(FrameGetChild(right, code)), 0) << code;
    EXPECT_EQ(FrameGetOpacity(left), 1);
}

// The two windows of each record's sweep.
TEST(HudOverlayTest, EachRecordsWindowFollowsItsValue) {
    struct Case {
        uint32_t record;
        float value;
        Vec2 window;
    };
    const Case cases[] = {{0, 0, {0, -0.5f}},       {1, 0.75f, {1.5f, 1}},    {0, 0.25f, {0.5f, 0}},
                          {2, 0.75f, {1, 1.0f / 3}}, {3, 1.25f, {5.0f / 3, 1}}, {3, -0.5f, {-2.0f / 3, -4.0f / 3}}};
    for (const Case& c : cases) {
        const Vec2 window = HudOverlayWindow(c.record, c.value);
        EXPECT_FLOAT_EQ(window.x, c.window.x) << c.record << " " << c.value;
        EXPECT_FLOAT_EQ(window.y, c.window.y) << c.record << " " << c.value;
    }
}

// A change into movement state 1 restarts records 0 and 1, into 2 records
// 2 and 3; staying in a state restarts nothing; the records then glide
// back to where they rest.
TEST_F(HudPanelsTest, TheOverlaySweepsOnceWhenTheMovementStateChanges) {
    CAssertCatcher catcher;
    ChCliTest::CChCliTestControlled controlled;
    const uint32_t overlay = Make(HudAnimOverlayProc);
    EXPECT_EQ(FrameGetNativeSize(overlay).x, HUD_OVERLAY_WIDTH);
    EXPECT_EQ(FrameGetNativeSize(overlay).y, HUD_OVERLAY_HEIGHT);
    auto* records = CtlInstanceFromFrame<Ui::Hud::IHudAnimOverlayFrame>(overlay);
    struct Case {
        uint32_t state;
        float values[4];
    };
    const Case cases[] = {
        {1, {0, -0.15f, 1.25f, 1.25f}},
        {2, {0.75f, 0.75f, 0, -0.5f}},
        {2, {0.75f, 0.75f, 1.25f, 1.25f}},
        {0, {0.75f, 0.75f, 1.25f, 1.25f}},
        {2, {0.75f, 0.75f, 0, -0.5f}},
    };
    for (const Case& c : cases) {
        AdvanceBy(20);
        const uint32_t previous = controlled.Get()->GetMovementState();
        controlled.Get()->OnMovementStateChanged({previous, 0, c.state, 0});
        for (uint32_t i = 0; i < 4; ++i)
            EXPECT_NEAR(records->GetRecordValue(i), c.values[i], 1e-4f) << previous << ">" << c.state << " " << i;
    }
    AdvanceBy(20);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_NEAR(records->GetRecordValue(i), i < 2 ? 0.75f : 1.25f, 1e-3f) << i;
    EXPECT_EQ(catcher.Count(), 0u) << (catcher.Count() ? catcher.Texts()[0] : "");
}
