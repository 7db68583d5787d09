// The map decal module without a device: loading chunk "dcal" into the
// engine decal manager, the flag table, batch keys, the stored on/off
// states, placement's preference, prop and ground rules, and refused
// records.

#include "Engine/Map/Decal/DecalFormat.h"
#include "Engine/Map/Decal/MapDecalTestUtil.h"

#include "Core/Collections/Hash.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MapPrefs.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// The top bit is set, as in the ids of all decals these tests expect to load; 0x0000000100000002,
// the same id without it, is refused further down.
constexpr uint64_t MAP_DECAL_TEST_ID = 0x8000000100000002ull;

using MapDecalTest = CMapDecalTest;

// One record with a distinct value in nearly every field, so that two fields swapped while reading
// show up as a wrong number. The flags 0x307 switch on animation and the pass flag, which the
// later checks on the texture animation and on the batch key depend on.
TEST_F(MapDecalTest, LoadsEveryFieldOfARecordIntoTheEngineDecal) {
    auto* module = LoadDecals("decal 0x8000000100000002 0x307 10 -20 30 4 5 6 0 0 1.5707964\n"
                             "decalset material Decals/Mud.amat Decals/Mud.dds\n"
                             "decalset constant 0x1234 1 2 3 4\n"
                             "decalset uv 0 2 3 0.5 -0.5\n"
                             "decalset uv 1 4 5 0.25 0.75\n"
                             "decalset anim 0.1 0.2 0.5 1.5 0.75 1.25 0.3 0.4 0.6\n"
                             "decalset bias 0.125\n"
                             "decalset props 7 8\n"
                             "decalset projection 2\n");
    ASSERT_NE(module, nullptr);
    CDecal* decal = FindDecal(MAP_DECAL_TEST_ID);
    ASSERT_NE(decal, nullptr);
    EXPECT_EQ(decal->GetType(), DECAL_TYPE_STATIC);
    EXPECT_EQ(decal->GetCentre(), (Vec3{10, -20, 30}));
    EXPECT_EQ(decal->GetHalfExtents(), (Vec3{4, 5, 6}));
    // A quarter turn about z, whose first row is (cos, sin, 0) and second
    // (-sin, cos, 0): the negated first column is (0, 1, 0), the second
    // column (1, 0, 0).
    const struct {
        // The z axis follows the same pattern as x: the third column of the turn is (0, 0, 1) and
        // the expected axis is its negation, (0, 0, -1). Only the y axis is taken without a change
        // of sign.
        Vec3 axis, expected;
    } axes[] = {{decal->GetXAxis(), {0, 1, 0}}, {decal->GetYAxis(), {1, 0, 0}}, {decal->GetZAxis(), {0, 0, -1}}};
    for (const auto& a : axes) {
        // The axes are compared with a tolerance because 1.5707964 is only the float nearest to a
        // quarter turn, so its cosine is tiny but not exactly zero. The fields copied from the
        // record are compared exactly.
        EXPECT_NEAR(a.axis.x, a.expected.x, 1e-6f);
        EXPECT_NEAR(a.axis.y, a.expected.y, 1e-6f);
        EXPECT_NEAR(a.axis.z, a.expected.z, 1e-6f);
    }
    EXPECT_EQ(decal->GetTexScale0(), (Vec2{2, 3}));
    EXPECT_EQ(decal->GetTexOffset0(), (Vec2{0.5f, -0.5f}));
    EXPECT_EQ(decal->GetTexScale1(), (Vec2{4, 5}));
    EXPECT_EQ(decal->GetTexOffset1(), (Vec2{0.25f, 0.75f}));
    EXPECT_EQ(decal->GetTextureAnimation(), 1u);  // file bit 1
    // ASSERT rather than EXPECT on the count, since the lines after it index the array and would
    // read past its end if it were empty.
    ASSERT_EQ(decal->GetConstantIds().Count(), 1u);
    EXPECT_EQ(decal->GetConstantIds()[0], 0x1234u);
    EXPECT_EQ(decal->GetConstantValues()[0], (Vec4{1, 2, 3, 4}));
    ASSERT_EQ(decal->GetWorldData().Count(), 2u);
    EXPECT_EQ(decal->GetWorldData()[0], 7u);
    EXPECT_EQ(decal->GetWorldData()[1], 8u);
    EXPECT_EQ(decal->GetSortValue(), 0.125f);
    EXPECT_EQ(decal->GetLifeTime(), 0.0f);
    EXPECT_EQ(decal->GetProjection(), 2u);
    // File bits 0, 1, 2, 8 and 9.
    EXPECT_EQ(decal->GetFlags(), MAP_DECAL_FLAG_0 | MAP_DECAL_FLAG_ANIMATED | DECAL_FLAG_EXCLUSIVE |
                                     DECAL_FLAG_COMPUTE_FRAMES | DECAL_FLAG_PASS_FLAG1);
    // The key is worked out again from the same material rather than written as a number, so this
    // checks that the loader passes on every part of it. The pass flag belongs to it because 0x307
    // contains 0x200.
    MapDecalMaterial material;
    material.materialFile = u"Decals/Mud.amat";
    material.textureFiles = {u"Decals/Mud.dds"};
    material.constantTokens = {0x1234};
    material.constantValues = {{1, 2, 3, 4}};
    EXPECT_EQ(decal->GetMaterialIndex(), MapDecalBatchKey(material, DECAL_FLAG_PASS_FLAG1));
    // A record without the hidden bit 0x80 has the stored state 1. The pointer is checked first
    // because the next line dereferences it.
    ASSERT_NE(module->FindDecalState(MAP_DECAL_TEST_ID), nullptr);
    EXPECT_EQ(*module->FindDecalState(MAP_DECAL_TEST_ID), 1u);
}

