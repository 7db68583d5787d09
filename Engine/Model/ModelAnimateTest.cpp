// The animation advance and the animate step: rate and jitter, the decision
// whether a model animates, event markers, pending time, the load's first
// animate and the once-only reports.

#include "Engine/Model/AnimControlsTestUtil.h"
#include "Engine/Model/AnimLayerSet.h"
#include "Engine/Model/AnimSampleState.h"
#include "Engine/Model/AnimScratch.h"
#include "Engine/Model/ModelTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestSmallStack.h"

#include "Core/Common/Random.h"
#include "Kits/Anim/Anim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using namespace NModel;

namespace {

// A listener that writes (its name, event) into a shared log.
class CAnimateTestListener final : public IModelNotify {
public:
    CAnimateTestListener(char name, std::vector<std::pair<char, Token64>>* log) : m_name(name), m_log(log) {}
    void OnModelLoaded(IModel*) override {}
    void OnModelDestroyed(IModel*) override {}
    void OnFootstep(IModel*, uint32_t, const Vec3&, const Vec3&) override {}
    void OnAnimationMissing(Token64) override {}
    void OnAnimationEvent(IModel*, Token64 event) override { m_log->push_back({m_name, event}); }

private:
    char m_name;
    std::vector<std::pair<char, Token64>>* m_log;
};

// ---- Without model files: rate, flags, events, controls on layers ----

class ModelAnimateTest : public AnimControlsTestBase {
protected:
    void SetUp() override {
        AnimControlsTestBase::SetUp();
        m_target = ModelTestNewEmpty();
    }
    void TearDown() override {
        m_target->m_animateLink.Unlink();
        m_target->Release();
        CModel::s_rateJitterSum = 0;
    }
    // A plain control of a clip of duration seconds on the fixture's kit
    // instance; the caller owns it until a layer takes it.
    CAnimationControl* NewControl(float duration) {
        const ModelAnimationData* record = Records({duration})[0];
        return new CAnimationControl(nullptr, 9, m_request, 0.0f, record, nullptr, 0, m_model, m_instance.get(),
                                     nullptr, m_skeletonData, 4);
    }
    // The clip record of duration seconds with markers at the normalised
    // times, marker i named token i + 1.
    const ModelAnimationData* ClipWithMarkers(float duration, const std::vector<float>& times) {
        auto* record = const_cast<ModelAnimationData*>(Records({duration})[0]);
        auto* markerTimes = m_records.New<float>(unsigned(times.size()));
        auto* tokens = m_records.New<Token64>(unsigned(times.size()));
        for (size_t i = 0; i < times.size(); ++i) {
            markerTimes[i] = times[i];
            tokens[i] = Token64(i + 1);
        }
        record->triggerTimes.Set(markerTimes, uint32_t(times.size()));
        record->triggerTokens.Set(tokens, uint32_t(times.size()));
        return record;
    }
    static ModelAnimControlState State(const ModelAnimationData* clip, float before, float after) {
        ModelAnimControlState state{};
        state.animationData = clip;
        state.clockBefore = before;
        state.clockAfter = after;
        return state;
    }
    static bool Listed(const CModel* model) { return model->m_animateLink.IsLinked(); }

