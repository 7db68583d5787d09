/*
 * Checks the appearance calls on a real model with two submodels, reading results straight from
 * the submodels, their render data and their occlusion objects. The fixture supplies a scene and a
 * second material whose occlusion properties are the opposite of the default one's, so that a
 * change is visible. Many tests give the two submodels different values first, which exposes a
 * call that reaches the wrong one or copies one to the other. Reference counts are compared with a
 * count taken beforehand, and an assertion catcher lets the failure paths run on so that the
 * unchanged state can be inspected afterwards.
 */
#include "Engine/Gr/GrModelAppearance.h"

#include "Engine/Gr/Dev/GrDevOcclusion.h"
#include "Engine/Gr/GrCompute.h"
#include "Engine/Gr/GrFrustum.h"
#include "Engine/Gr/GrMaterialInt.h"
#include "Engine/Gr/GrMaterialTestUtil.h"
#include "Engine/Gr/GrModelTestUtil.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/Model/Windows/GrSubmodelWin.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// The material flag that makes a submodel's occlusion objects never culled.
constexpr uint32_t kNeverCulled = 0x08000000;
using Values = std::array<float, 4>;

// A model of two submodels drawn with the opaque material (an occluder).
class GrModelAppearanceTest : public GrModelTestDevice {
protected:
    void SetUp() override {
        GrModelTestDevice::SetUp();
        // Sort order 12 is above the occluder limit of 4, so this material clears the occluder
        // property and sets never-culled.
        m_glass = Material(kNeverCulled, 12);
        ASSERT_NE(m_glass, nullptr);
        m_scene = GrSceneCreate();
        // The fixture takes ownership over from the smart pointer and releases the model itself in
        // TearDown.
        m_model = MakeGeoset(2).release();
        ASSERT_NE(m_model, nullptr);
    }
    // Runs even when a fatal assertion ended SetUp early, hence the null checks. The model goes
    // first because it holds references on the scene and the materials, and the base device goes
    // last because the releases still need it.
    void TearDown() override {
        if (m_model)
            GrModelRelease(m_model);
        if (m_scene)
            m_scene->DecRef();
        GrMaterialRelease(m_glass);
        GrModelTestDevice::TearDown();
    }

    // A pack that draws without textures (the recording driver makes none).
    static CIGrMaterial* Material(uint32_t flags, uint8_t sortOrder) {
        // Without textures the material counts as ready at once, which the readiness test relies
        // on. The caller owns the returned reference. Equal arguments can return the same object,
        // as the dictionary finds it again.
        GrMatTestHeader header;
        header.texCount = 0;
        header.sortOrder = sortOrder;
        const std::vector<uint8_t> pack = GrMatTestPack(header);
        return GrMaterialCreateFromData(uint32_t(pack.size()), pack.data(), 0, nullptr, flags, sortOrder);
    }
    // Direct array access, so that results are read without going through the calls under test.
    GrSubmodel& Sub(uint32_t index) { return m_model->m_submodel[index]; }
    GrSubmodelWin* Data(uint32_t index) { return Sub(index).renderData; }
    // Returns an empty optional for an id that was not set, which keeps a missing constant apart
    // from one that holds zeros.
    std::optional<Values> Constant(uint32_t index, uint32_t id) {
        uint32_t count = 0;
        const uint32_t* tokens = nullptr;
        const GrVec4A* values = nullptr;
        GrSubmodelGetConstants(Data(index), &count, &tokens, &values);
        for (uint32_t i = 0; i < count; ++i) {
            if (tokens[i] == id)
                return Values{values[i].v[0], values[i].v[1], values[i].v[2], values[i].v[3]};
        }
        return std::nullopt;
    }
    std::array<uint8_t, 4> Colour(uint32_t index) {
        std::array<uint8_t, 4> bytes = {};
        GrSubmodelGetColor(Data(index), bytes.data());
        return bytes;
    }
    // Gives each submodel's occlusion object the box and a bound of radius 1.
    void Place(const Vec3& min, const Vec3& max) {
        for (GrSubmodel& submodel : m_model->m_submodel) {
            IGrDeviceUmbraSetBounds(submodel.occlusion, nullptr, min, max);
            GrBoundSetBox(&submodel.bound, min, max);
            // The radius is set by hand and does not match the box. It just has to differ from 0,
            // or joining a scene would skip the submodel when cells are handed out.
            submodel.bound.m_sphereRadius = 1;
        }
    }
    static bool Occluder(const Umbra::Object* object) {
        return object->GetProperty(Umbra::OBJECT_PROPERTY_OCCLUDER);
    }
    // Copied into a standard vector so that the whole list can be compared in one expectation.
    std::vector<CIGrModel*> SceneModels() const {
        TFArray<CIGrModel*> models;
        GrSceneGetModels(m_scene, &models);
        return std::vector<CIGrModel*>(models.begin(), models.end());
    }

    // Each of these three is a reference that the fixture owns and gives back in TearDown.
    CIGrMaterial* m_glass = nullptr;
    CIGrScene* m_scene = nullptr;
    CIGrModel* m_model = nullptr;
};

// ---- Appearance ----

