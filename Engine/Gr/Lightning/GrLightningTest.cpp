// Lightning systems: firing, chains, bolt lives, counts and their limits,
// the node trees' rules and the two reference counts.

#include "Engine/Gr/Lightning/GrLightning.h"

#include "Engine/Gr/GrDebugModel.h"
#include "Engine/Gr/GrDynTestUtil.h"
#include "Engine/Gr/Lightning/GrLightningTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/GrLightningTestDefs.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr float kLightningPeriod = 0.03125f;
// Two periods, and below the 0.1 s that the timer accepts per Advance, so a step is counted whole.
constexpr float kLightningStep = 0.0625f;
// The token in the text is the one Make gives its systems, so the line is only found for systems
// built there.
const char16_t kLightningOutOfSpace[] = u"Debug token '0x1234': Lightning ran out of space for new bolts.";

// Shared setup: Make builds a system with one path, and the helpers read its record and step its
// time. m_path and m_nodes point into the system m_system holds, so they are stale once the next
// Make replaces it.
class GrLightningTest : public GrDynTestLogAll {
protected:
    // A system of the definition; its nodes in m_nodes.
    IGrLightningSystem* Make(const GrLightningTestDef& def, uint32_t paths = 1) {
        // Resetting drops the previous system, which lets a test call Make once per case. With
        // more than one path of capacity, the rest stays free for the test to add.
        m_system.reset(GrLightningCreate(paths, GR_LIGHTNING_TEST_FVF, 0x1234));
        m_path = GrLightningTestAddPath(m_system.get(), def, &m_nodes);
        return m_system.get();
    }
    const GrLightningData& Data() const { return *GrLightningFromDynaset(m_system->GetDynaset()); }
    uint32_t Bolts() const { return Data().boltCount; }
    void Advance(float dt, uint32_t times = 1) {
        for (uint32_t i = 0; i < times; ++i)
            m_system->Advance(dt);
    }
    // The counts the live bolts add up to.
    void ExpectCountsOfBolts() const {
        // Each point of a strip has two vertices and each segment two triangles, so a bolt of 4
        // points adds 8 vertices and 18 indices. The totals kept by the system must agree with
        // this sum after bolts are born, dropped or removed.
        uint32_t vertices = 0;
        uint32_t indices = 0;
        for (uint32_t i = 0; i < Data().boltCount; ++i) {
            const uint32_t points = Data().paths[Data().bolts[i].pathIndex].pointCount;
            vertices += 2 * points;
            indices += 6 * (points - 1);
        }
        EXPECT_EQ(Data().vertexCount, vertices);
        EXPECT_EQ(Data().indexCount, indices);
    }

    GrLightningTestPtr m_system;
    IGrLightningBolt* m_path = nullptr;
    std::vector<IGrLightningNode*> m_nodes;
};

// The definition with a period of 1/32 s: with steps of 1/16 s every sum
// of the timer is exact, so a step fires twice (the first one once).
GrLightningTestDef LightningDef(const char* name) {
    // The loop variable is a copy, so changing the period leaves the shared table as it is.
    for (GrLightningTestDef def : GrLightningTestDefs())
        if (std::string(def.name) == name) {
            def.period = kLightningPeriod;
            return def;
        }
    // ADD_FAILURE does not leave the function, so an unknown name still has to return some
    // definition.
    ADD_FAILURE() << name;
    return {.name = name};
}

// The shared table uses every bolt flag, curve preset, node shape and kind
// of sampling, so the fill tests and the benchmark meet them all.
TEST(GrLightningTableTest, TheDefinitionsCoverEveryFlagPresetShapeAndType) {
    uint32_t flags = 0;
    uint32_t presets = 0;
    uint32_t shapes = 0;
    uint32_t types = 0;
    for (const GrLightningTestDef& def : GrLightningTestDefs()) {
        // The random start frame is a field of its own in a definition and is folded into the
        // flags here, so that its bit is covered too.
        flags |= def.flags | (def.flipRandomStart ? uint32_t(GR_LIGHTNING_FLAG_RANDOM_START_FRAME) : 0u);
        presets |= 1u << def.opacityPreset | 1u << def.thicknessPreset | 1u << def.variancePreset;
        types |= 1u << def.type;
        for (const GrLightningTestNode& node : def.nodes)
            shapes |= 1u << node.shape;
    }
    EXPECT_EQ(flags, 0x7FFu);
    // One bit per curve shape, all set. The comparison is exact: a shape that no definition uses
    // fails the test.
    EXPECT_EQ(presets, (1u << MATH_CURVE_SHAPES) - 1);
    EXPECT_EQ(shapes, 7u);
    EXPECT_EQ(types, 7u);  // straight, spline and one degenerate
}

