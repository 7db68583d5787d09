// The HUD root: its children at their codes, layers and styles, the layout
// at 1024 and on a narrower screen, the evade button's dip, the fades by
// the animation controller, the experience bar at the highest level, the
// binding of the children to the controlled character, the buff bar of its
// agent, and the HUD without a character.

#include "Game/Ui/Widgets/Hud/Hud.h"

#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameInt.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Combat/Cli/CombatCliBuffMgr.h"
#include "Game/Ui/Controls/CtlDialogTestUtil.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/AnimController/AcController.h"
#include "Game/Ui/Services/WorldMapManagers/MmRenderManagerTestUtil.h"
#include "Game/Ui/Widgets/AgentStatus/AsBuffTestUtil.h"
#include "Game/Ui/Widgets/Hud/HudChildren.h"
#include "Game/Ui/Widgets/Hud/HudLeft.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// What a child heard of control message 72: its code and the pointer.
struct HudTestBound {
    uint32_t code;
    const void* param;
    bool operator==(const HudTestBound&) const = default;
};
std::vector<HudTestBound> s_hudTestBound;

// A class put over a child that records control message 72.
void HudTestSpyProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr && hdr->msgId == HUD_MSG_SET_CHARACTER)
        s_hudTestBound.push_back({FrameGetChildCode(hdr->frameId), param});
    if (hdr)
        FrameDefProc(hdr, param, out);
}

class HudTest : public CCtlDialogTestBase {
protected:
    void TearDown() override {
        if (m_hud)
            FrameDestroy(m_hud);
        UiAnimController()->LeaveGame();
        s_hudTestBound.clear();
        CCtlDialogTestBase::TearDown();
    }
    // The HUD across the width at its natural height, laid out.
    uint32_t MakeHud(float width) {
        m_hud = FrameCreate(m_parent, 0x10, 15, HudProc, nullptr);
        const Vec2 natural = FrameGetNativeSizeFit(m_hud, {width, 100000});
        FrameSetPosAndSize(m_hud, {0, 0}, {width, natural.y});
        AdvanceBy(0.01f);
        return m_hud;
    }
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_hud, code); }
    // The compass's map without a graphics device.
    CMmTestRenderers m_renderers;
    FrameRect ChildRect(uint32_t code) const {
        const Vec2 p = FrameGetPosition(Child(code));
        const Vec2 s = FrameGetSize(Child(code));
        return {p.x, p.y, p.x + s.x, p.y + s.y};
    }
    static void Settle() {
        for (int i = 0; i < 200; ++i)
            UiAnimController()->Advance(0.05f, 0.05f);
    }

    uint32_t m_hud = 0;
};

struct HudTestPlaced {
    uint32_t code;
    FrameRect rect;
};

void HudTestExpectPlaced(uint32_t hud, const std::vector<HudTestPlaced>& cases,
                         const char* screen) {
    for (const HudTestPlaced& c : cases) {
        const uint32_t child = FrameGetChild(hud, c.code);
        ASSERT_TRUE(child) << c.code;
        const Vec2 p = FrameGetPosition(child);
        const Vec2 s = FrameGetSize(child);
        EXPECT_FLOAT_EQ(p.x, c.rect.x0) << screen << " child " << c.code;
        EXPECT_FLOAT_EQ(p.y, c.rect.y0) << screen << " child " << c.code;
        EXPECT_FLOAT_EQ(p.x + s.x, c.rect.x1) << screen << " child " << c.code;
        EXPECT_FLOAT_EQ(p.y + s.y, c.rect.y1) << screen << " child " << c.code;
    }
}

}  // namespace

// Fifteen children at their codes, with the table's styles and layers;
// the stance button starts hidden, and so does the weapon-swap button
// while the character has no inventory, core stats and skill bar.
TEST_F(HudTest, TheFifteenChildrenComeWithTheirStylesAndLayers) {
    ChCliTest::CChCliTestControlled controlled;
    MakeHud(1024);
    for (const HudChildDesc& desc : HUD_CHILD_TABLE) {
        const uint32_t child = Child(desc.code);
        ASSERT_TRUE(child) << desc.code;
        EXPECT_TRUE(FrameHasClass(child, desc.proc)) << desc.code;
        EXPECT_EQ(FrameTestStyles(child, 0xFFFFFFFF), desc.style) << desc.code;
        if (desc.layer != HUD_LAYER_DEFAULT) {
            EXPECT_EQ(FrameGetLayer(child), desc.layer) << desc.code;
        }
    }
    EXPECT_FALSE(Child(HUD_CHILDREN));
    EXPECT_FALSE(FrameIsShown(Child(HUD_CHILD_COMBAT_STANCE)));
    EXPECT_FALSE(FrameIsShown(Child(HUD_CHILD_WEAPON_SWAP)));
}

