/*
 * Runs the prop build on small hand-made chunks and checks what lands in the target pack file, the
 * remapper and the log. The build tests describe props in plain structs and hand them to
 * CPrBuildTestRun, which writes the source chunk, builds at once and opens the result. The tests
 * then compare identifiers, transforms and broadphase boxes with that description. The built chunk
 * and its broadphase exist only when the build wrote a chunk, so m_built has to be checked before
 * the helpers that read them.
 */
#include "Engine/Map/MapData.h"
#include "Engine/Map/Prop/PrBuild.h"
#include "Engine/Map/Prop/PrBuildTestUtil.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using MapPropNs::PackMapProp;
using MapPropNs::PackMapPropObj;
using MapPropNs::PackMapPropObjInstance;

namespace {

// A build of one source chunk: the result, the target and the built chunk.
class CPrBuildTestRun {
public:
    // Does the whole build here, so a test only inspects the members afterwards. A null desc
    // leaves the source without a prop chunk. The mode and the flags must be in m_state before the
    // call, as the build takes them from there.
    CPrBuildTestRun(const PrBuildTestChunk* desc, uint32_t flags, uint32_t mode = 0) {
        m_source = PackFileCreateEmpty(MapFileType(MAP_TYPE_FULL, 0));
        if (desc) {
            EXPECT_TRUE(PrBuildTestWriteChunk(m_source, *desc));
        }
        m_target = PackFileCreateEmpty(MapFileType(MAP_TYPE_CLIENT, 0));
        m_state.mode = mode;
        m_state.buildFlags = flags;
        m_result = PropBuildInstances(&m_state, m_source, m_target);
        // Stays null when the target got no chunk, and m_broadphase then stays null too. The lock
        // is held until the destructor, so pointers into the chunk last as long as the run.
        m_built = static_cast<const PackMapProp*>(m_target->LockChunkChecked(
            MapPropNs::PROP_CHUNK_FOURCC, MapPropNs::PROP_CHUNK_VERSION, MapPropNs::g_packMapPropDef));
        if (m_built) {
            const auto& blob = m_built->broadPhase.broadphaseData;
            m_broadphase = BroadphaseCreateDynamicFromData(blob.Count(), blob.Data());
        }
    }
    ~CPrBuildTestRun() {
        // Undoes the setup backwards: the chunk has to be unlocked while its file still exists, so
        // the files go last. Both checked members are null after a build that wrote nothing.
        if (m_broadphase)
            m_broadphase->Destroy();
        if (m_built)
            m_target->UnlockChunk(MapPropNs::PROP_CHUNK_FOURCC);
        m_target->Release();
        m_source->Release();
    }
    // A copy would unlock the chunk and release both files a second time.
    CPrBuildTestRun(const CPrBuildTestRun&) = delete;
    CPrBuildTestRun& operator=(const CPrBuildTestRun&) = delete;

    std::vector<uint64_t> PropGuids() const {
        std::vector<uint64_t> guids;
        for (uint32_t i = 0; i < m_built->propArray.Count(); ++i) {
            // Copied into a local first: push_back takes its argument by reference, and a field in
            // a file record need not be aligned for 64 bits.
            const uint64_t guid = m_built->propArray.Data()[i].guid;
            guids.push_back(guid);
        }
        return guids;
    }
    std::vector<uint64_t> GroupGuids() const {
        std::vector<uint64_t> guids;
        for (uint32_t i = 0; i < m_built->propInstanceArray.Count(); ++i) {
            const uint64_t guid = m_built->propInstanceArray.Data()[i].base.guid;
            guids.push_back(guid);
        }
        return guids;
    }
    const PackMapPropObjInstance* Group(uint64_t guid) const {
        for (uint32_t i = 0; i < m_built->propInstanceArray.Count(); ++i) {
            if (m_built->propInstanceArray.Data()[i].base.guid == guid)
                return &m_built->propInstanceArray.Data()[i];
        }
        return nullptr;
    }
    // The live box of the id, or a box of NaNs.
    BroadphaseRect Box(uint32_t id) const {
        // NaN compares unequal even to itself, so a missing box fails every PrBuildTestSameBox
        // check instead of matching by chance.
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const BroadphaseRect* box = m_broadphase->IsBoxValid(id) ? m_broadphase->GetBox(id) : nullptr;
        return box ? *box : BroadphaseRect{nan, nan, nan, nan};
    }

