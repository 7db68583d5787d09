/*
 * Tests props from stored chunk to drawn model. A test describes props in a PrTestChunk, loads it
 * through the fixture, steps the map and, where the model's content matters, the model files, then
 * reads back the prop, its context or its model. The order counts: the checks on loaded models
 * come after a map step, since that is when props in the window get their models. Several tests
 * use the same group description, whose members differ in position, rotation and scale so that a
 * mixed-up entry shows.
 */
#include "Engine/Map/Prop/PrTestUtil.h"

#include "Engine/Gr/GrModel.h"
#include "Engine/Map/MapPrefs.h"
#include "Engine/Model/ModelEffects.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace MapPropNs {
namespace {

using PrPropTest = CPrTest;

// Compares rows of three by four with a tolerance of 0.001, as some placements have been split
// into position, rotation and scale and built again. A failure prints the row and column after the
// label: "member 03" is the x position of a member.
void PrPropExpectTransform(const Transform& got, const Transform& expected, const char* what) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(got.m[r][c], expected.m[r][c], 1e-3f) << what << " " << r << c;
}

// Builds the expected matrix with the same function as the props use, so the tests check which
// placement arrives where, not the matrix maths itself.
Transform PrPropPlacement(const Vec3& position, float scale, const Vec3& rotation) {
    Transform t;
    MathTransformFromPosRotScale(&t, position, scale, rotation);
    return t;
}

// A null model stays null through the cast, so callers can test the result before they look
// inside.
NModel::CModel* PrPropModelOf(CPropWorld* prop) {
    return static_cast<NModel::CModel*>(prop->GetLoadedModel());
}

// Member identifiers are ten times the group's plus the index: group 5 has 50, 51 and 52. Their x
// positions are 100, 200 and 300, their scales 1, 1.25 and 1.5. The group's own placement differs
// from all of these, so it can't be taken for a member's.
PrTestProp PrPropGroup(uint64_t guid, uint32_t members) {
    PrTestProp group = CPrTest::Box(guid, 0.0f, 0.0f);
    group.kind = PR_TEST_GROUP;
    group.position = {-30.0f, 20.0f, 5.0f};
    group.rotation = {0.0f, 0.0f, 0.5f};
    group.scale = 1.5f;
    group.bucketId = 123;
    for (uint32_t i = 0; i < members; ++i)
        group.members.push_back({guid * 10 + i, {100.0f * float(i + 1), -40.0f, 0.0f}, {0.1f * float(i), 0, 0},
                                 1.0f + 0.25f * float(i)});
    return group;
}