// At 1024 the left region starts at the screen's edge; narrower, it starts
// left of it, and every child keeps its natural size.
TEST_F(HudTest, LayoutAt1024AndOnANarrowerScreen) {
    ChCliTest::CChCliTestControlled controlled;
    struct Screen {
        float width;
        std::vector<HudTestPlaced> placed;
        Vec2 anchor;
    };
    const Screen screens[] = {
        {1024,
         {{HUD_CHILD_EXPERIENCE_BAR, {0, 0, 1024, 10}},
          {HUD_CHILD_HEALTH_ORB, {461.5f, 14, 562.5f, 115}},
          {HUD_CHILD_BUFF_BAR, {496, 118, 528, 150}},
          {HUD_CHILD_SKILLBAR_FIRST_HALF, {190.5f, 0, 461.5f, 74}},
          {HUD_CHILD_WEAPON_SWAP, {136.5f, 33, 180.5f, 77}},
          {HUD_CHILD_COMBAT_STANCE, {136.5f, -8, 168.5f, 33}},
          {HUD_CHILD_LEFT_PANEL, {0, 0, 190.5f, 90}},
          {HUD_CHILD_PROFESSION_BAR, {192.5f, 84, 448.5f, 148}},
          {HUD_CHILD_RIGHT_PANEL, {801, 0, 1024, 223}},
          {HUD_CHILD_SKILLBAR_SECOND_HALF, {562.5f, 0, 844.5f, 74}},
          {HUD_CHILD_EVADE, {575.5f, 81, 620.5f, 126}},
          {HUD_CHILD_ENDURANCE_BAR, {620.5f, 84, 844.5f, 104}},
          {HUD_CHILD_ANIM_OVERLAY, {0, 0, 1024, 256}}},
         {136.5f, 148}},
        {800,
         {{HUD_CHILD_EXPERIENCE_BAR, {0, 0, 800, 10}},
          {HUD_CHILD_HEALTH_ORB, {349.5f, 14, 450.5f, 115}},
          {HUD_CHILD_SKILLBAR_FIRST_HALF, {78.5f, 0, 349.5f, 74}},
          {HUD_CHILD_WEAPON_SWAP, {24.5f, 33, 68.5f, 77}},
          {HUD_CHILD_LEFT_PANEL, {-112, 0, 78.5f, 90}},
          {HUD_CHILD_PROFESSION_BAR, {80.5f, 84, 336.5f, 148}},
          {HUD_CHILD_RIGHT_PANEL, {577, 0, 800, 223}},
          {HUD_CHILD_SKILLBAR_SECOND_HALF, {450.5f, 0, 732.5f, 74}},
          {HUD_CHILD_EVADE, {463.5f, 81, 508.5f, 126}},
          {HUD_CHILD_ENDURANCE_BAR, {508.5f, 84, 732.5f, 104}},
          {HUD_CHILD_ANIM_OVERLAY, {-112, 0, 912, 256}}},
         {24.5f, 148}},
    };
    for (const Screen& screen : screens) {
        const uint32_t hud = MakeHud(screen.width);
        EXPECT_EQ(FrameGetSize(hud).x, screen.width);
        EXPECT_EQ(FrameGetSize(hud).y, 223) << "the right panel is the tallest column";
        HudTestExpectPlaced(hud, screen.placed, std::to_string(screen.width).c_str());
        const Vec2 anchor = AnchorPointGet(ANCHOR_POINT_HUD);
        const Vec2 expected = FrameLocalToScreen(hud, screen.anchor);
        EXPECT_FLOAT_EQ(anchor.x, expected.x) << screen.width;
        EXPECT_FLOAT_EQ(anchor.y, expected.y) << screen.width;
        FrameDestroy(hud);
        m_hud = 0;
    }
}

