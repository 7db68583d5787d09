#include "Game/AgentView/AvItem.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Prop.h"
#include "Engine/Gr/GrMaterialTestUtil.h"
#include "Game/AgentView/AvItemTestUtil.h"
#include "Game/AgentView/AvUtil.h"
#include "Game/Item/Cli/ItCliItem.h"
#include "Game/Item/ConstItem.h"
#include "Game/Pref/Pref.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using AgentView::CAvItem;
using AgentView::CAvItemTestAgent;
using AgentView::CAvItemTestEffects;
using AgentView::CAvItemTestWorld;

// A world item's agent side: its drop time and sparkle wish.
class CAvItemTestItemAgent final : public ItemClient::IItemAgent {
public:
    CAvItemTestItemAgent(IAgentKeyframed* agent, ItemClient::CItem* item) : m_agent(agent), m_item(item) {}
    float GetCreateTime() const override { return dropTime; }
    bool IsTakeableWeapon() const override { return false; }
    IAgentKeyframed* GetAgent() const override { return m_agent; }
    ItemClient::CItem* GetItem() const override { return m_item; }
    void AddNotify(ItemClient::IItemAgentNotify* listener) override { listeners.push_back(listener); }
    void RemoveNotify(ItemClient::IItemAgentNotify* listener) override { std::erase(listeners, listener); }
    void AnnounceTag(const uint8_t*) override {}
    bool WantsSparkle() const override { return sparkle; }

    float dropTime = 0.0f;
    bool sparkle = true;
    std::vector<ItemClient::IItemAgentNotify*> listeners;

private:
    IAgentKeyframed* m_agent;
    ItemClient::CItem* m_item;
};

// An item with a model file of its own (or none) and a name.
class CAvItemTestItem final : public ItemClient::CItem {
public:
    CAvItemTestItem() : CItem(7) {}
    CStrPtr GetModelFile() const override { return modelFile.empty() ? CStrPtr() : CStrPtr::Make(modelFile.c_str()); }
    const char16_t* GetName() const override { return u"Recruit Greatblade"; }

    std::u16string modelFile;
};

// A device with the selection circle's files in the archive (every visual
// item takes a share of it), a client context and the preferences.
class AvItemTest : public CGrMaterialTest {
protected:
    AvItemTest() { m_item.SetItemAgent(&m_itemAgent); }
    void SetUp() override {
        CGrMaterialTest::SetUp();
        if (!m_device)
            GTEST_SKIP() << "no device";
        m_props = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
        PropContextSet(m_props);
        PrefInit();
        AgentView::AvTestStoreSelectionCircle(
            [this](uint32_t fileId, const std::vector<uint8_t>& bytes) { Store(fileId, bytes); });
    }
    void TearDown() override {
        if (m_props) {
            PropContextSet(nullptr);
            PropContextDestroy(m_props);
        }
        CGrMaterialTest::TearDown();
    }
    static size_t CountLines(const CLogCatcher& log, const std::u16string& text) {
        size_t count = 0;
        for (const std::u16string& line : log.Texts(LOG_SEVERITY_ERROR))
            count += line == text ? 1 : 0;
        return count;
    }

    PropContext* m_props = nullptr;
    CAvItemTestAgent m_agent{40, AGENT_TYPE_ITEM, 7};
    CAvItemTestItem m_item;
    CAvItemTestItemAgent m_itemAgent{&m_agent, &m_item};
    CAvItemTestWorld m_world;
    CAvItemTestEffects m_effects;
};

// Without a model file: one Error line with the item's name, no model, no
// selection outline however often it is advanced; it still answers for
// the agent: the target point lies its height above the position.
TEST_F(AvItemTest, WithoutAModelFileItLogsOnceAndStillAnswers) {
    m_agent.position = {10.0f, 20.0f, 30.0f};
    m_agent.height = 20.0f;
    CLogCatcher log;
    CAvItem item(&m_item, &m_world, &m_effects);
    item.Advance(0.1f, {});
    item.Advance(0.1f, {});
    EXPECT_EQ(CountLines(log, u"No model file for item agent Recruit Greatblade."), 1u);
    EXPECT_EQ(item.GetItemModel(), nullptr);
    EXPECT_EQ(item.GetModelRef(), nullptr);
    EXPECT_TRUE(m_world.models.empty());
    EXPECT_EQ(item.GetTargetPoint(), (Vec3{10.0f, 20.0f, 10.0f}));
    EXPECT_EQ(item.GetCenter(), m_agent.position);
    EXPECT_EQ(item.GetAgent(), &m_agent);
    EXPECT_EQ(item.GetType(), uint32_t(AGENT_TYPE_ITEM));
    EXPECT_EQ(item.AsItem(), &item);
    EXPECT_EQ(item.GetItem(), &m_item);
}