// Each file bit is tried alone, then all bits at once. Ten file bits have an engine flag, and
// 0x3F000F has ten bits set (four in 0xF, six in 0x3F), so the last row also shows that no two of
// them fall on the same engine bit. File bit 0x40 and everything from 0x800 up must leave no
// trace.
TEST(MapDecalFlags, EachFileBitGivesItsEngineFlagAndTheOthersAreDropped) {
    const struct {
        uint32_t file, engine;
    } cases[] = {
        {0x1, MAP_DECAL_FLAG_0},
        {0x2, MAP_DECAL_FLAG_ANIMATED},
        {0x4, DECAL_FLAG_EXCLUSIVE},
        {0x8, MAP_DECAL_FLAG_NO_TERRAIN},
        {0x10, MAP_DECAL_FLAG_NO_PROPS},
        {0x20, MAP_DECAL_FLAG_ALWAYS_SHOWN},
        {0x40, 0},
        {0x80, DECAL_FLAG_HIDDEN},
        {0x100, DECAL_FLAG_COMPUTE_FRAMES},
        {0x200, DECAL_FLAG_PASS_FLAG1},
        {0x400, MAP_DECAL_FLAG_10},
        {0xFFFFF800, 0},
        {0xFFFFFFFF, 0x3F000F},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MapDecalFlagsFromFile(c.file), c.engine) << std::hex << c.file;
}

// The byte hash written out from its rule over the bytes in their order.
uint32_t MapDecalTestHash(const std::vector<uint8_t>& bytes) {
    // The loop is written out here so that the key is checked against a second implementation;
    // only the table is shared with the engine. The sum is unsigned and wraps modulo 2^32, and h
    // >> 24 stays within 0 to 255. As h feeds into each step, the same bytes in another order give
    // another hash.
    uint32_t h = 0x325D1EAE;
    for (uint8_t c : bytes)
        h = h + (HASH_BYTE_TABLE[h >> 24] ^ HASH_BYTE_TABLE[c] ^ (h >> 6));
    return h;
}

// Adds the raw memory of the value, so numbers go in with the byte order of the machine. The
// literal {8, 0, 0, 0} used for the pass flag below assumes the low byte comes first.
void MapDecalTestAppend(std::vector<uint8_t>* bytes, const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    bytes->insert(bytes->end(), p, p + size);
}

