// The description's prop lines and chunk "prp2" read back: the kinds in
// their arrays with identifiers in chunk order, every field of a record, the
// members of a group, the tool entries, and the broadphase's boxes.

#include "Apps/MapPack/MapPack.h"
#include "Apps/MapPack/MapPackTestUtil.h"

#include "Apps/ToolFiles.h"
#include "Core/Basics/Str.h"
#include "Engine/Map/Prop/PrApi.h"
#include "Engine/Map/Prop/PrTestUtil.h"
#include "Services/Broadphase/Broadphase.h"
#include "Services/File3/File.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

using MapPropNs::PackMapProp;
using MapPropNs::PackMapPropObj;

// Line order carries meaning: a propset applies to the prop placed just above it, and a propmember
// to the group above it. Prop 0x1506 is placed last on purpose. As the second plain prop it gets
// broadphase id 2, ahead of the animated 0x1502 and the group 0x1503, so text order and chunk
// order differ.
const char* const kMapPackPropTestText =
    "type mapc\n"
    "rect -6144 -6144 6144 6144\n"
    "propmodel 0x1501 Models/Crate.modl 100 200 -10 0 0 1.5 2\n"
    "propset radius 80\n"
    "propset texture 150201\n"
    "propset texture Textures/Moss.dds\n"
    "propset constant 0x2cc22 1 0.5 0.25 1 3\n"
    "propset color 10 20 30 40\n"
    "propset lod 1000 2000\n"
    "propset flags 0x10010\n"
    "propset bucket 7\n"
    "propset shade 200\n"
    "propset sort 2\n"
    "propset permutation 0xABCDEF\n"
    "propmodel 0x1502 150200 -300 0 0 0 0 0 1\n"
    "propset anim 0x2CDF07C8BA\n"
    "propgroup 0x1503 150200 500 500 0 0 0 0 1\n"
    "propset radius 40\n"
    "propmember 0x1504 700 450 0 0 0 0.5 1.25\n"
    "propmember 0x1505 400 900 -5 0 0 0 1\n"
    "propmodel 0x1506 150200 -900 -900 0 0 0 0 1\n"
    "proptool 0x9001 3 2 0x1501 0x1506\n";

SMapPackDesc MapPackPropTestDesc() {
    return MapPackTestParse(kMapPackPropTestText);
}

TEST(MapPackPropParse, ReadsPlacementsFieldsMembersAndTools) {
    const SMapPackDesc desc = MapPackPropTestDesc();
    ASSERT_EQ(desc.props.props.size(), 4u);
    // Index 0 is the first prop line. Parsing keeps the props in text order, and the sorting by
    // kind shows up first in the written chunk.
    const SMapPackProp* crate = &desc.props.props[0];
    EXPECT_EQ(+crate->guid, 0x1501u);
    EXPECT_EQ(crate->model, "Models/Crate.modl");
    // The line ends in 100 200 -10, then 0 0 1.5, then 2: position, rotation, scale. The 1.5 is
    // therefore the z rotation, and the last word is the scale.
    EXPECT_EQ(+crate->placement.rotation.z, 1.5f);
    EXPECT_EQ(+crate->placement.scale, 2.0f);
    EXPECT_EQ(+crate->radius, 80.0f);
    ASSERT_EQ(crate->textures.size(), 2u);
    ASSERT_EQ(crate->constants.size(), 1u);
    // The constant line has a sixth word, 3, after the token and four values. This optional word
    // is the submodel, which stays 0 when it is left out.
    EXPECT_EQ(crate->constants[0].submodel, 3u);
    // Index 2, because propmember lines add to the group's own list and take no entry among the
    // props: 0x1501, 0x1502, 0x1503, 0x1506.
    const SMapPackProp& group = desc.props.props[2];
    EXPECT_TRUE(group.group);
    ASSERT_EQ(group.members.size(), 2u);
    EXPECT_EQ(group.members[0].placement.scale, 1.25f);
    ASSERT_EQ(desc.props.tools.size(), 1u);
    EXPECT_EQ(desc.props.tools[0].children, (std::vector<uint64_t>{0x1501, 0x1506}));
}