    MapBuildState m_state;
    IPackFile* m_source = nullptr;
    IPackFile* m_target = nullptr;
    uint32_t m_result = 0;
    const PackMapProp* m_built = nullptr;
    IBroadphase* m_broadphase = nullptr;
};

// Exact comparison works because the expected edges, such as -81.5, are whole or half numbers that
// a float holds without rounding.
bool PrBuildTestSameBox(const BroadphaseRect& a, const BroadphaseRect& b) {
    return a.minX == b.minX && a.minY == b.minY && a.maxX == b.maxX && a.maxY == b.maxY;
}

// Three props of bucket 7 (the first heads the group), one alone in
// bucket 3, a prop outside buckets, two glom children (one in a bucket)
// and an animated prop.
PrBuildTestChunk PrBuildTestMixed() {
    PrBuildTestChunk desc;
    PrBuildTestProp textured = PrBuildTestAt(100, 1, MapPropNs::PROP_BUCKET_NONE, 0, 0);
    textured.filename = u"Props/Lantern.cvmdl2";
    textured.blitTextures = {u"Tex/Glow.dds", u"Tex/Rust.dds"};
    textured.constants = {{0x471582, {0.5f, 0.25f, 1.0f, 1.0f}, 2}};
    desc.props = {textured,
                  PrBuildTestAt(201, 2, 7, 10, 20, 3.0f),
                  PrBuildTestAt(300, 3, MapPropNs::PROP_BUCKET_NONE, -50, 0),
                  PrBuildTestAt(202, 4, 7, 40, 15),
                  PrBuildTestAt(400, 5, 3, -80, -90, 1.5f),
                  PrBuildTestAt(203, 6, 7, -5, 60),
                  PrBuildTestAt(500, 7, MapPropNs::PROP_BUCKET_NONE, 90, 90),
                  PrBuildTestAt(600, 8, 7, 30, 30)};
    PrBuildTestProp animated = PrBuildTestAt(700, 9, MapPropNs::PROP_BUCKET_NONE, 5, 5);
    // Wider than 32 bits, so a truncated sequence value would show.
    animated.animSequence = 0xABCDEF12345ull;
    animated.filename = u"Props/Flag.cvmdl2";
    desc.animated = {animated};
    // 500 and 600 are glom children; 300 and 201 belong to tools that keep
    // their children.
    desc.tools = {{500, 2}, {600, 5}, {300, 1}, {201, 0}};
    return desc;
}

}  // namespace

// Adding 1 twice replaces its first target, so four calls leave three entries. 0xFFFFFFFF00000001
// shares its low 32 bits with 1: a key cut to 32 bits would turn the answer for 1 from 20 into 7.
// Identifiers never added, such as 3 and 0, come back unchanged.
TEST(PrRemapTest, RemapAnswersTheLastMappingOrTheIdentifierItself) {
    MapPropNs::CMapIdRemaper remapper;
    remapper.Add(1, 10);
    remapper.Add(2, 10);
    remapper.Add(1, 20);
    remapper.Add(0xFFFFFFFF00000001ull, 7);
    const struct {
        uint64_t id;
        uint64_t mapped;
    } cases[] = {{1, 20}, {2, 10}, {3, 3}, {0, 0}, {0xFFFFFFFF00000001ull, 7}, {0x00000001ull << 32, 1ull << 32}};
    for (const auto& c : cases)
        EXPECT_EQ(remapper.Remap(c.id), c.mapped) << c.id;
    EXPECT_EQ(remapper.Count(), 3u);
}

