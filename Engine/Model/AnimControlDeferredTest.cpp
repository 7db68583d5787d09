/*
 * Checks what a deferred control answers while it waits and what reaches the control it finally
 * resolves into. A recorder stands in for the real control and writes its calls as text lines into
 * a log that belongs to the fixture, while a scripted data source decides whether resolution and
 * record filling succeed. Tests either pass a recorder straight to ResolveInto and compare the
 * whole log, order included, or drive Resolve through the fixture's layer and source. The deferred
 * control owns and deletes the recorder, so tests use raw recorder pointers just while that
 * control lives.
 */
#include "Engine/Model/AnimControlDeferred.h"

#include "Engine/Model/AnimLayer.h"
#include "Engine/Model/AnimTestDataSource.h"
#include "Engine/Model/ModelAnimBank.h"
#include "Engine/Model/ModelAnimSource.h"
#include "Engine/Model/ModelFile.h"

#include "Tests/ArenaStats.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using NModel::CAnimationDeferredControl;
using NModel::CAnimationDeferredControlBase;
using NModel::CAnimationSmartDeferredControl;
using NModel::CModelFile;

// The answer expected where no end can be given: a negative play time, a speed of 0, or a
// completion time that is not known or not set.
constexpr float kDeferredTestInf = std::numeric_limits<float>::infinity();
constexpr unsigned kDeferredTestFileCategory = 93;  // "Model Assets"

// %g keeps six significant digits, so 0.7f, which widens to 0.699999988, prints as 0.7 and the
// expected lines can use short decimals. Larger tokens would lose digits here; the tests pass
// small ones.
std::string DeferredTestLine(const char* call, std::initializer_list<double> values = {}) {
    std::string line = call;
    for (double value : values) {
        char text[32];
        std::snprintf(text, sizeof(text), " %g", value);
        line += text;
    }
    return line;
}

// A control that writes every call made on it into a shared log, so the
// log outlives it once a deferred control owns it.
class CDeferredTestRecorder final : public NModel::CAnimationControlInternal {
public:
    // These numbers differ from the ids 5 and 6 and sequences 2 and 3 that the fixture gives its
    // controls, so a deferred control that answered with the recorder's identity would be noticed.
    explicit CDeferredTestRecorder(std::vector<std::string>* log)
        : CAnimationControlInternal(77, Token64FromStr("Real"), 9, 0.0f), m_log(log) {}

    bool IsPlayable() const override { return true; }
    uint32_t GetRequestFlags() const override { return 0; }
    // The weight is kept as well as logged, so a test can read it back through the deferred
    // control's GetWeight.
    void SetWeight(float weight) override {
        m_weight = weight;
        Log("SetWeight", {weight});
    }
    float GetWeight() const override { return m_weight; }
    float GetEffectiveWeight() const override { return m_weight; }
    void SetActive(bool active) override { Log("SetActive", {double(active)}); }
    bool GetActive() const override { return true; }
    // The base runs too, because tests read GetTime and GetClock of the recorder to check the time
    // mapping handed to it.
    void SetTime(float time) override {
        CAnimationControlInternal::SetTime(time);
        Log("SetTime", {time});
    }
    void SetLocalTime(float localTime) override { Log("SetLocalTime", {localTime}); }
    float GetLocalTime(bool) const override { return 0.0f; }
    float GetLocalDuration() const override { return 0.0f; }
    float EaseIn(float duration, bool fromCurrent) override {
        Log("EaseIn", {duration, double(fromCurrent)});
        return 0.0f;
    }
    float EaseOut(float duration, bool fromCurrent) override {
        Log("EaseOut", {duration, double(fromCurrent)});
        return 0.0f;
    }
    float GetEaseMultiplier() const override { return 1.0f; }
    bool IsCompletionSet() const override { return false; }
    bool IsComplete() const override { return false; }
    float GetCompletionTime() const override { return 0.0f; }
    void CompleteAt(float clock) override { Log("CompleteAt", {clock}); }
    float GetDuration() const override { return 0.0f; }
    float GetDurationLeft() const override { return 0.0f; }
    void FinishLoop(float easeOut, bool atLoopEnd) override { Log("FinishLoop", {easeOut, double(atLoopEnd)}); }
    void Stop(float easeOut) override { Log("Stop", {easeOut}); }
    void StopAt(float clock, float easeOut) override { Log("StopAt", {clock, easeOut}); }
    void SetBoneMask(uint32_t count, const Token64* names) override {
        // Tokens are added with to_string after the count, so a mask of three reads "SetBoneMask 3
        // 11 12 13".
        std::string line = DeferredTestLine("SetBoneMask", {double(count)});
        for (uint32_t i = 0; i < count; ++i)
            line += " " + std::to_string(names[i]);
        m_log->push_back(line);
    }
    void ClearBoneMask() override { Log("ClearBoneMask"); }
    EventMarker* SetEvent(Token64 event, float time, bool fromEnd) override {
        Log("SetEvent", {double(event), time, double(fromEnd)});
        return nullptr;
    }
    void RemoveEvent(Token64 event) override { Log("RemoveEvent", {double(event)}); }
    bool GetEvent(Token64, float*, uint32_t*) const override { return false; }
    int32_t AddOverrideBone(Token64 bone) override {
        Log("AddOverrideBone", {double(bone)});
        // Differs from the -1 that an unresolved control answers, which shows that the result came
        // through from here.
        return 3;
    }
    void RemoveOverrideBone(Token64 bone) override { Log("RemoveOverrideBone", {double(bone)}); }
    float GetMoveSpeed() const override { return 0.0f; }
    void SetRootTransform(const Transform& transform) override {
        // Two cells are enough to recognise a transform; the tests whose transform reaches a
        // recorder set exactly these two.
        Log("SetRootTransform", {transform.m[0][0], transform.m[1][3]});
    }
    bool IsPlayingLod() const override { return false; }
    const ModelAnimationData* GetBoundAnimationData() const override { return nullptr; }
    const char* GetTypeName() const override { return "Recorder"; }
    // An unresolved deferred control answers false, so true proves that the question was
    // forwarded.
    bool HasEvents() const override { return true; }
    bool IsAdditive() const override { return false; }
    bool IsPending() const override { return false; }
    bool IsDeferral(const IAnimationControl*) const override { return false; }
    void Sample(NModel::CAnimSampleStateControl*) override { Log("Sample"); }
    void Advance(float dt) override {
        // Logged before the base runs, so a SetTime made by the base appears after its Advance
        // line.
        Log("Advance", {dt});
        CAnimationControlInternal::Advance(dt);
    }

private:
    void Log(const char* call, std::initializer_list<double> values = {}) const {
        m_log->push_back(DeferredTestLine(call, values));
    }