// A group of three packed members has four: the last is its own placement
// and identifier, as is any index past them.
// A prop that floats sits on the water's surface, tilted to its normal;
// on flat water it keeps its own placement at the surface's height.
TEST_F(PrPropTest, FloatingPropsFollowTheWaterSurface) {
    // The test keeps this pointer to move the surface between cases, but does not delete the
    // object after giving it to the map.
    auto* water = new CMapTestWater(&m_map->m_log, "Water");
    m_map->m_map.SetModule(MAP_MODULE_WATER, water);
    PrTestChunk chunk;
    PrTestProp prop = Box(1, 300.0f, -200.0f);
    prop.scale = 2.0f;
    prop.flags = PROP_FLAG_FLOAT_ON_WATER;
    chunk.props.push_back(prop);
    CPropContext* context = Load(chunk);
    ASSERT_NE(context, nullptr);
    struct Case {
        const char* name;
        float z;
        Vec3 normal;
        bool tilted;
    } cases[] = {
        {"flat water", -25.0f, {0.0f, 0.0f, -1.0f}, false},
        {"a slope", 40.0f, MathNormalizeCopy(Vec3{0.3f, -0.2f, -1.0f}, 1e-6f), true},
    };
    // Both cases run on the same loaded prop, so the second also shows that a prop already
    // floating follows a changed surface.
    for (const Case& c : cases) {
        water->m_surfaceZ = c.z;
        water->m_surfaceNormal = c.normal;
        m_map->Advance({0, 0, 0});
        // The model's files are advanced between two map steps, so that the second step places a
        // model whose files have had their turn.
        NModel::ModelTestAdvanceFiles();
        m_map->Advance({0, 0, 0});
        NModel::CModel* model = PrPropModelOf(Prop(1));
        ASSERT_NE(model, nullptr) << c.name;
        Vec4 rows[3];
        model->GetTransform(&rows[0], &rows[1], &rows[2]);
        // Floating replaces the height alone: x and y stay as stored, and z is the water's.
        EXPECT_FLOAT_EQ(rows[0].w, 300.0f) << c.name;
        EXPECT_FLOAT_EQ(rows[1].w, -200.0f) << c.name;
        EXPECT_FLOAT_EQ(rows[2].w, c.z) << c.name;
        // The prop's own rotation and scale at the surface height, as reference. The loop keeps
        // the largest difference over the nine rotation and scale values; the position was checked
        // above.
        const Transform plain = PrPropPlacement({300.0f, -200.0f, c.z}, 2.0f, prop.rotation);
        float difference = 0.0f;
        for (int r = 0; r < 3; ++r) {
            const float got[3] = {rows[r].x, rows[r].y, rows[r].z};
            for (int k = 0; k < 3; ++k)
                difference = std::max(difference, std::fabs(got[k] - plain.m[r][k]));
        }
        if (c.tilted) {
            // The slope's normal is about (0.28, -0.19, -0.94) once normalised. At scale 2 the z
            // column becomes about (-0.56, 0.38, 1.88) instead of (0, 0, 2), well beyond the limit
            // of 0.1.
            EXPECT_GT(difference, 0.1f) << c.name;
            // Unturned, the prop's up axis (its -z column, scaled) leans
            // with the normal.
            const Vec3 up = {-rows[0].z / 2.0f, -rows[1].z / 2.0f, -rows[2].z / 2.0f};
            EXPECT_NEAR(MathDot(up, c.normal), 1.0f, 1e-4f) << c.name;
        } else {
            EXPECT_LT(difference, 1e-5f) << c.name;
        }
    }
}

// The three stored members come first and the group itself is the fourth entry. Code that draws or
// splits members relies on that extra entry being there.
TEST_F(PrPropTest, GroupMembersEndWithTheGroupsOwnPlacement) {
    PrTestChunk chunk;
    chunk.props.push_back(PrPropGroup(5, 3));
    ASSERT_NE(Load(chunk), nullptr);
    auto* group = static_cast<CPropInstance*>(Prop(5));
    ASSERT_EQ(group->GetMemberCount(), 4u);
    // Index 3 reads the group's stored entry, while 4 and 0xFFFFFFFF lie past the end and take the
    // fallback in GetGuid. Both ways must give 5.
    const uint64_t guids[] = {50, 51, 52, 5, 5, 5};
    const uint32_t indices[] = {0, 1, 2, 3, 4, 0xFFFFFFFFu};
    for (size_t i = 0; i < std::size(guids); ++i)
        EXPECT_EQ(group->GetGuid(indices[i]), guids[i]) << indices[i];
    const PrTestProp& desc = chunk.props[0];
    for (uint32_t i = 0; i < 3; ++i)
        PrPropExpectTransform(group->GetTransforms()[i],
                              PrPropPlacement(desc.members[i].position, desc.members[i].scale, desc.members[i].rotation),
                              "member");
    PrPropExpectTransform(group->GetTransforms()[3], PrPropPlacement(desc.position, desc.scale, desc.rotation), "own");
    // The group's own position counts in the mean: 570 / 4 = 142.5 for x and -100 / 4 = -25 for y.
    const Vec3 centre = group->GetCentre();
    EXPECT_NEAR(centre.x, (100.0f + 200.0f + 300.0f - 30.0f) / 4.0f, 1e-3f);
    EXPECT_NEAR(centre.y, (-120.0f + 20.0f) / 4.0f, 1e-3f);
}