TEST_F(GrModelAppearanceTest, AlphaKeepsRedGreenAndBlue) {
    GrModelSetColor(m_model, 0x44332211);
    // Gives submodel 1 a colour of its own, so an alpha call that wrote one shared colour to both
    // would fail below.
    GrSubmodelSetColor(Data(1), std::array<uint8_t, 4>{9, 8, 7, 6}.data());
    GrModelSetAlpha(m_model, 0x80);
    EXPECT_EQ(Colour(0), (std::array<uint8_t, 4>{0x11, 0x22, 0x33, 0x80}));
    EXPECT_EQ(Colour(1), (std::array<uint8_t, 4>{9, 8, 7, 0x80}));
    // The full colour replaces the alpha of 0x80 too, which shows that the earlier call left
    // nothing sticky.
    GrModelSetColor(m_model, 0x04030201);
    EXPECT_EQ(Colour(1), (std::array<uint8_t, 4>{1, 2, 3, 4}));
}

// The new material's draw data and occlusion properties reach the
// submodel and its mirror; the references move; the driver layer forgets
// what it held for the model.
TEST_F(GrModelAppearanceTest, MaterialChangeMovesDrawDataAndProperties) {
    // The mirror must exist before the material changes, because the test expects both objects to
    // follow.
    GrModelSetPassFlags(m_model, 1);
    ASSERT_NE(Sub(1).mirrorOcclusion, nullptr);
    EXPECT_TRUE(Occluder(Sub(1).occlusion));
    // Marks the model as known to the driver layer; otherwise there would be nothing to forget and
    // the release could not be observed.
    GrIdMarkDriverData(DDI_ID_MODEL, m_model->DdiId());
    const uint32_t glassRefs = m_glass->GetRefCount();
    const uint32_t occluderRefs = m_material->GetRefCount();

    GrModelSetSubmodelMaterial(m_model, 1, m_glass);

    GrMaterialDrawInfo info;
    GrMaterialGetDrawInfo(m_glass, &info);
    EXPECT_EQ(Sub(1).material, m_glass);
    EXPECT_EQ(Sub(1).shaderId, info.shaderId);
    EXPECT_EQ(Sub(1).collageId, info.collageId);
    // 12 is the sort order that the fixture gave this material, and being above 4 it also explains
    // the cleared occluder property below.
    EXPECT_EQ(GrSubmodelGetSortOrder(Data(1)), 12u);
    EXPECT_EQ(GrSubmodelGetShaderFlags(Data(1)), info.shaderFlags);
    EXPECT_EQ(GrSubmodelGetMaterialFlags(Data(1)), info.materialFlags);
    for (const Umbra::Object* object : {Sub(1).occlusion, Sub(1).mirrorOcclusion}) {
        EXPECT_FALSE(Occluder(object));
        EXPECT_TRUE(object->GetProperty(Umbra::OBJECT_PROPERTY_NEVER_CULLED));
    }
    // Submodel 0 keeps the old material and its properties, so the indexed call touched its target
    // alone.
    EXPECT_TRUE(Occluder(Sub(0).occlusion));
    EXPECT_EQ(GrSubmodelGetSortOrder(Data(0)), m_material->SortOrder());
    // One submodel moved from one material to the other, so one count rises by 1 and the other
    // falls by 1.
    EXPECT_EQ(m_glass->GetRefCount(), glassRefs + 1);
    EXPECT_EQ(m_material->GetRefCount(), occluderRefs - 1);
    EXPECT_FALSE(GrIdHasDriverData(DDI_ID_MODEL, m_model->DdiId()));
    {
        CAssertCatcher asserts;
        // The release is queued until the flush. The recording driver must then have seen exactly
        // one, for this model's id.
        GrDevFlush();
        EXPECT_EQ(asserts.Count(), 0u);
        EXPECT_EQ(m_driver.m_releases,
                  (std::vector<std::pair<uint32_t, int32_t>>{{DDI_ID_MODEL, m_model->DdiId()}}));
    }

    CIGrMaterial* got = GrModelGetSubmodelMaterial(m_model, 1);
    EXPECT_EQ(got, m_glass);
    // One reference is the submodel's and one belongs to the pointer just returned.
    EXPECT_EQ(m_glass->GetRefCount(), glassRefs + 2);
    GrMaterialRelease(got);

    GrModelSetMaterial(m_model, m_glass);
    EXPECT_EQ(Sub(0).material, m_glass);
    // After the returned reference is given back, submodel 0 adds one, while submodel 1 takes and
    // drops one for the material it already had. That leaves one for each submodel.
    EXPECT_EQ(m_glass->GetRefCount(), glassRefs + 2);
}

// Setting the material a submodel already has keeps it alive when the
// model holds its last reference.
TEST_F(GrModelAppearanceTest, SettingTheSameMaterialKeepsIt) {
    CIGrMaterial* only = Material(0, 5);
    GrModelSetSubmodelMaterial(m_model, 0, only);
    // From here on the submodel holds the last reference, the case in which releasing before
    // adding would destroy the material.
    GrMaterialRelease(only);
    ASSERT_EQ(only->GetRefCount(), 1u);
    GrModelSetSubmodelMaterial(m_model, 0, only);
    // Creating it from equal data finds the living object again. Had it been destroyed in between,
    // the dictionary would no longer list it.
    CIGrMaterial* again = Material(0, 5);
    EXPECT_EQ(again, only);  // still in the dictionary
    // One reference is the submodel's and the other came with this second creation.
    EXPECT_EQ(only->GetRefCount(), 2u);
    GrMaterialRelease(again);
}