// With flags 0 no group is formed, so even the props of buckets 7 and 3 stay single. Of the eight
// plain props only 500 and 600 go, whose tools have glom types 2 and 5; types 0 and 1 leave 201
// and 300 in place.
TEST(PrBuildTest, WithoutPackingEveryPropButTheGlomChildrenStays) {
    const PrBuildTestChunk desc = PrBuildTestMixed();
    CPrBuildTestRun run(&desc, 0);
    EXPECT_EQ(run.m_result, 1u);
    ASSERT_NE(run.m_built, nullptr);
    EXPECT_EQ(run.PropGuids(), (std::vector<uint64_t>{100, 201, 300, 202, 400, 203}));
    EXPECT_EQ(run.m_built->propInstanceArray.Count(), 0u);
    ASSERT_NE(run.m_state.remapper, nullptr);
    EXPECT_EQ(static_cast<MapPropNs::CMapIdRemaper*>(run.m_state.remapper.get())->Count(), 0u);
    // The largest source id is 9, on the animated prop, so the source counter is 10. Dropping ids
    // 7 and 8 does not lower it.
    const uint32_t nextBroadId = run.m_built->nextBroadId;
    EXPECT_EQ(nextBroadId, 10u);
    // The records keep their texts and arrays.
    const PackMapPropObj& textured = run.m_built->propArray.Data()[0];
    EXPECT_EQ(PrBuildTestText(textured.filename), u"Props/Lantern.cvmdl2");
    ASSERT_EQ(textured.blitTextures.Count(), 2u);
    EXPECT_EQ(PrBuildTestText(textured.blitTextures.Data()[1]), u"Tex/Rust.dds");
    ASSERT_EQ(textured.constants.Count(), 1u);
    const MapPropNs::PackMapPropConstant constant = textured.constants.Data()[0];
    EXPECT_EQ(constant.submodel, 2u);
    EXPECT_EQ(constant.constant[1], 0.25f);
    ASSERT_EQ(run.m_built->propAnimArray.Count(), 1u);
    const uint64_t animSequence = run.m_built->propAnimArray.Data()[0].animSequence;
    EXPECT_EQ(animSequence, 0xABCDEF12345ull);
    EXPECT_EQ(PrBuildTestText(run.m_built->propAnimArray.Data()[0].base.filename), u"Props/Flag.cvmdl2");
    // The glom children's boxes went; the others stay as they were.
    EXPECT_FALSE(run.m_broadphase->IsBoxValid(7));
    EXPECT_FALSE(run.m_broadphase->IsBoxValid(8));
    for (const PrBuildTestProp& prop : desc.props) {
        const BroadphaseRect bounds = {prop.bounds.x0, prop.bounds.y0, prop.bounds.x1, prop.bounds.y1};
        const bool glomChild = prop.broadId == 7 || prop.broadId == 8;
        EXPECT_TRUE(glomChild || PrBuildTestSameBox(run.Box(prop.broadId), bounds)) << prop.guid;
    }
}