// Splitting: the member becomes a prop of its own at its transform with
// the group's look; the group draws one member fewer; a second lookup finds
// the split prop; the group's own placement never splits.
TEST_F(PrPropTest, MemberSplitsOutOnItsFirstLookup) {
    PrTestChunk chunk;
    chunk.props.push_back(PrPropGroup(5, 3));
    chunk.props[0].color[1] = 77;
    chunk.props[0].flags = 0x40;
    CPropContext* context = Load(chunk);
    ASSERT_NE(context, nullptr);
    m_map->Advance({0, 0, 0});
    auto* group = static_cast<CPropInstance*>(Prop(5));
    ASSERT_NE(group->GetLoadedModel(), nullptr);
    // Copied by value, because the lookup below deletes this entry from the group.
    const Transform memberTransform = group->GetTransforms()[1];
    // The lookup itself performs the split: 51 is no prop in the chunk, only a member of group 5.
    auto* split = static_cast<CPropModel*>(context->FindProp(51));
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->IsModelProp(), 1u);
    EXPECT_EQ(split->GetGuid(0), 51u);
    EXPECT_EQ(split->GetFilename(), group->GetFilename());
    EXPECT_EQ(split->GetBucket(), PROP_BUCKET_NONE);
    // The group's flags come over through Unpack. The variant bit is set as well, which makes
    // PlayAnimation start at time 0 with an ease-out of -1.
    EXPECT_EQ(split->GetFlags(), 0x40u | PROP_FLAG_ANIM_VARIANT);
    PrPropExpectTransform(PrPropPlacement(split->GetPosition(), split->GetScale(), split->GetRotation()),
                          memberTransform, "split placement");
    EXPECT_NE(split->GetLoadedModel(), nullptr) << "inside the window: loaded at once";
    // Four entries less one. The model's own list must shrink too, or the member would be drawn
    // twice, once by the group and once by the split prop.
    EXPECT_EQ(group->GetMemberCount(), 3u);
    EXPECT_EQ(PrPropModelOf(group)->m_instanceTransforms.Count(), 3u);
    // The same pointer and a list of one show that a repeated lookup does not split again.
    EXPECT_EQ(context->FindProp(51), split);
    EXPECT_EQ(context->GetSplitProps().size(), 1u);
    EXPECT_EQ(context->FindProp(50)->GetGuid(0), 50u);
    EXPECT_EQ(context->FindProp(52)->GetGuid(0), 52u);
    // With 50, 51 and 52 gone only the group's own entry is left, and it has moved to index 0.
    // Indices kept from before a split are therefore no longer valid.
    EXPECT_EQ(group->GetMemberCount(), 1u);
    EXPECT_EQ(context->FindProp(5), group);
    EXPECT_EQ(group->GetGuid(0), 5u);
    EXPECT_EQ(context->FindProp(999), nullptr);
}

// Split props load while their position lies in the window.
TEST_F(PrPropTest, SplitPropsFollowTheWindow) {
    // The split member stands at (100, -40, 0), inside the window for a view at the origin and
    // outside it for a view at x = 5000.
    PrTestChunk chunk;
    chunk.props.push_back(PrPropGroup(5, 2));
    CPropContext* context = Load(chunk);
    ASSERT_NE(context, nullptr);
    context->SetLoadLevel(1);
    m_map->Advance({0, 0, 0});
    auto* split = static_cast<CPropWorld*>(context->FindProp(50));
    ASSERT_NE(split, nullptr);
    EXPECT_TRUE(split->IsLoaded());
    m_map->Advance({5000, 0, 0});
    EXPECT_FALSE(split->IsLoaded());
    // Leaving the window drops the model but not the prop: the same object is used again below
    // when the view returns.
    EXPECT_EQ(split->GetLoadedModel(), nullptr);
    m_map->Advance({0, 0, 0});
    EXPECT_TRUE(split->IsLoaded());
}

// Identifiers stored twice: the later group takes the table's entry, and a
// member of the earlier one does not split (Error line).
TEST_F(PrPropTest, MemberOfAGroupWhoseIdentifierWasStoredTwiceDoesNotSplit) {
    PrTestChunk chunk;
    chunk.props.push_back(PrPropGroup(5, 2));
    PrTestProp second = PrPropGroup(5, 1);
    // By the usual numbering this member would be 50 as well. Renaming it to 70 lets a lookup tell
    // the two groups' members apart.
    second.members[0].guid = 70;
    chunk.props.push_back(second);
    CPropContext* context = Load(chunk);
    ASSERT_NE(context, nullptr);
    // Created after the load, so that the count below is for the lookup of 50 alone.
    CLogCatcher log;
    EXPECT_EQ(context->FindProp(50), nullptr);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
    // The first lookup splits 70 out of the later group, and the second finds the prop made by it.
    ASSERT_NE(context->FindProp(70), nullptr);
    EXPECT_EQ(context->FindProp(70)->GetGuid(0), 70u);
}