TEST(MapPackPropParse, NamesTheFaultOfABadPropLine) {
    // These texts repeat the parser's reasons, so rewording one there means rewording it here. A
    // statement gives the same reason for several different faults, which is why many cases share
    // one text.
    const std::string place = "a prop is a guid, a model, a position, a rotation and a scale";
    const std::string set = "propset is radius, texture (five at most), constant, permutation, color, lod, flags, "
                            "bucket, shade, sort or anim with its values";
    // Each case breaks one rule. The first prop line has six numbers after the model, so the scale
    // is missing; the second has a word left over, which AtEnd refuses. In the fourth the model
    // word is 0, though seven numbers follow it. Bucket 65535 is over the limit of 0xFFFE, as
    // 0xFFFF is the default of a prop without a bucket. Radius -1 reads as a number and then fails
    // the check against zero, and the sixth texture finds five already stored.
    const MapPackTestFaultCase cases[] = {
        {"propmodel 1 Models/A.modl 0 0 0 0 0 0\n", place},
        {"propmodel 1 Models/A.modl 0 0 0 0 0 0 1 9\n", place},
        {"propmodel x Models/A.modl 0 0 0 0 0 0 1\n", place},
        {"propmodel 1 0 0 0 0 0 0 0 1\n", place},
        {"propmember 2 0 0 0 0 0 0 1\n", "propmember follows its propgroup"},
        {"propmodel 1 A 0 0 0 0 0 0 1\npropmember 2 0 0 0 0 0 0 1\n", "propmember follows its propgroup"},
        {"propgroup 1 A 0 0 0 0 0 0 1\npropmember 2 0 0 0 0 0 0\n",
         "a member is a guid, a position, a rotation and a scale"},
        {"propset radius 5\n", "propset follows its prop"},
        {"propmodel 1 A 0 0 0 0 0 0 1\npropset radius -1\n", set},
        {"propmodel 1 A 0 0 0 0 0 0 1\npropset colour 1 2 3 4\n", set},
        {"propmodel 1 A 0 0 0 0 0 0 1\npropset color 1 2 3 256\n", set},
        {"propmodel 1 A 0 0 0 0 0 0 1\npropset bucket 65535\n", set},
        {"propmodel 1 A 0 0 0 0 0 0 1\npropset anim 0\n", set},
        {"propmodel 1 A 0 0 0 0 0 0 1\npropset lod 1\n", set},
        {"propmodel 1 A 0 0 0 0 0 0 1\npropset constant 1 1 1 1\n", set},
        {"propmodel 1 A 0 0 0 0 0 0 1\npropset texture T1\npropset texture T2\npropset texture T3\n"
         "propset texture T4\npropset texture T5\npropset texture T6\n",
         set},
        {"proptool 1 2\n", "proptool is a guid, a layer mask, a glom type and child guids"},
        {"proptool 1 2 256\n", "proptool is a guid, a layer mask, a glom type and child guids"},
        {"proptool 1 2 3 child\n", "proptool is a guid, a layer mask, a glom type and child guids"},
    };
    MapPackTestExpectFaults("type mapc\n", cases);
}

// The chunk of the test description, locked.
class MapPackPropWriteTest : public ::testing::Test {
protected:
    // A failed ASSERT here returns from SetUp, and GoogleTest then skips the test body but still
    // runs TearDown. The tests can therefore use m_root without checking it again.
    void SetUp() override {
        m_file = MapPackTestOpen(MapPackPropTestDesc());
        ASSERT_TRUE(m_file);
        // The lock returns an untyped pointer, so the cast is right just as long as the fourcc,
        // the version and the definition all describe PackMapProp.
        m_root = static_cast<const PackMapProp*>(PackFileLockChunkChecked(
            m_file.get(), MapPropNs::PROP_CHUNK_FOURCC, MapPropNs::PROP_CHUNK_VERSION, MapPropNs::g_packMapPropDef));
        ASSERT_NE(m_root, nullptr);
    }
    void TearDown() override {
        // m_root is null when opening the file or locking the chunk failed, and then there is no
        // lock to give back. The unlock comes before m_file is destroyed, since members outlive
        // TearDown.
        if (m_root)
            m_file->UnlockChunk(MapPropNs::PROP_CHUNK_FOURCC);
    }