    CModel* m_target = nullptr;
};

TEST_F(ModelAnimateTest, RateFlagsAndCallerFlagAreStored) {
    EXPECT_EQ(m_target->GetAnimationRate(), 1.0f) << "no layer set yet";
    EXPECT_EQ(m_target->m_animLayerSet, nullptr);
    m_target->SetAnimationRateJitter(true);
    EXPECT_TRUE(m_target->GetAnimationRateJitter());
    m_target->SetAnimationRate(0.5f);
    ASSERT_NE(m_target->m_animLayerSet, nullptr) << "the rate makes the layer set";
    EXPECT_EQ(m_target->GetAnimationRate(), 0.5f);
    EXPECT_FALSE(m_target->GetAnimationRateJitter()) << "a rate of its own ends the jitter";
    m_target->SetAnimationRateJitter(true);
    m_target->SetAnimationRateJitter(false);
    EXPECT_FALSE(m_target->m_flags & MODEL_FLAG_RATE_JITTER);
    m_target->SetCallerFlag(true);
    EXPECT_TRUE(m_target->GetCallerFlag());
    EXPECT_TRUE(m_target->m_flags & MODEL_FLAG_CALLER);
    m_target->SetCallerFlag(false);
    EXPECT_FALSE(m_target->GetCallerFlag());
}

// The model's generator draws 0..255 into the running sum; the rate changes
// only when the sum's low byte reaches 240, to the table entry at sum mod 7,
// and then stays. The sum is set so that the next draw lands on lowByte.
TEST_F(ModelAnimateTest, JitterChangesTheRateOnlyAtALowByteOf240OrMore) {
    const float table[] = {1.0f, 1.04f, 0.98f, 0.96f, 1.02f, 0.97f, 1.03f};
    const struct {
        uint32_t sumAfter;  // the sum once the draw is added
        bool changes;
    } cases[] = {
        {0x12345600u + 239, false},
        {0x12345600u + 240, true},
        {0x00000100u + 255, true},
        {0x00000100u + 0, false},
        {0x7FFFFF00u + 250, true},
        {0x7FFFFF00u + 17, false},
    };
    m_target->SetRandomSeed(4242);
    m_target->SetAnimationRate(0.5f);
    m_target->SetAnimationRateJitter(true);
    float rate = 0.5f;
    for (const auto& item : cases) {
        SCOPED_TRACE(item.sumAfter);
        CRandom peek = m_target->m_random;
        const uint32_t draw = peek.GetRange(0, 255);
        CModel::s_rateJitterSum = item.sumAfter - draw;
        m_target->m_pendingTime = 0.0f;
        m_target->AdvanceAnimation(0.5f, false);
        if (item.changes) {
            EXPECT_EQ(CModel::s_rateJitterSum, item.sumAfter % 7);
            rate = table[item.sumAfter % 7];
        } else {
            EXPECT_EQ(CModel::s_rateJitterSum, item.sumAfter);
        }
        EXPECT_EQ(m_target->GetAnimationRate(), rate) << "the rate stays until the next change";
        EXPECT_FLOAT_EQ(m_target->m_pendingTime, 0.5f * rate) << "the advance runs at the new rate";
    }
    m_target->SetAnimationRateJitter(false);
    CModel::s_rateJitterSum = 239;
    m_target->AdvanceAnimation(0.5f, false);
    EXPECT_EQ(CModel::s_rateJitterSum, 239u) << "without jitter nothing is drawn";
}

// A marker fires when the advance's normalised range [s, e) holds it; a
// range that wrapped over the clip's end holds what lies below e or above s.
TEST_F(ModelAnimateTest, EventMarkersFireInsideTheAdvancedRange) {
    const struct {
        const char* what;
        float duration;
        float before, after;  // seconds
        std::vector<float> markers;
        std::vector<Token64> fired;
    } cases[] = {
        {"unwrapped: the start fires, the end does not", 2.0f, 0.5f, 1.0f, {0.25f, 0.4f, 0.5f, 0.1f}, {1, 2}},
        {"wrapped: 0.0 fires once the end is past it", 2.0f, 1.5f, 0.5f, {0.0f, 0.9f, 0.25f, 0.5f}, {1, 2}},
        {"wrapped: not at the wrapped range's start", 2.0f, 1.5f, 0.5f, {0.75f}, {}},
        {"wrapped exactly to 0: 0.0 does not fire", 2.0f, 1.5f, 0.0f, {0.0f, 0.8f}, {2}},
        {"no time passed", 2.0f, 1.0f, 1.0f, {0.5f}, {}},
    };
    std::vector<std::pair<char, Token64>> log;
    CAnimateTestListener listener('a', &log);
    m_target->RegisterNotifier(&listener);
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        log.clear();
        const ModelAnimControlState state = State(ClipWithMarkers(item.duration, item.markers), item.before, item.after);
        m_target->DispatchAnimationEvents(1, &state);
        std::vector<Token64> fired;
        for (const auto& entry : log)
            fired.push_back(entry.second);
        EXPECT_EQ(fired, item.fired);
    }
    m_target->UnregisterNotifier(&listener);
}