    // Borrowed, and must outlive the recorder. The fixture's m_log does, since the controls that
    // own recorders are local to the test bodies.
    std::vector<std::string>* m_log;
    float m_weight = 1.0f;
};

// A data source whose resolution and record filling the test chooses.
class CDeferredTestSource final : public NModel::CAnimTestDataSource {
public:
    // 0 makes ResolveAnimations fail, which leaves the control waiting. 1 with a null bank makes
    // it give up instead.
    int resolveResult = 1;
    Token64 resolvedKey = 0;
    float duration = 0.0f;
    NModel::ModelAnimBankDirectory* bank = nullptr;
    // 0 reports a failed fill, after which the control is released. Even at 1 nothing is written
    // into the record.
    int fillResult = 0;
    int resolveCalls = 0;
    int fillCalls = 0;
    CModelFile* filledFile = nullptr;
    Token64 filledResolved = 0;
    Token64 filledRequested = 0;
    bool filledQuiet = false;
    uint32_t filledControlId = 0;

    int FillAnimationSource(CModelFile* file, Token64 resolved, Token64 requested, NModel::ModelAnimSource* source,
                            bool quiet) override {
        ++fillCalls;
        filledFile = file;
        filledResolved = resolved;
        filledRequested = requested;
        filledQuiet = quiet;
        // Read from the record rather than from an argument, so it shows that the id was in place
        // before the fill was asked for.
        filledControlId = source->controlId;
        return fillResult;
    }
    int ResolveAnimations(uint32_t count, const Token64*, Token64* outResolved, float* outDurations,
                          NModel::ModelAnimBankDirectory** outBanks, bool) override {
        // Counted before the result is chosen, so failed calls count as well.
        ++resolveCalls;
        // A deferred control asks for its single animation, which is why the outputs below are
        // written as one element and not as arrays.
        EXPECT_EQ(count, 1u);
        if (!resolveResult)
            return 0;
        *outResolved = resolvedKey;
        *outDurations = duration;
        *outBanks = bank;
        return 1;
    }
};

class AnimControlDeferredTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The requested token differs from the "WaveKey" that resolution yields, so tests can tell
        // which of the two was passed on.
        ModelAnimRequestInitToken(&m_request, Token64FromStr("Wave"));
        m_layer.Init(1, nullptr, nullptr);
    }

    // The control copies m_request as it stands now, so a test must change the request before it
    // calls this. The same holds for Smart.
    std::unique_ptr<CAnimationDeferredControl> Deferred(float startTime = 0.0f) {
        return std::make_unique<CAnimationDeferredControl>(5, startTime, m_request, nullptr, 2);
    }

    // The key matches the one UseBank puts into the source, and a null file is allowed. Model time
    // starts at 0.
    std::unique_ptr<CAnimationSmartDeferredControl> Smart(float duration = 2.0f, CModelFile* file = nullptr) {
        return std::make_unique<CAnimationSmartDeferredControl>(6, 0.0f, duration, file, Token64FromStr("WaveKey"),
                                                                m_request, nullptr, 3);
    }

    // The bank directory of the source, its file at the given stage.
    CModelFile* UseBank(uint32_t stage) {
        auto* file = new (MEM_ARENA_DEFAULT) CModelFile(u"Models/bank.modl", kDeferredTestFileCategory, MEM_ARENA_DEFAULT);
        // This reference belongs to the test's side and makes the count 1; a smart control that
        // keeps the file raises it to 2.
        file->AddRef();
        file->SetLoadStage(stage);
        m_bank = std::make_unique<NModel::ModelAnimBankDirectory>(u"Models/bank.modl");
        m_bank->bankModelFile = file;
        // The source borrows the directory, which m_bank owns.
        m_source.bank = m_bank.get();
        m_source.resolvedKey = Token64FromStr("WaveKey");
        // Differs from the 2.0 that Smart uses by default, so a duration of 1.5 must have come
        // from the source.
        m_source.duration = 1.5f;
        return file;
    }

    ModelAnimRequest m_request{};
    NModel::ModelAnimLayer m_layer;
    CDeferredTestSource m_source;
    std::unique_ptr<NModel::ModelAnimBankDirectory> m_bank;
    std::vector<std::string> m_log;
};

// ---- Recording and replay ----

// Calls made at model times 1, 1 and 2 replay, after resolution at 3, at
// their own times, then the control moves to the resolution time.
TEST_F(AnimControlDeferredTest, ReplayKeepsTheOrderAndTimesOfTheCalls) {
    auto deferred = Deferred(1.0f);
    deferred->SetWeight(0.5f);
    deferred->SetWeight(0.7f);
    deferred->Advance(1.0f);
    deferred->Stop(0.2f);
    deferred->Advance(1.0f);
    deferred->ResolveInto(new CDeferredTestRecorder(&m_log));
    // SetTime precedes a record just where the time changes: the recorder starts at 0, the first
    // weight moves it to 1, the second weight shares that time, and Stop moves it to 2. The last
    // line is the hand-over of the current time, 1 + 1 + 1 = 3.
    EXPECT_EQ(m_log, (std::vector<std::string>{"SetTime 1", "SetWeight 0.5", "SetWeight 0.7", "SetTime 2", "Stop 0.2",
                                               "SetTime 3"}));
    EXPECT_EQ(deferred->GetBufferBytes(), 0u);
}

