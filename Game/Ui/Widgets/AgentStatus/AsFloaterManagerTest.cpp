// The floater manager: the depth sort's comparison and sort, and the
// manager frame that places its children through their owners and layers
// them by depth every advance.

#include "Game/Ui/Widgets/AgentStatus/AsFloaterManager.h"

#include "Engine/Controls/CtlInstance.h"
#include "Game/Marker/Cli/MkrCliTestUtil.h"
#include "Game/Ui/Widgets/AgentStatus/AsBang.h"
#include "Game/Ui/Widgets/AgentStatus/AsCombatEvent.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloaterTestUtil.h"
#include "Game/Ui/Widgets/AgentStatus/AsInfoBarFloating.h"
#include "Game/Ui/Widgets/AgentStatus/AsPropBossTarget.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace {

using namespace Ui::AgentStatus;

FloaterSortEntry Entry(float depth, uint32_t kind, uint32_t frameId) {
    return {depth, kind, kind == FLOATER_KIND_COMBAT_TEXT ? FLOATER_GROUP_COMBAT_TEXT : FLOATER_GROUP_WORLD, frameId};
}

std::vector<uint32_t> Order(std::vector<FloaterSortEntry> entries) {
    AgentStatusFloaterDepthSort(entries.data(), uint32_t(entries.size()));
    std::vector<uint32_t> ids;
    for (const FloaterSortEntry& e : entries)
        ids.push_back(e.frameId);
    return ids;
}