    MapPackTestFile m_file;
    // Points into the locked chunk of m_file and owns nothing; it must not be used after the
    // unlock.
    const PackMapProp* m_root = nullptr;
};

TEST_F(MapPackPropWriteTest, StoresEachKindInItsArrayWithIdentifiersInChunkOrder) {
    const PackMapProp* root = m_root;
    // The four props split by kind: 0x1501 and 0x1506 are plain, 0x1502 has an animation sequence,
    // and 0x1503 is a group.
    ASSERT_EQ(root->propArray.Count(), 2u);
    ASSERT_EQ(root->propAnimArray.Count(), 1u);
    ASSERT_EQ(root->propInstanceArray.Count(), 1u);
    const PackMapPropObj* plain = root->propArray.Data();
    const auto* animated = root->propAnimArray.Data();
    const auto* group = root->propInstanceArray.Data();
    // The ids run on across the three arrays instead of starting again in each: plain props take 1
    // and 2, the animated one 3, the group 4. The animated and group records hold the common
    // fields in their base member, so one loop can check all kinds.
    const struct {
        const PackMapPropObj* record;
        uint64_t guid;
        uint16_t broadId;
    } kinds[] = {{&plain[0], 0x1501, 1}, {&plain[1], 0x1506, 2}, {&animated[0].base, 0x1502, 3},
                 {&group[0].base, 0x1503, 4}};
    for (const auto& kind : kinds) {
        // The unary plus passes a copy of the value instead of a reference to the record's field,
        // and widens small integers to int, so that a failing byte is printed as a number and not
        // as a character.
        EXPECT_EQ(+kind.record->guid, kind.guid);
        EXPECT_EQ(+kind.record->broadId, kind.broadId) << std::hex << kind.guid;
    }
    // The next free id: four props use 1 to 4, so 5 follows.
    EXPECT_EQ(+root->nextBroadId, 5u);
    EXPECT_EQ(+animated[0].animSequence, 0x2CDF07C8BAull);
    EXPECT_EQ(MapPackTestText(animated[0].base.filename), MapPackTestIdPath(150200));
    // No prop statement fills the meta or volume arrays, so they stay empty whatever the
    // description places.
    EXPECT_EQ(root->propMetaArray.Count(), 0u);
    EXPECT_EQ(root->propVolumeArray.Count(), 0u);
}

TEST_F(MapPackPropWriteTest, StoresEveryFieldOfAPlainProp) {
    const PackMapProp* root = m_root;
    const PackMapPropObj* crate = &root->propArray.Data()[0];
    EXPECT_EQ(MapPackTestText(crate->filename), u"Models/Crate.modl");
    ASSERT_EQ(crate->blitTextures.Count(), 2u);
    EXPECT_EQ(MapPackTestText(crate->blitTextures.Data()[0]), MapPackTestIdPath(150201));
    EXPECT_EQ(MapPackTestText(crate->blitTextures.Data()[1]), u"Textures/Moss.dds");
    ASSERT_EQ(crate->constants.Count(), 1u);
    const MapPropNs::PackMapPropConstant constant = crate->constants.Data()[0];
    EXPECT_EQ(constant.token, 0x2cc22u);
    EXPECT_EQ(constant.constant[2], 0.25f);
    EXPECT_EQ(constant.submodel, 3u);
    EXPECT_EQ(+crate->permutation, 0xABCDEFu);
    // The bounds are the position plus and minus the radius: 100 - 80 = 20 and 100 + 80 = 180 in
    // x, 200 - 80 = 120 and 200 + 80 = 280 in y. The scale of 2 does not enter.
    EXPECT_EQ(+crate->bounds.x0, 20.0f);
    EXPECT_EQ(+crate->bounds.y0, 120.0f);
    EXPECT_EQ(+crate->bounds.x1, 180.0f);
    EXPECT_EQ(+crate->bounds.y1, 280.0f);
    EXPECT_EQ(+crate->position.z, -10.0f);
    EXPECT_EQ(+crate->rotation.z, 1.5f);
    EXPECT_EQ(+crate->color[0], 10);
    EXPECT_EQ(+crate->color[3], 40);
    EXPECT_EQ(+crate->scale, 2.0f);
    EXPECT_EQ(+crate->lod1, 1000.0f);
    EXPECT_EQ(+crate->lod2, 2000.0f);
    EXPECT_EQ(+crate->flags, 0x10010u);
    EXPECT_EQ(+crate->bucketId, 7);
    EXPECT_EQ(+crate->byte, 200);
    EXPECT_EQ(+crate->sortLayer, 2);
    // Prop 0x1506 has no propset line, so its record shows the defaults of SMapPackProp. Its
    // bucket is the 0xFFFF that the bucket field of propset refuses to take.
    const PackMapPropObj* plain = &root->propArray.Data()[1];
    EXPECT_EQ(+plain->bucketId, MapPropNs::PROP_BUCKET_NONE);
    EXPECT_EQ(+plain->byte, 255);
    EXPECT_EQ(+plain->color[0], 128);
    EXPECT_EQ(plain->blitTextures.Count(), 0u);
}