TEST_F(GrLightningTest, ATwoPointBoltHasOneQuad) {
    Make(LightningDef("TwoPointBolt"));
    EXPECT_EQ(Data().paths[0].pointCount, 2u);
    Advance(kLightningStep);  // one firing: the timer passes the period once
    ASSERT_EQ(Bolts(), 1u);
    EXPECT_EQ(Data().bolts[0].nodeCount, 2u);
    EXPECT_EQ(m_system->GetDynaset()->GetVertexCount(), 4u);
    EXPECT_EQ(m_system->GetDynaset()->GetIndexCount(), 6u);
    EXPECT_EQ(Data().bolts[0].positions[0].x, -1.5f);
    EXPECT_EQ(Data().bolts[0].positions[1].x, 1.5f);
    EXPECT_EQ(Data().bolts[0].thickness, 0.5f);
    // A whole period was still to go when the step began and 1/32 s stays on the timer after the
    // firing, so the age at birth is 1/16 s and the life 9.9375.
    EXPECT_EQ(Data().bolts[0].life, 10 - 2 * kLightningPeriod);  // born a period into the step, plus the catch-up
}

// A chain may end at a node only if that node has no enabled child, and a root alone is too short
// for a bolt. In the last case the middle node fails its draw, but the root still has an enabled
// child, so the chain is given up instead of ending early.
TEST_F(GrLightningTest, ChainsEndOnlyAtNodesWithoutEnabledChildren) {
    struct Case {
        const char* name;
        std::vector<GrLightningTestNode> nodes;
        uint32_t bolts;
    } cases[] = {
        {"a lone root", {{}}, 0},
        {"a root whose child is disabled", {{}, {.parent = 0, .enabled = false}}, 0},
        {"a root with one enabled child", {{}, {.parent = 0, .at = {1, 0, 0}}}, 1},
        {"a node whose draw failed ends no bolt",
         {{}, {.parent = 0, .probability = 0}, {.parent = 1, .at = {1, 0, 0}}},
         0},
    };
    for (const Case& c : cases) {
        GrLightningTestDef def = LightningDef("TwoPointBolt");
        def.nodes = c.nodes;
        Make(def);
        Advance(kLightningStep);
        EXPECT_EQ(Bolts(), c.bolts) << c.name;
    }
}

TEST_F(GrLightningTest, AForkOfThreeChildrenMakesThreeBoltsSharingTheirStart) {
    Make(LightningDef("ThreeChildrenFork"));
    Advance(kLightningStep);
    ASSERT_EQ(Bolts(), 3u);
    const float ends[3] = {1, 0, -1};
    for (uint32_t i = 0; i < 3; ++i) {
        const GrLightningBolt& bolt = Data().bolts[i];
        ASSERT_EQ(bolt.nodeCount, 3u);
        EXPECT_EQ(bolt.positions[0].x, -2.0f);
        EXPECT_EQ(bolt.positions[1].x, 0.0f);
        EXPECT_EQ(bolt.positions[2].y, ends[i]);  // children in order
    }
    // The middle node is common to all three chains, so its failed draw stops them all. The timer
    // does fire during the next 0.05 s, and the three bolts still there are the old ones.
    m_nodes[1]->SetProbability(0);
    Advance(0.05f);
    EXPECT_EQ(Bolts(), 3u);  // no new ones
}

// Each call of a whole second adds just 0.1, so the timer reads 0.1, 0.2 and then 0.3, which first
// passes the period of 0.25.
TEST_F(GrLightningTest, TheTimerGrowsByAtMostATenthPerAdvance) {
    GrLightningTestDef def = LightningDef("TwoPointBolt");
    def.period = 0.25f;
    Make(def);
    Advance(1);
    Advance(1);
    EXPECT_EQ(Bolts(), 0u);
    Advance(1);
    EXPECT_EQ(Bolts(), 1u);
}