// The sparkle: asked for, the ground sparkle starts at the item, unlimited,
// and stops when the visual goes; not asked for, none. The visual listens
// to its item agent while it lives.
TEST_F(AvItemTest, TheSparkleStartsWhenAskedAndStopsWithTheVisual) {
    const struct {
        bool sparkle;
        size_t effects;
    } cases[] = {{true, 1}, {false, 0}};
    for (const auto& c : cases) {
        CAvItemTestEffects effects;
        m_itemAgent.sparkle = c.sparkle;
        m_agent.position = {5.0f, 6.0f, 7.0f};
        {
            CLogCatcher log;
            CAvItem item(&m_item, &m_world, &effects);
            ASSERT_EQ(effects.made.size(), c.effects) << c.sparkle;
            EXPECT_EQ(m_itemAgent.listeners.size(), 1u);
            if (c.sparkle) {
                EXPECT_EQ(effects.names[0], AgentView::AV_ITEM_SPARKLE_EFFECT);
                EXPECT_EQ(effects.made[0].durationMs, -1);
                EXPECT_TRUE(effects.made[0].placed);
                EXPECT_EQ(effects.made[0].transform.m[0][3], 5.0f);
                EXPECT_EQ(effects.made[0].transform.m[2][3], 7.0f);
                EXPECT_NE(item.GetSparkle(), nullptr);
                EXPECT_FALSE(effects.made[0].stopped);
            }
        }
        EXPECT_TRUE(m_itemAgent.listeners.empty());
        if (c.sparkle) {
            EXPECT_TRUE(effects.made[0].stopped);
        }
    }
    // A content set without the sparkle's definition is reported.
    CAvItemTestEffects effects;
    effects.missing = AgentView::AV_ITEM_SPARKLE_EFFECT;
    m_itemAgent.sparkle = true;
    CAssertCatcher asserts;
    CLogCatcher log;
    CAvItem item(&m_item, &m_world, &effects);
    EXPECT_TRUE(asserts.Saw("effectDef"));
    EXPECT_TRUE(effects.made.empty());
}

struct AvItemGroundCase {
    const char* name;
    bool ground;
    Vec3 hit;
    Vec3 normal;
};

// On ground the item stands at the hit along the surface normal (its
// third axis the reversed normal, its side across forward and normal);
// without ground within 36 units at its centre facing forward. The ray
// runs from 36 above the centre to 36 below.
TEST(AvItemGround, StandsAlongTheSurfaceOrAtItsCentre) {
    const float s = std::sqrt(0.5f);
    const AvItemGroundCase cases[] = {
        {"flat", true, {1.0f, 2.0f, 3.0f}, {0.0f, 0.0f, -1.0f}},
        {"slope about x", true, {1.0f, 2.0f, 3.0f}, {0.0f, s, -s}},
        {"slope about y", true, {4.0f, 0.0f, 0.0f}, {s, 0.0f, -s}},
        {"no ground", false, {}, {}},
    };
    const Vec3 centre = {1.0f, 2.0f, -10.0f};
    const Vec3 forward = {0.0f, -1.0f, 0.0f};
    for (const AvItemGroundCase& c : cases) {
        SCOPED_TRACE(c.name);
        CAvItemTestWorld world;
        world.hasGround = c.ground;
        world.groundHit = c.hit;
        world.groundNormal = c.normal;
        const Transform placed = AgentView::AvItemGroundTransform(&world, centre, forward);
        ASSERT_EQ(world.rays.size(), 1u);
        EXPECT_EQ(world.rays[0].first, (Vec3{1.0f, 2.0f, -46.0f}));
        EXPECT_EQ(world.rays[0].second, (Vec3{1.0f, 2.0f, 26.0f}));
        const Vec3 at = {placed.m[0][3], placed.m[1][3], placed.m[2][3]};
        if (!c.ground) {
            const Transform facing = AvUtil::MatrixFromForward(centre, forward);
            for (int r = 0; r < 3; ++r)
                for (int k = 0; k < 4; ++k)
                    EXPECT_FLOAT_EQ(placed.m[r][k], facing.m[r][k]);
            continue;
        }
        EXPECT_EQ(at, c.hit);
        const Vec3 third = {placed.m[0][2], placed.m[1][2], placed.m[2][2]};
        EXPECT_NEAR(third.x, -c.normal.x, 1e-5f);
        EXPECT_NEAR(third.y, -c.normal.y, 1e-5f);
        EXPECT_NEAR(third.z, -c.normal.z, 1e-5f);
        Vec3 side = MathCross(forward, c.normal);
        side = side * (1.0f / MathLength(side));
        EXPECT_NEAR(placed.m[0][0], side.x, 1e-5f);
        EXPECT_NEAR(placed.m[1][0], side.y, 1e-5f);
        EXPECT_NEAR(placed.m[2][0], side.z, 1e-5f);
    }
}