// Every recorded call reaches the control with its arguments.
TEST_F(AnimControlDeferredTest, EveryCallIsReplayedWithItsArguments) {
    const Token64 names[3] = {11, 12, 13};
    Transform root = {};
    root.m[0][0] = 2.0f;
    root.m[1][3] = 5.0f;
    // Each call must come out as the one line in replayed. A mask count of 0 is turned into a
    // clear before it is recorded, so it comes out as ClearBoneMask.
    struct Case {
        const char* name;
        std::function<void(CAnimationDeferredControl&)> call;
        std::string replayed;
    } cases[] = {
        {"SetWeight", [](auto& c) { c.SetWeight(0.25f); }, "SetWeight 0.25"},
        {"SetActive", [](auto& c) { c.SetActive(true); }, "SetActive 1"},
        {"SetLocalTime", [](auto& c) { c.SetLocalTime(0.75f); }, "SetLocalTime 0.75"},
        {"EaseIn", [](auto& c) { c.EaseIn(0.5f, true); }, "EaseIn 0.5 1"},
        {"EaseOut", [](auto& c) { c.EaseOut(1.5f, false); }, "EaseOut 1.5 0"},
        {"CompleteAt", [](auto& c) { c.CompleteAt(4.0f); }, "CompleteAt 4"},
        {"FinishLoop", [](auto& c) { c.FinishLoop(0.3f, true); }, "FinishLoop 0.3 1"},
        {"Stop", [](auto& c) { c.Stop(0.2f); }, "Stop 0.2"},
        {"StopAt", [](auto& c) { c.StopAt(2.0f, 0.4f); }, "StopAt 2 0.4"},
        {"one mask", [&](auto& c) { c.SetBoneMask(1, names); }, "SetBoneMask 1 11"},
        {"three masks", [&](auto& c) { c.SetBoneMask(3, names); }, "SetBoneMask 3 11 12 13"},
        {"mask count 0", [&](auto& c) { c.SetBoneMask(0, names); }, "ClearBoneMask"},
        {"ClearBoneMask", [](auto& c) { c.ClearBoneMask(); }, "ClearBoneMask"},
        {"SetEvent", [](auto& c) { c.SetEvent(21, 0.6f, true); }, "SetEvent 21 0.6 1"},
        {"RemoveEvent", [](auto& c) { c.RemoveEvent(22); }, "RemoveEvent 22"},
        {"AddOverrideBone", [](auto& c) { c.AddOverrideBone(31); }, "AddOverrideBone 31"},
        {"RemoveOverrideBone", [](auto& c) { c.RemoveOverrideBone(32); }, "RemoveOverrideBone 32"},
        {"SetRootTransform", [&](auto& c) { c.SetRootTransform(root); }, "SetRootTransform 2 5"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The log is shared by the cases, so lines of the previous one would spoil the comparison.
        m_log.clear();
        auto deferred = Deferred();
        test.call(*deferred);
        deferred->ResolveInto(new CDeferredTestRecorder(&m_log));
        // The calls were made at time 0, where the recorder already is, so no SetTime comes before
        // them. The closing SetTime is sent although the time does not change.
        EXPECT_EQ(m_log, (std::vector<std::string>{test.replayed, "SetTime 0"}));
    }
}

// The time mapping goes over with the control: rate, model time and the
// clock at the last rate change.
TEST_F(AnimControlDeferredTest, ResolutionHandsTheTimeMappingOver) {
    auto deferred = Deferred(1.0f);
    deferred->Advance(1.0f);
    deferred->SetRate(2.0f);
    deferred->Advance(0.5f);
    // The clock runs with model time up to 2, where the rate doubles; the next 0.5 seconds add
    // 1.0, which gives 3.
    EXPECT_FLOAT_EQ(deferred->GetClock(), 3.0f);
    EXPECT_FLOAT_EQ(deferred->GetRate(), 2.0f);
    auto* recorder = new CDeferredTestRecorder(&m_log);
    deferred->ResolveInto(recorder);
    // Rate 2 over the full 2.5 seconds would give 5, so a clock of 3 shows that the point of the
    // last rate change went over along with rate and time.
    EXPECT_FLOAT_EQ(recorder->GetClock(), 3.0f);
    EXPECT_FLOAT_EQ(recorder->GetRate(), 2.0f);
    EXPECT_FLOAT_EQ(recorder->GetTime(), 2.5f);
}

// What an unresolved deferred control answers.
TEST_F(AnimControlDeferredTest, UnresolvedDeferredAnswers) {
    m_request.weight = 0.4f;
    m_request.playTime = 0.0f;
    m_request.flags = MODEL_ANIM_FLAG_QUIET | MODEL_ANIM_FLAG_LOAD_NOW;
    auto deferred = Deferred(2.0f);
    EXPECT_STREQ(deferred->GetTypeName(), "Deferred");
    EXPECT_TRUE(deferred->IsPending());
    EXPECT_FALSE(deferred->IsPlayable());
    EXPECT_FALSE(deferred->IsResolved());
    EXPECT_FLOAT_EQ(deferred->GetWeight(), 0.4f);
    EXPECT_EQ(deferred->GetEffectiveWeight(), 0.0f);
    EXPECT_TRUE(deferred->IsCompletionSet());
    // A play time of 0 or more counts as a completion being set, but the clip's length is not
    // known yet, so the time itself is endless.
    EXPECT_EQ(deferred->GetCompletionTime(), kDeferredTestInf);
    // The answer is the model time at which the ease would end, 2 + 0.5, although the ease itself
    // is merely recorded. EaseOut below gives 2 + 1 in the same way.
    EXPECT_FLOAT_EQ(deferred->EaseIn(0.5f, false), 2.5f);
    EXPECT_FLOAT_EQ(deferred->EaseOut(1.0f, false), 3.0f);
    // The bone is recorded for later, so there is no index to give yet.
    EXPECT_EQ(deferred->AddOverrideBone(4), -1);
    EXPECT_TRUE(deferred->IsDeferral(deferred.get()));
    EXPECT_FALSE(deferred->HasEvents());
    const uint32_t state = deferred->GetStateFlags();
    // Quiet and load-now come from the request's flags, whereas finishing appears once FinishLoop
    // has been called, even while that call is still waiting in the buffer.
    EXPECT_TRUE(state & NModel::ANIM_STATE_QUIET);
    EXPECT_TRUE(state & NModel::ANIM_STATE_LOAD_NOW);
    EXPECT_FALSE(state & NModel::ANIM_STATE_FINISHING);
    deferred->FinishLoop(0.2f, false);
    EXPECT_TRUE(deferred->GetStateFlags() & NModel::ANIM_STATE_FINISHING);
}

// Once resolved the control forwards, keeping its identity, pause and time.
TEST_F(AnimControlDeferredTest, ResolvedDeferredForwards) {
    auto deferred = Deferred(1.0f);
    auto* recorder = new CDeferredTestRecorder(&m_log);
    deferred->ResolveInto(recorder);
    // Drops the lines of the hand-over, so what follows is what the resolved control forwards.
    m_log.clear();
    deferred->SetWeight(0.3f);
    EXPECT_FLOAT_EQ(deferred->GetWeight(), 0.3f);
    EXPECT_STREQ(deferred->GetTypeName(), "Recorder");
    EXPECT_TRUE(deferred->IsResolved());
    EXPECT_FALSE(deferred->IsPending());
    EXPECT_TRUE(deferred->HasEvents());
    // Identity stays with the deferred control, so callers that hold its id keep finding the same
    // control after resolution.
    EXPECT_EQ(deferred->GetId(), 5u);
    EXPECT_EQ(deferred->GetSequence(), 2u);
    EXPECT_TRUE(deferred->IsDeferral(deferred.get()));
    EXPECT_EQ(deferred->AddOverrideBone(8), 3);
    deferred->Advance(0.5f);
    deferred->SetPaused(1);
    deferred->Advance(0.5f);
    // There is one SetTime for two advances: the first moves the time from 1 to 1.5, and the
    // second, made while paused, neither moves it nor reaches the recorder.
    EXPECT_EQ(m_log, (std::vector<std::string>{"SetWeight 0.3", "AddOverrideBone 8", "SetTime 1.5"}));
    EXPECT_FLOAT_EQ(deferred->GetTime(), 1.5f);
}

// The marker handed back lies inside the buffer, aligned; a later removal
// cancels it and a later setting wins.
TEST_F(AnimControlDeferredTest, EventsOfTheBuffer) {
    auto deferred = Deferred();
    deferred->SetWeight(1.0f);  // a short record before the marker
    IAnimationControl::EventMarker* marker = deferred->SetEvent(21, 0.5f, true);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(marker) % alignof(IAnimationControl::EventMarker), 0u);
    // Writes into the record itself, so the next GetEvent must see 0.8. The pointer is good until
    // another record is appended, since the buffer may then move; it is not used after the next
    // SetEvent.
    marker->time = 0.8f;
    float time = 0.0f;
    uint32_t fromEnd = 0;
    EXPECT_TRUE(deferred->GetEvent(21, &time, &fromEnd));
    EXPECT_FLOAT_EQ(time, 0.8f);
    EXPECT_EQ(fromEnd, 1u);
    deferred->SetEvent(21, 0.9f, false);
    EXPECT_TRUE(deferred->GetEvent(21, &time, &fromEnd));
    EXPECT_FLOAT_EQ(time, 0.9f);
    EXPECT_EQ(fromEnd, 0u);
    // Both outputs may be null when the caller just wants to know whether the event is there.
    EXPECT_FALSE(deferred->GetEvent(22, nullptr, nullptr));
}