// Builds by hand the byte sequence the key is expected to cover and compares the hashes. A change
// to the order, to the terminators or to the treatment of empty names changes the keys, and this
// test fails.
TEST(MapDecalBatchKey, HashesTheMaterialTexturesConstantsAndPassFlagInOrder) {
    MapDecalMaterial material;
    material.materialFile = u"M.amat";
    material.textureFiles = {u"A.dds", u"", u"B.dds"};
    material.constantTokens = {0x11223344, 5};
    material.constantValues = {{1, 2, 3, 4}, {-1, 0.5f, 0, 8}};
    std::vector<uint8_t> bytes;
    // The size is in bytes: six characters and the terminator make 7 units of two bytes, 14. The
    // texture names have five characters, so 6 units and 12 bytes.
    MapDecalTestAppend(&bytes, u"M.amat", 14);  // with the two-byte terminator
    MapDecalTestAppend(&bytes, u"A.dds", 12);   // the empty name is left out
    MapDecalTestAppend(&bytes, u"B.dds", 12);
    // Both tokens come before both values, not in pairs: 2 x 4 bytes of tokens, then 2 x 16 bytes
    // of values.
    MapDecalTestAppend(&bytes, material.constantTokens.data(), 8);
    MapDecalTestAppend(&bytes, material.constantValues.data(), 32);
    std::vector<uint8_t> withPass = bytes;
    // The masked flag takes part as a full four-byte word even when it is clear, so a material
    // without the pass flag still ends in four zero bytes.
    bytes.insert(bytes.end(), {0, 0, 0, 0});
    withPass.insert(withPass.end(), {8, 0, 0, 0});
    EXPECT_EQ(MapDecalBatchKey(material, 0), MapDecalTestHash(bytes));
    // Only flag 0x8 takes part.
    EXPECT_EQ(MapDecalBatchKey(material, 0xFFFFFFF7), MapDecalTestHash(bytes));
    EXPECT_EQ(MapDecalBatchKey(material, DECAL_FLAG_PASS_FLAG1), MapDecalTestHash(withPass));
    // Guards the test itself: if the two expected hashes happened to be equal, the checks above
    // could not tell whether the flag was used.
    EXPECT_NE(MapDecalTestHash(bytes), MapDecalTestHash(withPass));
    // Without a material file the key is the fixed one, although the textures and constants are
    // still filled in.
    material.materialFile.clear();
    EXPECT_EQ(MapDecalBatchKey(material, 0), MAP_DECAL_BATCH_KEY_NONE);
}

// Equal keys are what lets decals be grouped, so the position must stay out of the key. Decals 1
// and 2 differ only in where they lie, decal 3 adds file bit 0x200, which becomes the pass flag,
// and decal 4 names no material at all.
TEST_F(MapDecalTest, DecalsThatDifferOnlyInPositionShareAKeyAndThePassFlagSplitsThem) {
    const std::string material = "decalset material Decals/Mud.amat Decals/Mud.dds\ndecalset constant 9 1 1 1 1\n";
    auto* module = LoadDecals("decal 0x8000000000000001 0 0 0 0 10 10 10\n" + material +
                             "decal 0x8000000000000002 0 500 700 0 10 10 10\n" + material +
                             "decal 0x8000000000000003 0x200 0 0 0 10 10 10\n" + material +
                             "decal 0x8000000000000004 0 0 0 0 10 10 10\n");
    ASSERT_NE(module, nullptr);
    uint32_t keys[4];
    // The four ids are consecutive, so i is added to the first one; keys[i] belongs to the decal
    // whose id ends in i + 1.
    for (uint64_t i = 0; i < 4; ++i) {
        CDecal* decal = FindDecal(0x8000000000000001ull + i);
        ASSERT_NE(decal, nullptr) << i;
        keys[i] = decal->GetMaterialIndex();
    }
    EXPECT_EQ(keys[0], keys[1]);
    EXPECT_NE(keys[0], keys[2]);
    EXPECT_EQ(keys[3], MAP_DECAL_BATCH_KEY_NONE);
}

// Having nothing to load is a normal case: the module is still made, holds no states and logs no
// Error line. The third row does have a decal in its file, so there only the create flag can be
// what keeps it out.
TEST_F(MapDecalTest, AMapWithoutADecalChunkMakesAModuleWithoutDecals) {
    // Made before the packs in the table below, so an Error line from writing or filtering them
    // would fail the test too.
    CLogCatcher log;
    const struct {
        const char* what;
        IPackFile* file;
        uint32_t flags;
    } cases[] = {
        {"no chunk", Pack("rect -100 -100 100 100\n"), 0},
        {"no pack file", nullptr, 0},
        {"made without loading", Pack("decal 0x8000000000000001 0 0 0 0 10 10 10\n"),
         MAP_DECAL_CREATE_FLAG_NO_LOAD},
    };
    for (const auto& c : cases) {
        // Create releases the file of its row, and making the next module destroys the one before
        // it.
        auto* module = Create(c.file, c.flags);
        ASSERT_NE(module, nullptr) << c.what;
        EXPECT_EQ(module->GetDecalStateCount(), 0u) << c.what;
        EXPECT_EQ(FindDecal(0x8000000000000001ull), nullptr) << c.what;
    }
    EXPECT_TRUE(log.Texts(LOG_SEVERITY_ERROR).empty());
}