// Unpack may be called on a prop of another kind; a plain box has no members and gives null.
TEST_F(PrPropTest, OnlyGroupsUnpack) {
    PrTestChunk chunk;
    chunk.props.push_back(Box(1, 0, 0));
    CPropContext* context = Load(chunk);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(Prop(1)->Unpack(2, context), nullptr);
}

// What a loaded prop hands its model: drawing on, pass flags, the prop
// group, the tint colour, the constants and its placement; a group the
// member transforms and the bucket tint.
TEST_F(PrPropTest, LoadedPropsSetTheirModels) {
    PrTestChunk chunk;
    PrTestProp prop = Box(1, 300.0f, -200.0f);
    prop.rotation = {0.2f, 0.0f, 1.0f};
    prop.scale = 2.0f;
    prop.color[0] = 10;
    prop.constants.push_back({0x1234, {1, 2, 3, 4}, 0});
    // The two flags are told apart by the pass bits checked below: this prop keeps the value 2,
    // while the other, with PROP_FLAG_NO_PASS_2, ends at 0.
    prop.flags = PROP_FLAG_NO_REFLECTION;
    chunk.props.push_back(prop);
    PrTestProp noPass = Box(2, -300.0f, 0.0f);
    noPass.flags = PROP_FLAG_NO_PASS_2;
    chunk.props.push_back(noPass);
    chunk.props.push_back(PrPropGroup(5, 2));
    CPropContext* context = Load(chunk);
    ASSERT_NE(context, nullptr);
    m_map->Advance({0, 0, 0});
    NModel::ModelTestAdvanceFiles();
    NModel::CModel* model = PrPropModelOf(Prop(1));
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->IsVisible());
    EXPECT_EQ(model->m_passLightFlags & 0xFF, 2u);
    EXPECT_EQ(PrPropModelOf(Prop(2))->m_passLightFlags & 0xFF, 0u);
    EXPECT_EQ(model->m_groupCategoryBits, 1u << 6);
    EXPECT_EQ(model->m_color[0], 10);
    Vec4 rows[3];
    model->GetTransform(&rows[0], &rows[1], &rows[2]);
    Transform got;
    // The model returns rows whose w is the translation, which goes into column 3 of the
    // transform.
    for (int r = 0; r < 3; ++r)
        got.m[r][0] = rows[r].x, got.m[r][1] = rows[r].y, got.m[r][2] = rows[r].z, got.m[r][3] = rows[r].w;
    PrPropExpectTransform(got, PrPropPlacement(prop.position, prop.scale, prop.rotation), "placement");
    ASSERT_NE(model->m_effectc, nullptr);
    bool found = false;
    // The identifier and the last value must match in the same entry, so a constant that arrives
    // without its values fails too.
    for (const NModel::ModelConstantOverride& constant : model->m_effectc->m_constants)
        found |= constant.id == 0x1234 && constant.value[3] == 4.0f;
    EXPECT_TRUE(found);
    auto* group = static_cast<CPropInstance*>(Prop(5));
    NModel::CModel* groupModel = PrPropModelOf(group);
    ASSERT_NE(groupModel, nullptr);
    // Two members and the group's own placement.
    ASSERT_EQ(groupModel->m_instanceTransforms.Count(), 3u);
    for (uint32_t i = 0; i < 3; ++i)
        PrPropExpectTransform(groupModel->m_instanceTransforms[i], group->GetTransforms()[i], "instance");
    // What reaches the renderer models once posed: the placement as the
    // root's palette matrix, the members as instance data.
    model->AnimateNow();
    // Posing passes the placements on to the renderer models, so the checks below need it first.
    groupModel->AnimateNow();
    ASSERT_NE(model->m_model, nullptr);
    Transform* palette = nullptr;
    ASSERT_GE(GrModelGetTransforms(model->m_model, &palette), 1u);
    PrPropExpectTransform(palette[0], PrPropPlacement(prop.position, prop.scale, prop.rotation), "palette");
    uint32_t instanceCount = 0, visible = 0;
    const Transform* instances = nullptr;
    const uint32_t* values = nullptr;
    const uint32_t* bits = nullptr;
    IGrModelGetInstances(groupModel->m_model, &instanceCount, &instances, &values, &visible, &bits);
    ASSERT_EQ(instanceCount, 3u);
    for (uint32_t i = 0; i < 3; ++i)
        PrPropExpectTransform(instances[i], group->GetTransforms()[i], "renderer instance");
    // There is no map step between the switch and the reading: the tint must reach a model that is
    // already loaded straight away.
    context->ToggleBucketTint();
    Token64 technique = 0;
    float tint[4] = {};
    groupModel->GetTint(&technique, tint);
    EXPECT_EQ(technique, Token64(PROP_CONSTANT_TINT));
    EXPECT_NEAR(tint[0], 0.3f, 1e-5f);
    EXPECT_NEAR(tint[1], 0.23f, 1e-5f);
    EXPECT_NEAR(tint[2], 123.0f / 250.0f, 1e-5f);
}