TEST_F(GrLightningTest, AOneShotPathFiresOnceUntilRestarted) {
    GrLightningTestDef def = LightningDef("OneShot");
    def.lifetime[0] = def.lifetime[1] = 0.5f;
    Make(def);
    // Five steps are 0.3125 s, within the life of 0.5, so the one bolt is still there.
    Advance(kLightningStep, 5);
    EXPECT_EQ(Bolts(), 1u);
    EXPECT_TRUE(Data().paths[0].flags & GR_LIGHTNING_FLAG_STOPPED);
    EXPECT_EQ(m_system->GetMaxLife(), 0.0f);  // one-shot bolts do not count
    // The fired mark is still set, so this call changes nothing. After five more steps, 0.625 s in
    // all, the bolt has run out of life.
    m_path->SetActive(true);
    Advance(kLightningStep, 5);
    EXPECT_EQ(Bolts(), 0u);  // the bolt died and none came
    // Switching off clears the fired mark and switching on then clears the stopped flag; both
    // calls are needed, in this order.
    m_path->SetActive(false);
    m_path->SetActive(true);
    Advance(kLightningStep);
    EXPECT_EQ(Bolts(), 1u);
}

TEST_F(GrLightningTest, AStoppedPathDoesNotFireAndSetActiveStartsIt) {
    Make(LightningDef("Stopped"));
    Advance(kLightningStep, 3);
    EXPECT_EQ(Bolts(), 0u);
    m_path->SetActive(true);
    Advance(kLightningStep);
    // The three steps spent stopped left the timer at 0, because Update returns before it adds
    // time. The path therefore starts like a new one, with a single firing in its first step.
    EXPECT_EQ(Bolts(), 1u);
    EXPECT_FLOAT_EQ(m_system->GetMaxLife(), 0.0f);  // the new bolts count from the next Advance
    Advance(0.0f);
    EXPECT_GT(m_system->GetMaxLife(), 9.8f);
}

TEST_F(GrLightningTest, BoltsPastTheCapacityAreDroppedWithTheLine) {
    Make(LightningDef("TwoPointBolt"));
    // A second root joins after the capacity was computed for one chain.
    IGrLightningNode* root = m_path->AddNode();
    IGrLightningNode* child = m_path->AddNode();
    root->AddChild(child);
    root->SetRoot(true);
    // Adding nodes and a root does not recompute the capacity, so it still counts one chain while
    // each firing now makes two bolts.
    const uint32_t capacity = Data().boltCapacity;
    EXPECT_EQ(capacity, 324u);  // round((10 + 0.1) / period) + 1
    CLogCatcher log;
    // The first step makes 2 bolts and each later one 4, which would be 398 after 100 steps. These
    // last 6.25 s, less than a life of 10, so no bolt dies to make room.
    Advance(kLightningStep, 100);
    EXPECT_EQ(Bolts(), capacity);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, kLightningOutOfSpace));
    ExpectCountsOfBolts();
    Advance(kLightningStep, 100);  // the first ones die, new ones take their place
    EXPECT_EQ(Bolts(), capacity);
    ExpectCountsOfBolts();
}

// The index count is the tighter limit: 10,922 points need only 21,844 vertices. Two steps hold
// three firings, so a second bolt is really tried and the log line appears in both cases.
TEST_F(GrLightningTest, BoltsThatWouldPassSixteenBitCountsAreDropped) {
    struct Case {
        uint32_t numSegments;
        uint32_t bolts;
    } cases[] = {
        {10921, 1},  // 6 x 10,921 = 65,526 indices: one fits, a second would not
        {10923, 0},  // 65,538 indices: not even one
    };
    for (const Case& c : cases) {
        GrLightningTestDef def = LightningDef("TwoPointBolt");
        def.numSegments = c.numSegments;
        Make(def);
        CLogCatcher log;
        Advance(kLightningStep, 2);
        EXPECT_EQ(Bolts(), c.bolts) << c.numSegments;
        EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, kLightningOutOfSpace)) << c.numSegments;
        ExpectCountsOfBolts();
    }
}

TEST_F(GrLightningTest, MoreSegmentsOnLiveBoltsRecountAndDropWhatNoLongerFits) {
    Make(LightningDef("TwoPointBolt"));
    Advance(kLightningStep, 3);
    // Three steps fire 1 + 2 + 2 times, and five bolts of two points make 20 vertices.
    ASSERT_EQ(Bolts(), 5u);
    EXPECT_EQ(Data().vertexCount, 20u);
    // Three segments are 4 points, so each live bolt now has 8 vertices and 18 indices: 40 and 90
    // for the five.
    m_path->SetNumSegments(3);
    EXPECT_EQ(Data().vertexCount, 40u);
    EXPECT_EQ(Data().indexCount, 90u);
    CLogCatcher log;
    // Two bolts of 5,001 points stay below 65,535 indices together and a third would pass it. The
    // recount drops the others at once, without waiting for an Advance.
    m_path->SetNumSegments(5000);  // 29,994 indices a bolt: two fit
    EXPECT_EQ(Bolts(), 2u);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, kLightningOutOfSpace));
    ExpectCountsOfBolts();
}