// The stored state comes from file bit 0x80: 0 for the decal that has it, 1 for the other.
// Switching decals afterwards does not touch the stored states, which is why the per-visit call
// can bring both decals back to how the file had them.
TEST_F(MapDecalTest, ADecalStoredOffStartsHiddenAndReapplyingStatesSwitchesItOffAgain) {
    auto* module = LoadDecals("decal 0x8000000000000001 0x80 0 0 0 10 10 10\n"
                             "decal 0x8000000000000002 0 50 0 0 10 10 10\n");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(*module->FindDecalState(0x8000000000000001ull), 0u);
    EXPECT_EQ(*module->FindDecalState(0x8000000000000002ull), 1u);
    // FindDecal sees visible decals only, so null here means hidden. That the decal does exist is
    // shown when it is switched on below and then found.
    EXPECT_EQ(FindDecal(0x8000000000000001ull), nullptr);
    module->SetDecalEnabled(0x8000000000000001ull, 1);
    module->SetDecalEnabled(0x8000000000000002ull, 0);
    EXPECT_NE(FindDecal(0x8000000000000001ull), nullptr);
    EXPECT_EQ(FindDecal(0x8000000000000002ull), nullptr);
    module->ResetForVisit();  // the map's per-visit call: ReapplyDecalStates
    EXPECT_EQ(FindDecal(0x8000000000000001ull), nullptr);
    EXPECT_NE(FindDecal(0x8000000000000002ull), nullptr);
}

// The two records differ in position and in the hidden bit, so both halves of the result can be
// told apart: state 0 comes from the second record, and so does the centre at x = 300.
TEST_F(MapDecalTest, ARecordStoredTwiceKeepsTheLaterDecalAndState) {
    auto* module = LoadDecals("decal 0x8000000000000001 0 0 0 0 10 10 10\n"
                             "decal 0x8000000000000001 0x80 300 0 0 10 10 10\n");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->GetDecalStateCount(), 1u);
    EXPECT_EQ(*module->FindDecalState(0x8000000000000001ull), 0u);
    EXPECT_EQ(FindDecal(0x8000000000000001ull), nullptr);
    // The surviving decal is hidden and FindDecal would miss it, so it must be switched on before
    // its centre can be read.
    module->SetDecalEnabled(0x8000000000000001ull, 1);
    ASSERT_NE(FindDecal(0x8000000000000001ull), nullptr);
    EXPECT_EQ(FindDecal(0x8000000000000001ull)->GetCentre().x, 300.0f);
}

TEST_F(MapDecalTest, RemovingDecalsInABoxAndAllDecalsAlsoForgetsTheStates) {
    auto* module = LoadDecals("decal 0x8000000000000001 0 0 0 0 10 10 10\n"
                             "decal 0x8000000000000002 0 500 0 0 10 10 10\n"
                             "decal 0x8000000000000003 0 1000 0 0 10 10 10\n");
    ASSERT_NE(module, nullptr);
    // The box spans x from 400 to 1,100: it takes the decals at 500 and 1,000 and leaves the one
    // at 0, which is 390 short of it even with its half extent of 10.
    module->RemoveDecalsInBox({400, -10, -10}, {1100, 10, 10});
    EXPECT_NE(FindDecal(0x8000000000000001ull), nullptr);
    EXPECT_EQ(FindDecal(0x8000000000000002ull), nullptr);
    EXPECT_EQ(FindDecal(0x8000000000000003ull), nullptr);
    EXPECT_EQ(module->GetDecalStateCount(), 3u);  // removal alone keeps them
    module->RemoveAllDecals();
    EXPECT_EQ(FindDecal(0x8000000000000001ull), nullptr);
    EXPECT_EQ(module->GetDecalStateCount(), 0u);
    // Loading again rebuilds the content from the chunk.
    IPackFile* file = Pack("decal 0x8000000000000005 0 0 0 0 10 10 10\n");
    // This calls the module's own LoadDecals, not the fixture's, so the same module is filled a
    // second time. It does not release the file, so the test does. The decal is looked up after
    // that release and must not depend on the file.
    EXPECT_TRUE(module->LoadDecals(file));
    file->Release();
    EXPECT_NE(FindDecal(0x8000000000000005ull), nullptr);
    EXPECT_EQ(module->GetDecalStateCount(), 1u);
}