// The context's switches reach the window's props.
TEST_F(PrPropTest, RenderFlagsFollowTheContextSwitches) {
    PrTestChunk chunk;
    chunk.props.push_back(Box(1, 0, 0));
    CPropContext* context = Load(chunk);
    ASSERT_NE(context, nullptr);
    m_map->Advance({0, 0, 0});
    // A step is a switch to apply and the state expected after it. The steps build on one another,
    // so their order matters: the debug draw cycles from off to debug, to debug and hidden, and
    // back to off, and the bucket tint set near the end outlasts the debug draw.
    struct Step {
        void (*apply)(CPropContext*);
        uint32_t renderFlags;
        bool visible;
    };
    const Step steps[] = {
        {[](CPropContext* c) { c->SetVisible(false); }, PROP_RENDER_HIDDEN, false},
        {[](CPropContext* c) { c->SetVisible(true); }, 0, true},
        {[](CPropContext* c) { c->CycleDebugDraw(); }, PROP_RENDER_DEBUG, true},
        {[](CPropContext* c) { c->CycleDebugDraw(); }, PROP_RENDER_DEBUG | PROP_RENDER_HIDDEN, false},
        {[](CPropContext* c) { c->CycleDebugDraw(); }, 0, true},
        {[](CPropContext* c) { c->SetDebugDraw(true); }, PROP_RENDER_DEBUG, true},
        {[](CPropContext* c) { c->ToggleBucketTint(); }, PROP_RENDER_DEBUG | PROP_RENDER_BUCKET_TINT, true},
        {[](CPropContext* c) { c->SetDebugDraw(false); }, PROP_RENDER_BUCKET_TINT, true},
    };
    for (const Step& step : steps) {
        step.apply(context);
        // The changed switches are checked after a map step, which brings them to the props in the
        // window.
        m_map->Advance({0, 0, 0});
        EXPECT_EQ(Prop(1)->GetRenderFlagsValue(), step.renderFlags);
        EXPECT_EQ(PrPropModelOf(Prop(1))->IsVisible(), step.visible) << step.renderFlags;
    }
}