TEST(AsFloaterSortTest, TheComparisonPutsCombatTextLastThenNearerThenHigherKinds) {
    struct Case {
        FloaterSortEntry a, b;
        bool after;
    };
    const Case cases[] = {
        {Entry(100, FLOATER_KIND_INFO_BAR, 1), Entry(200, FLOATER_KIND_INFO_BAR, 2), true},   // nearer
        {Entry(200, FLOATER_KIND_INFO_BAR, 1), Entry(100, FLOATER_KIND_INFO_BAR, 2), false},  // farther
        {Entry(100, FLOATER_KIND_INFO_BAR, 1), Entry(100.0005f, FLOATER_KIND_BANG, 2), true},  // tie: kind
        {Entry(100.0005f, FLOATER_KIND_BANG, 1), Entry(100, FLOATER_KIND_INFO_BAR, 2), false},
        {Entry(100, FLOATER_KIND_PROP_BOSS_TARGET, 1), Entry(100, FLOATER_KIND_INFO_BAR, 2), true},
        {Entry(100, FLOATER_KIND_INFO_BAR, 1), Entry(100, FLOATER_KIND_INFO_BAR, 2), false},  // equal
        {Entry(100, FLOATER_KIND_BANG, 1), Entry(100.01f, FLOATER_KIND_INFO_BAR, 2), true},    // no tie
        {Entry(9000, FLOATER_KIND_COMBAT_TEXT, 1), Entry(10, FLOATER_KIND_PROP_BOSS_TARGET, 2), true},
        {Entry(10, FLOATER_KIND_PROP_BOSS_TARGET, 1), Entry(9000, FLOATER_KIND_COMBAT_TEXT, 2), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AgentStatusFloaterSortsAfter(c.a, c.b), c.after)
            << c.a.depth << "/" << c.a.kind << " after " << c.b.depth << "/" << c.b.kind;
}

// Far first, near last; at a tied depth a bang under an info bar; combat
// text over everything, the nearest text last.
TEST(AsFloaterSortTest, TheSortDrawsFarBeforeNearAndCombatTextLast) {
    EXPECT_EQ(Order({Entry(300, FLOATER_KIND_COMBAT_TEXT, 1), Entry(50, FLOATER_KIND_INFO_BAR, 2),
                     Entry(800, FLOATER_KIND_INFO_BAR, 3), Entry(500.0004f, FLOATER_KIND_INFO_BAR, 4),
                     Entry(500, FLOATER_KIND_BANG, 5), Entry(9000, FLOATER_KIND_COMBAT_TEXT, 6)}),
              (std::vector<uint32_t>{3, 5, 4, 2, 6, 1}));
    EXPECT_EQ(Order({}), std::vector<uint32_t>{});
    AgentStatusFloaterDepthSort(nullptr, 4);  // nothing to sort
}

// Hundreds of floaters of distinct depths come out as a plain sort by
// group and depth puts them; equal depths keep kind order; NaN and
// infinite depths neither crash nor leave the range (NaN sorts farthest).
TEST(AsFloaterSortTest, ManyFloatersSortAsAPlainSortAndOddDepthsAreSafe) {
    std::mt19937 random(125);
    std::vector<FloaterSortEntry> entries;
    std::vector<float> depths;
    for (uint32_t i = 0; i < 500; ++i)
        depths.push_back(float(i) * 0.5f);
    std::shuffle(depths.begin(), depths.end(), random);
    for (uint32_t i = 0; i < 500; ++i)
        entries.push_back(Entry(depths[i], random() % 4, i + 1));
    std::vector<FloaterSortEntry> expected = entries;
    std::stable_sort(expected.begin(), expected.end(), [](const FloaterSortEntry& a, const FloaterSortEntry& b) {
        return a.group != b.group ? a.group < b.group : a.depth > b.depth;
    });
    std::vector<uint32_t> expectedIds;
    for (const FloaterSortEntry& e : expected)
        expectedIds.push_back(e.frameId);
    EXPECT_EQ(Order(entries), expectedIds);

    std::vector<FloaterSortEntry> tied;
    for (uint32_t i = 0; i < 100; ++i)
        tied.push_back(Entry(700, (i * 7) % 3, i + 1));
    AgentStatusFloaterDepthSort(tied.data(), uint32_t(tied.size()));
    EXPECT_TRUE(std::is_sorted(tied.begin(), tied.end(),
                               [](const FloaterSortEntry& a, const FloaterSortEntry& b) { return a.kind < b.kind; }));

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<FloaterSortEntry> odd;
    for (uint32_t i = 0; i < 40; ++i)
        odd.push_back(Entry(i % 3 == 0 ? nan : (i % 3 == 1 ? -inf : float(i)), FLOATER_KIND_INFO_BAR, i + 1));
    const std::vector<uint32_t> ids = Order(odd);
    ASSERT_EQ(ids.size(), 40u);
    for (uint32_t i = 0; i < 14; ++i)
        EXPECT_EQ((ids[i] - 1) % 3, 0u) << "NaN first at " << i;
    std::vector<uint32_t> sortedIds = ids;
    std::sort(sortedIds.begin(), sortedIds.end());
    for (uint32_t i = 0; i < 40; ++i)
        EXPECT_EQ(sortedIds[i], i + 1) << "every entry once";
}

// --- The manager frame ---

class AsFloaterManagerTest : public CAsFloaterTest {
protected:
    void SetUp() override {
        CAsFloaterTest::SetUp();
        if (IsSkipped())
            return;
        FloaterWorldSet(&m_world);
        m_floater = FrameCreate(m_parent, 0x10, 19, AgentStatusFloaterManagerProc, nullptr);
        FrameSetPosAndSize(m_floater, {0, 0}, FrameGetSize(m_parent));
        Advance();
    }
    void TearDown() override {
        if (m_floater)
            FrameDestroy(std::exchange(m_floater, 0));
        m_bars.clear();
        FloaterWorldSet(nullptr);
        CAsFloaterTest::TearDown();
    }
    IFloaterManager* Manager() const { return CtlInstanceFromFrame<IFloaterManager>(m_floater); }
    // An info bar over a new agent at depth y.
    uint32_t Bar(uint32_t agentId, float y) {
        m_bars.push_back(std::make_unique<CAsFloaterTestAgent>(agentId, AGENT_TYPE_GADGET, Vec3{0, y, 0}));
        const uint32_t bar =
            FrameCreate(m_floater, 0, FLOATER_INFO_BAR_FIRST + agentId, AgentStatusInfoBarFloatingProc, nullptr);
        FrameSendMsg(bar, INFO_BAR_MSG_SET_AGENT, m_bars.back().get(), nullptr);
        return bar;
    }
    // The controlled character hits the creature.
    void Hit(IAgent* creature, float amount) {
        auto event = std::make_unique<Ui::CCombatTrackerEvent>(Ui::COMBAT_TRACKER_EVENT_TYPE_HEALTH_ADJUSTMENT,
                                                               Controlled(), creature, nullptr, Vec3{0, 0, 0});
        event->SetAmounts(amount, 0);
        UiCombatTracker()->AddEvent(std::move(event));
    }
    std::vector<int32_t> Layers(const std::vector<uint32_t>& frames) const {
        std::vector<int32_t> layers;
        for (const uint32_t frame : frames)
            layers.push_back(FrameGetLayer(frame));
        return layers;
    }

    // A bang over a marker at depth y.
    uint32_t Bang(uint32_t agentId, float y) {
        m_markers.push_back(std::make_unique<CMkrTestMarker>(agentId, &m_markerDef, Vec3{0, y, 0}));
        const uint32_t bang = FrameCreate(m_floater, 0, FLOATER_BANG_FIRST + agentId, AgentStatusBangProc, nullptr);
        FrameSendMsg(bang, BANG_MSG_SET_MARKER, m_markers.back().get(), nullptr);
        return bang;
    }
    // A prop-boss target marker over a new attack target at depth y.
    uint32_t PropBossTarget(uint32_t agentId, float y) {
        m_bars.push_back(
            std::make_unique<CAsFloaterTestAgent>(agentId, AGENT_TYPE_GADGET_ATTACK_TARGET, Vec3{0, y, 0}));
        const uint32_t target = FrameCreate(m_floater, 0, FLOATER_PROP_BOSS_TARGET_FIRST + agentId,
                                            AgentStatusPropBossTargetProc, nullptr);
        FrameSendMsg(target, PROP_BOSS_TARGET_MSG_SET_AGENT, m_bars.back().get(), nullptr);
        return target;
    }

    CAsFloaterTestWorld m_world;
    std::vector<std::unique_ptr<CAsFloaterTestAgent>> m_bars;
    CMkrTestMarkerDef m_markerDef{u"156792", 5000};
    std::vector<std::unique_ptr<CMkrTestMarker>> m_markers;
};

// Every advance sorts again: the nearer bar lies over the farther, a
// combat text far behind both over them all; a bar that moves behind the
// other goes under it at the next advance.
TEST_F(AsFloaterManagerTest, EveryAdvanceLayersTheChildrenByDepthWithCombatTextOnTop) {
    const uint32_t nearBar = Bar(3, 300);
    const uint32_t farBar = Bar(4, 800);
    CAsFloaterTestAgent creature(7, AGENT_TYPE_CHAR, {0, 5000, 0});
    const uint32_t text = Manager()->CombatText().AddEvent(AGENT_STATUS_COMBAT_EVENT_TYPE_HEAL, 5, 0, nullptr, 0,
                                                           &creature);
    ASSERT_NE(text, 0u);
    CAssertCatcher asserts;
    Advance();
    EXPECT_EQ(Layers({farBar, nearBar, text}), (std::vector<int32_t>{0, 1, 2}));
    m_bars[0]->m_position.y = 900;
    Advance();
    EXPECT_EQ(Layers({nearBar, farBar, text}), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(asserts.Count(), 0u) << (asserts.Count() ? asserts.Texts()[0] : "");
}

// At one depth (within the tie) the kinds decide: a bang under an info bar
// under a prop-boss target marker; combat text, farther than all, over them.
TEST_F(AsFloaterManagerTest, FloatersAtOneDepthLieInKindOrder) {
    const uint32_t target = PropBossTarget(5, 500);
    const uint32_t bar = Bar(4, 500.0005f);
    const uint32_t bang = Bang(3, 499.9995f);
    CAsFloaterTestAgent creature(7, AGENT_TYPE_CHAR, {0, 8000, 0});
    const uint32_t text = Manager()->CombatText().AddEvent(AGENT_STATUS_COMBAT_EVENT_TYPE_HEAL, 5, 0, nullptr, 0,
                                                           &creature);
    ASSERT_NE(text, 0u);
    Advance();
    EXPECT_EQ(Layers({bang, bar, target, text}), (std::vector<int32_t>{0, 1, 2, 3}));
}

// A child of no owner's range is reported in the layout pass and in the
// sort, and left out of the order; the others are still sorted.
TEST_F(AsFloaterManagerTest, AChildOfNoOwnerIsReportedAndLeftOut) {
    const uint32_t farBar = Bar(3, 800);
    const uint32_t stranger = FrameCreate(m_floater, 0, 200000, FrameDefProc, nullptr);
    const uint32_t nearBar = Bar(4, 100);
    CAssertCatcher asserts;
    Advance();
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"Bastard child detected!", "Bastard child detected!"}));
    EXPECT_EQ(Layers({farBar, nearBar}), (std::vector<int32_t>{0, 1}));
    FrameDestroy(stranger);
}