// Boxes of any size end: one far wider than a map takes the decals of the
// cells there are, one of bounds that are no numbers takes none.
TEST_F(MapDecalTest, RemovingDecalsInAnyBoxEnds) {
    // Infinity and 1e30 do not fit any integer type a cell index could have, so bounds like these
    // must be limited before they are turned into cells. Comparisons with NaN are false, which is
    // why that box is expected to match nothing.
    const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
    const struct {
        const char* what;
        Vec3 minimum, maximum;
        bool removed;
    } cases[] = {
        {"a map", {-6144, -6144, -1e6f}, {6144, 6144, 1e6f}, true},
        {"far wider", {-1e30f, -1e30f, -1e30f}, {1e30f, 1e30f, 1e30f}, true},
        {"without end", {-inf, -inf, -inf}, {inf, inf, inf}, true},
        {"no numbers", {nan, nan, nan}, {nan, nan, nan}, false},
    };
    for (const auto& c : cases) {
        // The module is made anew for each box, because an earlier row has already removed the
        // decals. They lie near opposite edges of the map, so a box cut down too far would miss
        // one of them.
        auto* module = LoadDecals("decal 0x8000000000000001 0 -5000 0 0 10 10 10\n"
                                  "decal 0x8000000000000002 0 5000 4000 0 10 10 10\n");
        ASSERT_NE(module, nullptr);
        module->RemoveDecalsInBox(c.minimum, c.maximum);
        EXPECT_EQ(FindDecal(0x8000000000000001ull) == nullptr, c.removed) << c.what;
        EXPECT_EQ(FindDecal(0x8000000000000002ull) == nullptr, c.removed) << c.what;
    }
}