// Reload flags give a loaded prop a new model at once; the animation table
// sets the chunk's sequences again; the LOD tint goes on and off.
TEST_F(PrPropTest, ReloadFlagsAnimationTableAndLodTint) {
    PrTestChunk chunk;
    chunk.props.push_back(Box(1, 0, 0));
    PrTestProp animated = Box(2, 300, 0);
    animated.kind = PR_TEST_ANIMATED;
    animated.animSequence = 0x55;
    chunk.props.push_back(animated);
    CPropContext* context = Load(chunk);
    ASSERT_NE(context, nullptr);
    m_map->Advance({0, 0, 0});
    NModel::ModelTestAdvanceFiles();
    IModel* before = Prop(1)->GetLoadedModel();
    ASSERT_NE(before, nullptr);
    // The count of living models shows whether the old one was released. Comparing pointers would
    // not do, as a new model may get the old one's address.
    const uint32_t models = NModel::ModelGetCount();
    Prop(1)->AddFlags(0x40);
    EXPECT_EQ(Prop(1)->GetLoadedModel(), before) << "no reload bit";
    Prop(1)->AddFlags(PROP_FLAG_MODEL_209);
    EXPECT_NE(Prop(1)->GetLoadedModel(), nullptr);
    EXPECT_EQ(NModel::ModelGetCount(), models) << "the old model released, a new one made";
    // Flags add up: the earlier 0x40 is still there after the reload.
    EXPECT_EQ(Prop(1)->GetFlags(), PROP_FLAG_MODEL_209 | 0x40u);
    EXPECT_TRUE(Prop(1)->GetState() & PROP_STATE_REFRESH);

    // Changes the sequence away from the stored 0x55, so that the reset has something to restore.
    Prop(2)->SetAnimSequence(0x66);
    EXPECT_EQ(Prop(2)->GetAnimSequence(), 0x66u);
    context->ResetForVisit();
    EXPECT_EQ(Prop(2)->GetAnimSequence(), 0x55u);

    NModel::ModelTestAdvanceFiles();
    auto* model = PrPropModelOf(Prop(2));
    ASSERT_NE(model, nullptr);
    Token64 technique = 0;
    float tint[4] = {};
    context->SetLodTint(true);
    EXPECT_TRUE(context->GetFlags() & PROP_CONTEXT_LOD_TINT);
    model->GetTint(&technique, tint);
    EXPECT_EQ(technique, Token64(PROP_CONSTANT_TINT));
    // The expected colour is worked out from the level the model has now, so the test holds
    // whichever level was picked.
    float expected[4];
    bool reduced = false;
    PropLodTintColor(model->GetLod(&reduced), reduced, expected);
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(tint[i], expected[i]);
    context->SetLodTint(false);
    model->GetTint(&technique, tint);
    // Turning the tint off sets the other technique and leaves an alpha of 1.
    EXPECT_EQ(technique, Token64(PROP_CONSTANT_TINT_OFF));
    EXPECT_FLOAT_EQ(tint[3], 1.0f);
    context->SetActive(false);
    EXPECT_TRUE(context->GetFlags() & PROP_CONTEXT_INACTIVE);
    context->SetActive(true);
    EXPECT_FALSE(context->GetFlags() & PROP_CONTEXT_INACTIVE);
}

// The tools' record of a prop: every field in order, the identifier of a
// group its own, the file names as the file table holds them.
TEST_F(PrPropTest, GetInfoFillsTheToolsRecord) {
    PrTestChunk chunk;
    PrTestProp prop = PrPropGroup(5, 2);
    prop.permutation = 0x99;
    prop.color[3] = 3;
    prop.lod1 = 10.0f;
    prop.lod2 = 20.0f;
    prop.flags = 0x10;
    prop.byte = 200;
    // Six names, one more than a prop takes; the loop at the end checks those that are kept.
    prop.blitTextures = {u"Textures/a.tex", u"Textures/b.tex", u"Textures/c.tex", u"Textures/d.tex",
                         u"Textures/e.tex", u"Textures/f.tex"};
    chunk.props.push_back(prop);
    ASSERT_NE(Load(chunk), nullptr);
    PropToolInfo info;
    // Filled with a pattern other than zero, so that a field GetInfo leaves out does not pass for
    // a zero it wrote, as with the animation sequence expected to be 0.
    std::memset(&info, 0x5A, sizeof(info));
    Prop(5)->GetInfo(&info);
    EXPECT_EQ(std::u16string(info.filename), PR_TEST_BOX_FILE);
    EXPECT_EQ(info.animSequence, 0u);
    EXPECT_EQ(info.permutation, 0x99u);
    EXPECT_FLOAT_EQ(info.position.x, prop.position.x);
    EXPECT_FLOAT_EQ(info.rotation.z, prop.rotation.z);
    EXPECT_EQ(info.color[3], 3);
    EXPECT_FLOAT_EQ(info.scale, prop.scale);
    EXPECT_FLOAT_EQ(info.lod1, 10.0f);
    EXPECT_FLOAT_EQ(info.lod2, 20.0f);
    EXPECT_EQ(info.flags, 0x10u);
    // The group's own identifier, not that of its first member, which would be 50.
    EXPECT_EQ(info.guid, 5u);
    EXPECT_EQ(info.bucket, 123);
    EXPECT_EQ(info.byte, 200);
    // At most five extra textures are taken.
    for (uint32_t i = 0; i < PROP_BLIT_TEXTURES; ++i) {
        ASSERT_NE(info.blitTextures[i], nullptr) << i;
        EXPECT_EQ(std::u16string(info.blitTextures[i]), prop.blitTextures[i]);
    }
}