TEST_F(MapPackPropWriteTest, StoresAGroupsMembersToolsAndTheBoxesOfItsBroadphase) {
    const PackMapProp* root = m_root;
    const MapPropNs::PackMapPropObjInstance* group = &root->propInstanceArray.Data()[0];
    // Just the two propmember lines are stored as transforms. The group's own place is not among
    // them, although the prop module later counts it as one more member.
    ASSERT_EQ(group->transforms.Count(), 2u);
    // Runs parallel to the transforms: the guid at an index belongs to the transform at the same
    // index, so both arrays must keep the order of the propmember lines.
    ASSERT_EQ(group->origGuidArray.Count(), 2u);
    const MapPropNs::PackMapPropTransform member = group->transforms.Data()[0];
    EXPECT_EQ(member.position.x, 700.0f);
    EXPECT_EQ(member.rotation.z, 0.5f);
    EXPECT_EQ(member.scale, 1.25f);
    const uint64_t secondGuid = group->origGuidArray.Data()[1];
    EXPECT_EQ(secondGuid, 0x1505u);
    ASSERT_EQ(root->propToolArray.Count(), 1u);
    const MapPropNs::PackMapPropObjTool* tool = &root->propToolArray.Data()[0];
    EXPECT_EQ(+tool->guid, 0x9001u);
    EXPECT_EQ(+tool->layerMask, 3u);
    EXPECT_EQ(+tool->glomType, 2);
    ASSERT_EQ(tool->children.Count(), 2u);

    const NPackFile::TPackArray<uint8_t>* blob = &root->broadPhase.broadphaseData;
    // Loading the stored bytes as a static broadphase lets the test ask for boxes by id, without
    // depending on how the blob is laid out.
    IBroadphase* broadphase = BroadphaseCreateStaticFromData(blob->Count(), blob->Data());
    // Boxes 2 and 3 use the default radius of 50: -900 gives -950 to -850, and -300 gives -350 to
    // -250. The group's x values are 500, 700 and 400, its y values 500, 450 and 900. With its
    // radius of 40 that makes 400 - 40 = 360 to 700 + 40 = 740, and 450 - 40 = 410 to 900 + 40 =
    // 940.
    const struct {
        uint32_t id;
        BroadphaseRect box;
    } boxes[] = {
        {1, {20, 120, 180, 280}},
        {2, {-950, -950, -850, -850}},
        {3, {-350, -50, -250, 50}},
        // The group's own place and its members', grown by its radius.
        {4, {360, 410, 740, 940}},
    };
    for (const auto& expected : boxes) {
        // The lookup key is the broadId stored in the prop's record, so a box under the wrong id
        // would lead to the wrong prop.
        const BroadphaseRect* box = broadphase->GetBox(expected.id);
        ASSERT_NE(box, nullptr) << expected.id;
        EXPECT_EQ(+box->minX, expected.box.minX) << expected.id;
        EXPECT_EQ(+box->minY, expected.box.minY) << expected.id;
        EXPECT_EQ(+box->maxX, expected.box.maxX) << expected.id;
        EXPECT_EQ(+box->maxY, expected.box.maxY) << expected.id;
    }
    // Id 5 is the chunk's nextBroadId, so it must not have a box yet.
    EXPECT_FALSE(broadphase->IsBoxValid(5));
    broadphase->Destroy();
}