TEST_F(GrModelAppearanceTest, AScalarOfZeroStands36) {
    // Zero is replaced by 36, while a fraction and a negative value pass through, so the
    // replacement depends on zero itself and not on the sign.
    const std::pair<float, float> cases[] = {{0.0f, 36.0f}, {2.5f, 2.5f}, {-1.0f, -1.0f}};
    for (const auto& [value, stored] : cases) {
        SCOPED_TRACE(value);
        GrModelSetScalarParam(m_model, value);
        for (uint32_t i = 0; i < 2; ++i) {
            EXPECT_EQ(Constant(i, GR_MODEL_CONSTANT_SCALAR), (Values{0, 0, 0, stored}));
            // The constant's id doubles as the material flag, so one name serves both checks.
            EXPECT_TRUE(GrSubmodelGetMaterialFlags(Data(i)) & GR_MODEL_CONSTANT_SCALAR);
        }
    }
}

TEST_F(GrModelAppearanceTest, ConstantsAndShaderKeys) {
    GrModelSetConstant(m_model, 77, {{1, 2, 3, 4}});
    // Overrides the model-wide value on submodel 1; submodel 0 must keep the first one.
    GrModelSetSubmodelConstant(m_model, 1, 77, {{5, 6, 7, 8}});
    EXPECT_EQ(Constant(0, 77), (Values{1, 2, 3, 4}));
    EXPECT_EQ(Constant(1, 77), (Values{5, 6, 7, 8}));
    GrModelSetShaderKeyParam(m_model, {{9, 10, 11, 12}});
    EXPECT_EQ(Constant(0, GR_MODEL_CONSTANT_SHADER_KEY), (Values{9, 10, 11, 12}));
    EXPECT_EQ(Constant(1, GR_MODEL_CONSTANT_SHADER_KEY), (Values{9, 10, 11, 12}));
    // The key needs more than 32 bits, so a narrowing anywhere on the way would show in submodel
    // 1.
    GrModelSetShaderKey(m_model, 0x123456789AULL);
    GrModelSetSubmodelShaderKey(m_model, 0, 5);
    EXPECT_EQ(GrSubmodelGetShaderKey(Data(0)), 5u);
    EXPECT_EQ(GrSubmodelGetShaderKey(Data(1)), 0x123456789AULL);
}

// The count grows to input + 1 and never shrinks but by clearing, which
// keeps the constants.
TEST_F(GrModelAppearanceTest, TextureTransformCountTakesTheLargerInput) {
    // Eight different numbers, so swapped rows or shifted components would be noticed.
    const float rows[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    GrModelSetTextureTransform(m_model, 0, rows);
    EXPECT_EQ(GrSubmodelGetTextureTransformCount(Data(0)), 1u);
    // Submodel 1 goes from 1 straight to 3, since input 2 needs a count that covers inputs 0 to 2.
    // Submodel 0 stays at 1.
    GrModelSetSubmodelTextureTransform(m_model, 1, 2, rows);
    EXPECT_EQ(GrSubmodelGetTextureTransformCount(Data(1)), 3u);
    EXPECT_EQ(GrSubmodelGetTextureTransformCount(Data(0)), 1u);
    EXPECT_EQ(Constant(1, 0x4819FADF), (Values{1, 2, 3, 4}));
    EXPECT_EQ(Constant(1, 0x4819FAE0), (Values{5, 6, 7, 8}));
    // Input 1 asks for a count of 2: submodel 0 rises from 1 to 2, while submodel 1 stays at its
    // larger 3.
    GrModelSetTextureTransform(m_model, 1, rows);
    EXPECT_EQ(GrSubmodelGetTextureTransformCount(Data(1)), 3u);
    EXPECT_EQ(GrSubmodelGetTextureTransformCount(Data(0)), 2u);
    EXPECT_EQ(Constant(0, GrModelTextureTransformConstant(1, 1)), (Values{5, 6, 7, 8}));
    EXPECT_EQ(GrModelTextureTransformConstant(3, 0), 0x50ECD410u);

    GrModelClearTextureTransforms(m_model);
    EXPECT_EQ(GrSubmodelGetTextureTransformCount(Data(0)), 0u);
    EXPECT_EQ(GrSubmodelGetTextureTransformCount(Data(1)), 0u);
    // Clearing resets the count alone; the constant written for input 2 can still be read.
    EXPECT_EQ(Constant(1, 0x4819FADF), (Values{1, 2, 3, 4}));
}

TEST_F(GrModelAppearanceTest, TextureInputFourIsRefused) {
    const float rows[8] = {};
    CAssertCatcher asserts;
    GrModelSetTextureTransform(m_model, 4, rows);
    GrModelSetSubmodelTextureTransform(m_model, 0, 4, rows);
    // Two calls give two assertions although the model has two submodels, so the model-wide call
    // checks its input once, before the walk.
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>(2, "texInputIndex < GR_MODEL_MAX_TEXTURE_TRANSFORMS")));
    EXPECT_EQ(GrSubmodelGetTextureTransformCount(Data(0)), 0u);
    EXPECT_EQ(GrSubmodelGetTextureTransformCount(Data(1)), 0u);
}

