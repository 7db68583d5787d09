/*
 * Checks how a model's packed data is laid out, built, refused and rebuilt, on a test device that
 * supplies a geoset, a material and a driver that records releases. Most tests make a model from
 * geosets and dynamic sets, change it through the public calls and then read the blob's parts
 * directly. The blob lives in the model's chunk slot, so a reference to it stays good across a
 * rebuild, while pointers into its data have to be fetched again. Log and assertion catchers show
 * which bad calls were turned down, and reference counts show that a refused or replaced geometry
 * is let go.
 */
#include "Engine/Gr/GrModelTestUtil.h"

#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class GrModelDataTest : public GrModelTestDevice {
protected:
    static Transform Translation(float x, float y, float z) {
        Transform m;
        MathTransformTranslation(&m, {x, y, z});
        return m;
    }
    // Compares bytes, so 0 and -0 count as different.
    static bool Same(const Transform& a, const Transform& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; }
    // Takes the name given to GrModelCountFits. The text before it is part of the search, so
    // "transform" does not match a line about the "minimum transform" count.
    static bool SawRefusal(const CLogCatcher& log, const std::u16string& what) {
        for (const std::u16string& text : log.Texts(LOG_SEVERITY_ERROR)) {
            if (text.find(u"Model refused: its " + what + u" count") != std::u16string::npos)
                return true;
        }
        return false;
    }
};

// The record is placed at a multiple of 8, so its pointers are aligned only if their offsets
// within it are multiples of 8 as well.
static_assert(sizeof(void*) == 8 && offsetof(GrModelInstanceData, visibilityBits) % 8 == 0 &&
              offsetof(GrModelInstanceData, transforms) % 8 == 0 && offsetof(GrModelInstanceData, userWords) % 8 == 0);

}  // namespace

TEST(GrModelLayoutTest, PartsFollowInOrderWithAlignedBoxesAndPointers) {
    // The order is transforms, submodels, groups, instances. The cases cover nothing at all, one
    // of each, 33 instances (two visibility words), 31 groups without instances (one word) and the
    // largest 16-bit values.
    const GrModelCounts cases[] = {{0, 0, 0, 0}, {1, 1, 1, 1}, {3, 5, 7, 33}, {2, 1, 31, 0}, {65535, 65535, 65535, 65535}};
    for (const GrModelCounts& c : cases) {
        SCOPED_TRACE(c.groupCount);
        const GrModelDataLayout l = GrModelGetDataLayout(c);
        const size_t S = c.submodelCount, G = c.groupCount, I = c.instanceCount;
        EXPECT_EQ(l.instanceTransforms, 0u);
        // Parts that may be followed by padding are compared with LE, parts that must touch with
        // EQ. The literal sizes are 48 bytes for a matrix, 12 for a packed box and 32 for a vector
        // box, so a change to one of these types shows up here.
        EXPECT_LE(48 * I, l.instanceRecordPointer);
        EXPECT_EQ(l.instanceRecordPointer % 8, 0u);
        EXPECT_EQ(l.instanceRecord % 8, 0u);
        EXPECT_LE(l.instanceRecordPointer + 8, l.instanceRecord);
        EXPECT_LE(l.instanceRecord + (I ? sizeof(GrModelInstanceData) : 0), l.visibilityBits);
        EXPECT_LE(l.visibilityBits + (I ? 4 * ((I + 31) / 32) : 0), l.boundsLookup);
        EXPECT_EQ(l.boundsLookup + 4 * S, l.worldSpaceWords);
        EXPECT_EQ(l.worldSpaceWords + 4 * (G / 32 + 1), l.paletteIndexes);
        EXPECT_EQ(l.paletteIndexes + 4 * G, l.groupBounds);
        EXPECT_LE(l.groupBounds + 12 * G, l.submodelWorldBounds);
        // The padding before the aligned boxes is less than one alignment step.
        EXPECT_LT(l.submodelWorldBounds - (l.groupBounds + 12 * G), 16u);
        EXPECT_EQ(l.submodelWorldBounds % 16, 0u);
        EXPECT_EQ(l.submodelWorldBounds + 32 * S, l.worldBound);
        EXPECT_EQ(l.worldBound % 16, 0u);
        EXPECT_EQ(l.worldBound + 32, l.changedBits);
        EXPECT_LE(l.changedBits + 4 * (S / 32 + 1), l.size);
    }
}

