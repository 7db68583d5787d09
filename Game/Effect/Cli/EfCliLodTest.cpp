// The LOD budget of the model effects: the levels the thresholds give, the
// classes that compete with each other, the controlled character's own
// effects that are never dropped, a dropped effect that is not counted,
// an effect without noise, and the sums as effects leave.

#include "Game/Effect/Cli/EfCliLod.h"

#include "Game/Effect/Cli/EfCliTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

namespace EffectClient {
namespace {

class CEfLodTestMember final : public IEffectLodMember {
public:
    void SetLod(int32_t newLevel, uint32_t newClass) override {
        level = newLevel;
        lodClass = newClass;
        ++calls;
    }
    uint32_t GetLodClass() const override { return lodClass; }

    int32_t level = 99;
    uint32_t lodClass = 99;
    int calls = 0;
};

constexpr uint32_t kEfLodControlled = 7;
constexpr uint32_t kEfLodStranger = 9;

const char* const s_efLodTestDocs =
    "<EffectDef Name=\"Loud\" Type=\"Model\" NoiseLevel=\"1\"><Model FileModel=\"1\"/></EffectDef>"
    "<EffectDef Name=\"Quiet\" Type=\"Model\"><Model FileModel=\"1\"/></EffectDef>"
    "<EffectDef Name=\"Below\" Type=\"Model\" NoiseLevel=\"-5\"><Model FileModel=\"1\"/></EffectDef>";

// With the default thresholds (1000, 2000, 4000): the level an arriving
// effect gets from the points already counted in the classes up to its own.
TEST(EfCliLodTest, ThresholdsGiveLevelsAndDropOthersEffects) {
    const struct {
        float counted;
        uint32_t lodClass;
        bool involved;
        int32_t level;
        uint32_t classAfter;
        float totalAfter;
    } cases[] = {
        {0.0f, EFFECT_LOD_CLASS_OTHER, false, 0, EFFECT_LOD_CLASS_OTHER, 10.0f},
        {999.0f, EFFECT_LOD_CLASS_OTHER, false, 0, EFFECT_LOD_CLASS_OTHER, 1009.0f},
        {1000.0f, EFFECT_LOD_CLASS_OTHER, false, 1, EFFECT_LOD_CLASS_OTHER, 1010.0f},
        {2000.0f, EFFECT_LOD_CLASS_OTHER, false, 2, EFFECT_LOD_CLASS_OTHER, 2010.0f},
        {3999.0f, EFFECT_LOD_CLASS_OTHER, false, 2, EFFECT_LOD_CLASS_OTHER, 4009.0f},
        // Dropped: hidden, not counted, class none.
        {4000.0f, EFFECT_LOD_CLASS_OTHER, false, EFFECT_LOD_DROPPED, EFFECT_LOD_CLASS_NONE, 4000.0f},
        // The controlled character's own: never dropped, never level 2.
        {4000.0f, EFFECT_LOD_CLASS_OTHER, true, 1, EFFECT_LOD_CLASS_NONE, 4000.0f},
        {2500.0f, EFFECT_LOD_CLASS_OTHER, true, 1, EFFECT_LOD_CLASS_OTHER, 2510.0f},
        {500.0f, EFFECT_LOD_CLASS_OTHER, true, 0, EFFECT_LOD_CLASS_OTHER, 510.0f},
    };
    for (const auto& c : cases) {
        CEffectLod lod;
        CEfLodTestMember filler;
        // The points already there sit in the class of the arrival.
        if (c.counted > 0.0f)
            lod.Assign(&filler, c.counted, EFFECT_LOD_CLASS_OWN, false);
        CEfLodTestMember member;
        lod.Assign(&member, 10.0f, c.lodClass, c.involved);
        EXPECT_EQ(member.level, c.level) << c.counted << (c.involved ? " involved" : "");
        EXPECT_EQ(member.lodClass, c.classAfter) << c.counted;
        EXPECT_FLOAT_EQ(lod.GetTotalPoints(), c.totalAfter) << c.counted;
    }
}

// The controlled character's own effects compete only with each other;
// other players' effects with everything.
TEST(EfCliLodTest, AClassCountsThePointsOfTheClassesUpToItsOwn) {
    CEffectLod lod;
    CEfLodTestMember other;
    lod.Assign(&other, 4000.0f, EFFECT_LOD_CLASS_OTHER, false);
    CEfLodTestMember own;
    lod.Assign(&own, 10.0f, EFFECT_LOD_CLASS_OWN, true);
    EXPECT_EQ(own.level, 0);
    CEfLodTestMember hosted;
    lod.Assign(&hosted, 10.0f, EFFECT_LOD_CLASS_HOSTED, true);
    EXPECT_EQ(hosted.level, 0);
    CEfLodTestMember stranger;
    lod.Assign(&stranger, 10.0f, EFFECT_LOD_CLASS_OTHER, false);
    EXPECT_EQ(stranger.level, EFFECT_LOD_DROPPED);
    EXPECT_FLOAT_EQ(lod.GetClassPoints(EFFECT_LOD_CLASS_OWN), 10.0f);
    EXPECT_FLOAT_EQ(lod.GetClassPoints(EFFECT_LOD_CLASS_OTHER), 4000.0f);
}

TEST(EfCliLodTest, RegisterClassesByTheAgentsAndTheNoise) {
    CEffectTestDefs effects(s_efLodTestDocs);
    const struct {
        const char16_t* effect;
        uint32_t bound, host;
        uint32_t lodClass;
    } cases[] = {
        {u"Loud", kEfLodControlled, 0, EFFECT_LOD_CLASS_OWN},
        {u"Loud", 0, kEfLodControlled, EFFECT_LOD_CLASS_HOSTED},
        {u"Loud", 0, kEfLodStranger, EFFECT_LOD_CLASS_OTHER},
        {u"Loud", kEfLodStranger, 0, EFFECT_LOD_CLASS_OTHER},
        // No noise: level 0, never counted; a negative noise counts as none.
        {u"Quiet", 0, kEfLodStranger, EFFECT_LOD_CLASS_NONE},
        {u"Below", 0, kEfLodStranger, EFFECT_LOD_CLASS_NONE},
    };
    for (const auto& c : cases) {
        CEffectLod lod;
        lod.Refresh(kEfLodControlled);
        CEfLodTestMember member;
        const Content::IEffectDef* effectDef = effects.Get(c.effect);
        ASSERT_NE(effectDef, nullptr);
        lod.Register(&member, *effectDef, c.bound, c.host);
        EXPECT_EQ(member.level, 0);
        EXPECT_EQ(member.lodClass, c.lodClass) << c.bound << " " << c.host;
        const float counted = c.lodClass == EFFECT_LOD_CLASS_NONE ? 0.0f : 1.0f;
        EXPECT_FLOAT_EQ(lod.GetTotalPoints(), counted);
        // Leaving takes the points back out of the class.
        lod.Unregister(*effectDef, member.lodClass);
        EXPECT_FLOAT_EQ(lod.GetTotalPoints(), 0.0f);
        EXPECT_FLOAT_EQ(lod.GetClassPoints(c.lodClass), 0.0f);
    }
}

TEST(EfCliLodTest, SumsBelowZeroAssertAndClearEmptiesThem) {
    CEffectTestDefs effects(s_efLodTestDocs);
    const Content::IEffectDef* loud = effects.Get(u"Loud");
    ASSERT_NE(loud, nullptr);
    CEffectLod lod;
    {
        CAssertCatcher asserts;
        lod.Unregister(*loud, EFFECT_LOD_CLASS_OTHER);
        EXPECT_TRUE(asserts.Saw("m_pointsTotal >= 0"));
    }
    CEfLodTestMember member;
    lod.Assign(&member, 300.0f, EFFECT_LOD_CLASS_HOSTED, true);
    lod.Clear();
    EXPECT_FLOAT_EQ(lod.GetTotalPoints(), 0.0f);
    EXPECT_FLOAT_EQ(lod.GetClassPoints(EFFECT_LOD_CLASS_HOSTED), 0.0f);
}

TEST(EfCliLodTest, ThresholdsAreSettable) {
    CEffectLod lod;
    lod.SetThresholds(10.0f, 20.0f, 30.0f);
    const struct {
        float counted;
        int32_t level;
    } cases[] = {{9.0f, 0}, {10.0f, 1}, {25.0f, 2}, {30.0f, EFFECT_LOD_DROPPED}};
    for (const auto& c : cases) {
        lod.Clear();
        CEfLodTestMember filler;
        lod.Assign(&filler, c.counted, EFFECT_LOD_CLASS_OWN, false);
        CEfLodTestMember member;
        lod.Assign(&member, 1.0f, EFFECT_LOD_CLASS_OTHER, false);
        EXPECT_EQ(member.level, c.level) << c.counted;
    }
}

}  // namespace
}  // namespace EffectClient