// Placement through the module's world side: the preference, the decal's
// flags, its props (here none of them exist, so attaching fails) and the
// ground rectangle, (P - r - 192, P + r + 192) clipped to the map.
TEST_F(MapDecalTest, PlacementFollowsThePreferenceTheFlagsThePropsAndTheGround) {
    auto* module = LoadDecals("");
    ASSERT_NE(module, nullptr);
    // One triangle is what the recording terrain client hands back, so a placement that asked for
    // ground ends with 3 positions and any other with none.
    m_terrain->groundTriangles = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const uint64_t props[] = {42};
    // For the centre (100, 110) and radius 10 the margin is 10 + 192 = 202: x runs from -102 to
    // 302 and y from -92 to 312. The numbers are in the order minimum x, minimum y, maximum x,
    // maximum y.
    const std::string near = "TerrainClient.GetTrianglesInRect -102,-92,302,312";
    // The row "off" has a missing prop and still answers 1, so the preference is looked at before
    // the props. A missing prop answers 0 without the ground being asked. At the edge, 6100 + 202
    // = 6302 is clipped to 6144 and -6100 - 202 to -6144. Outside, 9000 - 202 = 8798 already lies
    // past 6144, so nothing is left to ask for, yet the answer stays 1.
    const struct {
        const char* what;
        uint32_t pref;
        uint32_t flags;
        uint32_t propCount;
        Vec3 centre;
        uint32_t answer;
        std::vector<std::string> ground;
    } cases[] = {
        {"off", 0, 0, 1, {100, 110, 0}, 1, {}},
        {"always shown", 0, MAP_DECAL_FLAG_ALWAYS_SHOWN, 0, {100, 110, 0}, 1, {near}},
        {"on", 1, 0, 0, {100, 110, 0}, 1, {near}},
        {"missing prop", 1, 0, 1, {100, 110, 0}, 0, {}},
        {"props left out", 1, MAP_DECAL_FLAG_NO_PROPS, 1, {100, 110, 0}, 1, {near}},
        {"no ground", 1, MAP_DECAL_FLAG_NO_TERRAIN, 0, {100, 110, 0}, 1, {}},
        {"at the edge", 1, 0, 0, {6100, -6100, 0}, 1, {"TerrainClient.GetTrianglesInRect 5898,-6144,6144,-5898"}},
        {"outside the map", 1, 0, 0, {9000, 0, 0}, 1, {}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(MapPrefSet(MAP_PREF_DECALS, c.pref));
        // The log is shared by all rows; without clearing it, a row would also see the ground
        // requests of the rows before it.
        m_map->m_log.clear();
        std::vector<Vec3> triangles;
        Transform frame{};
        const uint32_t answer = World()
                                    ->GatherTriangles(c.centre, 10.0f, frame, props, c.propCount, c.flags, &triangles);
        EXPECT_EQ(answer, c.answer) << c.what;
        EXPECT_EQ(GroundRequests(), c.ground) << c.what;
        EXPECT_EQ(triangles.size(), c.ground.empty() ? 0u : 3u) << c.what;
    }
}

// The opposite of placement, where the missing prop 42 gives the answer 0: a prop that does not
// exist will never become ready, so waiting for it would hold the decal back for good. An empty
// list, even with a null pointer, is ready as well.
TEST_F(MapDecalTest, MissingPropsDoNotHoldBackARebuild) {
    auto* module = LoadDecals("");
    ASSERT_NE(module, nullptr);
    const uint64_t props[] = {42, 43};
    EXPECT_EQ(World()->ShouldRebuild(props, 2), 1u);
    EXPECT_EQ(World()->ShouldRebuild(nullptr, 0), 1u);
}

// Records the module cannot place are left out with an Error line; the
// others load.
TEST_F(MapDecalTest, RecordsWithUnusableIdsOrNumbersAreLeftOutWithAnErrorLine) {
    // The first id lacks the top bit. The second has it, but with all bits set it is refused all
    // the same. The third id is good and its x of 3e9 is what rules the record out. The number
    // after "decal" in the messages is the record's place in the chunk, the id is printed in hex
    // without leading zeros.
    const struct {
        const char* line;
        std::u16string error;
    } cases[] = {
        {"decal 0x0000000100000002 0 0 0 0 10 10 10\n",
         u"Map decals: decal 0 has the id 0x100000002, which names no static decal; it is left out"},
        {"decal 0xFFFFFFFFFFFFFFFF 0 0 0 0 10 10 10\n",
         u"Map decals: decal 0 has the id 0xffffffffffffffff, which names no static decal; it is left out"},
        {"decal 0x8000000000000007 0 3e9 0 0 10 10 10\n",
         u"Map decals: decal 0 (id 0x8000000000000007) has a position, extent or rotation out of range; it is left out"},
    };
    for (const auto& c : cases) {
        CLogCatcher log;
        // The good record comes after the bad one, so finding it shows that loading goes on past a
        // refused record.
        auto* module = LoadDecals(std::string(c.line) + "decal 0x8000000000000009 0 0 0 0 10 10 10\n");
        ASSERT_NE(module, nullptr) << c.line;
        EXPECT_EQ(module->GetDecalStateCount(), 1u) << c.line;
        EXPECT_NE(FindDecal(0x8000000000000009ull), nullptr) << c.line;
        // The whole list is compared: one refused record gives exactly one Error line and nothing
        // else.
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{c.error}) << c.line;
    }
}