TEST_F(GrLightningTest, NumSegmentsGiveAtLeastTwoPointsAndStayBelowTheWord) {
    Make(LightningDef("TwoPointBolt"));
    m_path->SetNumSegments(0);
    EXPECT_EQ(Data().paths[0].pointCount, 2u);
    m_path->SetNumSegments(9);
    EXPECT_EQ(Data().paths[0].pointCount, 10u);
    CAssertCatcher asserts;
    // 65,534 segments would be 65,535 points, which is the limit itself and already refused. Both
    // refused calls must leave the earlier count of 10 points in place.
    m_path->SetNumSegments(65534);
    m_path->SetNumSegments(0xFFFFFFFF);  // would wrap to 0 + 1
    EXPECT_EQ(asserts.Count(), 2u);
    EXPECT_TRUE(asserts.Saw("numSegments + 1 < MAX_WORD"));
    EXPECT_EQ(Data().paths[0].pointCount, 10u);
}

TEST_F(GrLightningTest, SettersStoreTheirValuesAsTheRulesSay) {
    Make(LightningDef("TwoPointBolt"));
    const GrLightningPathData& path = Data().paths[0];
    m_path->SetTexScale(0.0005f);
    EXPECT_EQ(path.texScale, 1.0f);
    // The threshold looks at the size and not the sign, so a negative scale is kept.
    m_path->SetTexScale(-0.5f);
    EXPECT_EQ(path.texScale, -0.5f);
    m_path->SetColorPeriod(0);
    EXPECT_EQ(path.colorRate, 0.0f);
    m_path->SetColorPeriod(4);
    EXPECT_EQ(path.colorRate, 0.25f);
    m_path->SetFlipbook(true, 4, 1, 8, 12);
    EXPECT_TRUE(path.flags & GR_LIGHTNING_FLAG_RANDOM_START_FRAME);
    EXPECT_EQ(path.flipbookColumns, 4u);
    EXPECT_EQ(path.flipbookStart, 1u);
    EXPECT_EQ(path.flipbookCount, 8u);
    EXPECT_EQ(path.flipbookFps, 12.0f);
    m_path->SetFlipbook(false, 4, 1, 8, 12);
    EXPECT_FALSE(path.flags & GR_LIGHTNING_FLAG_RANDOM_START_FRAME);
    const float red = 0.5f;
    const float alpha = 2;     // past 1: the byte saturates
    const float blue = -1;     // below 0: 0
    const float fps[2] = {5, 20};
    GrLightningAnimated animated = {};
    // The first index picks one of the three colour pairs. In the second, 0 to 3 are red, green,
    // blue and alpha of the begin colour and 4 to 7 those of the end colour, so 6 is the end
    // colour's blue.
    animated.colors[1][0] = &red;
    animated.colors[1][3] = &alpha;
    animated.colors[2][6] = &blue;
    animated.flicker[0] = &fps[0];
    animated.flicker[2] = &fps[1];
    m_path->SetAnimated(animated);
    // No value was given for this colour, so it must stay untouched. In the next one only red
    // changes, to 0x7F, since the alpha of 2 saturates at the 0xFF it already had.
    EXPECT_EQ(path.colorBegin[0], 0xFFFFFFFFu);
    EXPECT_EQ(path.colorBegin[1], 0xFF7FFFFFu);
    EXPECT_EQ(path.colorEnd[2], 0xFFFFFF00u);
}