// The chunk is byte for byte what the prop module's own test writer makes
// of the same props: a plain prop with every field, an animated one and a
// stack of three as a group (its members above its own place, so that its
// box is its rectangle as that writer makes it).
TEST(MapPackPropWrite, WritesTheBytesOfThePropTestWriter) {
    // The group and its members share x and y 500, so growing the box over the members leaves it
    // at 450 to 550 on both axes, the same as the group's own rectangle.
    const SMapPackDesc desc = MapPackTestParse("type mapc\n"
                                               "propmodel 0x1501 Models/Crate.modl 100 200 -10 0.1 0.2 1.5 2\n"
                                               "propset radius 80\n"
                                               "propset texture Textures/Moss.dds\n"
                                               "propset constant 0x2cc22 1 0.5 0.25 1 3\n"
                                               "propset color 10 20 30 40\n"
                                               "propset lod 1000 2000\n"
                                               "propset flags 0x10010\n"
                                               "propset bucket 7\n"
                                               "propset shade 200\n"
                                               "propset sort 2\n"
                                               "propset permutation 0xABCDEF\n"
                                               "propmodel 0x1502 Models/Bird.modl -300 0 0 0 0 0 1\n"
                                               "propset anim 0x2CDF07C8BA\n"
                                               "propgroup 0x1503 Models/Crate.modl 500 500 0 0 0 0 1\n"
                                               "propmember 0x1504 500 500 -64 0 0 0.5 1\n"
                                               "propmember 0x1505 500 500 -128 0 0 0 0.5\n"
                                               "proptool 0x9001 3 2 0x1501\n");
    // From here the reference repeats the description field by field. A change to one of the two
    // needs the same change in the other, or the bytes differ.
    PrTestProp crate;
    crate.guid = 0x1501;
    crate.filename = u"Models/Crate.modl";
    crate.blitTextures = {u"Textures/Moss.dds"};
    crate.constants = {{0x2cc22, {1, 0.5f, 0.25f, 1}, 3}};
    crate.permutation = 0xABCDEF;
    crate.halfSize = 80;
    crate.position = {100, 200, -10};
    // Neither 0.1 nor 0.2 has an exact binary form, so equal bytes also require that the parser
    // rounds the text to the same float as these literals.
    crate.rotation = {0.1f, 0.2f, 1.5f};
    // The four bytes are 10, 20, 30 and 40 in hexadecimal. The length of 4 leaves out the
    // literal's terminating zero.
    std::memcpy(crate.color, "\x0a\x14\x1e\x28", 4);
    crate.scale = 2;
    crate.lod1 = 1000;
    crate.lod2 = 2000;
    crate.flags = 0x10010;
    crate.bucketId = 7;
    crate.byte = 200;
    crate.sortLayer = 2;
    PrTestProp bird;
    bird.kind = PR_TEST_ANIMATED;
    bird.guid = 0x1502;
    bird.filename = u"Models/Bird.modl";
    // The description gives the bird no radius and no shade, so the reference has to spell out the
    // parser's defaults, 50 here and 255 for the byte below.
    bird.halfSize = 50;
    bird.position = {-300, 0, 0};
    bird.byte = 255;
    bird.animSequence = 0x2CDF07C8BAull;
    PrTestProp stack;
    stack.kind = PR_TEST_GROUP;
    stack.guid = 0x1503;
    stack.filename = u"Models/Crate.modl";
    stack.halfSize = 50;
    stack.position = {500, 500, 0};
    stack.byte = 255;
    stack.members = {{0x1504, {500, 500, -64}, {0, 0, 0.5f}, 1}, {0x1505, {500, 500, -128}, {0, 0, 0}, 0.5f}};
    PrTestChunk chunk;
    chunk.props = {crate, bird, stack};
    chunk.tools = {{0x9001, 3, 2, {0x1501}}};
    // Whole saved files are compared, so the reference needs the same type as the description's
    // "type mapc" line, and neither file may have a chunk the other lacks.
    IPackFile* reference = PackFileCreateEmpty(PackFourcc('m', 'a', 'p', 'c'));
    ASSERT_TRUE(PrTestWriteChunk(reference, chunk));
    TFArray<uint8_t> expected;
    reference->Save(&expected);
    reference->Release();
    MapPackTestFile file = MapPackTestOpen(desc);
    ASSERT_TRUE(file);
    TFArray<uint8_t> written;
    file->Save(&written);
    // Guards the comparison below, which two files with next to nothing in them would also pass.
    EXPECT_GT(written.Count(), 500u);
    EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.end()), std::vector<uint8_t>(expected.begin(), expected.end()));
}