// Both classes: a marker set and then removed is gone.
TEST_F(AnimControlDeferredTest, GetEventAfterSetAndRemoveAnswersNone) {
    // Held through the base class, so one loop covers the recorded buffer and the simulated marker
    // list, which reach the same answer in different ways.
    std::unique_ptr<CAnimationDeferredControlBase> controls[] = {Deferred(), Smart()};
    for (auto& control : controls) {
        SCOPED_TRACE(control->GetTypeName());
        control->SetEvent(21, 0.5f, false);
        // A second event, to show that removing 21 leaves its neighbour and that neighbour's time
        // alone.
        control->SetEvent(23, 0.7f, false);
        EXPECT_TRUE(control->GetEvent(21, nullptr, nullptr));
        control->RemoveEvent(21);
        float time = 0.0f;
        EXPECT_FALSE(control->GetEvent(21, &time, nullptr));
        EXPECT_TRUE(control->GetEvent(23, &time, nullptr));
        EXPECT_FLOAT_EQ(time, 0.7f);
    }
}

// The request keeps its own copy of the caller's mask tokens and root
// transform, freed with the control, as are the mask copies of the buffer.
TEST_F(AnimControlDeferredTest, RequestAndBufferKeepTheirOwnCopies) {
    // Taken before the inner scope opens and compared after it closes, so the control with all its
    // copies must be gone by then.
    const unsigned before = TestArenaLiveBlocks(MEM_ARENA_DEFAULT);
    {
        Token64 callerMasks[2] = {41, 42};
        Transform callerRoot = {};
        callerRoot.m[2][3] = 7.0f;
        m_request.maskTokenCount = 2;
        m_request.maskTokens = callerMasks;
        m_request.rootTransform = &callerRoot;
        auto deferred = Deferred();
        // The caller's data is overwritten after construction; a control that had kept the
        // caller's pointers would now read zeros.
        callerMasks[0] = 0;
        callerRoot.m[2][3] = 0.0f;
        const ModelAnimRequest& stored = deferred->GetRequest();
        EXPECT_NE(stored.maskTokens, callerMasks);
        ASSERT_EQ(stored.maskTokenCount, 2u);
        EXPECT_EQ(stored.maskTokens[0], 41u);
        EXPECT_EQ(stored.maskTokens[1], 42u);
        EXPECT_NE(stored.rootTransform, &callerRoot);
        EXPECT_EQ(stored.rootTransform->m[2][3], 7.0f);
        EXPECT_EQ(deferred->GetRequestFlags() & NModel::ANIM_REQUEST_MASKED, NModel::ANIM_REQUEST_MASKED);
        const Token64 names[3] = {1, 2, 3};
        // These two records are not replayed, so their mask copies have to be freed by the
        // control's destructor.
        deferred->SetBoneMask(3, names);
        deferred->SetBoneMask(3, names);
    }
    EXPECT_EQ(TestArenaLiveBlocks(MEM_ARENA_DEFAULT), before);
}