TEST_F(GrLightningTest, PresetsTypesAndShapesOutsideTheirRangesAreRefused) {
    Make(LightningDef("TwoPointBolt"));
    const GrLightningPathData& path = Data().paths[0];
    m_path->SetOpacityPreset(17);
    m_path->SetThicknessPreset(3);
    m_path->SetVariancePreset(9);
    m_path->SetType(7);
    // The three curve presets take 5 bits each, from bits 0, 5 and 10, and the type sits above
    // them from bit 15. The values differ so that a setter writing to the wrong field would show.
    const uint32_t presets = 17 | 3 << 5 | 9 << 10 | 7 << 15;
    EXPECT_EQ(path.presets, presets);
    CLogCatcher log;
    m_path->SetOpacityPreset(18);
    // 31 fits into the 5 bits of the field but is past the last curve, so the limit must be the
    // number of curves and not the mask.
    m_path->SetThicknessPreset(31);
    m_path->SetVariancePreset(0xFFFFFFFF);
    m_path->SetType(8);
    m_nodes[0]->SetShape(3);
    EXPECT_EQ(path.presets, presets);
    // One line for each of the five refused calls, none of which may change the packed word.
    EXPECT_EQ(log.Count(), 5u);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Lightning node shape 3 refused."));
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Lightning curve preset 18 refused."));
    CAssertCatcher asserts;
    // An unknown shape would reach the assert in RandomOffset when the chain is grown, so a firing
    // without asserts shows that the refused shape was not stored.
    Advance(kLightningStep);  // the node keeps its sphere
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_EQ(Bolts(), 1u);
}

// The point moves from its birth position towards the node by the given share. The node moves by
// 2, so a share of 0.5 gives -1.5 + 0.5 x 2 = -0.5.
TEST_F(GrLightningTest, ABoltFollowsItsNodesAsFarAsUpdatePosSays) {
    struct Case {
        float updatePos;
        float x;  // of the first point once its node moved from -1.5 to 0.5
    } cases[] = {{0, -1.5f}, {0.5f, -0.5f}, {1, 0.5f}};
    for (const Case& c : cases) {
        GrLightningTestDef def = LightningDef("OneShot");
        for (GrLightningTestNode& node : def.nodes)
            node.updatePos = c.updatePos;
        Make(def);
        Advance(kLightningStep);
        ASSERT_EQ(Bolts(), 1u);
        Transform moved;
        MathTransformTranslation(&moved, {0.5f, 0, 0});
        m_nodes[0]->SetTransform(moved);
        Advance(kLightningStep);
        EXPECT_EQ(Data().bolts[0].positions[0].x, c.x) << c.updatePos;
        // The birth position must stay fixed, as each update measures the move from it.
        EXPECT_EQ(Data().bolts[0].points[0].birthPosition.x, -1.5f);
    }
}

TEST_F(GrLightningTest, AFlickeringBoltTakesANewSeedEachPeriod) {
    // At 10 a second the flicker period is 0.1 s, which an age of 0.06 has not reached and 0.12
    // has. A rate of 0 turns flicker off, so the seed must stay.
    for (float fps : {10.0f, 0.0f}) {
        GrLightningTestDef def = LightningDef("OneShot");
        def.flickerFps = fps;
        Make(def);
        Advance(kLightningStep);
        ASSERT_EQ(Bolts(), 1u);
        const uint32_t seed = Data().bolts[0].seed;
        Advance(0.06f);
        EXPECT_EQ(Data().bolts[0].seed, seed);
        Advance(0.06f);  // age 0.12
        if (fps) {
            EXPECT_NE(Data().bolts[0].seed, seed);
            // Taking a new seed also restarts the age of the bolt.
            EXPECT_EQ(Data().bolts[0].age, 0.0f);
        } else {
            EXPECT_EQ(Data().bolts[0].seed, seed);
        }
    }
}

// A lifetime of NaN from a file gives a NaN life, which must end like 0.
TEST_F(GrLightningTest, BoltsOfANaNLifetimeDoNotLiveForever) {
    GrLightningTestDef def = LightningDef("OneShot");
    def.lifetime[0] = def.lifetime[1] = std::nanf("");
    Make(def);
    Advance(kLightningStep);
    // The new bolt is still there after the Advance that fired it; its life is first judged in the
    // next one.
    EXPECT_EQ(Bolts(), 1u);
    Advance(kLightningStep);
    EXPECT_EQ(Bolts(), 0u);
    ExpectCountsOfBolts();
}

TEST_F(GrLightningTest, KilledBoltsDieAtTheNextUpdate) {
    Make(LightningDef("TwoPointBolt"));
    Advance(kLightningStep, 2);
    EXPECT_EQ(Bolts(), 3u);
    // Stopping the path keeps new bolts from hiding the result. The kill request still works,
    // because Update handles it before it looks at the stopped flag.
    m_path->SetActive(false);
    m_path->Kill();
    Advance(kLightningStep);  // the update sets their lives to 0
    EXPECT_EQ(Bolts(), 3u);
    Advance(0);
    EXPECT_EQ(Bolts(), 0u);
    EXPECT_EQ(Data().vertexCount, 0u);
    EXPECT_EQ(Data().indexCount, 0u);
}