// A prop with PROP_FLAG_PREF_PROPS_ONLY is loaded under both values of the preference, and gets a
// model only under 1.
TEST_F(PrPropTest, PrefPropsHidesFlaggedProps) {
    // The preference outlives the test, so its value is kept here and put back at the end.
    const uint32_t saved = MapPrefGet(MAP_PREF_PROPS);
    PrTestChunk chunk;
    chunk.props.push_back(Box(1, 0, 0));
    chunk.props[0].flags = PROP_FLAG_PREF_PROPS_ONLY;
    for (uint32_t pref : {0u, 1u}) {
        MapPrefSet(MAP_PREF_PROPS, pref);
        ASSERT_NE(Load(chunk), nullptr);
        m_map->Advance({0, 0, 0});
        EXPECT_EQ(Prop(1)->GetLoadedModel() != nullptr, pref == 1) << pref;
    }
    MapPrefSet(MAP_PREF_PROPS, saved);
}

// Levels 0, 1 and 2 are red, green and blue. A reduced model's colour lies halfway to white: green
// (0, 1, 0) becomes (0.5, 1, 0.5). Alpha is 1 throughout.
TEST_F(PrPropTest, LodTintColours) {
    const struct {
        uint32_t level;
        bool reduced;
        float rgb[3];
    } cases[] = {{0, false, {1, 0, 0}}, {1, false, {0, 1, 0}}, {2, false, {0, 0, 1}}, {1, true, {0.5f, 1, 0.5f}}};
    for (const auto& c : cases) {
        float color[4];
        PropLodTintColor(c.level, c.reduced, color);
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(color[i], c.rgb[i]) << c.level << c.reduced;
        EXPECT_FLOAT_EQ(color[3], 1.0f);
    }
}

// Bounds: the model's sphere scaled, at least 50, round the transformed
// centre, inside the map rectangle.
TEST_F(PrPropTest, ComputeBounds) {
    PrTestChunk chunk;
    chunk.props.push_back(Box(1, 1000, 2000));
    chunk.props.push_back(Box(2, 6100, 0));
    // At a tenth of its size the box has a sphere of about 8.7, which the minimum raises to 50.
    // From x = 6100 that reaches 6150, and the map's edge cuts it to 6144.
    chunk.props[1].scale = 0.1f;
    chunk.props.push_back(Box(3, 0, 0));
    // Both flags together make the radius infinite, so the result is the map rectangle wherever
    // the prop stands.
    chunk.props[2].flags = PROP_FLAG_ALWAYS_VISIBLE | PROP_FLAG_UNBOUNDED;
    ASSERT_NE(Load(chunk), nullptr);
    const MapRect mapRect = *m_map->m_map.GetRect();
    // Half the diagonal of the test box at scale 1, whose half-sides are 50.
    const float radius = std::sqrt(3.0f) * 50.0f;
    const MapRect expected[] = {{1000 - radius, 2000 - radius, 1000 + radius, 2000 + radius},
                                {6050, -50, 6144, 50},
                                mapRect};
    // Identifiers start at 1 and the table at 0, hence the index less one.
    for (uint64_t guid = 1; guid <= 3; ++guid) {
        const MapRect got = Prop(guid)->ComputeBounds(mapRect);
        const MapRect& e = expected[guid - 1];
        EXPECT_NEAR(got.x0, e.x0, 0.5f) << guid;
        EXPECT_NEAR(got.y0, e.y0, 0.5f) << guid;
        EXPECT_NEAR(got.x1, e.x1, 0.5f) << guid;
        EXPECT_NEAR(got.y1, e.y1, 0.5f) << guid;
    }
}

}  // namespace
}  // namespace MapPropNs