// ---- Resolution ----

// Without a skeleton nothing happens; without a bank the control gives up.
TEST_F(AnimControlDeferredTest, ResolveWaitsForTheSkeletonAndGivesUpWithoutABank) {
    auto deferred = Deferred();
    m_source.resolveResult = 0;
    EXPECT_FALSE(deferred->Resolve(&m_layer, &m_source));
    EXPECT_FALSE(deferred->IsReleased());
    m_source.resolveResult = 1;
    // True means that no more tries are needed, not that a control was made: the source now
    // succeeds, but its bank is still null.
    EXPECT_TRUE(deferred->Resolve(&m_layer, &m_source));
    EXPECT_TRUE(deferred->IsReleased());
    EXPECT_EQ(deferred->GetResolved(), nullptr);
    EXPECT_EQ(m_source.fillCalls, 0);
    // It completed at -1 on the way.
    deferred->ResolveInto(new CDeferredTestRecorder(&m_log));
    // The released control is given a recorder just to read its buffer. Giving up had recorded the
    // completion like an ordinary call, and -1 lies before the start time of 0.
    EXPECT_EQ(m_log, (std::vector<std::string>{"CompleteAt -1", "SetTime 0"}));
}

// A bank file still loading makes a smart deferred control that takes the
// recorded calls; it gives up, with the deferred control, when its file
// cannot fill the record.
TEST_F(AnimControlDeferredTest, ResolveMakesASmartControlWhileTheBankFileLoads) {
    CModelFile* file = UseBank(NModel::LOAD_STAGE_FILE_OPEN);
    auto deferred = Deferred(1.0f);
    deferred->SetWeight(0.5f);
    deferred->Advance(0.5f);
    // Still false although a control now exists inside: the smart one is a stage on the way, and
    // the layer has to keep trying.
    EXPECT_FALSE(deferred->Resolve(&m_layer, &m_source));
    auto* smart = dynamic_cast<CAnimationSmartDeferredControl*>(deferred->GetResolved());
    ASSERT_NE(smart, nullptr);
    EXPECT_EQ(smart->GetAnimationKey(), Token64FromStr("WaveKey"));
    EXPECT_EQ(smart->GetModelFile(), file);
    // One reference from UseBank and one held by the smart control, which needs the file until it
    // can resolve.
    EXPECT_EQ(file->m_refCount, 2);
    EXPECT_FLOAT_EQ(smart->GetLocalDuration(), 1.5f);
    EXPECT_EQ(smart->GetId(), 5u);
    EXPECT_EQ(smart->GetSequence(), 2u);
    EXPECT_FLOAT_EQ(smart->GetWeight(), 0.5f);
    // The start time of 1 plus the 0.5 that passed before resolution. The weight above came by
    // replay of the buffer.
    EXPECT_FLOAT_EQ(smart->GetTime(), 1.5f);
    EXPECT_STREQ(deferred->GetTypeName(), "Smart Deferred");
    EXPECT_TRUE(deferred->IsPending());
    // GetResolved is not null here, so a non-null inner control does not mean resolved; the answer
    // depends on whether that inner control is itself still pending.
    EXPECT_FALSE(deferred->IsResolved());
    EXPECT_TRUE(deferred->IsDeferral(smart));

    // This try goes to the smart control inside, so the source is not asked to resolve again, and
    // nothing is filled while the file is still loading.
    EXPECT_FALSE(deferred->Resolve(&m_layer, &m_source));
    EXPECT_EQ(m_source.resolveCalls, 1);
    EXPECT_EQ(m_source.fillCalls, 0);

    file->SetLoadStage(NModel::LOAD_STAGE_LOADED);
    // The fill fails because fillResult is still 0. The smart control gives up, and the outer one
    // must be released with it or it would wait for good.
    EXPECT_TRUE(deferred->Resolve(&m_layer, &m_source));
    EXPECT_EQ(m_source.fillCalls, 1);
    EXPECT_TRUE(smart->IsReleased());
    EXPECT_TRUE(deferred->IsReleased());
}

// A ready bank file fills the record for the resolved key and the requested
// token; a failed fill releases the control.
TEST_F(AnimControlDeferredTest, ResolveReleasesWhenTheRecordCannotBeFilled) {
    CModelFile* file = UseBank(NModel::LOAD_STAGE_LOADED);
    m_request.flags = MODEL_ANIM_FLAG_QUIET;
    auto deferred = Deferred();
    EXPECT_TRUE(deferred->Resolve(&m_layer, &m_source));
    EXPECT_TRUE(deferred->IsReleased());
    EXPECT_EQ(m_source.filledFile, file);
    EXPECT_EQ(m_source.filledResolved, Token64FromStr("WaveKey"));
    EXPECT_EQ(m_source.filledRequested, Token64FromStr("Wave"));
    EXPECT_TRUE(m_source.filledQuiet);
    // The id given to the deferred control is carried in the record, so that the real control can
    // take it over.
    EXPECT_EQ(m_source.filledControlId, 5u);
}