TEST_F(GrModelDataTest, DataIsSixteenByteAlignedAndGroupsAreNumberedInSubmodelOrder) {
    // One entry per group, naming its transform: three groups, and three transforms because the
    // highest index is 2.
    GrModelTestDynasetPtr three = GrModelTestMakeDynaset({2, 0, 1});
    CIGrGeometry* geometries[2] = {m_geoset.get(), three.get()};
    CIGrMaterial* materials[2] = {m_material, m_material};
    GrModelTestPtr model(GrModelCreate(2, geometries, materials, 5, nullptr, nullptr));
    ASSERT_NE(model, nullptr);
    const GrModelBlob& blob = *GrModelGetBlob(model.get());
    EXPECT_EQ(reinterpret_cast<uintptr_t>(blob.data) % 16, 0u);
    // Three transforms from the dynamic set, two submodels, 1 + 3 groups, no instances.
    EXPECT_EQ(blob.counts, (GrModelCounts{3, 2, 4, 0}));
    const GrBoundsLookup* lookup = GrModelBlobBoundsLookup(blob);
    EXPECT_EQ(lookup[0].first, 0u);
    EXPECT_EQ(lookup[0].count, 1u);
    EXPECT_EQ(lookup[1].first, 1u);
    EXPECT_EQ(lookup[1].count, 3u);
    const uint32_t* indexes = GrModelBlobPaletteIndexes(blob);
    // The geoset's single index 0 comes first, then the set's 2, 0, 1 unchanged: they are palette
    // indexes and are not shifted by submodel.
    EXPECT_EQ(std::vector<uint32_t>(indexes, indexes + 4), (std::vector<uint32_t>{0, 2, 0, 1}));
    Transform* palette = nullptr;
    ASSERT_EQ(GrModelGetTransforms(model.get(), &palette), 5u);  // the minimum beats 3
    Transform identity;
    MathTransformIdentity(&identity);
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_TRUE(Same(palette[i], identity)) << i;
    EXPECT_EQ(three->m_boundsContext, model.get());
    // The value handed to the callback is the submodel's index, here the second one.
    EXPECT_EQ(three->m_boundsValue, 1u);
}