// ---- Failure paths ----

// An index at or past the count asserts and changes nothing.
TEST_F(GrModelAppearanceTest, AnIndexPastTheSubmodelsChangesNothing) {
    const float rows[8] = {};
    // Each entry uses index 2, the first one past the end, except for one with the largest index,
    // which catches arithmetic that wraps around.
    const std::function<void()> calls[] = {
        [&] { GrModelSetSubmodelMaterial(m_model, 2, m_glass); },
        [&] { EXPECT_EQ(GrModelGetSubmodelMaterial(m_model, 2), nullptr); },
        [&] { GrModelSetSubmodelConstant(m_model, 2, 1, {}); },
        [&] { GrModelSetSubmodelTextureTransform(m_model, 2, 0, rows); },
        [&] { GrModelSetSubmodelShaderKey(m_model, 2, 1); },
        [&] { GrModelSetSubmodelEnabled(m_model, 2, false); },
        [&] { GrModelSetSubmodelValue(m_model, 2, 1); },
        [&] { GrModelAddSubmodelUserFlags(m_model, 2, 1); },
        [&] { GrModelClearSubmodelUserFlags(m_model, 0xFFFFFFFF, 1); },
        [&] { EXPECT_EQ(GrModelGetSubmodelUserFlags(m_model, 2), 0u); },
    };
    const uint32_t refs = m_glass->GetRefCount();
    for (size_t i = 0; i < std::size(calls); ++i) {
        SCOPED_TRACE(i);
        // A fresh catcher for each call, so the expectation below demands exactly one assertion
        // from each, and that it is the index one.
        CAssertCatcher asserts;
        calls[i]();
        EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"index < m_submodel.Count()"}));
    }
    // The refused material call must not leave a reference behind.
    EXPECT_EQ(m_glass->GetRefCount(), refs);
    for (uint32_t i = 0; i < 2; ++i) {
        // The flags word as it is on a newly made submodel, so neither the enable call nor any
        // other got through.
        EXPECT_EQ(Sub(i).flags, 0x800000FFu);
        EXPECT_EQ(Sub(i).callerValue, 0u);
        EXPECT_EQ(Sub(i).material, m_material);
    }
}

// Words outside their masks and null materials assert and change nothing.
TEST_F(GrModelAppearanceTest, BadWordsAndNullMaterialsChangeNothing) {
    // 0x100 is the first bit past either mask. 0x01000000 would be pushed out of a 32-bit word by
    // the light flags' shift, so it is refused only because the shift is done in 64 bits.
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[&] { GrModelSetPassFlags(m_model, 0x100); }, "!(bits & ~GrSubmodel::PASS_FLAG_MASK)"},
        {[&] { GrModelSetLightFlags(m_model, 0x100); }, "!(bits & ~GrSubmodel::LIGHT_FLAG_MASK)"},
        {[&] { GrModelSetLightFlags(m_model, 0x01000000); }, "!(bits & ~GrSubmodel::LIGHT_FLAG_MASK)"},
        {[&] { GrModelSetMaterial(m_model, nullptr); }, "materialPtr"},
        {[&] { GrModelSetSubmodelMaterial(m_model, 0, nullptr); }, "materialPtr"},
    };
    for (const auto& [call, text] : cases) {
        SCOPED_TRACE(text);
        CAssertCatcher asserts;
        call();
        EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{text}));
    }
    for (uint32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(Sub(i).flags, 0x800000FFu);
        EXPECT_EQ(Sub(i).material, m_material);
        // The refused pass word must not create a mirror either.
        EXPECT_EQ(Sub(i).mirrorOcclusion, nullptr);
    }
}

TEST_F(GrModelAppearanceTest, ANullModelAssertsAndAnswersNothing) {
    CAssertCatcher asserts;
    GrModelSetColor(nullptr, 0);
    GrModelSetSubmodelEnabled(nullptr, 0, false);
    EXPECT_EQ(GrModelGetSubmodelCount(nullptr), 0u);
    EXPECT_EQ(GrModelIsReady(nullptr), 0u);
    EXPECT_EQ(GrModelGetCompute(nullptr), nullptr);
    EXPECT_TRUE(asserts.Saw("model"));
    // Five calls with at least one assertion each; the exact number is left open because one call
    // may raise more than one.
    EXPECT_GE(asserts.Count(), 5u);
}

// ---- Drawing state ----