// Every event reaches the listeners, the last registered first; a record
// without a clip fires no markers.
TEST_F(ModelAnimateTest, EventsReachTheListenersLastFirst) {
    std::vector<std::pair<char, Token64>> log;
    CAnimateTestListener first('a', &log);
    CAnimateTestListener second('b', &log);
    m_target->RegisterNotifier(&first);
    m_target->RegisterNotifier(&second);
    const ModelAnimControlState states[] = {
        State(ClipWithMarkers(1.0f, {0.1f, 0.2f}), 0.0f, 0.5f),
        State(nullptr, 0.0f, 0.5f),
    };
    m_target->DispatchAnimationEvents(2, states);
    const std::vector<std::pair<char, Token64>> expected{{'b', 1}, {'a', 1}, {'b', 2}, {'a', 2}};
    EXPECT_EQ(log, expected);
    m_target->UnregisterNotifier(&second);
    m_target->UnregisterNotifier(&first);
}

// The owning control's own markers fire over the record's range moved by
// the part's time offset.
TEST_F(ModelAnimateTest, TheControlsOwnEventsTakeThePartsOffset) {
    std::vector<std::pair<char, Token64>> log;
    CAnimateTestListener listener('a', &log);
    m_target->RegisterNotifier(&listener);
    CAnimationControl* control = NewControl(4.0f);
    control->SetEvent(Token64(77), 1.2f, false);
    ModelAnimControlState state = State(nullptr, 0.1f, 0.3f);
    state.control = control;
    state.totalDuration = 4.0f;
    m_target->DispatchAnimationEvents(1, &state);
    EXPECT_TRUE(log.empty()) << "1.2 lies outside 0.1 to 0.3";
    state.timeOffset = 1.0f;
    m_target->DispatchAnimationEvents(1, &state);
    EXPECT_EQ(log, (std::vector<std::pair<char, Token64>>{{'a', 77}}));
    delete control;
    m_target->UnregisterNotifier(&listener);
}

// A model stays on the animated list after its advance while a layer holds
// a control; a linked model never goes on it.
TEST_F(ModelAnimateTest, AnAdvancedModelStaysListedWhileALayerHoldsControls) {
    m_target->EnsureLayerSet();
    m_target->AdvanceAnimation(0.1f, false);
    EXPECT_FALSE(Listed(m_target)) << "an empty layer set moves nothing";
    m_target->GetOrCreateLayer(0);
    m_target->AdvanceAnimation(0.1f, false);
    EXPECT_FALSE(Listed(m_target)) << "a layer without controls moves nothing";
    IAnimationControl* control = NewControl(1.0f);
    m_target->GetOrCreateLayer(0)->AddControls(&control, 1);
    EXPECT_TRUE(m_target->IsAnimating());
    m_target->AdvanceAnimation(0.1f, false);
    EXPECT_TRUE(Listed(m_target));
    m_target->m_animateLink.Unlink();
    m_target->m_flags |= MODEL_FLAG_LINKED;
    m_target->AdvanceAnimation(0.1f, false);
    EXPECT_FALSE(Listed(m_target)) << "a linked model moves with its parent";
    m_target->m_flags &= ~MODEL_FLAG_LINKED;
}

// ---- With model files ----

// A skeleton and a mesh without effects, with the clips given.
std::string AnimateTestFile(const std::string& clips) {
    return std::string(ModelTestFiles::kRigBones) + ModelTestFiles::kBodyMesh + clips;
}

const char* const kAnimateTestStaticClip = R"(
animation Idle 1
pos Hips 0   0 1 0
pos Hips 1   0 1 0
rot Thigh_L 0   0.2588190 0 0 0.9659258
rot Thigh_L 1   0.2588190 0 0 0.9659258
)";