// The prop module takes every prop of the written chunk with the fields
// the description gave, and finds them by their rectangles.
TEST(MapPackPropWrite, ThePropModuleReadsTheWrittenProps) {
    std::string error;
    CPrTestMap map;
    MapPropNs::CPropContext* context = map.LoadFile(MapPackOpen(MapPackPropTestDesc(), &error));
    ASSERT_NE(context, nullptr) << error;
    EXPECT_EQ(context->GetPropCount(), 4u);
    // One more than the four props, in line with ids that start at 1 and a nextBroadId of 5.
    EXPECT_EQ(context->GetBroadPropCount(), 5u);
    MapPropNs::IProp* crate = context->FindProp(0x1501);
    ASSERT_NE(crate, nullptr);
    MapPropNs::PropToolInfo info;
    crate->GetInfo(&info);
    EXPECT_EQ(std::u16string(info.filename), u"Models/Crate.modl");
    EXPECT_EQ(info.position, (Vec3{100, 200, -10}));
    EXPECT_EQ(info.scale, 2.0f);
    EXPECT_EQ(info.flags, 0x10010u);
    EXPECT_EQ(info.bucket, 7);
    EXPECT_EQ(info.byte, 200);
    EXPECT_EQ(info.permutation, 0xABCDEFu);
    // Building a string from a null pointer is undefined, so this check must stop the test before
    // the next line. Two textures were given, and the slot after them reads as null.
    ASSERT_NE(info.blitTextures[1], nullptr);
    EXPECT_EQ(std::u16string(info.blitTextures[1]), u"Textures/Moss.dds");
    EXPECT_EQ(info.blitTextures[2], nullptr);
    MapPropNs::IProp* animated = context->FindProp(0x1502);
    ASSERT_NE(animated, nullptr);
    EXPECT_EQ(animated->GetAnimSequence(), 0x2CDF07C8BAull);
    MapPropNs::IProp* group = context->FindProp(0x1503);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->IsModelProp(), 0u);
    EXPECT_EQ(group->GetGuid(0), 0x1504u);
    EXPECT_EQ(group->GetGuid(1), 0x1505u);
    EXPECT_EQ(group->GetGuid(2), 0x1503u) << "the group's own place is its last member";
    TFArray<MapPropNs::IProp*> found;
    // A small rectangle round the second member at 400, 900. The group's own place at 500, 500 is
    // far outside it even with the radius of 40, so the group is found through the box that covers
    // its members.
    context->FindPropsInRect({380, 880, 420, 920}, *map.m_map.GetRect(), &found);
    ASSERT_EQ(found.Count(), 1u);
    EXPECT_EQ(found[0], group);
}