// Only a change of the enabled bit reaches the occlusion objects; while
// visibility is resolved the device layer holds it back.
TEST_F(GrModelAppearanceTest, EnablingTheCurrentValueTouchesNothing) {
    GrModelSetPassFlags(m_model, 1);
    Umbra::Object* main = Sub(0).occlusion;
    Umbra::Object* mirror = Sub(0).mirrorOcclusion;
    // Sets both objects against the submodel's flag by hand. If enabling an enabled submodel still
    // reached them, they would turn true again.
    main->SetProperty(Umbra::OBJECT_PROPERTY_ENABLED, false);
    mirror->SetProperty(Umbra::OBJECT_PROPERTY_ENABLED, false);
    GrModelSetSubmodelEnabled(m_model, 0, true);
    EXPECT_FALSE(main->GetProperty(Umbra::OBJECT_PROPERTY_ENABLED));
    EXPECT_FALSE(mirror->GetProperty(Umbra::OBJECT_PROPERTY_ENABLED));

    // A real change this time, and only for submodel 0, so the model-wide call below finds one
    // submodel off and one already on.
    GrModelSetSubmodelEnabled(m_model, 0, false);
    EXPECT_EQ(Sub(0).flags & GrSubmodel::ENABLED, 0u);
    EXPECT_NE(Sub(1).flags & GrSubmodel::ENABLED, 0u);
    IGrDeviceUmbraBeginResolve();
    GrModelSetEnabled(m_model, true);
    // The submodel's flag may change during the resolve, but the object must not; ending the
    // resolve applies what was held back.
    EXPECT_FALSE(main->GetProperty(Umbra::OBJECT_PROPERTY_ENABLED));
    IGrDeviceUmbraEndResolve();
    EXPECT_TRUE(main->GetProperty(Umbra::OBJECT_PROPERTY_ENABLED));
    EXPECT_TRUE(mirror->GetProperty(Umbra::OBJECT_PROPERTY_ENABLED));
    EXPECT_NE(Sub(0).flags & GrSubmodel::ENABLED, 0u);
}

TEST_F(GrModelAppearanceTest, PassAndLightFlagsKeepTheOtherBits) {
    // Light flags land in bits 8 to 15 and pass flags in the low byte, so 0xA5 and 0x3C give
    // 0xA53C with the top bit kept. Bit 0 of 0x3C is clear, so no mirror is made.
    GrModelSetLightFlags(m_model, 0xA5);
    GrModelSetPassFlags(m_model, 0x3C);
    for (uint32_t i = 0; i < 2; ++i)
        EXPECT_EQ(Sub(i).flags, 0x8000A53Cu);
}

// Pass flag 0 makes one mirror object, mirrored in z = 0, and clearing it
// drops the mirror.
TEST_F(GrModelAppearanceTest, MirrorObjectsComeAndGoWithPassFlagZero) {
    Place({1, 2, 2}, {3, 5, 6});
    // Joining the scene before the mirror exists means that the mirror has to copy its cell from
    // the main object.
    GrModelSetScene(m_model, m_scene);
    // Makes submodel 1 differ from submodel 0, so the copied properties can be told apart from
    // defaults.
    GrModelSetSubmodelMaterial(m_model, 1, m_glass);
    GrModelSetPassFlags(m_model, 1);
    Umbra::Object* mirror = Sub(1).mirrorOcclusion;
    ASSERT_NE(mirror, nullptr);
    // Bit 0 stays set from 1 to 3, so the same object must remain and not be built again.
    GrModelSetPassFlags(m_model, 3);
    EXPECT_EQ(Sub(1).mirrorOcclusion, mirror);

    const Umbra::Object* main = Sub(1).occlusion;
    EXPECT_EQ(mirror->GetModel(), IGrDeviceUmbraGetObbModel());
    EXPECT_EQ(mirror->GetUserPointer(), reinterpret_cast<uintptr_t>(&Sub(1)));
    EXPECT_EQ(mirror->GetMask(), 1u);
    EXPECT_NE(mirror->GetCell(), nullptr);
    EXPECT_EQ(mirror->GetCell(), main->GetCell());
    EXPECT_FALSE(Occluder(mirror));
    EXPECT_TRUE(mirror->GetProperty(Umbra::OBJECT_PROPERTY_NEVER_CULLED));
    EXPECT_TRUE(Occluder(Sub(0).mirrorOcclusion));
    const Matrix& m = mirror->GetObjectToCellMatrix();
    // The height, 6 minus 2, is unchanged by the mirroring.
    EXPECT_EQ(m.m[2][2], 4.0f);
    EXPECT_EQ(m.m[3][2], -6.0f);  // the box from z -6 to -2
    // The x position and, below, the y size of 5 minus 2 equal the main box's; the mirroring moves
    // z alone.
    EXPECT_EQ(m.m[3][0], 1.0f);
    EXPECT_EQ(m.m[1][1], 3.0f);

    // Bit 1 remains but bit 0 is cleared, which is enough to drop both mirrors.
    GrModelSetPassFlags(m_model, 2);
    EXPECT_EQ(Sub(0).mirrorOcclusion, nullptr);
    EXPECT_EQ(Sub(1).mirrorOcclusion, nullptr);
}