const char* const kAnimateTestMovingClip = R"(
animation Nod 1
pos Hips 0   0 1 0
rot Thigh_L 0   0.2588190 0 0 0.9659258
rot Thigh_L 1   -0.2588190 0 0 0.9659258
)";

// The reports of one kind (the pose push reports its own).
std::vector<std::u16string> ModelAnimateTestReports(const CLogReportCatcher& reports, const std::string& title) {
    const std::u16string key = u" " + std::u16string(title.begin(), title.end()) + u": ";
    std::vector<std::u16string> found;
    for (const std::u16string& text : reports.Texts()) {
        if (text.find(key) != std::u16string::npos)
            found.push_back(text);
    }
    return found;
}

// A report line: the model's address, the title and the text.
std::u16string ModelAnimateTestReport(const CModel* model, const std::string& title, const std::string& text) {
    char address[32];
    std::snprintf(address, sizeof(address), "'0x%llx' ", static_cast<unsigned long long>(uintptr_t(model)));
    const std::string line = address + title + ": \n" + text;
    return std::u16string(line.begin(), line.end());
}

class ModelAnimateFileTest : public CModelTest {
protected:
    void TearDown() override {
        CModel::s_preAnimateReported = false;
        CModel::s_postAnimateReported = false;
        CModelTest::TearDown();
    }
    CModel* Load(const std::string& description) {
        const std::u16string name = u"Models/Animate" + std::u16string(1, char16_t(u'A' + m_files++)) + u".modl";
        return Finalized(Put(name, description));
    }
    static void ClearNeedCache(CModel* model) {
        model->m_flags &= ~(MODEL_FLAG_ANIMATE_NEED_KNOWN | MODEL_FLAG_ANIMATE_NOT_NEEDED);
    }
    static void Drop(CModel* model) {
        model->m_animateLink.Unlink();
        model->Release();
    }

    // A control of a clip without tracks on layer 0 of model, in the layer
    // set's table (as playback leaves it); the layer owns it.
    // nanBone, when given, gets a position track whose x is NaN.
    IAnimationControl* AddStillControl(CModel* model, const char* modelName, const char* nanBone = nullptr) {
        ModelAnimLayer* layer = model->GetOrCreateLayer(0);
        if (!layer->GetInstance())
            return nullptr;
        Granny::AnimationDesc clip;
        clip.name = "Still";
        clip.duration = 1.0f;
        clip.defaultLoopCount = 1;
        clip.trackGroups.push_back({modelName, {}, {}});
        if (nanBone) {
            Granny::TransformTrackDesc track;
            track.name = nanBone;
            track.position = {3, {0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f}};
            clip.trackGroups[0].transformTracks.push_back(track);
        }
        ModelGlueTestAnim anim{Token64FromStr("Still")};
        Granny::BuildAnimation(clip, &anim.blob);
        const ModelAnimationData* record = m_records.Bank({anim})->animations.Data()[0].Get();
        ModelAnimRequest request;
        ModelAnimRequestInitToken(&request, anim.token);
        IAnimationControl* control =
            new CAnimationControl(nullptr, 1, request, 0.0f, record, nullptr, 0, model->m_grannyModel,
                                  layer->GetInstance(), nullptr, model->GetSkeletonData(), 0);
        layer->AddControls(&control, 1);
        model->m_animLayerSet->controls.Add(control);
        return control;
    }

    int m_files = 0;
    CModelGlueTestRecords m_records;
};

// One static clip and no effects: nothing to animate per frame; moving
// keys or a second clip make it needed.
TEST_F(ModelAnimateFileTest, AnimateIsNeededForMovingClipsAndEffectsOnly) {
    const struct {
        const char* what;
        std::string description;
        bool needed;
    } cases[] = {
        {"no clips", AnimateTestFile(""), false},
        {"one static clip", AnimateTestFile(kAnimateTestStaticClip), false},
        {"one moving clip", AnimateTestFile(kAnimateTestMovingClip), true},
        {"two static clips", AnimateTestFile(std::string(kAnimateTestStaticClip) + "animation Rest 1\npos Hips 0 0 1 0\n"),
         true},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        CModel* model = Load(item.description);
        ClearNeedCache(model);
        EXPECT_EQ(model->AnimateIsNeeded(), item.needed);
        EXPECT_TRUE(model->m_flags & MODEL_FLAG_ANIMATE_NEED_KNOWN);
        EXPECT_EQ(bool(model->m_flags & MODEL_FLAG_ANIMATE_NOT_NEEDED), !item.needed);
        Drop(model);
    }
}