// A filled record that yields no control leaves both kinds pending, to be
// tried again on the next update.
TEST_F(AnimControlDeferredTest, ResolveWithoutAControlStaysPending) {
    CModelFile* file = UseBank(NModel::LOAD_STAGE_LOADED);
    m_source.fillResult = 1;
    std::unique_ptr<CAnimationDeferredControlBase> controls[] = {Deferred(), Smart(2.0f, file)};
    for (auto& control : controls) {
        SCOPED_TRACE(control->GetTypeName());
        m_source.fillCalls = 0;
        EXPECT_FALSE(control->Resolve(&m_layer, &m_source));
        EXPECT_FALSE(control->Resolve(&m_layer, &m_source));
        // Both tries went as far as filling the record, so a failed creation leaves nothing behind
        // that would keep the next one from starting over.
        EXPECT_EQ(m_source.fillCalls, 2);
        EXPECT_EQ(control->GetResolved(), nullptr);
        EXPECT_TRUE(control->IsPending());
        EXPECT_FALSE(control->IsReleased());
    }
}

// A smart deferred control waits for its file and gives up when the file
// cannot fill the record or when it has none.
TEST_F(AnimControlDeferredTest, SmartResolveWaitsForItsFile) {
    CModelFile* file = UseBank(NModel::LOAD_STAGE_FILE_LOADED);
    auto smart = Smart(2.0f, file);
    // A file that is read but has not reached the loaded stage is still not usable, so the record
    // is not touched.
    EXPECT_FALSE(smart->Resolve(&m_layer, &m_source));
    EXPECT_EQ(m_source.fillCalls, 0);
    // A failed load ends the wait as well: the fill is tried, fails, and releases the control.
    // Without this it would stay pending forever.
    file->SetLoadStage(NModel::LOAD_STAGE_FAILED);
    EXPECT_TRUE(smart->Resolve(&m_layer, &m_source));
    EXPECT_EQ(m_source.filledResolved, Token64FromStr("WaveKey"));
    EXPECT_TRUE(smart->IsReleased());
    EXPECT_TRUE(smart->IsComplete());
    // The clock is at 0, already past -1, so the control counts as complete at once.
    EXPECT_FLOAT_EQ(smart->GetCompletionTime(), -1.0f);
    auto orphan = Smart(2.0f, nullptr);
    EXPECT_TRUE(orphan->Resolve(&m_layer, &m_source));
    EXPECT_TRUE(orphan->IsReleased());
}

// ---- Smart simulation ----

// Ease levels over model time after the calls of each case.
TEST_F(AnimControlDeferredTest, SmartEasing) {
    struct Probe {
        float time;
        float level;
    };
    struct Case {
        const char* name;
        std::function<void(CAnimationSmartDeferredControl&)> setup;
        std::vector<Probe> probes;
    } cases[] = {
        {"ease out from level 0.5",
         [](auto& c) {
             // The ease in covers 0 to 2, so its level at 1 is 0.5. The ease out starts from that
             // level and falls to 0 at 2, which puts 0.25 at 1.5.
             c.EaseIn(2.0f, false);
             c.SetTime(1.0f);
             EXPECT_FLOAT_EQ(c.EaseOut(1.0f, true), 2.0f);
         },
         {{1.0f, 0.5f}, {1.5f, 0.25f}, {2.0f, 0.0f}, {3.0f, 0.0f}}},
        {"ease in from level 0.5",
         [](auto& c) {
             // The mirror case: the level has fallen to 0.5 at time 1 and climbs from there to 1
             // at time 2, passing 0.75 at 1.5.
             c.EaseOut(2.0f, false);
             c.SetTime(1.0f);
             EXPECT_FLOAT_EQ(c.EaseIn(1.0f, true), 2.0f);
         },
         {{1.0f, 0.5f}, {1.5f, 0.75f}, {2.0f, 1.0f}}},
        {"ease in from nothing",
         [](auto& c) {
             // The same start, but without fromCurrent the level drops to 0 at time 1 and climbs
             // the whole way, so 1.5 gives 0.5.
             c.EaseOut(2.0f, false);
             c.SetTime(1.0f);
             c.EaseIn(1.0f, false);
         },
         {{1.0f, 0.0f}, {1.5f, 0.5f}, {2.5f, 1.0f}}},
        {"ease in from the full level", [](auto& c) { c.EaseIn(1.0f, true); }, {{0.0f, 1.0f}, {0.5f, 1.0f}}},
        {"ease out from level 0",
         [](auto& c) {
             // A length of 0 takes the level to 0 at once. Easing out from there has nothing left
             // to fade and must not bring the level back.
             c.EaseOut(0.0f, false);
             c.EaseOut(1.0f, true);
         },
         {{0.0f, 0.0f}, {0.5f, 0.0f}}},
        {"stop", [](auto& c) { c.Stop(1.0f); }, {{0.0f, 1.0f}, {0.5f, 0.5f}, {1.0f, 0.0f}}},
        {"stop at 1", [](auto& c) { c.StopAt(1.0f, 2.0f); }, {{0.5f, 1.0f}, {2.0f, 0.5f}, {3.0f, 0.0f}}},
    };
    // A new smart control has no ease and a level of 1. Easing in from the current level therefore
    // holds 1, and StopAt(1, 2) keeps 1 up to time 1, then fades until 3, with 0.5 at 2.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        auto smart = Smart();
        smart->SetWeight(0.5f);
        test.setup(*smart);
        for (const Probe& probe : test.probes) {
            smart->SetTime(probe.time);
            EXPECT_NEAR(smart->GetEaseMultiplier(), probe.level, 1e-6f) << "at " << probe.time;
            // The weight of 0.5 keeps the two answers apart: the effective weight is the set
            // weight times the ease level.
            EXPECT_NEAR(smart->GetEffectiveWeight(), 0.5f * probe.level, 1e-6f) << "at " << probe.time;
        }
    }
}

// Stop completes where its ease ends.
TEST_F(AnimControlDeferredTest, SmartStopCompletes) {
    auto smart = Smart();
    EXPECT_FALSE(smart->IsCompletionSet());
    smart->SetTime(1.0f);
    smart->Stop(0.5f);
    EXPECT_TRUE(smart->IsCompletionSet());
    EXPECT_FLOAT_EQ(smart->GetCompletionTime(), 1.5f);
    smart->SetTime(1.5f);
    // The completion time itself does not count as complete; the clock has to pass 1.5.
    EXPECT_FALSE(smart->IsComplete());
    smart->SetTime(1.6f);
    EXPECT_TRUE(smart->IsComplete());
}