TEST_F(GrModelAppearanceTest, AMirrorStartsEnabledOnlyBelowZeroZ) {
    // The low z of a box 3 high and whether its mirror starts enabled. The limit itself, 0, gives
    // false because the comparison is strict.
    const std::pair<float, bool> cases[] = {{2.0f, false}, {-0.5f, true}, {0.0f, false}};
    for (const auto& [minZ, enabled] : cases) {
        SCOPED_TRACE(minZ);
        // Drops the mirror of the previous round; otherwise it would be kept with its old matrix
        // and the new box would not be tried.
        GrModelSetPassFlags(m_model, 0);
        Place({0, 0, minZ}, {1, 1, minZ + 3});
        GrModelSetPassFlags(m_model, 1);
        EXPECT_EQ(Sub(0).mirrorOcclusion->GetProperty(Umbra::OBJECT_PROPERTY_ENABLED), enabled);
        // The mirrored box starts at minus the old top: for a low z of -0.5 the top is 2.5, so the
        // mirror starts at -2.5.
        EXPECT_EQ(Sub(0).mirrorOcclusion->GetObjectToCellMatrix().m[3][2], -(minZ + 3));
    }
}

// Groups 1 and 4 clear the occluder property for good; the group keeps 13
// bits, and the test is on the value given.
TEST_F(GrModelAppearanceTest, GroupsOneAndFourClearOccludersForGood) {
    GrModelSetPassFlags(m_model, 1);
    const uint32_t slot = m_model->SlotIndex();
    // Fills the kind bits of the slot word, so that the checks further down can show that setting
    // the group spares them.
    GrModelSetDebugToken(m_model, 7, GR_MODEL_DEBUG_TOKEN_NUMBER);
    // Cut to 13 bits, 0x2001 is stored as 1. The occluders stay because the value given is not 1.
    GrModelSetGroup(m_model, 0x2001);
    EXPECT_EQ(m_model->Group(), 1u);
    EXPECT_TRUE(Occluder(Sub(0).occlusion));
    EXPECT_TRUE(Occluder(Sub(1).mirrorOcclusion));

    GrModelSetGroup(m_model, 4);
    EXPECT_EQ(m_model->Group(), 4u);
    for (uint32_t i = 0; i < 2; ++i) {
        EXPECT_FALSE(Occluder(Sub(i).occlusion));
        EXPECT_FALSE(Occluder(Sub(i).mirrorOcclusion));
    }
    // An ordinary group does not bring the cleared occluder property back.
    GrModelSetGroup(m_model, 2);
    EXPECT_EQ(m_model->Group(), 2u);
    EXPECT_FALSE(Occluder(Sub(0).occlusion));
    // The slot index, the group and the token kind share one word, so both neighbours are compared
    // after several group changes.
    EXPECT_EQ(m_model->SlotIndex(), slot);
    EXPECT_EQ(m_model->DebugTokenType(), GR_MODEL_DEBUG_TOKEN_NUMBER);

    GrModelSetGroup(m_model, 0);
    GrModelSetGroup(m_model, 1);
    EXPECT_FALSE(Occluder(Sub(0).occlusion));
}

// Joining a scene lists the model and gives cells to the submodels whose
// bound has a radius; the same scene again does nothing, not even for the
// compute object; leaving takes the cells away.
TEST_F(GrModelAppearanceTest, SceneMembership) {
    CIGrCompute* compute = GrComputeCreate(GrSceneTestCount, nullptr, 0);
    CIGrCompute* other = GrComputeCreate(GrSceneTestCount, nullptr, 0);
    // Set before the model has a scene, so the compute object must wait for GrModelSetScene to
    // place it.
    GrModelSetCompute(m_model, compute);
    // Only submodel 1 gets a radius; submodel 0 keeps 0 and must be left without a cell.
    Sub(1).bound.m_sphereRadius = 2;
    GrModelSetPassFlags(m_model, 1);

    GrModelSetScene(m_model, m_scene);
    EXPECT_EQ(SceneModels(), (std::vector<CIGrModel*>{m_model}));
    Umbra::Cell* cell = GrSceneGetCellForBound(m_scene, Sub(1).bound);
    EXPECT_EQ(Sub(1).occlusion->GetCell(), cell);
    EXPECT_EQ(Sub(1).mirrorOcclusion->GetCell(), cell);
    EXPECT_EQ(Sub(0).occlusion->GetCell(), nullptr);  // radius 0
    EXPECT_EQ(compute->m_scene, m_scene);

    // Puts a second compute object behind the model's own. If setting the same scene again placed
    // the first one anew, it would no longer be at the head of the list.
    GrComputeSetScene(other, m_scene);  // now after the model's
    GrModelSetScene(m_model, m_scene);
    EXPECT_EQ(m_scene->m_areas[0]->computes.Head(), compute);
    EXPECT_EQ(m_model->m_scene, m_scene);

    // Leaving must undo each part: the list entry, the cells of both objects, the compute object's
    // scene and the model's own pointer.
    GrModelSetScene(m_model, nullptr);
    EXPECT_TRUE(SceneModels().empty());
    EXPECT_EQ(Sub(1).occlusion->GetCell(), nullptr);
    EXPECT_EQ(Sub(1).mirrorOcclusion->GetCell(), nullptr);
    EXPECT_EQ(compute->m_scene, nullptr);
    EXPECT_EQ(m_model->m_scene, nullptr);

    GrModelSetCompute(m_model, nullptr);
    // This object does not belong to the model, so it has to be taken out of the scene by hand
    // before its reference is dropped.
    GrComputeSetScene(other, nullptr);
    compute->DecRef();
    other->DecRef();
}