// The natural width follows the offered width up to 1024; the height is
// the tallest of the three columns.
TEST(HudNaturalSizeTest, TheTallestColumnGivesTheHeight) {
    struct Case {
        const char* name;
        float left, skillFirst, profession, evade, orb, buffs, endurance, skillSecond, right;
        float height;
    };
    const Case cases[] = {
        {"right panel", 90, 74, 64, 45, 101, 32, 20, 74, 217, 217},
        {"centre", 90, 74, 64, 45, 150, 32, 20, 74, 100, 230},
        {"left stack", 90, 200, 64, 0, 0, 0, 20, 74, 100, 264},
        {"left panel", 300, 74, 64, 0, 0, 0, 20, 74, 100, 300},
        {"endurance over the evade", 0, 0, 0, 10, 0, 0, 30, 74, 50, 104},
    };
    for (const Case& c : cases) {
        float h[HUD_CHILDREN] = {};
        h[HUD_CHILD_LEFT_PANEL] = c.left;
        h[HUD_CHILD_SKILLBAR_FIRST_HALF] = c.skillFirst;
        h[HUD_CHILD_PROFESSION_BAR] = c.profession;
        h[HUD_CHILD_EVADE] = c.evade;
        h[HUD_CHILD_HEALTH_ORB] = c.orb;
        h[HUD_CHILD_BUFF_BAR] = c.buffs;
        h[HUD_CHILD_ENDURANCE_BAR] = c.endurance;
        h[HUD_CHILD_SKILLBAR_SECOND_HALF] = c.skillSecond;
        h[HUD_CHILD_RIGHT_PANEL] = c.right;
        EXPECT_FLOAT_EQ(HudNaturalHeight(h), c.height) << c.name;
    }
}

// Without the evade button the endurance bar starts 13 right of the second
// half's left edge, without the dip.
TEST_F(HudTest, AHiddenEvadeButtonLeavesItsPlaceToTheEnduranceBar) {
    ChCliTest::CChCliTestControlled controlled;
    const uint32_t hud = MakeHud(1024);
    FrameShow(Child(HUD_CHILD_EVADE), false);
    FrameInvalidateLayout(hud);
    AdvanceBy(0.01f);
    HudTestExpectPlaced(hud, {{HUD_CHILD_ENDURANCE_BAR, {575.5f, 84, 844.5f, 104}}}, "no evade");
}