// Bucket 7 holds 201, 202, 203 and 600 in source order, so 201 becomes the head and the other
// three its members. Bucket 3 has only 400, which still becomes a group. A glom child inside a
// bucket is packed here, not dropped.
TEST(PrBuildTest, PackingMakesOneGroupPerBucketHeadedByItsFirstProp) {
    const PrBuildTestChunk desc = PrBuildTestMixed();
    CPrBuildTestRun run(&desc, MAP_BUILD_FLAG_INSTANCES);
    EXPECT_EQ(run.m_result, 1u);
    ASSERT_NE(run.m_built, nullptr);
    // 500 is a glom child outside buckets and goes; 600 is packed.
    EXPECT_EQ(run.PropGuids(), (std::vector<uint64_t>{100, 300}));
    // Groups in the slot order of a table of the bucket values.
    TDictionary<uint16_t, uint32_t> buckets;
    // The expected order is read off a dictionary with the same keys, so the test does not
    // hard-code which bucket comes first. The values are the heads.
    buckets.Set(7, 201);
    buckets.Set(3, 400);
    std::vector<uint64_t> order;
    for (unsigned slot = 0; slot < buckets.Capacity(); ++slot) {
        if (buckets.IsUsed(slot))
            order.push_back(buckets.ValueAt(slot));
    }
    EXPECT_EQ(run.GroupGuids(), order);

    const PackMapPropObjInstance* group = run.Group(201);
    ASSERT_NE(group, nullptr);
    const PackMapPropObj head = group->base;
    EXPECT_EQ(head.broadId, 2u);
    EXPECT_EQ(head.position.x, 10.0f);
    ASSERT_EQ(group->origGuidArray.Count(), 3u);
    ASSERT_EQ(group->transforms.Count(), 3u);
    // Members keep the source order, without the head. The identifiers and transforms are parallel
    // arrays: entry i of each belongs to the same prop.
    const uint64_t members[] = {202, 203, 600};
    for (uint32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(members[i]);
        const PrBuildTestProp* source = nullptr;
        for (const PrBuildTestProp& prop : desc.props)
            source = prop.guid == members[i] ? &prop : source;
        uint64_t member = 0;
        std::memcpy(&member, group->origGuidArray.Data() + i, sizeof(member));  // aligned to 4 only
        EXPECT_EQ(member, members[i]);
        const MapPropNs::PackMapPropTransform transform = group->transforms.Data()[i];
        EXPECT_EQ(transform.position.x, source->position.x);
        EXPECT_EQ(transform.position.y, source->position.y);
        EXPECT_EQ(transform.rotation.x, source->rotation.x);
        EXPECT_EQ(transform.scale, source->scale);
        EXPECT_EQ(run.m_state.remapper->Remap(members[i]), 201u);
        EXPECT_FALSE(run.m_broadphase->IsBoxValid(source->broadId));
    }
    EXPECT_EQ(run.m_state.remapper->Remap(201), 201u);
    EXPECT_EQ(run.m_state.remapper->Remap(400), 400u);
    // The head and members' x, y (-5..40, 15..60) grown by half the head's
    // 6 x 6 bounds.
    EXPECT_TRUE(PrBuildTestSameBox(run.Box(2), {-8, 12, 43, 63}));

    const PackMapPropObjInstance* single = run.Group(400);
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->transforms.Count(), 0u);
    EXPECT_EQ(single->origGuidArray.Count(), 0u);
    // Without members the group's box is the head's own bounds: -80 and -90, each plus and minus
    // 1.5.
    EXPECT_TRUE(PrBuildTestSameBox(run.Box(5), {-81.5f, -91.5f, -78.5f, -88.5f}));
    EXPECT_TRUE(run.m_broadphase->IsBoxValid(1));
    EXPECT_TRUE(run.m_broadphase->IsBoxValid(3));
    EXPECT_FALSE(run.m_broadphase->IsBoxValid(7));
}