TEST_F(GrLightningTest, TheBoundsCoverLiveBoltsInWorldSpace) {
    Make(LightningDef("OneShot"));
    Advance(kLightningStep);
    GrPackedBox box;
    EXPECT_FALSE(GrDynasetGetGroupBounds(m_system->GetDynaset(), &box));  // born after the box
    Advance(0);
    EXPECT_TRUE(GrDynasetGetGroupBounds(m_system->GetDynaset(), &box));
    const GrVectorBox& bounds = m_system->GetDynaset()->m_bounds;
    // The bolt runs from x = -1.5 to 1.5, so its box has its centre at 0 and a half-size of 1.5.
    EXPECT_EQ(bounds.centre.x, 0.0f);
    EXPECT_EQ(bounds.extent.x, 1.5f);
    EXPECT_EQ(bounds.extent.y, 1.0f);  // raised to 1
    m_path->Kill();
    // The first of the two calls carries out the kill and the second removes the dead bolt, which
    // leaves no bounds to report.
    Advance(0, 2);
    EXPECT_FALSE(GrDynasetGetGroupBounds(m_system->GetDynaset(), &box));
    EXPECT_EQ(m_system->GetDynaset()->m_bounds.centre.x, 0.0f);
}

// A chain that reaches the node limit becomes a bolt there although its last node has an enabled
// child. Without that limit, 200 nodes would overrun the fixed array that Fire passes along.
TEST_F(GrLightningTest, ChainsStopAt127Nodes) {
    GrLightningTestDef def = LightningDef("TwoPointBolt");
    def.nodes = GrLightningTestChain(200);
    Make(def);
    EXPECT_EQ(Data().boltCapacity, 324u);  // one chain: the leaves below 127 count once
    Advance(kLightningStep);
    ASSERT_EQ(Bolts(), 1u);
    EXPECT_EQ(Data().bolts[0].nodeCount, 127u);
    EXPECT_EQ(Data().maxNodeCount, 127u);
}

TEST_F(GrLightningTest, AddChildRefusesCyclesForeignNodesAndDuplicates) {
    GrLightningTestDef def = LightningDef("TwoPointBolt");
    def.nodes = GrLightningTestChain(3);  // 0 -> 1 -> 2
    // Room for a second path, which supplies the node of another bolt.
    Make(def, 2);
    IGrLightningBolt* other = m_system->AddPath();
    IGrLightningNode* foreign = other->AddNode();
    CLogCatcher log;
    // The four refused calls are a cycle through the whole chain, a node under itself, a node of
    // another path and a null pointer, with one log line each.
    m_nodes[2]->AddChild(m_nodes[0]);
    m_nodes[1]->AddChild(m_nodes[1]);
    m_nodes[0]->AddChild(foreign);
    m_nodes[0]->AddChild(nullptr);
    EXPECT_EQ(log.Count(), 4u);
    m_nodes[0]->AddChild(m_nodes[1]);  // already a child: kept once
    m_nodes[0]->AddChild(m_nodes[2]);  // a second way to a node is no cycle
    EXPECT_EQ(log.Count(), 4u);
    Advance(kLightningStep);
    // One firing now follows both ways from the root: 0 -> 1 -> 2 with three nodes, then 0 -> 2
    // with two. They come in the order in which the children were added.
    ASSERT_EQ(Bolts(), 2u);
    EXPECT_EQ(Data().bolts[0].nodeCount, 3u);
    EXPECT_EQ(Data().bolts[1].nodeCount, 2u);
}