// h = min(1 - a, 1 - p), l = min(h, 1 - m), the experience max(1 - a, p);
// the background's bytes in paint order.
TEST(HudOpacitiesTest, TheFadesGiveEachGroupItsOpacity) {
    struct Case {
        const char* name;
        HudFades fades;
        float health, meters, experience;
        uint8_t background[5];
    };
    const Case cases[] = {
        {"alive and still", {0, 0, 0, 0, 0, 0}, 1, 1, 1, {255, 255, 255, 0, 0}},
        {"downed", {1, 0, 0, 0, 0, 0}, 0, 0, 0, {0, 0, 0, 0, 0}},
        {"defeated", {1, 1, 0, 0, 0, 0}, 0, 0, 0, {0, 0, 0, 0, 0}},
        {"profession mode", {0, 0, 1, 0, 1, 1}, 0, 0, 1, {255, 0, 0, 0, 0}},
        {"moving in state 2", {0, 0, 0, 1, 0, 1}, 1, 0, 1, {255, 255, 255, 255, 0}},
        {"half downed, state flag", {0.5f, 0, 0, 0.25f, 1, 0}, 0.5f, 0.5f, 0.5f, {128, 128, 128, 0, 128}},
        {"downed in profession mode", {1, 0, 0.4f, 0, 0, 0}, 0, 0, 0.4f, {102, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const HudOpacities o = HudComputeOpacities(c.fades);
        EXPECT_FLOAT_EQ(o.health, c.health) << c.name;
        EXPECT_FLOAT_EQ(o.meters, c.meters) << c.name;
        EXPECT_FLOAT_EQ(o.experience, c.experience) << c.name;
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(o.background[i], c.background[i]) << c.name << " quad " << i;
    }
}

// The animation controller's life fades reach the children: a downed
// character's bars, orb and right panel fade out while the experience bar
// follows max(1 - a, p); defeated, the right panel comes back.
TEST_F(HudTest, TheControllersLifeFadesReachTheChildren) {
    ChCliTest::CChCliTestControlled controlled;
    CharClient::CCharacter* character = controlled.Get();
    character->CreateHealth(1000, 1000, 0, CharClient::CHAR_LIFE_ALIVE);
    UiAnimController()->EnterGame();
    MakeHud(1024);
    const uint32_t compass = FrameGetChild(Child(HUD_CHILD_RIGHT_PANEL), HUD_RIGHT_CHILD_COMPASS);
    using FLife = void (*)(CharClient::CCharacter*);
    struct Case {
        const char* name;
        FLife event;
        float orb, skillbar, experience, compass;
    };
    const Case cases[] = {
        {"alive", [](CharClient::CCharacter*) {}, 1, 1, 1, 1},
        {"downed", [](CharClient::CCharacter* ch) { UiAnimController()->OnDowned(ch, {}); }, 0, 0, 0, 0},
        {"defeated", [](CharClient::CCharacter* ch) { UiAnimController()->OnDeath(ch, {}); }, 0, 0, 0, 1},
        {"rallied", [](CharClient::CCharacter* ch) { UiAnimController()->OnRally(ch, 0, 0); }, 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        c.event(character);
        Settle();
        EXPECT_NEAR(FrameGetOpacity(Child(HUD_CHILD_HEALTH_ORB)), c.orb, 1e-3f) << c.name;
        EXPECT_NEAR(FrameGetOpacity(Child(HUD_CHILD_ANIM_OVERLAY)), c.orb, 1e-3f) << c.name;
        EXPECT_NEAR(FrameGetOpacity(Child(HUD_CHILD_SKILLBAR_FIRST_HALF)), c.skillbar, 1e-3f) << c.name;
        EXPECT_NEAR(FrameGetOpacity(Child(HUD_CHILD_BUFF_BAR)), c.skillbar, 1e-3f) << c.name;
        EXPECT_NEAR(FrameGetOpacity(Child(HUD_CHILD_EXPERIENCE_BAR)), c.experience, 1e-3f) << c.name;
        EXPECT_NEAR(FrameGetOpacity(compass), c.compass, 1e-3f) << c.name;
    }
    // The profession mode keeps the experience bar while the rest goes.
    UiAnimController()->OnProfessionStateChanged(0, Ui::ANIM_CONTROLLER_PROFESSION_LIFE_FORCE);
    Settle();
    EXPECT_NEAR(FrameGetOpacity(Child(HUD_CHILD_HEALTH_ORB)), 0, 1e-3f);
    EXPECT_NEAR(FrameGetOpacity(Child(HUD_CHILD_EXPERIENCE_BAR)), 1, 1e-3f);
    UiAnimController()->OnProfessionStateChanged(Ui::ANIM_CONTROLLER_PROFESSION_LIFE_FORCE, 0);
    // The second movement state fades the meters but not the orb.
    UiAnimController()->OnCharacterModeChanged(2);
    Settle();
    EXPECT_NEAR(FrameGetOpacity(Child(HUD_CHILD_HEALTH_ORB)), 1, 1e-3f);
    EXPECT_NEAR(FrameGetOpacity(Child(HUD_CHILD_ENDURANCE_BAR)), 0, 1e-3f);
    EXPECT_NEAR(FrameGetOpacity(Child(HUD_CHILD_EXPERIENCE_BAR)), 1, 1e-3f);
    UiAnimController()->OnCharacterModeChanged(0);
}

// No experience bar at level 80; it comes back with the next core-stats
// event that brings a lower level. Core stats that come after the
// character are taken when they come.
TEST_F(HudTest, NoExperienceBarAtTheHighestLevel) {
    CAssertCatcher catcher;
    ChCliTest::CChCliTestControlled controlled;
    CharClient::CCharacter* character = controlled.Get();
    MakeHud(1024);
    const uint32_t bar = Child(HUD_CHILD_EXPERIENCE_BAR);
    EXPECT_TRUE(FrameIsShown(bar)) << "no core stats yet: the bar stays";
    CharClient::CCoreStats* stats = character->CreateCoreStats();
    ASSERT_TRUE(stats);
    character->NotifyCoreStatsCreated();
    struct Case {
        uint32_t level;
        bool shown;
    };
    for (const Case& c : {Case{80, false}, Case{12, true}, Case{80, false}, Case{79, true}}) {
        CharClient::CoreStatsBasics basics{};
        basics.level = basics.effectiveLevel = c.level;
        stats->SetBasics(basics);
        EXPECT_EQ(FrameIsShown(bar), c.shown) << c.level;
    }
    EXPECT_EQ(catcher.Count(), 0u) << (catcher.Count() ? catcher.Texts()[0] : "");
}

// Each change of the controlled character binds the children in the
// order 2, 12, 3, 10, 7, 5, 4, 0: the character, or its agent for the
// profession and buff bars; its removal binds them to nothing.
TEST_F(HudTest, TheChildrenFollowTheControlledCharacter) {
    CAssertCatcher catcher;
    MakeHud(1024);
    for (uint32_t code = 0; code < HUD_CHILDREN; ++code)
        FrameAddClass(Child(code), HudTestSpyProc, 0);
    auto* hud = CtlInstanceFromFrame<Ui::Hud::IHudFrame>(m_hud);
    EXPECT_EQ(hud->GetCharacter(), nullptr);
    {
        ChCliTest::CChCliTestControlled controlled;
        CharClient::CCharacter* c = controlled.Get();
        const void* agent = c->GetAgent();
        ASSERT_TRUE(agent);
        EXPECT_EQ(hud->GetCharacter(), c);
        const std::vector<HudTestBound> expected = {
            {HUD_CHILD_SKILLBAR_FIRST_HALF, c}, {HUD_CHILD_SKILLBAR_SECOND_HALF, c}, {HUD_CHILD_PROFESSION_BAR, agent},
            {HUD_CHILD_EVADE, c},               {HUD_CHILD_BUFF_BAR, agent},         {HUD_CHILD_COMBAT_STANCE, c},
            {HUD_CHILD_WEAPON_SWAP, c},         {HUD_CHILD_EXPERIENCE_BAR, c}};
        EXPECT_EQ(std::exchange(s_hudTestBound, {}), expected);
    }
    EXPECT_EQ(hud->GetCharacter(), nullptr);
    ASSERT_EQ(s_hudTestBound.size(), 8u);
    for (const HudTestBound& bound : s_hudTestBound)
        EXPECT_EQ(bound.param, nullptr) << bound.code;
    EXPECT_EQ(catcher.Count(), 0u) << (catcher.Count() ? catcher.Texts()[0] : "");
}

// The buff bar row is the buff bar of the controlled character's agent: it
// shows that character's buffs and grows, centred over the orb, with them.
TEST_F(HudTest, TheBuffBarShowsTheControlledCharactersBuffs) {
    CAssertCatcher catcher;
    CAsBuffTestSkills skills;
    ASSERT_TRUE(skills.IsReady());
    auto controlled = std::make_unique<ChCliTest::CChCliTestControlled>();
    MakeHud(1024);
    auto* buffs = static_cast<CombatClient::CBuffMgr*>(controlled->Get()->GetCombatant()->GetBuffMgr());
    ASSERT_TRUE(buffs->AddBuff(nullptr, skills.Bleed(), 1, 600000, 1, true));
    ASSERT_TRUE(buffs->AddBuff(nullptr, skills.Might(), 2, 600000, 1, true));
    AdvanceBy(0.01f);
    uint32_t count = 0;
    FrameSendMsg(Child(HUD_CHILD_BUFF_BAR), AGENT_STATUS_BUFF_MSG_GET_COUNT, nullptr, &count);
    EXPECT_EQ(count, 2u);
    HudTestExpectPlaced(m_hud, {{HUD_CHILD_BUFF_BAR, {482.5f, 118, 541.5f, 150}}}, "two stacks");
    controlled.reset();
    FrameSendMsg(Child(HUD_CHILD_BUFF_BAR), AGENT_STATUS_BUFF_MSG_GET_COUNT, nullptr, &count);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(catcher.Count(), 0u) << (catcher.Count() ? catcher.Texts()[0] : "");
}

// Without a controlled character the HUD lays out, fades and advances
// without asserting.
TEST_F(HudTest, WithoutACharacterNothingAsserts) {
    CAssertCatcher catcher;
    MakeHud(1024);
    UiAnimController()->OnCharacterModeChanged(2);
    UiAnimController()->Advance(0.5f, 0.5f);
    UiAnimController()->OnCharacterModeChanged(0);
    AdvanceBy(0.1f);
    EXPECT_EQ(CtlInstanceFromFrame<Ui::Hud::IHudFrame>(m_hud)->GetCharacter(), nullptr);
    EXPECT_EQ(catcher.Count(), 0u) << (catcher.Count() ? catcher.Texts()[0] : "");
    // The shared controller's mode blends settle back to 0 for the tests after.
    Ui::IAnimController* controller = UiAnimController();
    for (int i = 0; i < 100 && (controller->GetModeBlend() > 0 || controller->GetModeTwoBlend() > 0); ++i)
        controller->Advance(0.5f, 0.5f);
    EXPECT_EQ(controller->GetModeBlend(), 0.0f);
}