// Map 15's props: the pillar and the crate where its collision data places
// them, a crate on its crate obstacle and a stack of three crates.
TEST(MapPackPropWrite, Map15PlacesItsPropsRoundTheStartPoint) {
    std::string error;
    const SMapPackDesc desc = MapPackTestMap15();
    CPrTestMap map;
    MapPropNs::CPropContext* context = map.LoadFile(MapPackOpen(desc, &error));
    ASSERT_NE(context, nullptr) << error;
    EXPECT_EQ(context->GetPropCount(), 4u);
    // These guids are decimal, unlike the hexadecimal ones of the test description. The z values
    // are placeholders: the loop compares x and y from here and takes z from the ground height.
    const struct {
        uint64_t guid;
        Vec3 position;
        float scale;
    } props[] = {{1501, {-512, 256, 0}, 1}, {1502, {768, -384, 0}, 1.5f}, {1503, {1024, 512, 0}, 1}, {1510, {1280, 960, 0}, 1}};
    // Each stands on the valley floor, which the map lifts above the water.
    const float ground = -desc.terrain.lift;
    // With no lift the ground would be at zero, and the loop would pass without showing that the
    // props were moved along with the terrain.
    ASSERT_LT(ground, 0.0f);
    for (const auto& expected : props) {
        MapPropNs::IProp* prop = context->FindProp(expected.guid);
        ASSERT_NE(prop, nullptr) << expected.guid;
        MapPropNs::PropToolInfo info;
        prop->GetInfo(&info);
        EXPECT_EQ(info.position, (Vec3{expected.position.x, expected.position.y, ground})) << expected.guid;
        EXPECT_EQ(info.scale, expected.scale) << expected.guid;
    }
    TFArray<MapPropNs::IProp*> nearStart;
    // Prop 1503 lies at x 1024, right on the edge of the rectangle, and still counts. The group
    // 1510 at x 1280 is the one left out.
    context->FindPropsInRect({-1024, -1024, 1024, 1024}, *map.m_map.GetRect(), &nearStart);
    EXPECT_EQ(nearStart.Count(), 3u) << "the group stands further off";
}

// Map 15's props at the start point, on the demonstration set's models
// under their file-id paths: every prop loads its model.
class MapPackPropMap15Test : public CPrTest {};

TEST_F(MapPackPropMap15Test, LoadsTheModelsOfItsPropsAtTheStartPoint) {
    const std::string models = std::string(KX_MAP_PACK_MAPS) + "/../../ModelPack/Models/";
    // The first pair names its type because the list's element type is deduced from it; the second
    // can then be written in plain braces.
    for (const auto& [fileId, name] : {std::pair<uint32_t, const char*>{150200, "Crate.txt"}, {150201, "Pillar.txt"}}) {
        std::string text, error;
        ASSERT_TRUE(ToolReadText((models + name).c_str(), &text, &error)) << error;
        Put(MapPackTestIdPath(fileId), text);
    }
    std::string error;
    const SMapPackDesc desc = MapPackTestMap15();
    // Created before the map is loaded, so that asserts raised by the load and by both advances
    // are caught.
    CAssertCatcher asserts;
    MapPropNs::CPropContext* context = m_map->LoadFile(MapPackOpen(desc, &error));
    ASSERT_NE(context, nullptr) << error;
    m_map->Advance({0.0f, 0.0f, 0.0f});
    // The order matters: the first advance lets the props ask for their models, this step moves
    // the model files along, and the second advance lets the props take up what has arrived.
    NModel::ModelTestAdvanceFiles();
    m_map->Advance({0.0f, 0.0f, 0.0f});
    EXPECT_EQ(Loaded(), (std::set<uint64_t>{1501, 1502, 1503, 1510}));
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{});
}

// Identifiers are 16-bit: 65,535 props fit, one more is refused with the
// chunk named.
TEST(MapPackPropWrite, RefusesMorePropsThanItsIdentifiersHold) {
    for (const size_t count : {size_t(65535), size_t(65536)}) {
        // The props added by resize are all defaults, with guid 0 and an empty model, so the
        // number of props is what decides the outcome. Ids start at 1, so 65,535 props use up 1 to
        // 65535, and one more would need 65536, which 16 bits cannot hold.
        SMapPackDesc desc = MapPackTestClientMap();
        desc.props.props.resize(count);
        std::string error;
        IPackFile* file = MapPackOpen(desc, &error);
        // Checks both directions at once: the larger count must give null and the smaller one must
        // not.
        EXPECT_EQ(file == nullptr, count > 65535) << count;
        if (file)
            file->Release();
        else
            EXPECT_NE(error.find("chunk 'prp2' cannot be written"), std::string::npos) << error;
    }
}

TEST(MapPackPropWrite, ADescriptionWithoutPropsWritesNoPropChunk) {
    MapPackTestFile file = MapPackTestOpen(MapPackTestClientMap());
    ASSERT_TRUE(file);
    // UINT32_MAX is the version reported for a chunk the file does not have. Tools count as well
    // as props: MapPackHasProps is false just when both lists are empty, as they are here.
    EXPECT_EQ(file->GetChunkVersion(MapPropNs::PROP_CHUNK_FOURCC), UINT32_MAX);
}

}  // namespace