TEST_F(GrModelDataTest, CountsPastSixteenBitsAreRefused) {
    GrModelTestDynasetPtr wide = GrModelTestMakeDynaset(std::vector<uint32_t>(GR_MODEL_MAX_COUNT, 0));
    // Fits on its own but not twice, which tests that the sum is checked and not each geometry by
    // itself.
    GrModelTestDynasetPtr half = GrModelTestMakeDynaset(std::vector<uint32_t>(40000, 0));
    auto* deep = new (MEM_ARENA_DEFAULT) CGrModelTestDynaset(GR_MODEL_MAX_COUNT - 1, GR_DYNASET_TYPE_GENERIC);
    deep->IncRef();
    GrModelTestDynasetPtr deepHolder(deep);
    struct Case {
        uint32_t count;
        CIGrGeometry* geometry;
        uint32_t minTransforms;
        const char16_t* what;
    } cases[] = {
        {GR_MODEL_MAX_COUNT, m_geoset.get(), 0, u"submodel"},
        {1, wide.get(), 0, u"group"},
        {2, half.get(), 0, u"group"},  // 80,000 in all
        {1, deep, 0, u"transform"},
        {1, m_geoset.get(), GR_MODEL_MAX_COUNT, u"minimum transform"},
    };
    for (const Case& c : cases) {
        CLogCatcher log;
        EXPECT_EQ(Make(c.count, c.geometry, c.minTransforms), nullptr);
        EXPECT_TRUE(SawRefusal(log, c.what)) << c.count;
    }
    // The same set that is refused twice over is accepted once, and without an error line.
    CLogCatcher log;
    GrModelTestPtr fits = Make(1, half.get());
    EXPECT_NE(fits, nullptr);
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(GrModelDataTest, ARefusedChangeLeavesTheModelAsItWas) {
    GrModelTestDynasetPtr wide = GrModelTestMakeDynaset(std::vector<uint32_t>(GR_MODEL_MAX_COUNT, 0));
    GrModelTestPtr model = MakeGeoset(1);
    const Transform one = Translation(1, 2, 3);
    GrModelSetInstances(model.get(), 1, &one, nullptr);
    // A copy of the blob, so the data pointer and counts from before can be compared with those
    // after.
    const GrModelBlob before = *GrModelGetBlob(model.get());
    const uint32_t geosetRefs = m_geoset->GetRefCount();
    const uint32_t wideRefs = wide->GetRefCount();
    std::vector<Transform> many(GR_MODEL_MAX_COUNT, one);
    CLogCatcher log;
    GrModelSetInstances(model.get(), GR_MODEL_MAX_COUNT, many.data(), nullptr);
    EXPECT_TRUE(SawRefusal(log, u"instance"));
    CIGrGeometry* geometry = wide.get();
    GrModelSetSubmodelGeometry(model.get(), 0, geometry);
    GrModelSetGeometry(model.get(), 1, &geometry);
    EXPECT_TRUE(SawRefusal(log, u"group"));
    const GrModelBlob& after = *GrModelGetBlob(model.get());
    // The same pointer shows that nothing was reallocated, not just that the contents look alike.
    EXPECT_EQ(after.data, before.data);
    EXPECT_EQ(after.counts, before.counts);
    EXPECT_EQ(model->m_submodel[0].type, uint32_t(DDI_ID_GEOSET));
    // Equal counts on both sides mean that the old geometry was not released and the refused one
    // not kept.
    EXPECT_EQ(m_geoset->GetRefCount(), geosetRefs);
    EXPECT_EQ(wide->GetRefCount(), wideRefs);
    EXPECT_TRUE(Same(GrModelBlobInstances(after)->transforms[0], one));
}

TEST_F(GrModelDataTest, InstancesKeepTheirMatricesWordsAndDropWithZero) {
    GrModelTestPtr model = MakeGeoset(1);
    const Transform three[3] = {Translation(1, 0, 0), Translation(2, 0, 0), Translation(3, 0, 0)};
    const uint32_t words[3] = {7, 8, 9};
    GrModelSetInstances(model.get(), 3, three, words);
    const GrModelBlob& blob = *GrModelGetBlob(model.get());
    GrModelInstanceData* record = GrModelBlobInstances(blob);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->instanceCount, 3u);
    EXPECT_EQ(record->dirty, 1u);
    EXPECT_EQ(std::vector<uint32_t>(record->userWords, record->userWords + 3), (std::vector<uint32_t>{7, 8, 9}));
    // One group, in world space because the model now has instances.
    EXPECT_EQ(GrModelBlobWorldSpaceWords(blob)[0], 1u);  // geoset groups of instanced models
    // Five: the first three old matrices stay until new ones arrive.
    ASSERT_TRUE(GrModelUpdateBlob(model.get(), 5));
    // The data was reallocated, so the earlier record pointer is dead; the blob reference still
    // holds.
    record = GrModelBlobInstances(blob);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->instanceCount, 5u);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_TRUE(Same(record->transforms[i], three[i])) << i;
    // Entries past the old count are zero matrices, not identity.
    EXPECT_TRUE(Same(record->transforms[3], Transform{}));
    EXPECT_EQ(record->userWords, nullptr);
    GrModelSetInstances(model.get(), 0, nullptr, nullptr);
    EXPECT_EQ(GrModelBlobInstances(blob), nullptr);
    EXPECT_EQ(GrModelBlobWorldSpaceWords(blob)[0], 0u);
    // Every output starts with a value that is not zero or null, so the checks fail if the call
    // leaves one of the four checked outputs alone.
    uint32_t count = 1, visible = 1;
    const Transform* transforms = three;
    const uint32_t* userWords = words;
    const uint32_t* bits = words;
    IGrModelGetInstances(model.get(), &count, &transforms, &userWords, &visible, &bits);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(transforms, nullptr);
    EXPECT_EQ(userWords, nullptr);
    EXPECT_EQ(bits, nullptr);
}