// The answer is kept until the cache bits are cleared (as building the
// renderer resources does): billboard bones count only after that.
TEST_F(ModelAnimateFileTest, TheAnswerIsCachedUntilTheBitsAreCleared) {
    CModel* model = Load(AnimateTestFile(kAnimateTestStaticClip));
    ASSERT_FALSE(model->AnimateIsNeeded());
    model->m_flags |= MODEL_FLAG_BILLBOARD_BONES;
    EXPECT_FALSE(model->AnimateIsNeeded()) << "the kept answer";
    ClearNeedCache(model);
    EXPECT_TRUE(model->AnimateIsNeeded());
    model->m_flags &= ~MODEL_FLAG_BILLBOARD_BONES;
    EXPECT_TRUE(model->AnimateIsNeeded()) << "the kept answer";
    ClearNeedCache(model);
    EXPECT_FALSE(model->AnimateIsNeeded());
    Drop(model);
}

// A model that needs animating leaves the load with a layer set, on the
// animated list, every bone enabled and animated once (nothing pending); a
// static one only gets its pose pushed.
TEST_F(ModelAnimateFileTest, TheLoadAnimatesAModelThatNeedsIt) {
    for (const bool needed : {true, false}) {
        SCOPED_TRACE(needed);
        const uint32_t animatedBefore = ModelGetAnimatedCount();
        CModel* model = Load(AnimateTestFile(needed ? kAnimateTestMovingClip : kAnimateTestStaticClip));
        EXPECT_EQ(model->m_animLayerSet != nullptr, needed);
        EXPECT_EQ(model->m_animateLink.IsLinked(), needed);
        EXPECT_EQ(ModelGetAnimatedCount() - animatedBefore, needed ? 1u : 0u);
        EXPECT_FALSE(model->m_flags & MODEL_FLAG_ANIMATE_PENDING);
        EXPECT_EQ(bool(model->m_flags & MODEL_FLAG_TRANSFORM_DIRTY), !needed) << "the step cleans the transform";
        for (uint32_t bone = 0; bone < model->GetBoneCount(); ++bone)
            EXPECT_TRUE(model->IsBoneEnabled(bone)) << bone;
        Drop(model);
    }
}

// A model nobody draws gathers its advances in pendingTime; the advance
// that finds the animate pending (or is forced) animates first, with the
// time gathered so far, and then starts gathering again.
TEST_F(ModelAnimateFileTest, PendingTimeGathersUntilAnAdvanceAnimatesFirst) {
    const struct {
        const char* what;
        bool pending;
        bool force;
        bool animates;
    } cases[] = {
        {"nothing pending", false, false, false},
        {"a layer changed", true, false, true},
        {"forced", false, true, true},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        CModel* model = Load(AnimateTestFile(kAnimateTestMovingClip));
        model->SetAnimationRate(0.5f);
        for (int i = 0; i < 3; ++i)
            model->AdvanceAnimation(0.2f, false);
        EXPECT_FLOAT_EQ(model->m_pendingTime, 0.3f);
        EXPECT_FLOAT_EQ(model->m_animClock, 0.3f);
        if (item.pending)
            model->m_flags |= MODEL_FLAG_ANIMATE_PENDING;
        const uint32_t animatedBefore = ModelGetAnimatedCount();
        model->AdvanceAnimation(0.2f, item.force);
        EXPECT_EQ(ModelGetAnimatedCount() - animatedBefore, item.animates ? 1u : 0u);
        EXPECT_FLOAT_EQ(model->m_pendingTime, item.animates ? 0.1f : 0.4f);
        EXPECT_FALSE(model->m_flags & MODEL_FLAG_ANIMATE_PENDING);
        Drop(model);
    }
}