// The drop animation starts the drop time into its clip and plays once: an
// item that has lain 2.5 seconds shows the end of its fall, and no item
// falls again and again.
TEST(AvItemDrop, StartsTheDropTimeIn) {
    for (const float seconds : {0.0f, 2.5f, 10.0f}) {
        const ModelAnimRequest request = AgentView::AvItemDropRequest(seconds);
        EXPECT_EQ(request.token, uint64_t(AgentView::AV_ITEM_DROP_ANIMATION));
        EXPECT_EQ(request.startOffset, seconds);
        EXPECT_EQ(request.easeOut, 0.0f);
        EXPECT_EQ(request.playTime, 0.0f);
    }
}

// Each visual takes a share of the selection circle's shared resources and
// gives it back when it goes; with the last share the circle goes too.
TEST_F(AvItemTest, TheVisualGivesBackItsSelectionShareWhenItGoes) {
    const uint32_t before = AvSelectionEffectGetShareCount();
    {
        CLogCatcher log;
        CAvItem item(&m_item, &m_world, &m_effects);
        EXPECT_EQ(AvSelectionEffectGetShareCount(), before + 1);
    }
    EXPECT_EQ(AvSelectionEffectGetShareCount(), before);
    if (before == 0) {
        EXPECT_EQ(AvSelectionEffectGetCircleModel(), nullptr);
    }
}

// A visual made without an item, or for an item not lying in the world, is
// reported and stays without model, sparkle or listener.
TEST_F(AvItemTest, AVisualWithoutAWorldItemIsReported) {
    CAvItemTestItem carried;
    for (ItemClient::IItem* item : {static_cast<ItemClient::IItem*>(nullptr), static_cast<ItemClient::IItem*>(&carried)}) {
        CAssertCatcher asserts;
        CLogCatcher log;
        {
            CAvItem visual(item, &m_world, &m_effects);
            EXPECT_EQ(visual.GetItemModel(), nullptr);
            EXPECT_EQ(visual.GetAgent(), nullptr);
        }
        EXPECT_TRUE(asserts.Saw("itemAgent"));
        EXPECT_TRUE(m_effects.made.empty());
        EXPECT_TRUE(m_world.models.empty());
    }
}

// Only an item lying in the world has a visual to look up; an item carried
// by a character has none and is no fault.
TEST_F(AvItemTest, LookupAnswersOnlyForWorldItems) {
    CAvItemTestItem carried;
    EXPECT_EQ(AgentView::AvItemGet(&carried), nullptr);
    EXPECT_EQ(AgentView::AvItemGet(nullptr), nullptr);
    CAssertCatcher asserts;
    EXPECT_EQ(AgentView::AvItemGet(&m_item), nullptr);
    EXPECT_TRUE(asserts.Saw("avItem")) << "a world item without its visual";
}

}  // namespace
