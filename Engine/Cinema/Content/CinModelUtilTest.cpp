/*
 * Checks the model content helpers against results worked out by hand, mostly as tables of cases
 * run through one loop. The placement, transform, light, shadow, seek and batching tests need no
 * model. The jaw, speech and preset tests run on the CModelTest fixture, which gives them a
 * finalized model, model file images or material creation. Most loops print the failing case's
 * input or label, so a new row needs no further code.
 */
#include "Engine/Cinema/Content/CinModelUtil.h"
#include "Engine/Model/AnimLayerSet.h"
#include "Engine/Cinema/CinContext.h"
#include "Engine/Cinema/CinTestUtil.h"
#include "Engine/Cinema/CinTrack.h"
#include "Engine/Model/ModelTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Cinema;
using NPackFile::CRecordHeap;

namespace {

// The checks are non-fatal, so a wrong x still lets y and z be reported. A tolerance of 0 asks for
// exact equality.
void ExpectVec(const Vec3& got, const Vec3& expected, float tolerance, const char* what) {
    EXPECT_NEAR(got.x, expected.x, tolerance) << what;
    EXPECT_NEAR(got.y, expected.y, tolerance) << what;
    EXPECT_NEAR(got.z, expected.z, tolerance) << what;
}

TEST(CinModelPlace, ModesMixTrackAndScriptValues) {
    const SModelTrackPlace tracks = {{1, 2, 3}, 0.5f, 0.25f, 0.125f, 2.0f};
    SModelScriptPlace script;
    script.position = {10, 20, 30};
    script.yaw = 1.0f;
    script.pitch = -1.0f;
    script.scale = 3.0f;
    struct SCase {
        int32_t mode;
        Vec3 position;
        float yaw;
        float pitch;
        float scale;  // host scale 1.5
    };
    // One mode is applied to all four settings at once. With the host scale the track scale is 2 x
    // 1.5 = 3, so combining it with the script's 3 gives 9; the combined pitch is 0.25 - 1 =
    // -0.75. Roll stays 0.125 in every row because the script has none.
    const SCase cases[] = {
        {MODEL_TRANSFORM_TRACKS, {1, 2, 3}, 0.5f, 0.25f, 3.0f},
        {MODEL_TRANSFORM_COMBINED, {11, 22, 33}, 1.5f, -0.75f, 9.0f},
        {MODEL_TRANSFORM_SCRIPT, {10, 20, 30}, 1.0f, -1.0f, 3.0f},
        {7, {1, 2, 3}, 0.5f, 0.25f, 3.0f},  // an unknown mode reads as tracks only
    };
    for (const SCase& c : cases) {
        const SModelTransformModes modes = {c.mode, c.mode, c.mode, c.mode};
        const SModelPlacement placement = CinModelPlace(tracks, script, modes, false, 1.5f);
        ExpectVec(placement.position, c.position, 1e-6f, "position");
        EXPECT_FLOAT_EQ(placement.yaw, c.yaw) << c.mode;
        EXPECT_FLOAT_EQ(placement.pitch, c.pitch) << c.mode;
        EXPECT_FLOAT_EQ(placement.roll, 0.125f) << c.mode;
        EXPECT_FLOAT_EQ(placement.scale, c.scale) << c.mode;
    }
}

TEST(CinModelPlace, AScriptScaleCountsOnlyAboveTheLeast) {
    const SModelTrackPlace tracks = {{0, 0, 0}, 0, 0, 0, 2.0f};
    const SModelTransformModes scriptOnly = {0, 0, 0, MODEL_TRANSFORM_SCRIPT};
    // These are no scale given, the limit itself, which does not count because the comparison
    // includes it, and a negative value. Each must leave the track's 2 standing although the mode
    // asks for the script.
    for (const float scale : {0.0f, MODEL_SCRIPT_SCALE_MIN, -4.0f}) {
        SModelScriptPlace script;
        script.scale = scale;
        EXPECT_FLOAT_EQ(CinModelPlace(tracks, script, scriptOnly, false, 1.0f).scale, 2.0f) << scale;
    }
    SModelScriptPlace script;
    script.scale = 0.5f;
    EXPECT_FLOAT_EQ(CinModelPlace(tracks, script, scriptOnly, false, 1.0f).scale, 0.5f);
}

TEST(CinModelPlace, APortraitSitsTenThousandUnitsUp) {
    // Property 25 = 0 puts the model at height 10,000 (the world's up is -z).
    const SModelTrackPlace tracks = {{4, 0, 6}, 0, 0, 0, 1};
    // The empty braces give a script without values and modes that read the tracks only, so just
    // the portrait mapping shows: z moves into y, and y is taken from -10000.
    const SModelPlacement placement = CinModelPlace(tracks, {}, {}, true, 1.0f);
    ExpectVec(placement.position, {4, 6, -MODEL_PORTRAIT_HEIGHT}, 0.0f, "portrait");
    const SModelTrackPlace raised = {{4, 50, 6}, 0, 0, 0, 1};
    // Raising the model by 50 makes z more negative, since up is -z.
    EXPECT_FLOAT_EQ(CinModelPlace(raised, {}, {}, true, 1.0f).position.z, -10050.0f);
    ExpectVec(CinModelPlace(raised, {}, {}, false, 1.0f).position, {4, 50, 6}, 0.0f, "in the world");
}

TEST(CinModelWorldTransform, ZeroAnglesGiveNoRotationAndTheOffsetMovesTheOrigin) {
    Vec3 forward, up, right;
    // AnglesToAxes fills forward, up, right, while CinModelWorldTransform takes forward, right,
    // up. All are the same type, so a swap would still compile.
    CinemaContextGet()->AnglesToAxes(0, 0, 0, &forward, &up, &right);
    const SModelPlacement placement = {{100, 200, 300}, 0, 0, 0, 2.0f};
    const Transform world = CinModelWorldTransform(placement, forward, right, up, {1, 2, 3});
    // A vector ignores the translation, so the scale of 2 is all that shows here.
    ExpectVec(MathTransformVector(world, {1, 0, 0}), {2, 0, 0}, 1e-5f, "x");
    ExpectVec(MathTransformVector(world, {0, 0, 1}), {0, 0, 2}, 1e-5f, "z");
    // The attachment point lands on the position.
    ExpectVec(MathTransformPoint(world, {1, 2, 3}), {100, 200, 300}, 1e-4f, "attachment");
}

TEST(CinModelWorldTransform, YawTurnsTheModelAboutUp) {
    Vec3 forward, up, right;
    const float quarter = 1.5707964f;
    CinemaContextGet()->AnglesToAxes(quarter, 0, 0, &forward, &up, &right);
    // The yaw stored here does not turn anything: the transform reads only position and scale from
    // the placement, and the rotation comes from the axes made above.
    const SModelPlacement placement = {{0, 0, 0}, quarter, 0, 0, 1.0f};
    const Transform world = CinModelWorldTransform(placement, forward, right, up, {0, 0, 0});
    ExpectVec(MathTransformVector(world, {1, 0, 0}), forward, 1e-6f, "model x is forward");
    ExpectVec(MathTransformVector(world, {0, 0, 1}), -up, 1e-6f, "model z is down");
    // A determinant of 1 at scale 1 shows a pure rotation. Using up instead of -up for the third
    // axis would mirror the model and give -1.
    EXPECT_NEAR(MathTransformDeterminant(world), 1.0f, 1e-5f);
}

TEST(CinModelLight, DirectionFromElevationAndAzimuth) {
    struct SCase {
        float elevation;
        float azimuth;
        Vec3 expected;
    };
    // In the third row the light points straight up, so its azimuth of 0.3 has no effect. The last
    // row is 30 and 50 degrees: 0.866 x 0.643 = 0.557, 0.866 x 0.766 = 0.663, and sin 30 = 0.5.
    const SCase cases[] = {
        {0, 0, {1, 0, 0}},
        {0, 1.5707964f, {0, 1, 0}},
        {1.5707964f, 0.3f, {0, 0, 1}},
        {0.5235988f, 0.87266463f, {0.5566704f, 0.6634139f, 0.5f}},
    };
    for (const SCase& c : cases)
        ExpectVec(CinModelLightDirection(c.elevation, c.azimuth), c.expected, 1e-6f, "direction");
}

TEST(CinModelShadow, SizeIndexPastTheTableIsClamped) {
    // The table has four entries, so 3 is the last index that reads its own; larger ones repeat
    // 4096 and negative ones, down to the smallest integer, give 512.
    const struct {
        int32_t index;
        uint32_t texels;
    } cases[] = {{0, 512}, {1, 1024}, {2, 2048}, {3, 4096}, {4, 4096}, {1000, 4096}, {-1, 512}, {INT32_MIN, 512}};
    for (const auto& c : cases)
        EXPECT_EQ(CinModelShadowResolution(c.index), c.texels) << c.index;
}

TEST(CinModelSeek, OffsetGrowsByTheAverageRateOverTheSpan) {
    CRecordHeap heap;
    auto* constant = CinTestNew<TrackDataV33>(heap);
    CinTestSetArray<CurveKeyDataV33>(heap, constant->curveKey, {{0.0f, 2.0f, 0.0f, 0.0f}});
    // A linear ramp 0 -> 10 over 10 s (tangents of the slope per segment).
    auto* ramp = CinTestNew<TrackDataV33>(heap);
    CinTestSetArray<CurveKeyDataV33>(heap, ramp->curveKey,
                                     {{0.0f, 0.0f, 10.0f, 10.0f}, {10.0f, 10.0f, 10.0f, 10.0f}});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct SCase {
        const TrackDataV33* track;
        float keyTime;
        float startOffset;
        float time;
        float expected;
    };
    // For the constant track over 2 s the step is 0.2 s and the average 2, so the offset is 0.5 +
    // 2 x 2 = 4.5. Over 0.05 s the step is held at 0.1 s, leaving one sample: 0.5 + 2 x 0.05 =
    // 0.6. The end of the span is not sampled, which is why the ramp gives 45 and not its exact
    // integral of 50.
    const SCase cases[] = {
        {nullptr, 1.0f, 0.5f, 3.0f, 2.5f},      // no track: the default rate 1
        {constant, 1.0f, 0.5f, 3.0f, 4.5f},     // rate 2 over 2 s
        {constant, 1.0f, 0.5f, 1.05f, 0.6f},    // a short span takes one 0.1 s sample
        // Samples at 0, 1, .., 9 of the ramp average 4.5, times 10 s.
        {ramp, 0.0f, 0.0f, 10.0f, 45.0f},
        {constant, 3.0f, 0.5f, 3.0f, 0.5f},     // a seek at the key's own time
        {constant, 3.0f, 0.5f, 1.0f, 0.5f},     // before the key
        {constant, 0.0f, 0.5f, nan, 0.5f},
        {constant, 0.0f, 0.5f, inf, 0.5f},
    };
    for (const SCase& c : cases)
        EXPECT_NEAR(CinModelSeekOffset(c.track, c.keyTime, c.startOffset, c.time), c.expected, 1e-4f)
            << c.keyTime << " " << c.time;
}

TEST(CinModelBatching, ModelsShareABatchOnlyWhenCompatible) {
    // Two copies of this make a pair that shares a batch, so each row below that changes a trait
    // shows the effect of that change.
    const SModelBatchTraits base = {false, false, true, false, false, 1.0f, 75.0f};
    struct SCase {
        const char* what;
        SModelBatchTraits self;
        SModelBatchTraits next;
        bool hasNext;
        bool sequenceSolo;
        bool leaves;
    };
    // Returns a changed copy, so base stays the same for the rows that follow.
    auto with = [&](auto change) {
        SModelBatchTraits traits = base;
        change(traits);
        return traits;
    };
    const SCase cases[] = {
        {"same opacity and field of view", base, base, true, false, true},
        {"no next model", base, base, false, false, false},
        {"a different opacity", base, with([](auto& t) { t.opacity = 0.5f; }), true, false, false},
        {"a different field of view", base, with([](auto& t) { t.fov = 40.0f; }), true, false, false},
        {"batch end", with([](auto& t) { t.batchEnd = true; }), base, true, false, false},
        {"own lights", with([](auto& t) { t.ownLights = true; }), base, true, false, false},
        {"next has own lights", base, with([](auto& t) { t.ownLights = true; }), true, false, false},
        {"next not visible", base, with([](auto& t) { t.visible = false; }), true, false, false},
        {"next hidden", base, with([](auto& t) { t.hidden = true; }), true, false, false},
        {"soloed, next not", with([](auto& t) { t.soloed = true; }), base, true, true, false},
        {"soloed without a solo group", with([](auto& t) { t.soloed = true; }), base, true, false, true},
        {"both soloed", with([](auto& t) { t.soloed = true; }), with([](auto& t) { t.soloed = true; }), true, true,
         true},
        {"next soloed only", base, with([](auto& t) { t.soloed = true; }), true, true, true},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CinModelLeavesBatchToNext(c.self, c.hasNext ? &c.next : nullptr, c.sequenceSolo), c.leaves)
            << c.what;
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class CinModelOnModelTest : public NModel::CModelTest {};

TEST_F(CinModelOnModelTest, JawControlOpensTwelveDegreesAboutMinusX) {
    NModel::CModel* model =
        Finalized(Put(u"Models/CinJaw.modl", std::string(ModelTestFiles::kRigBones) + ModelTestFiles::kBodyMesh));
    CinModelStartJaw(model);
    // A reference to the model's own array, so the checks after each CinModelSetJaw call see the
    // new orientation without fetching it again.
    const TFArray<NModel::ModelOrientationControl>& controls = model->m_animLayerSet->orientationControls;
    ASSERT_EQ(controls.Count(), 1u);
    EXPECT_EQ(controls[0].token, MODEL_JAW_CONTROL);
    // A quaternion holds the sine and cosine of half its angle, so the open jaw's 12 degrees
    // appear as 6: x is about -0.1045 and w about 0.9945.
    const float half = 0.5f * MODEL_JAW_ANGLE;
    EXPECT_NEAR(controls[0].ori1.x, -std::sin(half), 1e-6f);
    EXPECT_NEAR(controls[0].ori1.w, std::cos(half), 1e-6f);
    EXPECT_FLOAT_EQ(controls[0].ori0.w, 1.0f);
    CinModelSetJaw(model, 0.5f);
    // Weight 0.5 turns the jaw by 6 degrees, whose half angle is 3, so x is about -0.0523.
    EXPECT_NEAR(controls[0].oriL.x, -std::sin(0.5f * half), 1e-5f);
    CinModelSetJaw(model, 0.0f);
    EXPECT_NEAR(controls[0].oriL.x, 0.0f, 1e-6f);
    model->Release();
}

TEST_F(CinModelOnModelTest, SpeechAnimationIsTheBanksFirstRealClip) {
    const std::vector<uint8_t> bank = ModelTestFiles::Image(ModelTestFiles::BankText());
    EXPECT_EQ(CinModelSpeechAnimation(bank.data(), uint32_t(bank.size())), Token64FromStr("Walk"));
    // A model without an animation bank, bytes of another kind, nothing.
    const std::vector<uint8_t> plain =
        ModelTestFiles::Image(std::string(ModelTestFiles::kRigBones) + ModelTestFiles::kBodyMesh);
    EXPECT_EQ(CinModelSpeechAnimation(plain.data(), uint32_t(plain.size())), 0u);
    const uint8_t noise[64] = {1, 2, 3};
    EXPECT_EQ(CinModelSpeechAnimation(noise, sizeof(noise)), 0u);
    EXPECT_EQ(CinModelSpeechAnimation(nullptr, 0), 0u);
    // The first half of a good file begins with the same bytes as the whole, unlike the noise
    // above, and must still give 0.
    std::vector<uint8_t> truncated(bank.begin(), bank.begin() + bank.size() / 2);
    EXPECT_EQ(CinModelSpeechAnimation(truncated.data(), uint32_t(truncated.size())), 0u);
}

}  // namespace

namespace {

TEST_F(CinModelOnModelTest, MaterialPresetsArePairsOfValidPacks) {
    // Starts at 1 because index 0 stands for the model's own materials and has no pack.
    for (int32_t index = 1; index <= MODEL_MATERIAL_PRESETS; ++index) {
        const GrMaterialPackBytes opaque = CinModelPresetPack(index, false);
        const GrMaterialPackBytes blended = CinModelPresetPack(index, true);
        ASSERT_NE(opaque.data, nullptr) << index;
        EXPECT_NE(opaque.data, blended.data) << index;
        for (const GrMaterialPackBytes& pack : {opaque, blended}) {
            // In these structs bytes is the size and data the pointer, and the size is passed
            // first. Each material is released within its own pass.
            CIGrMaterial* material = GrMaterialCreateFromData(pack.bytes, pack.data, 0, nullptr, 0, 0);
            EXPECT_TRUE(GrMaterialIsValid(material)) << index;
            GrMaterialRelease(material);
        }
    }
    // No preset, and indices past the table, keep the model's materials.
    for (const int32_t index : {0, -1, MODEL_MATERIAL_PRESETS + 1, INT32_MAX})
        EXPECT_EQ(CinModelPresetPack(index, true).data, nullptr) << index;
}

}  // namespace