// AnimateNow animates with no elapsed time and leaves pendingTime as it was.
TEST_F(ModelAnimateFileTest, AnimateNowKeepsThePendingTime) {
    CModel* model = Load(AnimateTestFile(kAnimateTestMovingClip));
    model->AdvanceAnimation(0.25f, false);
    model->m_flags |= MODEL_FLAG_ANIMATE_PENDING;
    const uint32_t animatedBefore = ModelGetAnimatedCount();
    model->AnimateNow();
    EXPECT_EQ(ModelGetAnimatedCount() - animatedBefore, 1u);
    EXPECT_FLOAT_EQ(model->m_pendingTime, 0.25f);
    EXPECT_FALSE(model->m_flags & MODEL_FLAG_ANIMATING_NOW);
    EXPECT_FALSE(model->m_flags & MODEL_FLAG_ANIMATE_PENDING);
    Drop(model);
}

// An invalid root transform animates as the identity and is reported once
// per process.
TEST_F(ModelAnimateFileTest, AnInvalidRootTransformAnimatesAsIdentityAndIsReportedOnce) {
    CModel* model = Load(AnimateTestFile(kAnimateTestMovingClip));
    const int32_t hips = model->GetBoneIndex(Token64FromStr("Hips"));
    ASSERT_GE(hips, 0);
    std::memset(&model->m_transform, 0, sizeof(model->m_transform));
    CLogReportCatcher reports;
    for (int i = 0; i < 2; ++i) {
        model->m_flags |= MODEL_FLAG_TRANSFORM_DIRTY;
        model->Animate();
    }
    EXPECT_EQ(ModelAnimateTestReports(reports, "Pre Animate"),
              std::vector<std::u16string>{ModelAnimateTestReport(model, "Pre Animate", "Transform, \n")});
    Vec3 position{};
    model->GetBoneWorldPosition(&position, uint32_t(hips));
    EXPECT_EQ(position, (Vec3{0, 1, 0})) << "the rest pose under the identity";
    MathTransformIdentity(&model->m_transform);
    Drop(model);
}