// Whole duration and duration left by play time, speed and local clock.
TEST_F(AnimControlDeferredTest, SmartDurations) {
    // The play time is rounded up to whole loops: 5 seconds of a 2 second clip make 3 loops, 6
    // seconds at speed 1 and 3 at speed 2. A play time of 0 means one loop and a negative one
    // means endless. A clip of length 0 gives 0 rather than a division by zero.
    struct Case {
        float duration;
        float playTime;
        float speed;
        float localClock;
        float whole;
        // Forwards this is the loops' length minus the local clock, over the speed: 6 - 3 = 3.
        // Backwards it is the local clock over the speed's size: 3 / 2 = 1.5. Past either end it
        // stays at 0, as with 4.5 of 4 or with -0.5.
        float left;
    } cases[] = {
        {2.0f, -1.0f, 1.0f, 0.0f, kDeferredTestInf, kDeferredTestInf},
        {2.0f, 0.0f, 1.0f, 0.5f, 2.0f, 1.5f},
        {2.0f, 5.0f, 1.0f, 3.0f, 6.0f, 3.0f},
        {2.0f, 5.0f, 2.0f, 0.0f, 3.0f, 3.0f},
        {2.0f, 4.0f, 1.0f, 4.5f, 4.0f, 0.0f},
        {2.0f, 0.0f, -1.0f, 1.5f, 2.0f, 1.5f},
        {2.0f, 5.0f, -2.0f, 3.0f, 3.0f, 1.5f},
        {2.0f, 0.0f, -1.0f, -0.5f, 2.0f, 0.0f},
        {2.0f, 0.0f, 0.0f, 0.0f, kDeferredTestInf, kDeferredTestInf},
        {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << "D " << test.duration << " Q " << test.playTime << " s " << test.speed
                                        << " L " << test.localClock);
        m_request.playTime = test.playTime;
        auto smart = Smart(test.duration);
        smart->SetRate(test.speed);
        smart->SetLocalTime(test.localClock);
        EXPECT_FLOAT_EQ(smart->GetRate(), test.speed);
        EXPECT_FLOAT_EQ(smart->GetDuration(), test.whole);
        EXPECT_FLOAT_EQ(smart->GetDurationLeft(), test.left);
    }
}

// The local clock runs at the speed; the clamped form stays in the clip.
TEST_F(AnimControlDeferredTest, SmartLocalClockFollowsTheSpeed) {
    auto smart = Smart(2.0f);
    smart->Advance(0.5f);
    smart->SetRate(2.0f);
    smart->Advance(1.0f);
    // 0.5 at speed 1 plus 1.0 at speed 2 makes 2.5, beyond the clip's 2 seconds, so the clamped
    // form answers 2.
    EXPECT_FLOAT_EQ(smart->GetLocalTime(false), 2.5f);
    EXPECT_FLOAT_EQ(smart->GetLocalTime(true), 2.0f);
    EXPECT_FLOAT_EQ(smart->GetClock(), 2.5f);
    smart->SetPaused(1);
    smart->Advance(1.0f);
    EXPECT_FLOAT_EQ(smart->GetLocalTime(false), 2.5f);
}

// Without a completion the completion time logs the Error line and is
// endless; with one it is silent.
TEST_F(AnimControlDeferredTest, SmartCompletionTime) {
    auto smart = Smart();
    {
        // The scope ends this catcher before the second one starts, so the later count of 0 covers
        // the silent call alone.
        CLogCatcher log;
        EXPECT_EQ(smart->GetCompletionTime(), kDeferredTestInf);
        EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR,
                            u"SmartDeferredControl::GetCompletionTime called when complete not set, returning #INF."));
    }
    smart->CompleteAt(3.0f);
    CLogCatcher log;
    EXPECT_FLOAT_EQ(smart->GetCompletionTime(), 3.0f);
    EXPECT_EQ(log.Count(), 0u);
}