TEST_F(GrModelDataTest, TheInstanceRecordsLocalBoundCoversAllGroups) {
    GrModelTestDynasetPtr set = GrModelTestMakeDynaset({0});
    GrDynasetSetBounds(set.get(), {{10, 0, 0, 1}, {2, 2, 2, 0}}, false);
    CIGrGeometry* geometries[2] = {m_geoset.get(), set.get()};
    CIGrMaterial* materials[2] = {m_material, m_material};
    GrModelTestPtr model(GrModelCreate(2, geometries, materials, 0, nullptr, nullptr));
    const Transform one = Translation(0, 0, 0);
    GrModelSetInstances(model.get(), 1, &one, nullptr);
    const GrModelInstanceData* record = GrModelBlobInstances(*GrModelGetBlob(model.get()));
    ASSERT_NE(record, nullptr);
    // The triangle's box (0, 0, 0)-(1, 2, 0), extents raised to 1, with
    // the set's (8, -2, -2)-(12, 2, 2).
    const Vec3 centre = MathHalf3ToVec3(record->localBound.centre);
    const Vec3 extent = MathHalf3ToVec3(record->localBound.extent);
    // The left edge comes from the triangle, 0.5 - 1 = -0.5, and the right edge from the set, 10 +
    // 2 = 12, so neither box alone passes.
    EXPECT_FLOAT_EQ(centre.x - extent.x, std::min(0.5f - 1.0f, 8.0f));
    EXPECT_FLOAT_EQ(centre.x + extent.x, 12.0f);
    EXPECT_FLOAT_EQ(centre.y + extent.y, 2.0f);
}

TEST_F(GrModelDataTest, ADynamicSetsNewBoxReachesItsFirstGroupAndMarksTheModel) {
    GrModelTestDynasetPtr set = GrModelTestMakeDynaset({0, 0});
    GrModelTestPtr model = Make(1, set.get());
    const GrModelBlob& blob = *GrModelGetBlob(model.get());
    // Creating the model marked it, so the mark is cleared first; what is seen below comes from
    // the callback.
    GrModelClearDirty(model.get());
    GrDynasetSetBounds(set.get(), {{1, 2, 3, 1}, {4, 5, 6, 0}}, true);
    EXPECT_TRUE(GrModelIsDirty(model.get()));
    // Bit 0 alone: the new box goes to group 0, and group 1 keeps its state.
    EXPECT_EQ(GrModelBlobWorldSpaceWords(blob)[0], 1u);
    const GrPackedBox box = GrModelBlobGroupBounds(blob)[0];
    EXPECT_EQ(MathHalf3ToVec3(box.centre), (Vec3{1, 2, 3}));
    EXPECT_EQ(MathHalf3ToVec3(box.extent), (Vec3{4, 5, 6}));
    // The same box again with the flag off, to show that the callback clears the bit as well as
    // setting it.
    GrDynasetSetBounds(set.get(), {{1, 2, 3, 1}, {4, 5, 6, 0}}, false);
    EXPECT_EQ(GrModelBlobWorldSpaceWords(blob)[0], 0u);
}