// The saved bytes of the description's map pack file.
std::vector<uint8_t> MapDecalTestBytes(IPackFile* file) {
    // Takes over the caller's reference to the file: it is released here, once its bytes have been
    // saved, and must not be used afterwards.
    TFArray<uint8_t> bytes;
    file->Save(&bytes);
    file->Release();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Where the record whose position x is the marker starts in the bytes.
size_t MapDecalTestRecordAt(const std::vector<uint8_t>& bytes, float marker) {
    // Steps byte by byte, since nothing promises that the field is aligned within the file. The
    // first match wins, so the marker must be a value that occurs nowhere earlier in the bytes.
    for (size_t i = 0; i + sizeof(marker) <= bytes.size(); ++i)
        if (!std::memcmp(&bytes[i], &marker, sizeof(marker)))
            return i;
    ADD_FAILURE() << "no record with the marker";
    return 0;
}

// Bytes of a written file changed in place: a field the tool cannot write
// (a number that is not finite) leaves out its decal; an array that points
// past the chunk makes the whole chunk unreadable: an Error line and no
// decals, never a read past the data.
TEST_F(MapDecalTest, PatchedRecordsLeaveOutTheirDecalOrTheWholeChunk) {
    // 1234.5 has an exact float value, so the bytes the tool writes for it are the same as those
    // of this constant and the search can compare them directly.
    const float marker = 1234.5f;
    // The first record has two props and two constants so that there are counts to patch. The
    // second stays intact and shows whether only a record or the whole chunk was lost.
    const std::string lines = "decal 0x8000000000000001 0 1234.5 0 0 10 10 10\n"
                              "decalset props 7 8\n"
                              "decalset constant 5 1 2 3 4\n"
                              "decalset constant 6 1 2 3 4\n"
                              "decal 0x8000000000000002 0 -50 0 0 10 10 10\n";
    const float nan = std::nanf("");
    // 0x10000000 is 268,435,456 entries, far more than the few hundred bytes of such a chunk could
    // hold.
    const uint32_t hugeCount = 0x10000000, oneValue = 1;
    const std::u16string leftOut =
        u"Map decals: decal 0 (id 0x8000000000000001) has a position, extent or rotation out of range; it is left out";
    const std::u16string removed = u"PackFile: Removing chunk 'dcal' version 9: its data cannot be read";
    const std::u16string unreadable = u"Map decals: chunk 'dcal' cannot be read; the map has no decals";
    // filtered: through the map's chunk table as the loader does (which
    // drops an unreadable chunk); otherwise straight to the module.
    const struct {
        // The offsets count in bytes from the marker, the record's position x, and are tied to the
        // layout of chunk version 9; they must be worked out again if the record changes. The
        // column of decals tells the two outcomes apart: 1 when only the patched record goes, 0
        // when the chunk does.
        const char* what;
        uint32_t offset;
        const void* bytes;
        uint32_t size;
        bool filtered;
        uint32_t decals;
        std::u16string error;
    } cases[] = {
        {"one value for two tokens", 132, &oneValue, 4, true, 2,
         u"Map decals: decal 0 has 2 constant tokens and 1 values; it keeps 1"},
        {"extent NaN", 16, &nan, 4, true, 1, leftOut},
        {"rotation NaN", 32, &nan, 4, false, 1, leftOut},
        {"prop count past the chunk", 156, &hugeCount, 4, true, 0, removed},
        {"prop count past the chunk, unfiltered", 156, &hugeCount, 4, false, 0, unreadable},
        {"texture count past the chunk, unfiltered", 72, &hugeCount, 4, false, 0, unreadable},
    };
    for (const auto& c : cases) {
        // Every row starts from freshly written bytes, so patches do not add up. The catcher is
        // made after this and hears only the patched file.
        std::vector<uint8_t> bytes = MapDecalTestBytes(Pack(lines));
        std::memcpy(&bytes[MapDecalTestRecordAt(bytes, marker) + c.offset], c.bytes, c.size);
        CLogCatcher log;
        IPackFile* file = PackFileCreateDefault(0, uint32_t(bytes.size()), bytes.data());
        ASSERT_NE(file, nullptr) << c.what;
        if (c.filtered)
            MapApplyChunkFilters(file, MAP_TYPE_CLIENT, u"maps/decals");
        auto* module = Create(file);
        ASSERT_NE(module, nullptr) << c.what;
        EXPECT_EQ(module->GetDecalStateCount(), c.decals) << c.what;
        EXPECT_EQ(FindDecal(0x8000000000000002ull) != nullptr, c.decals > 0) << c.what;
        // Only the row with one value for two tokens gets here with the first decal alive. Its
        // tokens are cut to the number of values, 2 to 1, so the two arrays stay the same length.
        if (CDecal* first = FindDecal(0x8000000000000001ull)) {
            EXPECT_EQ(first->GetConstantIds().Count(), 1u) << c.what;
        }
        const std::vector<std::u16string> errors = log.Texts(LOG_SEVERITY_ERROR);
        // The expected line is searched for among all Error lines, so further lines about the same
        // damage do not fail the row.
        EXPECT_NE(std::find(errors.begin(), errors.end(), c.error), errors.end()) << c.what;
    }
}

}  // namespace
