/*
 * Tests the effect component through the model's public calls and then reads its lists directly to
 * see what was stored, bound or removed. A fixture builds small models from in-memory files, some
 * with effects and some as plain targets, and can hold back the renderer resources so that
 * requests have to wait. Many tests follow one path: a request is made, CreateGrResources applies
 * it if it waited, and destroying the target takes it back. Others cover lifetimes, effect time
 * and the conversion of cloud emitter data. The fixture needs a device and skips its tests without
 * one.
 */
#include "Engine/Model/ModelEffects.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/Cloud/GrCloud.h"
#include "Engine/Gr/Cloud/GrCloudData.h"
#include "Engine/Gr/Streak/GrStreak.h"
#include "Engine/Gr/Streak/JobCommon/GrStreakJobCommon.h"
#include "Engine/Gr/Streak/Windows/GrStreakWin.h"
#include "Engine/Model/ModelGrResourcesTestUtil.h"
#include "Engine/Model/ModelTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace NModel {
namespace {

using ModelResTestFiles::ResToken;

// The lines the model log writes while a test listens.
std::vector<std::u16string> g_effectCompTestLines;
// Collects errors alone, so other messages cannot satisfy a check. Each line is copied into a
// string and outlives the callback.
void EffectCompTestLog(LogSeverity severity, const char16_t* text) {
    if (severity == LOG_SEVERITY_ERROR)
        g_effectCompTestLines.push_back(text);
}
// Matches a part of a line, so a test need not know the model name or whatever else surrounds the
// message.
bool EffectCompTestLogged(const std::u16string& part) {
    for (const std::u16string& line : g_effectCompTestLines)
        if (line.find(part) != std::u16string::npos)
            return true;
    return false;
}

// Models set up by hand on the rig's file: effect models with a streak
// (anchors on Hips and Tail) and a lightning system on Hips (action points
// on Hips and Root), and plain targets. Each test releases what it makes
// through the fixture.
class ModelEffectComponentTest : public CModelFileTest {
protected:
    void SetUp() override {
        CModelFileTest::SetUp();
        // Skipping in SetUp keeps the test body from running; TearDown still runs and finds no
        // models.
        if (!m_device)
            GTEST_SKIP() << "no device";
        // The list is global, so lines from an earlier test would otherwise count for this one.
        g_effectCompTestLines.clear();
    }
    // Frees the models in the order they were made, before the base fixture is torn down. Slots
    // emptied by Destroy are null and are passed over.
    void TearDown() override {
        for (CModel* model : m_models)
            if (model)
                ModelResTestFiles::FreeModel(model);
        m_models.clear();
        CModelFileTest::TearDown();
    }
    // A model of the rig, with its renderer resources unless deferred.
    CModel* Make(bool effects, bool resources = true, const std::string& extraText = {}) {
        ModelResTestFiles::SExtras extras;
        extras.streak = effects;
        extras.lightning = effects;
        // The letter comes from the number of models made so far, giving EffectCompA, EffectCompB
        // and so on, so the models of one test have different file names.
        const std::u16string name = u"Models/EffectComp" + std::u16string(1, char16_t(u'A' + m_models.size())) + u".modl";
        CModel* model = ModelResTestFiles::NewModel(
            FromMemory(name, ModelResTestFiles::Image(ModelResTestFiles::MeshText(0) + extraText, extras)));
        // Recorded before the resources are created, so TearDown owns the model from then on.
        m_models.push_back(model);
        if (resources)
            model->CreateGrResources();
        return model;
    }
    // Destroys a model of the fixture now.
    void Destroy(CModel* model) {
        // Clears the slot instead of erasing it: TearDown will not free the model twice, and the
        // count behind the file names does not shrink.
        for (CModel*& entry : m_models)
            if (entry == model)
                entry = nullptr;
        ModelResTestFiles::FreeModel(model);
    }
    // Finds a point by its source token. The model must have an effect component with at least one
    // point, since a failed search reports the failure and returns the first point to have
    // something to refer to.
    static const ModelLightningActionPoint& Point(CModel* model, const char* bone) {
        for (const ModelLightningActionPoint& point : model->m_effectc->m_lightningActionPoints)
            if (point.token == ResToken(bone))
                return point;
        ADD_FAILURE() << "no action point on " << bone;
        return model->m_effectc->m_lightningActionPoints[0];
    }
    std::vector<CModel*> m_models;
};

const Token64 kEffectCompHips = Token64FromStr("Hips");
const Token64 kEffectCompRoot = Token64FromStr("Root");
const Token64 kEffectCompShin = Token64FromStr("Shin_L");
const Token64 kEffectCompThigh = Token64FromStr("Thigh_L");

TEST_F(ModelEffectComponentTest, TheBuildRecordsTheLightningNodesOnBones) {
    CModel* model = Make(true);
    // ASSERT rather than EXPECT, because the Point calls below need a filled list.
    ASSERT_EQ(model->m_effectc->m_lightningActionPoints.Count(), 2u);
    EXPECT_EQ(Point(model, "Hips").defaultBone, model->GetBoneIndex(kEffectCompHips));
    // An unbound point already has its own model's bone as targetBone, with a null target.
    EXPECT_EQ(Point(model, "Root").targetBone, model->GetBoneIndex(kEffectCompRoot));
    EXPECT_EQ(Point(model, "Root").target, nullptr);
    EXPECT_NE(Point(model, "Root").node, nullptr);
}

// A null target, the model itself or no points change nothing and watch nothing.
TEST_F(ModelEffectComponentTest, RefusedActionPointRequestsChangeNothing) {
    CModel* model = Make(true);
    CModel* target = Make(false);
    struct Case {
        const char* what;
        IModel* target;
        uint32_t count;
    };
    // Each case fails a different part of the guard. The token Hips serves twice in these calls,
    // as the name of the lightning and as the name of one of its action points.
    for (const Case& c : {Case{"null", nullptr, 1}, Case{"self", model, 1}, Case{"no points", target, 0}}) {
        EXPECT_EQ(model->LightningSetActionPoints(kEffectCompHips, c.target, c.count, &kEffectCompHips, &kEffectCompShin), 0)
            << c.what;
        // Zero shows that the guard runs before Watch.
        EXPECT_EQ(model->m_effectc->m_watchedModels.Count(), 0u) << c.what;
        EXPECT_EQ(Point(model, "Hips").target, nullptr) << c.what;
    }
    // The same from the other side: neither the target nor the model itself gained a listener.
    EXPECT_EQ(target->m_listeners.Count(), 0u);
    EXPECT_EQ(model->m_listeners.Count(), 0u);
}

// A found destination binds the point; a missing one resets it to its own
// bone; unknown lightning and sources are logged.
TEST_F(ModelEffectComponentTest, ActionPointsBindToTheTargetsBones) {
    CModel* model = Make(true);
    CModel* target = Make(false);
    // The callback is removed again before the checks, and nothing between can leave the test
    // early, so it does not stay registered for later tests.
    LogAddCallback(EffectCompTestLog);
    const Token64 first[2] = {kEffectCompHips, kEffectCompRoot};
    const Token64 firstBones[2] = {kEffectCompShin, kEffectCompThigh};
    EXPECT_EQ(model->LightningSetActionPoints(kEffectCompHips, target, 2, first, firstBones), 1);
    EXPECT_EQ(Point(model, "Hips").target, target);
    EXPECT_EQ(Point(model, "Hips").targetBone, target->GetBoneIndex(kEffectCompShin));
    EXPECT_EQ(Point(model, "Root").targetBone, target->GetBoneIndex(kEffectCompThigh));

    // Pairs an unknown source with a good bone and a good source with an unknown bone, so one call
    // takes both error branches.
    const Token64 sources[2] = {Token64FromStr("efnosrc"), kEffectCompRoot};
    const Token64 bones[2] = {kEffectCompShin, Token64FromStr("efnobone")};
    // Still 1, because the result tells that the lightning was found, not that each point was
    // bound.
    EXPECT_EQ(model->LightningSetActionPoints(kEffectCompHips, target, 2, sources, bones), 1);
    EXPECT_EQ(model->LightningSetActionPoints(Token64FromStr("efnolight"), target, 1, first, bones), 0);
    LogRemoveCallback(EffectCompTestLog);

    EXPECT_EQ(Point(model, "Hips").target, target);  // the unknown source changed nothing
    // Root had been bound to Thigh_L by the first call; the failed second request took that
    // binding away.
    EXPECT_EQ(Point(model, "Root").target, nullptr);
    EXPECT_EQ(Point(model, "Root").targetBone, model->GetBoneIndex(kEffectCompRoot));
    EXPECT_TRUE(EffectCompTestLogged(u"source action point 'efnosrc' not found"));
    EXPECT_TRUE(EffectCompTestLogged(u"destination action point 'efnobone' not found on model"));
    EXPECT_TRUE(EffectCompTestLogged(u"lightning 'efnolight' not found."));
    // Three calls named the same target, the last of them with an unknown lightning, yet it is
    // watched once.
    ASSERT_EQ(model->m_effectc->m_watchedModels.Count(), 1u);
    EXPECT_EQ(target->m_listeners.Count(), 1u);
}

// Two requests for one source before the renderer model exists keep the
// second; the build applies it and frees the waiting sets.
TEST_F(ModelEffectComponentTest, WaitingActionPointsKeepTheSecondRequest) {
    CModel* first = Make(false);
    CModel* second = Make(false);
    // Without resources the requests below are stored instead of bound.
    CModel* model = Make(true, false);
    model->LightningSetActionPoints(kEffectCompHips, first, 1, &kEffectCompHips, &kEffectCompShin);
    model->LightningSetActionPoints(kEffectCompHips, second, 1, &kEffectCompHips, &kEffectCompThigh);
    // One set, because both requests name the same lightning, and in it one entry, because both
    // name the same source.
    ASSERT_EQ(model->m_effectc->m_pendingActionPoints.Count(), 1u);
    ASSERT_EQ(model->m_effectc->m_pendingActionPoints[0]->entries.Count(), 1u);
    // Replacing the first request does not end the watch on its target, so both models are still
    // listed.
    EXPECT_EQ(model->m_effectc->m_watchedModels.Count(), 2u);

    model->CreateGrResources();
    EXPECT_EQ(model->m_effectc->m_pendingActionPoints.Count(), 0u);
    // The point belongs to the second target, with the bone index taken from that model.
    EXPECT_EQ(Point(model, "Hips").target, second);
    EXPECT_EQ(Point(model, "Hips").targetBone, second->GetBoneIndex(kEffectCompThigh));
}

TEST_F(ModelEffectComponentTest, AStreakFollowsItsTargetOnce) {
    CModel* model = Make(true);
    CModel* target = Make(false);
    CModel* other = Make(false);
    const Token64 bones[2] = {kEffectCompThigh, kEffectCompShin};
    const Token64 unknown[2] = {kEffectCompThigh, Token64FromStr("efnobone")};
    struct Case {
        const char* what;
        Token64 streak;
        uint32_t count;
        const Token64* bones;
    };
    // The cases are refused at different steps: one bone gives fewer than two anchor pairs, an
    // unknown bone ends the lookup, and an unknown streak has no record.
    for (const Case& c : {Case{"one anchor", kEffectCompHips, 1, bones}, Case{"unknown bone", kEffectCompHips, 2, unknown},
                          Case{"unknown streak", kEffectCompRoot, 2, bones}}) {
        EXPECT_EQ(model->SetStreakTarget(c.streak, target, c.count, c.bones), 0) << c.what;
        // The target is written after the last check, so a refused request leaves the streak free
        // for the valid one below.
        EXPECT_EQ(model->m_effectc->m_streaks[0].target, nullptr) << c.what;
    }
    EXPECT_EQ(model->SetStreakTarget(kEffectCompHips, target, 2, bones), 1);
    const ModelStreakRecord& streak = model->m_effectc->m_streaks[0];
    EXPECT_EQ(streak.target, target);
    EXPECT_EQ(streak.flags, 0u);
    ASSERT_EQ(model->m_effectc->m_streakAnchors.Count(), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        // Bones are handed to the anchors in order: the first anchor gets Thigh_L, the second
        // Shin_L.
        EXPECT_EQ(model->m_effectc->m_streakAnchors[i].bone.token, bones[i]);
        EXPECT_EQ(model->m_effectc->m_streakAnchors[i].targetBone, target->GetBoneIndex(bones[i]));
    }
    // Re-targeting is refused once a target is set.
    EXPECT_EQ(model->SetStreakTarget(kEffectCompHips, other, 2, bones), 0);
    // The refused request left the first target in place.
    EXPECT_EQ(model->m_effectc->m_streaks[0].target, target);
}

// A streak of three anchors following two bones drops its last anchor.
TEST_F(ModelEffectComponentTest, ReTargetingDropsTheSurplusAnchors) {
    CModel* target = Make(false);
    // Made without effects, so the component created next starts with no streaks and the one added
    // by hand gets index 0.
    CModel* model = Make(false);
    CEffectComponent* effects = ModelEnsureEffectComponent(model);
    CGrStreak* streak = GrStreakCreate(1, {}, 1, 1, 0, 0, 0, {}, 0, 3);
    ASSERT_NE(streak, nullptr);
    // Adds each anchor to the renderer streak and to the component's list, so both start at three,
    // as SetStreakTarget expects.
    for (uint32_t a = 0; a < 3; ++a)
        effects->m_streakAnchors.Add(
            ModelStreakAnchorEntry{0, {kEffectCompHips, 1}, streak->AddAnchor(1, 1, 0, 0, true), -1});
    // The null target matters: a record that already had one would be refused.
    effects->m_streaks.Add(ModelStreakRecord{kEffectCompRoot, streak, 0, 0x40, nullptr});
    const Token64 bones[2] = {kEffectCompThigh, kEffectCompShin};
    EXPECT_EQ(model->SetStreakTarget(kEffectCompRoot, target, 2, bones), 1);
    // Three anchors against two bones: RemoveAnchors is called with 3 - 2 = 1.
    EXPECT_EQ(streak->Common().anchorCount, 2u);
    // The component's list shrank by the same one anchor, and the two that remain took the two
    // bones in order.
    ASSERT_EQ(effects->m_streakAnchors.Count(), 2u);
    EXPECT_EQ(effects->m_streakAnchors[1].targetBone, target->GetBoneIndex(kEffectCompShin));
    EXPECT_EQ(effects->m_streaks[0].flags, 0u);
}

// A null target or the model itself is refused before anything is watched.
TEST_F(ModelEffectComponentTest, AStreakRefusesANullOrOwnTarget) {
    CModel* model = Make(true);
    const Token64 bones[2] = {kEffectCompThigh, kEffectCompShin};
    // The casts give both elements the type IModel*, which the braced list needs to deduce one
    // element type.
    for (IModel* target : {static_cast<IModel*>(nullptr), static_cast<IModel*>(model)}) {
        EXPECT_EQ(model->SetStreakTarget(kEffectCompHips, target, 2, bones), 0);
        // As with action points, the guard comes before Watch.
        EXPECT_EQ(model->m_effectc->m_watchedModels.Count(), 0u);
        EXPECT_EQ(model->m_effectc->m_streaks[0].target, nullptr);
    }
    EXPECT_EQ(model->m_listeners.Count(), 0u);
}

TEST_F(ModelEffectComponentTest, AWaitingStreakTargetIsAppliedWithTheResources) {
    CModel* target = Make(false);
    CModel* model = Make(true, false);
    const Token64 bones[2] = {kEffectCompThigh, kEffectCompShin};
    // Returns 1 because the request was accepted; the streak is found and bound when the resources
    // are created.
    EXPECT_EQ(model->SetStreakTarget(kEffectCompHips, target, 2, bones), 1);
    ASSERT_EQ(model->m_effectc->m_pendingStreakTargets.Count(), 1u);
    model->CreateGrResources();
    EXPECT_EQ(model->m_effectc->m_pendingStreakTargets.Count(), 0u);
    ASSERT_EQ(model->m_effectc->m_streaks.Count(), 1u);
    // The replay went through the normal path and set the target on the built streak.
    EXPECT_EQ(model->m_effectc->m_streaks[0].target, target);
}

// Destroying a target removes its streak from every model that watched it,
// resets the action points on it and keeps the lightning.
TEST_F(ModelEffectComponentTest, ADestroyedTargetDropsItsStreaksAndResetsItsActionPoints) {
    CModel* target = Make(false);
    CModel* kept = Make(false);
    CModel* first = Make(true);
    // Two models follow the same target, so its destruction has to reach more than one listener.
    CModel* second = Make(true);
    const Token64 bones[2] = {kEffectCompThigh, kEffectCompShin};
    for (CModel* model : {first, second})
        EXPECT_EQ(model->SetStreakTarget(kEffectCompHips, target, 2, bones), 1);
    // One point is bound to the target that will go and one to a model that stays, to show that
    // the reset is limited to the first.
    first->LightningSetActionPoints(kEffectCompHips, target, 1, &kEffectCompHips, &kEffectCompShin);
    first->LightningSetActionPoints(kEffectCompHips, kept, 1, &kEffectCompRoot, &kEffectCompShin);
    const CIGrDynaset* streak = first->m_effectc->m_streaks[0].streak;  // the submodel keeps it
    // Read before the destruction, so the check below compares a difference and does not depend on
    // how many others hold the streak.
    const uint32_t references = streak->GetRefCount();

    // Calls OnModelDestroyed on both watchers, which the checks below examine.
    Destroy(target);
    for (CModel* model : {first, second}) {
        EXPECT_EQ(model->m_effectc->m_streaks.Count(), 0u);
        // Removing a streak removes its anchors as well, and each of these models had just the one
        // streak.
        EXPECT_EQ(model->m_effectc->m_streakAnchors.Count(), 0u);
    }
    // Lightning belongs to the watching model, so losing a target resets its points but keeps the
    // system.
    EXPECT_EQ(first->m_effectc->m_lightning.Count(), 1u);
    EXPECT_EQ(Point(first, "Hips").target, nullptr);
    EXPECT_EQ(Point(first, "Hips").targetBone, first->GetBoneIndex(kEffectCompHips));
    EXPECT_EQ(Point(first, "Root").target, kept);
    ASSERT_EQ(first->m_effectc->m_watchedModels.Count(), 1u);
    // The watch on the surviving model stays, since a point is still bound to it.
    EXPECT_EQ(first->m_effectc->m_watchedModels[0], kept);
    EXPECT_EQ(second->m_effectc->m_watchedModels.Count(), 0u);
    EXPECT_EQ(streak->GetRefCount(), references - 1);  // the component's reference went

    // A destroyed watcher leaves its targets' listener lists.
    EXPECT_EQ(kept->m_listeners.Count(), 1u);
    // Here the watcher goes first, the opposite order from above.
    Destroy(first);
    EXPECT_EQ(kept->m_listeners.Count(), 0u);
}

// A destroyed target also drops the requests still waiting for it.
TEST_F(ModelEffectComponentTest, ADestroyedTargetDropsItsWaitingRequests) {
    CModel* target = Make(false);
    CModel* kept = Make(false);
    CModel* model = Make(true, false);
    const Token64 bones[2] = {kEffectCompThigh, kEffectCompShin};
    // Leaves one waiting streak and two waiting sets: Hips with one entry for target, and Root
    // with one entry for target and one for kept.
    model->SetStreakTarget(kEffectCompHips, target, 2, bones);
    model->LightningSetActionPoints(kEffectCompHips, target, 1, &kEffectCompHips, &kEffectCompShin);
    model->LightningSetActionPoints(kEffectCompRoot, target, 1, &kEffectCompHips, &kEffectCompShin);
    model->LightningSetActionPoints(kEffectCompRoot, kept, 1, &kEffectCompRoot, &kEffectCompShin);
    Destroy(target);
    EXPECT_EQ(model->m_effectc->m_pendingStreakTargets.Count(), 0u);
    // The Hips set lost its one entry and was dropped whole; the Root set keeps the entry that
    // names the other model.
    ASSERT_EQ(model->m_effectc->m_pendingActionPoints.Count(), 1u);
    ASSERT_EQ(model->m_effectc->m_pendingActionPoints[0]->entries.Count(), 1u);
    EXPECT_EQ(model->m_effectc->m_pendingActionPoints[0]->entries[0].target, kept);
}

// Clouds of 1.5 and 3.0 seconds and a streak of 2.0: 3.0 either way; only
// the stop sets the flag.
TEST_F(ModelEffectComponentTest, TheLifetimeIsTheLongestOfTheEffects) {
    // This model is not put into m_models, so the test releases it itself at the end.
    CModel* model = ModelTestNewEmpty();
    EXPECT_EQ(model->GetEffectsLifetime(), 0.0f);
    // Without an effect component StopEffects returns 0 before it reaches the flag, which the next
    // check confirms.
    EXPECT_EQ(model->StopEffects(), 0.0f);
    EXPECT_FALSE(model->m_flags & MODEL_FLAG_EFFECTS_STOPPED);
    CEffectComponent* effects = ModelEnsureEffectComponent(model);
    for (float lifetime : {1.5f, 3.0f}) {
        CIGrCloud* cloud = GrCloudCreate({}, {}, 0, GR_FVF_POSITION, 1);
        ASSERT_NE(cloud, nullptr);
        // The lifetime is written straight into the cloud's shared state, so the test needs no
        // running emitters.
        GrCloudFromDynaset(cloud)->shared->timeRemaining = lifetime;
        effects->m_clouds.Add(ModelCloudRecord{0, cloud, 0});
    }
    CGrStreak* streak = GrStreakCreate(1, {}, 1, 1, 0, 0, 0, {}, 0, 2);
    ASSERT_NE(streak, nullptr);
    // The accessor returns a const record; the cast lets the test set the value that the lifetime
    // query is expected to read.
    const_cast<GrStreakAdvanceRecord&>(streak->AdvanceRecord()).maxLife = 2.0f;
    effects->m_streaks.Add(ModelStreakRecord{0, streak, 0, 0, nullptr});

    // The largest of 1.5, 3.0 and 2.0. The cloud of 3.0 is neither first nor last of the three, so
    // returning either end would fail.
    EXPECT_FLOAT_EQ(model->GetEffectsLifetime(), 3.0f);
    EXPECT_FALSE(model->m_flags & MODEL_FLAG_EFFECTS_STOPPED);
    EXPECT_FLOAT_EQ(model->StopEffects(), 3.0f);
    EXPECT_TRUE(model->m_flags & MODEL_FLAG_EFFECTS_STOPPED);
    model->ClearEffectStop();
    EXPECT_FALSE(model->m_flags & MODEL_FLAG_EFFECTS_STOPPED);
    model->Release();
}

// Effect time adds up until the next animate step, which spends it.
TEST_F(ModelEffectComponentTest, EffectTimeAddsUpUntilTheAnimateStep) {
    CModel* model = Make(true);
    model->AddEffectTime(0.5f);
    model->AddEffectTime(0.5f);
    // 0.5 + 0.5 = 1.0, which floats hold exactly.
    EXPECT_FLOAT_EQ(model->m_effectc->m_pendingTime, 1.0f);
    model->Animate();
    EXPECT_EQ(model->m_effectc->m_pendingTime, 0.0f);
}

// The emitter description takes rotations in degrees to radians, the wind
// byte to a percentage and the file's placement as the emitter's offset.
TEST_F(ModelEffectComponentTest, EmitterRotationsWindAndPlacementAreConverted) {
    // Builds the model directly because Make has no setting for cloud emitters; adding it to
    // m_models still leaves the release to TearDown.
    ModelResTestFiles::SExtras extras;
    extras.cloudEmitters = {"Hips"};
    extras.cloudEmitterLift = 0.75f;
    CModel* model = ModelResTestFiles::NewModel(
        FromMemory(u"Models/EffectCompCloud.modl", ModelResTestFiles::Image(ModelResTestFiles::MeshText(0), extras)));
    m_models.push_back(model);
    const ModelCloudData* clouds = model->m_geomFiles[0]->m_data->cloudData.Get();
    ASSERT_NE(clouds, nullptr);
    // The loaded file data is changed in place. This has to happen before CreateGrResources, which
    // builds the cloud emitters from it.
    auto* emitter = const_cast<ModelParticleEmitter*>(clouds->emitters.Data());
    // Each pair is a lower and an upper bound in degrees.
    const float initial[2] = {90, 180}, change[2] = {-45, 45};
    const uint8_t wind = 255;
    // Copies raw bytes, so the test does not depend on the declared types of the file's fields,
    // just on their sizes.
    std::memcpy(emitter->rotationInitial, initial, sizeof initial);
    std::memcpy(emitter->rotationChange, change, sizeof change);
    std::memcpy(&emitter->windInfluence, &wind, 1);
    model->CreateGrResources();
    ASSERT_NE(model->m_effectc, nullptr);
    ASSERT_EQ(model->m_effectc->m_clouds.Count(), 1u);
    const CloudEmitter& cloudEmitter = GrCloudFromDynaset(model->m_effectc->m_clouds[0].cloud)->emitters[0];
    ASSERT_TRUE(cloudEmitter.hasOffset);
    // The lift of 0.75 arrives in the last column of the third row; the 1.0 checked next shows the
    // first axis is not scaled.
    EXPECT_EQ(cloudEmitter.offset.m[2][3], 0.75f);
    EXPECT_EQ(cloudEmitter.offset.m[0][0], 1.0f);
    const CloudEmitterAdvance& advance = *cloudEmitter.advance;
    // The lower bound becomes the base and the width of the range the spread: 90 degrees is
    // 1.5707963, and 180 - 90 = 90 gives the same number.
    EXPECT_NEAR(advance.rotation.base, 1.5707963f, 1e-5f);
    EXPECT_NEAR(advance.rotation.spread, 1.5707963f, 1e-5f);
    // Likewise -45 degrees is -0.7853982, and 45 - (-45) = 90 degrees gives a spread of 1.5707963.
    EXPECT_NEAR(advance.spin.base, -0.7853982f, 1e-5f);
    EXPECT_NEAR(advance.spin.spread, 1.5707963f, 1e-5f);
    // The largest byte value, 255, comes out as the full factor 1.0.
    EXPECT_NEAR(advance.windFactor, 1.0f, 1e-5f);
}

}  // namespace
}  // namespace NModel