// A bad world bone (a leaf, so that no child inherits it) is reported, not
// repaired, once for each kind: before the step (the pose it finds) and
// after it (the pose it built).
TEST_F(ModelAnimateFileTest, BadWorldBonesAreReportedOncePerKind) {
    const struct {
        const char* what;
        bool breakLocal;  // else the world pose found
        const char* title;
    } cases[] = {
        {"the pose found", false, "Pre Animate"},
        {"the pose built", true, "Post Animate"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        CModel* model = Load(AnimateTestFile(kAnimateTestMovingClip));
        const int32_t shin = model->GetBoneIndex(Token64FromStr("Shin_L"));
        ASSERT_GE(shin, 0);
        const float nan = std::numeric_limits<float>::quiet_NaN();
        CLogReportCatcher reports;
        for (int i = 0; i < 2; ++i) {
            if (item.breakLocal)
                Granny::GetLocalPoseTransform(model->m_localPose, shin)->Position.x = nan;
            else
                Granny::GetWorldPose4x4(model->m_worldPose, shin)->m[3][0] = nan;
            model->m_flags = item.breakLocal ? model->m_flags | MODEL_FLAG_TRANSFORM_DIRTY
                                             : model->m_flags & ~MODEL_FLAG_TRANSFORM_DIRTY;
            model->Animate();
        }
        const std::string bone = "bone(" + std::to_string(shin) + ",Shin_L), \n";
        EXPECT_EQ(ModelAnimateTestReports(reports, item.title),
                  std::vector<std::u16string>{ModelAnimateTestReport(model, item.title, bone)});
        Granny::GetLocalPoseTransform(model->m_localPose, shin)->Position.x = 0.0f;
        Drop(model);
        CModel::s_preAnimateReported = false;
        CModel::s_postAnimateReported = false;
    }
}

// A model animated while it still loads (an advance found its animate
// pending) asserts nothing and keeps no answer of AnimateIsNeeded.
TEST_F(ModelAnimateFileTest, AnAnimateBeforeTheLoadDecidesNothing) {
    const std::u16string name = Put(u"Models/AnimateEarly.modl", AnimateTestFile(kAnimateTestMovingClip));
    CModel* model = ModelTestCreate(name);
    ASSERT_FALSE(model->IsLoadFinalized());
    model->EnsureLayerSet();
    model->m_flags |= MODEL_FLAG_ANIMATE_PENDING;
    CAssertCatcher asserts;
    model->AdvanceAnimation(0.1f, false);
    EXPECT_TRUE(asserts.Texts().empty());
    EXPECT_FALSE(model->m_flags & MODEL_FLAG_ANIMATE_NEED_KNOWN);
    EXPECT_FALSE(model->m_flags & MODEL_FLAG_ANIMATE_PENDING);
    ModelTestAdvanceFiles();
    ASSERT_TRUE(model->IsLoadFinalized());
    EXPECT_TRUE(model->m_animateLink.IsLinked()) << "the load lists it";
    Drop(model);
}

// The report of the pose built names the controls of every layer after its
// title: token, effective weight, clamped local time, playable and complete
// marks, layer index.
TEST_F(ModelAnimateFileTest, ThePostAnimateTitleListsTheControls) {
    CModel* model = Load(AnimateTestFile(kAnimateTestMovingClip));
    const IAnimationControl* control = AddStillControl(model, "Rig", "Shin_L");
    ASSERT_NE(control, nullptr);
    const int32_t shin = model->GetBoneIndex(Token64FromStr("Shin_L"));
    ASSERT_GE(shin, 0);
    CLogReportCatcher reports;
    model->m_flags |= MODEL_FLAG_TRANSFORM_DIRTY;
    model->Animate();
    char entry[128];
    std::snprintf(entry, sizeof(entry), "[%s|w:%.2f|t:%.2f|f:%s%s|L:0]", Token64ToStr(control->GetToken()),
                  double(control->GetEffectiveWeight()), double(control->GetLocalTime(true)),
                  control->IsPlayable() ? "r" : "", control->IsComplete() ? "c" : "");
    const std::string title = std::string("Post Animate") + entry;
    EXPECT_EQ(ModelAnimateTestReports(reports, title),
              std::vector<std::u16string>{
                  ModelAnimateTestReport(model, title, "bone(" + std::to_string(shin) + ",Shin_L), \n")});
    Granny::GetLocalPoseTransform(model->m_localPose, shin)->Position.x = 0.0f;
    Drop(model);
}

// The sample state of a skeleton larger than the client thread's stack
// comes from the thread's scratch memory: the animate step samples it on a
// thread with a 256 KiB stack.
TEST_F(ModelAnimateFileTest, ALargeSkeletonSamplesOnASmallStack) {
    constexpr size_t kStack = 256 * 1024;
    constexpr uint32_t kBones = 4000;
    std::string text = "skeleton Big\nbone B0 - 0 0 0\n";
    for (uint32_t i = 1; i < kBones; ++i)
        text += "bone B" + std::to_string(i) + " B" + std::to_string(i - 1) + " 0 0.01 0\n";
    CModel* model = Load(text);
    ASSERT_EQ(model->GetBoneCount(), kBones);
    AnimSampleStateDesc desc;
    desc.layerCount = 1;
    desc.boneCount = kBones;
    CAnimSampleStateControl probe;
    ASSERT_GT(probe.Size(desc), kStack) << "the state must not fit the stack";

    ASSERT_NE(AddStillControl(model, "Big"), nullptr);

    const uint32_t animatedBefore = ModelGetAnimatedCount();
    ASSERT_TRUE(TestRunOnStack(
        kStack,
        [](void* context) -> void* {
            static_cast<CModel*>(context)->Animate();
            AnimScratchFreeThreadMemory();
            return nullptr;
        },
        model));
    EXPECT_EQ(ModelGetAnimatedCount() - animatedBefore, 1u);
    Drop(model);
}

}  // namespace