// A second scene takes the model from the first.
TEST_F(GrModelAppearanceTest, AnotherSceneTakesTheModel) {
    CIGrScene* second = GrSceneCreate();
    GrModelSetScene(m_model, m_scene);
    // One reference is the creator's and one is the model's.
    EXPECT_EQ(m_scene->GetRefCount(), 2u);
    GrModelSetScene(m_model, second);
    EXPECT_EQ(second->GetRefCount(), 2u);
    EXPECT_TRUE(SceneModels().empty());
    TFArray<CIGrModel*> models;
    GrSceneGetModels(second, &models);
    ASSERT_EQ(models.Count(), 1u);
    EXPECT_EQ(models[0], m_model);
    // The model's reference to the first scene is gone and the fixture's remains.
    EXPECT_EQ(m_scene->GetRefCount(), 1u);
    // Gives back the model's reference to the second scene, so that the release below is the last
    // one known here.
    GrModelSetScene(m_model, nullptr);
    second->DecRef();
}

TEST_F(GrModelAppearanceTest, FrustumsAreHeldWithAReference) {
    GrTransLookAt(GR_TRANSFORM_VIEW, {0, 0, -10}, {0, 0, 0}, {0, 1, 0});
    CIGrFrustum* first = GrTransGetFrustum();
    // Counts are compared with this value because the transform module may hold references of its
    // own.
    const uint32_t refs = first->GetRefCount();
    GrModelTestPtr other = MakeGeoset(1);
    CIGrModel* models[] = {m_model, other.get()};
    GrModelSetFrustumMany(2, models);
    EXPECT_EQ(m_model->m_frustum, first);
    EXPECT_EQ(other->m_frustum, first);
    EXPECT_EQ(first->GetRefCount(), refs + 2);
    // Setting the frustum already held must leave the count alone, as one reference is added and
    // one dropped.
    GrModelSetFrustum(m_model);
    EXPECT_EQ(first->GetRefCount(), refs + 2);

    // A changed view makes the module hand out another frustum, while the second model keeps the
    // first one alive through its own reference.
    GrTransLookAt(GR_TRANSFORM_VIEW, {0, 0, -20}, {0, 0, 0}, {0, 1, 0});
    CIGrFrustum* second = GrTransGetFrustum();
    ASSERT_NE(second, first);
    const uint32_t secondRefs = second->GetRefCount();
    GrModelSetFrustum(m_model);
    EXPECT_EQ(m_model->m_frustum, second);
    EXPECT_EQ(second->GetRefCount(), secondRefs + 1);
    EXPECT_EQ(other->m_frustum, first);
}

TEST_F(GrModelAppearanceTest, ComputeObjectsAndTheirBounds) {
    Vec3 min = {}, max = {};
    EXPECT_EQ(GrModelGetComputeBounds(m_model, &min, &max), 0u);
    // Without a compute object this does nothing, and the getter below still returns null.
    GrModelSetComputeBounds(m_model, {1, 1, 1}, {2, 2, 2});
    EXPECT_EQ(GrModelGetCompute(m_model), nullptr);

    GrModelSetScene(m_model, m_scene);
    CIGrCompute* compute = GrComputeCreate(GrSceneTestCount, nullptr, 0);
    GrModelSetCompute(m_model, compute);  // the model's reference only
    // One for the creator and one for the model. Joining the scene adds none.
    EXPECT_EQ(compute->GetRefCount(), 2u);
    // The model was already in a scene, so setting the compute object placed it there at once, the
    // reverse order of the scene test.
    EXPECT_EQ(compute->m_scene, m_scene);
    GrModelSetComputeBounds(m_model, {-1, -2, -3}, {4, 5, 6});
    EXPECT_EQ(GrModelGetComputeBounds(m_model, &min, &max), 1u);
    EXPECT_EQ(min.z, -3.0f);
    EXPECT_EQ(max.y, 5.0f);
    CIGrCompute* got = GrModelGetCompute(m_model);
    EXPECT_EQ(got, compute);
    EXPECT_EQ(compute->GetRefCount(), 3u);
    got->DecRef();
    GrModelSetCompute(m_model, nullptr);
    EXPECT_EQ(compute->GetRefCount(), 1u);
    // Dropping the object from the model does not take it out of the scene, so the test does this
    // before the last release.
    GrComputeSetScene(compute, nullptr);
    compute->DecRef();
}

// ---- Debug token ----

struct TokenCase {
    uint32_t kind;
    uint32_t value;
    // The capacity given to the call, not the size of the real buffer, which is 16 characters in
    // each case.
    uint32_t capacity;
    std::u16string text;  // what the buffer holds; u"~" untouched
    // Whether the unknown-kind assertion is expected.
    bool asserts;
};