// A hit of the controlled character becomes a combat text of the
// manager's range, and a destroyed text's code is taken again by the next.
TEST_F(AsFloaterManagerTest, AHitBecomesATextAndItsCodeComesBack) {
    CAsFloaterTestAgent creature(7, AGENT_TYPE_CHAR, {0, 500, 0});
    Hit(&creature, -81);
    const uint32_t text = FrameGetChild(m_floater, FLOATER_COMBAT_TEXT_FIRST);
    ASSERT_NE(text, 0u);
    FrameDestroy(text);
    EXPECT_EQ(FrameGetChild(m_floater, FLOATER_COMBAT_TEXT_FIRST), 0u);
    Hit(&creature, -12);
    EXPECT_NE(FrameGetChild(m_floater, FLOATER_COMBAT_TEXT_FIRST), 0u) << "the freed code first";
    EXPECT_EQ(FrameGetChild(m_floater, FLOATER_COMBAT_TEXT_FIRST + 1), 0u);
}

// The combat text rises in the manager's own rectangle (the scene puts it
// above the HUD), while floaters are placed on the whole screen: a text
// over the screen's centre stays at the centre of the screen, not of the
// manager.
TEST_F(AsFloaterManagerTest, TextsRiseInTheManagersRectangleAndArePlacedOnTheScreen) {
    const Vec2 size = FrameGetSize(m_parent);
    FrameSetPosAndSize(m_floater, {0, 140}, {size.x, size.y - 140});
    CAsFloaterTestAgent creature(7, AGENT_TYPE_CHAR, {0, 500, 0});
    const uint32_t text = Manager()->CombatText().AddEvent(AGENT_STATUS_COMBAT_EVENT_TYPE_KARMA, 5, 0, nullptr, 0,
                                                           &creature);
    ASSERT_NE(text, 0u);
    Advance();
    const FrameRect band = Manager()->CombatText().GetBand();
    const Vec2 low = FrameLocalToScreen(m_parent, {0, 140});
    const Vec2 high = FrameLocalToScreen(m_parent, size);
    EXPECT_EQ((std::vector<float>{band.x0, band.y0, band.x1, band.y1}),
              (std::vector<float>{low.x, low.y, high.x, high.y}));
    const Vec2 anchor = {Manager()->CombatText().GetChildAnchor(text).x / 1000,
                         -Manager()->CombatText().GetChildAnchor(text).z / 1000};
    const FrameRect placed = FrameGetRect(text);
    const FrameRect parent = FrameGetRect(m_parent);
    EXPECT_NEAR((placed.x0 + placed.x1) / 2, parent.x0 + size.x * (anchor.x + 1) / 2, 0.5f);
    EXPECT_NEAR((placed.y0 + placed.y1) / 2, parent.y0 + size.y * (anchor.y + 1) / 2, 0.5f);
}

}  // namespace