TEST_F(GrModelDataTest, AGeometryChangeRebuildsTheDataAndTellsTheDevice) {
    GrModelTestDynasetPtr set = GrModelTestMakeDynaset({0, 1});
    GrModelTestPtr model = MakeGeoset(1);
    const uint32_t geosetRefs = m_geoset->GetRefCount();
    // Pretends the driver holds data for this model, so that the change has something to release.
    GrIdMarkDriverData(DDI_ID_MODEL, model->DdiId());
    GrModelSetSubmodelGeometry(model.get(), 0, set.get());
    EXPECT_FALSE(GrIdHasDriverData(DDI_ID_MODEL, model->DdiId()));
    {
        CAssertCatcher asserts;
        // The driver's release is looked for after the flush, while the mark is already gone
        // before it.
        GrDevFlush();
        EXPECT_EQ(asserts.Count(), 0u);
        EXPECT_EQ(m_driver.m_releases,
                  (std::vector<std::pair<uint32_t, int32_t>>{{DDI_ID_MODEL, model->DdiId()}}));
    }
    EXPECT_EQ(model->m_submodel[0].type, uint32_t(DDI_ID_DYNASET));
    EXPECT_EQ(model->m_submodel[0].geometryId, set->DdiId());
    EXPECT_EQ(GrModelGetBlob(model.get())->counts, (GrModelCounts{2, 1, 2, 0}));
    // The model held two references to the geoset for its one submodel, and both are dropped.
    EXPECT_EQ(m_geoset->GetRefCount(), geosetRefs - 2);
    EXPECT_EQ(set->m_boundsContext, model.get());
    // The set given up no longer reports to the model.
    CIGrGeometry* geoset = m_geoset.get();
    GrModelSetGeometry(model.get(), 1, &geoset);
    EXPECT_EQ(set->m_boundsContext, nullptr);
    // Only the test's own pointer is left.
    EXPECT_EQ(set->GetRefCount(), 1u);
    CAssertCatcher asserts;
    // Three bad calls on a model with one submodel: too many geometries, an index past the end and
    // a null geometry. Each must raise one assertion and go no further, as the exact list below
    // shows.
    GrModelSetGeometry(model.get(), 2, &geoset);
    GrModelSetSubmodelGeometry(model.get(), 1, geoset);
    GrModelSetSubmodelGeometry(model.get(), 0, nullptr);
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"count <= m_submodel.Count()", "index < m_submodel.Count()",
                                                          "geometryPtr"}));
}

TEST_F(GrModelDataTest, InvalidTransformsBecomeIdentityAndOnlyTheFirstEightAreLogged) {
    GrModelTestPtr model = MakeGeoset(1);
    const GrModelBlob& blob = *GrModelGetBlob(model.get());
    GrTransTranslate(GR_TRANSFORM_WORLD, {2000000, 0, 0});
    // The count runs across tests in the same process, so all checks are relative to its value
    // here.
    const uint32_t before = GrModelGetBadTransformCount();
    CLogCatcher log;
    for (uint32_t i = 0; i < GR_MODEL_BAD_TRANSFORM_LOGS + 1; ++i) {
        // Neither the old matrix nor identity, so the check below passes only if the call really
        // writes identity.
        blob.worldTransforms[0] = Translation(5, 5, 5);
        GrModelClearDirty(model.get());
        GrModelSetTransform(model.get(), 0);
        EXPECT_TRUE(Same(blob.worldTransforms[0], Translation(0, 0, 0))) << i;
        EXPECT_TRUE(GrModelIsDirty(model.get()));
    }
    EXPECT_EQ(GrModelGetBadTransformCount(), before + GR_MODEL_BAD_TRANSFORM_LOGS + 1);
    // From a count of 0 the nine bad calls log eight lines; from 3 they log five, and once the
    // limit is used up none.
    const size_t logged = before < GR_MODEL_BAD_TRANSFORM_LOGS ? GR_MODEL_BAD_TRANSFORM_LOGS - before : 0;
    const std::vector<std::u16string> lines = log.Texts(LOG_SEVERITY_ERROR);
    ASSERT_EQ(lines.size(), logged);
    if (logged) {
        // Printed as three rows of four with the translation in the last column.
        EXPECT_EQ(lines[0], u"Bad transform (index 0) set on model 0x0.\n(1.000000, 0.000000, 0.000000, 2000000.000000)\n"
                            u"(0.000000, 1.000000, 0.000000, 0.000000)\n(0.000000, 0.000000, 1.000000, 0.000000)");
    }
    // Clears the bad translation first, as the next one would otherwise be added to it. A valid
    // matrix is stored as given and leaves the count alone.
    GrTransLoadIdentity(GR_TRANSFORM_WORLD);
    GrTransTranslate(GR_TRANSFORM_WORLD, {1, 2, 3});
    GrModelSetTransform(model.get(), 0);
    EXPECT_TRUE(Same(blob.worldTransforms[0], Translation(1, 2, 3)));
    EXPECT_EQ(GrModelGetBadTransformCount(), before + GR_MODEL_BAD_TRANSFORM_LOGS + 1);
}