// Neither case gives the target a chunk, so the result and the remapper tell them apart: skip mode
// returns 0 without creating a remapper, while a missing source chunk counts as done and returns 1
// with one.
TEST(PrBuildTest, SkipModeAndAMissingChunk) {
    const PrBuildTestChunk desc = PrBuildTestMixed();
    const struct {
        const char* name;
        const PrBuildTestChunk* desc;
        uint32_t mode;
        uint32_t result;
        bool remapper;
    } cases[] = {
        {"skip mode", &desc, MAP_BUILD_MODE_SKIP, 0, false},
        {"no chunk", nullptr, 0, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPrBuildTestRun run(c.desc, MAP_BUILD_FLAG_INSTANCES, c.mode);
        EXPECT_EQ(run.m_result, c.result);
        EXPECT_EQ(run.m_built, nullptr);
        EXPECT_EQ(run.m_target->GetChunkVersion(MapPropNs::PROP_CHUNK_FOURCC), UINT32_MAX);
        EXPECT_EQ(run.m_state.remapper != nullptr, c.remapper);
    }
}

// Props 11 and 12 share bucket 4, so 11 heads the group. Prop 13 is valid and outside buckets, yet
// the failing group still costs the target its whole chunk.
TEST(PrBuildTest, AGroupWithInvalidBoundsFailsTheBuildWithAnErrorLine) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        MathRect bounds;
        float memberX;
    } cases[] = {
        {"x0 > x1", {5, 0, 4, 1}, 1},
        {"y0 > y1", {0, 3, 1, 2}, 1},
        {"not a number", {nan, 0, 1, 1}, 1},
        {"a member off the numbers", {0, 0, 1, 1}, nan},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PrBuildTestChunk desc;
        desc.props = {PrBuildTestAt(11, 1, 4, 0, 0), PrBuildTestAt(12, 2, 4, 1, 0),
                      PrBuildTestAt(13, 3, MapPropNs::PROP_BUCKET_NONE, 9, 9)};
        // Three cases spoil the head's own bounds. In the last the head's bounds are valid, and it
        // is the member's NaN position that spoils the box of the whole group.
        desc.props[0].bounds = c.bounds;
        desc.props[1].position.x = c.memberX;
        // Has to exist before the run, because the build happens in the run's constructor.
        CLogCatcher log;
        CPrBuildTestRun run(&desc, MAP_BUILD_FLAG_INSTANCES);
        EXPECT_EQ(run.m_result, 0u);
        EXPECT_EQ(run.m_built, nullptr);
        ASSERT_NE(run.m_state.remapper, nullptr);
        EXPECT_EQ(run.m_state.remapper->Remap(12), 12u);
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
                  std::vector<std::u16string>{u"Prop build: prop 11 heads a group with invalid bounds."});
    }
}

// A clash of broadphase ids does not fail the build: the result is 1 and the group is written, but
// the id keeps the box it already had.
TEST(PrBuildTest, AGroupWhoseIdentifierIsTakenGetsNoBoxAndAnErrorLine) {
    const struct {
        const char* name;
        std::vector<PrBuildTestProp> props;
        uint16_t broadId;
        BroadphaseRect box;  // the box the id keeps
    } cases[] = {
        // Group 21's head shares id 4 with prop 30, which stays.
        {"a kept prop", {PrBuildTestAt(30, 4, MapPropNs::PROP_BUCKET_NONE, 50, 50), PrBuildTestAt(21, 4, 9, 0, 0)}, 4,
         {48, 48, 52, 52}},
        // Groups 41 and 42 both claim id 6: the first in slot order has it.
        {"an earlier group", {PrBuildTestAt(41, 6, 1, 0, 0), PrBuildTestAt(42, 6, 1000, 0, 0)}, 6, {-2, -2, 2, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PrBuildTestChunk desc;
        desc.props = c.props;
        CLogCatcher log;
        CPrBuildTestRun run(&desc, MAP_BUILD_FLAG_INSTANCES);
        EXPECT_EQ(run.m_result, 1u);
        ASSERT_NE(run.m_built, nullptr);
        // The group without a box is the last one in both cases: 21 is the only group, and 42
        // comes after 41.
        const std::string boxless = std::to_string(run.GroupGuids().back());
        const std::string line = "Prop build: the broadphase id " + std::to_string(c.broadId) + " of group " + boxless +
                                 " is taken; the group has no box.";
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{std::u16string(line.begin(), line.end())});
        EXPECT_TRUE(PrBuildTestSameBox(run.Box(c.broadId), c.box));
    }
}