// Twenty layers of two nodes, each joined to both of the next layer: 2^20
// chains. A firing ends when its bolts no longer fit or its visits run out.
TEST_F(GrLightningTest, ATreeSharingSubtreesCannotStallAFiring) {
    // With 100 the chains reach the last layer and become bolts until the indices run out. With 0
    // the draw fails at layer 18, so no chain gets to an end and no bolt is made.
    for (float lastProbability : {100.0f, 0.0f}) {
        GrLightningTestDef def = LightningDef("OneShot");
        def.nodes.clear();
        for (int layer = 0; layer < 20; ++layer)
            for (int k = 0; k < 2; ++k)
                def.nodes.push_back({.parent = layer ? 2 * (layer - 1) : -1,
                                     .at = {float(layer), float(k), 0},
                                     .probability = layer == 18 ? lastProbability : 100});
        Make(def);
        for (int layer = 1; layer < 20; ++layer)  // the second parent of each pair
            for (int k = 0; k < 2; ++k)
                m_nodes[2 * (layer - 1) + 1]->AddChild(m_nodes[2 * layer + k]);
        // AddChild leaves the capacity alone, so it is recomputed once the tree is complete. The
        // 2^20 chains then saturate it at 0xFFFF.
        m_system->UpdateBoltCapacity();
        EXPECT_EQ(Data().boltCapacity, 0xFFFFu);
        Advance(kLightningStep);
        // 65,535 / 12 leaves room for 5,461 whole bolts, so the index count ends the firing long
        // before the bolt capacity would.
        EXPECT_EQ(Bolts(), lastProbability ? 5461u : 0u);  // 12 indices a bolt
        ExpectCountsOfBolts();
    }
}

// Weights are dropped, a missing position is added, and a tangent without its bitangent is
// removed, each with one assert. Formats that need no change pass without one.
TEST_F(GrLightningTest, FormatsAreNarrowedToWhatCanBeDrawn) {
    struct Case {
        uint32_t fvf;
        uint32_t drawn;
        size_t asserts;
    } cases[] = {
        {GR_LIGHTNING_TEST_FVF, GR_LIGHTNING_TEST_FVF, 0},
        {GR_FVF_POSITION | GR_FVF_WEIGHTS | GR_FVF_DIFFUSE, GR_FVF_POSITION | GR_FVF_DIFFUSE, 1},
        {GR_FVF_DIFFUSE | 0x300, GR_FVF_POSITION | GR_FVF_DIFFUSE | 0x300, 1},
        {GR_FVF_POSITION | GR_FVF_TANGENT, GR_FVF_POSITION, 1},
        {GR_FVF_POSITION | GR_FVF_TANGENT | GR_FVF_BITANGENT, GR_FVF_POSITION | GR_FVF_TANGENT | GR_FVF_BITANGENT, 0},
    };
    for (const Case& c : cases) {
        CAssertCatcher asserts;
        GrLightningTestPtr system(GrLightningCreate(1, c.fvf, 0));
        EXPECT_EQ(system->GetDynaset()->GetFvf(), c.drawn) << std::hex << c.fvf;
        EXPECT_EQ(asserts.Count(), c.asserts) << std::hex << c.fvf;
        EXPECT_TRUE(system->GetDynaset()->IsWorldSpace(0));
        EXPECT_EQ(system->GetDynaset()->GetDynasetType(), GR_DYNASET_TYPE_LIGHTNING);
        EXPECT_EQ(system->GetDynaset()->GetDebugToken(), 0u);
    }
}

TEST_F(GrLightningTest, PathsBeyondTheCapacityAreRefused) {
    CAssertCatcher asserts;
    GrLightningTestPtr system(GrLightningCreate(1, GR_LIGHTNING_TEST_FVF, 0));
    EXPECT_NE(system->AddPath(), nullptr);
    EXPECT_EQ(system->AddPath(), nullptr);
    EXPECT_TRUE(asserts.Saw("lightning->pathCount < lightning->pathCapacity"));
    // A system without room for paths must still take every call: it refuses AddPath, and
    // recomputing, advancing and filling have to cope with no paths.
    GrLightningTestPtr none(GrLightningCreate(0, GR_LIGHTNING_TEST_FVF, 0));
    EXPECT_EQ(none->AddPath(), nullptr);
    none->UpdateBoltCapacity();
    none->Advance(0.1f);
    EXPECT_EQ(GrLightningTestFillSystem(none.get(), GrLightningTestView({0, 0, 1})).worldSpace, 1u);
    // Paths are numbered in 16 bits, so a larger capacity asserts and is cut to 0xFFFF.
    GrLightningTestPtr big(GrLightningCreate(70000, GR_LIGHTNING_TEST_FVF, 0));
    EXPECT_TRUE(asserts.Saw("pathCapacity <= MAX_WORD"));
    EXPECT_EQ(GrLightningFromDynaset(big->GetDynaset())->pathCapacity, 0xFFFFu);
}