TEST_F(GrModelDataTest, PaletteWritesStayInsideThePalette) {
    GrModelTestDynasetPtr set = GrModelTestMakeDynaset({0, 1});
    // Two transforms in the geometry and a minimum of 3 give a palette of three entries.
    GrModelTestPtr model = Make(1, set.get(), 3);
    const Transform given[4] = {Translation(1, 0, 0), Translation(2, 0, 0), Translation(3, 0, 0), Translation(4, 0, 0)};
    // Four are offered and the fourth is dropped.
    GrModelSetTransforms(model.get(), 4, given);
    Transform* palette = nullptr;
    ASSERT_EQ(GrModelGetTransforms(model.get(), &palette), 3u);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_TRUE(Same(palette[i], given[i])) << i;
    IGrModelResetTransform(model.get(), 1);
    EXPECT_TRUE(Same(palette[1], Translation(0, 0, 0)));
    CAssertCatcher asserts;
    // Setting or resetting a single entry is limited by the geometry's count and not by the
    // palette length, so index 2 asserts although the palette has an entry there.
    GrModelSetTransform(model.get(), 2);  // beyond the geometry's two
    IGrModelResetTransform(model.get(), 2);
    EXPECT_EQ(asserts.Count(), 2u);
    EXPECT_TRUE(Same(palette[2], given[2]));
}

TEST_F(GrModelDataTest, AGrownPaletteKeepsItsEntriesAndStartsTheNewOnesAtIdentity) {
    GrModelTestDynasetPtr one = GrModelTestMakeDynaset({0});
    GrModelTestDynasetPtr two = GrModelTestMakeDynaset({0, 1});
    GrModelTestPtr model = Make(1, one.get());
    const Transform moved = Translation(1, 2, 3);
    GrModelSetTransforms(model.get(), 1, &moved);
    GrModelSetSubmodelGeometry(model.get(), 0, two.get());
    Transform* palette = nullptr;
    ASSERT_EQ(GrModelGetTransforms(model.get(), &palette), 2u);
    EXPECT_TRUE(Same(palette[0], moved));
    // The second entry did not exist before, so it must be identity and not whatever the new
    // memory held.
    EXPECT_TRUE(Same(palette[1], Translation(0, 0, 0)));
}

// A geoset may cache more bounds than it has groups: only its own groups'
// entries are written.
TEST_F(GrModelDataTest, ExtraCachedBoundsStayOutOfTheNeighbouringParts) {
    GrGeoTestPtr cached = GrGeoTestMake({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    // Three boxes for one group. The group boxes start at byte 28 and the submodel bounds at 64.
    // The cached geoset's own box takes bytes 40 to 51, a second would fall into the padding, and
    // only a third, at 64, would reach the next part.
    const GrGeosetBound bounds[3] = {{{7, 7, 7}, {1, 1, 1}, 2}, {{8, 8, 8}, {1, 1, 1}, 2}, {{9, 9, 9}, {1, 1, 1}, 2}};
    GrGeoSetGroupBounds(cached.get(), bounds, 3);
    CIGrGeometry* geometries[2] = {m_geoset.get(), cached.get()};
    CIGrMaterial* materials[2] = {m_material, m_material};
    GrModelTestPtr model(GrModelCreate(2, geometries, materials, 0, nullptr, nullptr));
    ASSERT_NE(model, nullptr);
    const GrModelBlob& blob = *GrModelGetBlob(model.get());
    ASSERT_EQ(blob.counts.groupCount, 2u);
    EXPECT_EQ(MathHalf3ToVec3(GrModelBlobGroupBounds(blob)[1].centre), (Vec3{7, 7, 7}));
    const GrVectorBox none = {};
    // Nothing has computed the submodel bounds yet, so any byte that is not zero came from a box
    // written too far.
    EXPECT_EQ(std::memcmp(GrModelBlobSubmodelBounds(blob), &none, sizeof(none)), 0);
}