TEST_F(GrModelAppearanceTest, DebugTokenTextByKindAndCapacity) {
    // The rows sit on the edges: a four-character code fits in 5 characters and is refused at 4, a
    // number is cut at 4 to "0x1", and a capacity of 0 leaves the buffer alone. Kinds 4 and 7 fit
    // the three bits but have no text, so they assert and give an empty string.
    const TokenCase cases[] = {
        {0, 0x41424344, 8, u"", false},
        {0, 0x41424344, 0, u"~", false},
        {1, 0x41424344, 5, u"ABCD", false},
        {1, 0x41424344, 4, u"~", false},
        {2, 0x1F, 8, u"0x1f", false},
        {2, 0x12345, 4, u"0x1", false},
        {2, 0x1F, 0, u"~", false},
        {3, 0xBEEF, 16, u"\"0xbeef\"", false},
        {4, 1, 8, u"", true},
        {7, 1, 8, u"", true},
    };
    for (const TokenCase& c : cases) {
        // Folds kind and capacity into one number for the failure message, so kind 2 with capacity
        // 4 reads 204.
        SCOPED_TRACE(c.kind * 100 + c.capacity);
        GrModelSetDebugToken(m_model, c.value, c.kind);
        EXPECT_EQ(m_model->DebugTokenType(), c.kind);
        EXPECT_EQ(m_model->m_debugToken, c.value);
        // The mark is followed by zeros, so an untouched buffer reads as a single "~".
        char16_t buffer[16] = {u'~'};
        CAssertCatcher asserts;
        GrModelGetDebugTokenText(m_model, buffer, c.capacity);
        EXPECT_EQ(std::u16string(buffer), c.text);
        EXPECT_EQ(asserts.Saw("No valid case for switch variable 'm_debugTokenType'"), c.asserts);
        // The token must also be found from the driver side by the model's id.
        EXPECT_EQ(GrModelDdiGetDebugToken(m_model->DdiId()), c.value);
    }
}

TEST_F(GrModelAppearanceTest, OwnerTagIsTheTokenKeepingTheGroup) {
    // Set first, since writing the token's kind afterwards goes to the same word and must leave
    // the group at 9.
    GrModelSetGroup(m_model, 9);
    // Packed with the first letter in the highest byte, the order in which the text is written
    // out.
    GrModelSetOwnerTag(m_model, 'f' << 24 | 'r' << 16 | 'm' << 8 | 'e', GR_MODEL_DEBUG_TOKEN_FOURCC);
    EXPECT_EQ(m_model->DebugTokenType(), GR_MODEL_DEBUG_TOKEN_FOURCC);
    EXPECT_EQ(m_model->Group(), 9u);
    char16_t buffer[8] = {};
    GrModelGetDebugTokenText(m_model, buffer, 8);
    EXPECT_EQ(std::u16string(buffer), u"frme");
}

// ---- Caller data and queries ----

TEST_F(GrModelAppearanceTest, CallerValuesAndUserFlags) {
    GrModelSetValue(m_model, 11);
    GrModelSetSubmodelValue(m_model, 1, 12);
    EXPECT_EQ(Sub(0).callerValue, 11u);
    EXPECT_EQ(Sub(1).callerValue, 12u);
    // The layer replaces the values 11 and 12 alike, as it is stored in the same field.
    GrModelSetSortLayer(m_model, 1);
    EXPECT_EQ(Sub(0).callerValue, 1u);
    EXPECT_EQ(Sub(1).callerValue, 1u);

    // 0x0F0 with 0x101 added is 0x1F1, and clearing 0x030 leaves 0x1C1 on both. Submodel 1 then
    // gains 0x8000 for 0x81C1, and submodel 0 loses 0x001 for 0x1C0.
    GrModelSetUserFlags(m_model, 0x0F0);
    GrModelAddUserFlags(m_model, 0x101);
    GrModelClearUserFlags(m_model, 0x030);
    GrModelAddSubmodelUserFlags(m_model, 1, 0x8000);
    GrModelClearSubmodelUserFlags(m_model, 0, 0x001);
    EXPECT_EQ(GrModelGetSubmodelUserFlags(m_model, 0), 0x1C0u);
    EXPECT_EQ(GrModelGetSubmodelUserFlags(m_model, 1), 0x81C1u);
}

// Ready once every material is; a model without submodels is ready.
TEST_F(GrModelAppearanceTest, CountAndReadiness) {
    EXPECT_EQ(GrModelGetSubmodelCount(m_model), 2u);
    ASSERT_FALSE(GrMaterialIsReady(m_material));  // its pack wants a texture
    ASSERT_TRUE(GrMaterialIsReady(m_glass));
    EXPECT_EQ(GrModelIsReady(m_model), 0u);
    GrModelSetSubmodelMaterial(m_model, 1, m_glass);
    // One ready submodel is not enough while submodel 0 still has the material that waits for a
    // texture.
    EXPECT_EQ(GrModelIsReady(m_model), 0u);
    GrModelSetSubmodelMaterial(m_model, 0, m_glass);
    EXPECT_EQ(GrModelIsReady(m_model), 1u);
    GrModelTestPtr empty = MakeGeoset(0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(GrModelGetSubmodelCount(empty.get()), 0u);
    EXPECT_EQ(GrModelIsReady(empty.get()), 1u);
}

}  // namespace