TEST_F(GrLightningTest, TheRecordIsOnlyForLightningDynasets) {
    // A dynaset of another kind has no lightning record behind it. Both it and a null pointer must
    // give null and one assert each.
    GrDynTestPtr<CGrDynTestSet> other = GrDynTestMake(0u, uint16_t(GR_DYNASET_TYPE_STREAK));
    CAssertCatcher asserts;
    EXPECT_EQ(GrLightningFromDynaset(other.get()), nullptr);
    EXPECT_EQ(GrLightningFromDynaset(nullptr), nullptr);
    EXPECT_EQ(asserts.Count(), 2u);
}

// The object lives while either count holds; its record's id goes back to
// the pool when it dies, and the next system takes it.
TEST_F(GrLightningTest, TheSystemDiesWhenBothCountsReachZeroInEitherOrder) {
    for (bool handleFirst : {true, false}) {
        IGrLightningSystem* system = GrLightningCreate(1, GR_LIGHTNING_TEST_FVF, 0);
        const uint16_t id = GrLightningFromDynaset(system->GetDynaset())->id;
        system->AddRef();
        system->AddRef();
        EXPECT_EQ(system->GetRefCount(), 2u);
        // However many AddRef calls there are, together they hold a single reference on the
        // dynaset, next to the one of its owner.
        EXPECT_EQ(system->GetDynaset()->GetRefCount(), 2u);  // the owner's and the interface's
        // One interface reference remains after this. The loop then lets go of either the owner's
        // dynaset reference or that last interface reference first.
        system->Release();
        if (handleFirst)
            system->GetDynaset()->DecRef();
        else
            system->Release();
        // A system made now would get the old id if the first one had already died, so a different
        // id shows that one remaining count keeps it alive. The Advance below shows that it still
        // works as well.
        GrLightningTestPtr probe(GrLightningCreate(1, GR_LIGHTNING_TEST_FVF, 0));
        EXPECT_NE(GrLightningFromDynaset(probe->GetDynaset())->id, id) << handleFirst;  // still alive
        system->Advance(kLightningStep);
        if (handleFirst)
            system->Release();
        else
            system->GetDynaset()->DecRef();
        // The probe still holds its own id, so the new system can take the one just given back.
        GrLightningTestPtr next(GrLightningCreate(1, GR_LIGHTNING_TEST_FVF, 0));
        EXPECT_EQ(GrLightningFromDynaset(next->GetDynaset())->id, id) << handleFirst;
    }
    CAssertCatcher asserts;
    GrLightningTestPtr system(GrLightningCreate(1, GR_LIGHTNING_TEST_FVF, 0));
    // No AddRef came before this Release, so it asserts and must not take the owner's reference
    // away.
    system->Release();
    EXPECT_TRUE(asserts.Saw("m_refCount.count"));
    EXPECT_EQ(system->GetDynaset()->GetRefCount(), 1u);
}

// Outside the one-shot case the sum is round((longest life + 0.1) / period) x chains + 1. For the
// fork that is 323 x 3 + 1 = 970, for the groups 323 x 9 + 1 = 2,908, and for the fading bolt 51 +
// 1 = 52.
TEST_F(GrLightningTest, TheBoltCapacityFollowsTheTreesAndTiming) {
    struct Case {
        const char* name;
        uint32_t capacity;
    } cases[] = {
        {"TwoPointBolt", 324},       // round(10.1 / period) x 1 + 1
        {"ThreeChildrenFork", 970},  // three leaves
        {"OneShot", 1},              // one chain, once
        {"FlickeringGroups", 2908},  // (2 + 1) leaves (a disabled one too), x 3 for the group
        {"Fading", 52},              // round((0.5 + 1 + 0.1) / period) + 1
    };
    for (const Case& c : cases) {
        Make(LightningDef(c.name));
        EXPECT_EQ(Data().boltCapacity, c.capacity) << c.name;
    }
}

TEST_F(GrLightningTest, DebugDrawShowsNodesAndTheLinksBetweenThem) {
    Make(LightningDef("ThreeChildrenFork"));
    IGrDebugModel* model = GrDebugModelCreate();
    m_system->DebugDraw(model);
    model->Release();
    CAssertCatcher asserts;
    // A missing model gives one assert and no drawing; the first call, with a real model, is only
    // expected to run through.
    m_system->DebugDraw(nullptr);
    EXPECT_EQ(asserts.Count(), 1u);
}

}  // namespace