// FinishLoop with enough of the loop left fades out over the last easeOut
// seconds of it; with less it fades out what is left.
TEST_F(AnimControlDeferredTest, SmartFinishLoop) {
    // At time 1 with the local clock at 0.5, 1.5 of the 2 seconds are left, so both cases complete
    // at 2.5. An ease of 0.5 fades from 2 to 2.5 and is still at 1 at time 2; one of 2.0 does not
    // fit, so it fades over 1.5 from now and stands at one third.
    struct Case {
        const char* name;
        float easeOut;
        float completion;
        float levelAt2;
        bool finishing;
    } cases[] = {
        {"at the loop's end", 0.5f, 2.5f, 1.0f, true},
        {"what is left", 2.0f, 2.5f, 1.0f - 1.0f / 1.5f, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Asks for one loop, so the end of the loop is also the end of the clip.
        m_request.playTime = 0.0f;
        auto smart = Smart(2.0f);
        smart->SetTime(1.0f);
        smart->SetLocalTime(0.5f);
        smart->FinishLoop(test.easeOut, false);
        EXPECT_TRUE(smart->IsCompletionSet());
        EXPECT_FLOAT_EQ(smart->GetCompletionTime(), test.completion);
        EXPECT_EQ((smart->GetStateFlags() & NModel::ANIM_STATE_FINISHING) != 0, test.finishing);
        smart->SetTime(2.0f);
        EXPECT_NEAR(smart->GetEaseMultiplier(), test.levelAt2, 1e-6f);
        smart->SetTime(2.5f);
        EXPECT_NEAR(smart->GetEaseMultiplier(), 0.0f, 1e-6f);
    }
}

// Override bones are kept once each.
TEST_F(AnimControlDeferredTest, SmartOverrideBonesAndMaskGoOverOnce) {
    auto smart = Smart();
    EXPECT_EQ(smart->AddOverrideBone(31), -1);
    smart->AddOverrideBone(32);
    smart->AddOverrideBone(31);
    smart->AddOverrideBone(33);
    smart->RemoveOverrideBone(32);
    const Token64 names[2] = {11, 12};
    smart->SetBoneMask(2, names);
    // A count of 0 empties the stored mask, so the one name set next must arrive alone and not
    // added to the earlier two.
    smart->SetBoneMask(0, names);
    smart->SetBoneMask(1, names);
    smart->ResolveInto(new CDeferredTestRecorder(&m_log));
    // Active state, weight, completion and easing were not touched, so no lines appear for them.
    // Bone 31 was added twice and goes over once, and the removed 32 is missing.
    EXPECT_EQ(m_log, (std::vector<std::string>{"SetTime 0", "SetBoneMask 1 11", "AddOverrideBone 31",
                                               "AddOverrideBone 33"}));
}

// The hand-over gives the real control the simulated state in order; an
// event counted from the end stays so.
TEST_F(AnimControlDeferredTest, SmartHandsItsStateOver) {
    auto smart = Smart();
    Transform root = {};
    root.m[0][0] = 3.0f;
    root.m[1][3] = 4.0f;
    const Token64 names[2] = {11, 12};
    smart->SetActive(true);
    smart->SetWeight(0.3f);
    smart->SetRootTransform(root);
    smart->SetBoneMask(2, names);
    smart->SetEvent(21, 0.4f, true);
    smart->SetEvent(22, 0.6f, false);
    smart->AddOverrideBone(31);
    smart->SetTime(1.0f);
    smart->CompleteAt(5.0f);
    smart->EaseOut(2.0f, true);
    smart->SetTime(1.5f);
    auto* recorder = new CDeferredTestRecorder(&m_log);
    smart->ResolveInto(recorder);
    // The order is fixed by the hand-over and not by the calls above, as the weight shows: set
    // early, it comes after the completion and the root transform. The ease out ran from 1 to 3,
    // so at 1.5 it goes over with the 1.5 seconds that are left.
    EXPECT_EQ(m_log, (std::vector<std::string>{"SetTime 1.5", "SetActive 1", "CompleteAt 5", "SetRootTransform 3 4",
                                               "SetWeight 0.3", "EaseOut 1.5 1", "SetBoneMask 2 11 12",
                                               "SetEvent 21 0.4 1", "SetEvent 22 0.6 0", "AddOverrideBone 31"}));
    EXPECT_FLOAT_EQ(recorder->GetClock(), 1.5f);
    EXPECT_TRUE(smart->IsResolved());
    m_log.clear();
    smart->Advance(0.5f);
    // After resolution the smart control passes Advance on, and the time goes from 1.5 to 2.
    EXPECT_EQ(m_log, (std::vector<std::string>{"Advance 0.5", "SetTime 2"}));
}

// An ease in still running goes over as what is left of it.
TEST_F(AnimControlDeferredTest, SmartHandsARunningEaseInOver) {
    auto smart = Smart();
    smart->EaseIn(2.0f, false);
    smart->SetTime(0.5f);
    smart->ResolveInto(new CDeferredTestRecorder(&m_log));
    // The ease runs from 0 to 2, so 1.5 seconds remain at 0.5. The missing weight and active lines
    // show that untouched state is left to the real control.
    EXPECT_EQ(m_log, (std::vector<std::string>{"SetTime 0.5", "EaseIn 1.5 0"}));
}

// ---- The layer's creators ----

// Deferred controls join the control list and the deferred list, with the
// given ids and the layer's sequence numbers; the layer deletes them.
TEST_F(AnimControlDeferredTest, LayerCreatesDeferredControlsInBothLists) {
    const unsigned before = TestArenaLiveBlocks(MEM_ARENA_DEFAULT);
    {
        // A layer of its own rather than the fixture's, since it has to be destroyed inside the
        // scope for the block count to be compared.
        NModel::ModelAnimLayer layer;
        layer.Init(2, nullptr, nullptr);
        const ModelAnimRequest requests[2] = {m_request, m_request};
        const uint32_t ids[2] = {7, 9};
        IAnimationControl* out[2] = {};
        layer.CreateDeferredControls(1.0f, 2, requests, ids, out, nullptr);
        IAnimationControl* smart = nullptr;
        layer.CreateSmartDeferredControl(1.0f, Token64FromStr("WaveKey"), 2.0f, nullptr, m_request, 11, &smart,
                                         nullptr);
        // The caller may pass no output array, and the control is still created and owned by the
        // layer. It is the fourth in both lists.
        layer.CreateDeferredControls(1.0f, 1, requests, ids, nullptr, nullptr);
        ASSERT_NE(out[0], nullptr);
        ASSERT_NE(out[1], nullptr);
        ASSERT_NE(smart, nullptr);
        EXPECT_EQ(layer.GetControlCount(), 4u);
        EXPECT_EQ(layer.GetDeferredCount(), 4u);
        EXPECT_EQ(layer.GetControl(0), out[0]);
        EXPECT_EQ(layer.GetControl(2), smart);
        EXPECT_EQ(out[0]->GetId(), 7u);
        EXPECT_EQ(out[1]->GetId(), 9u);
        EXPECT_EQ(smart->GetId(), 11u);
        // Both kinds draw from one counter in the order of creation, so the smart control made
        // after these two gets 2.
        EXPECT_EQ(out[0]->GetSequence(), 0u);
        EXPECT_EQ(out[1]->GetSequence(), 1u);
        EXPECT_EQ(smart->GetSequence(), 2u);
        EXPECT_STREQ(out[0]->GetTypeName(), "Deferred");
        EXPECT_STREQ(smart->GetTypeName(), "Smart Deferred");
        EXPECT_FLOAT_EQ(smart->GetLocalDuration(), 2.0f);
        EXPECT_FLOAT_EQ(out[1]->GetTime(), 1.0f);
    }
    // The test deletes none of the four controls, so an equal count shows that the layer frees
    // each one once, although each stands in two lists.
    EXPECT_EQ(TestArenaLiveBlocks(MEM_ARENA_DEFAULT), before);
}

}  // namespace
