// Playback through finalized and loading models: the controls a request
// makes and where they are entered, the banks' precedence, deferred
// controls that resolve once the model or a bank file is there, the
// replacement of older controls, compound clips and the zero pose.

#include "Engine/Model/AnimControlDeferred.h"
#include "Engine/Model/AnimControls.h"
#include "Engine/Model/AnimFallbacks.h"
#include "Engine/Model/AnimLayerSet.h"
#include "Engine/Model/AnimScratch.h"
#include "Engine/Model/ModelAnimBank.h"
#include "Engine/Model/ModelPlaybackTestFiles.h"
#include "Engine/Model/ModelTestUtil.h"
#include "Tests/LogCatcher.h"

#include "Kits/Anim/Anim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace NModel;

namespace {

Token64 E2eToken(const char* text) { return Token64FromStr(text); }

// A looping request of the token.
ModelAnimRequest E2eRequest(const char* token) {
    ModelAnimRequest request;
    ModelAnimRequestInitToken(&request, E2eToken(token));
    request.playTime = -1.0f;
    return request;
}

std::vector<IAnimationControl*> E2eLayerControls(CModel* model, uint32_t layerId) {
    TFArray<IAnimationControl*> controls;
    model->GetLayerControls(layerId, &controls);
    return std::vector<IAnimationControl*>(controls.Ptr(), controls.Ptr() + controls.Count());
}

std::vector<IAnimationControl*> E2eAllControls(const CModel* model) {
    TFArray<IAnimationControl*> controls;
    model->GetControls(&controls);
    return std::vector<IAnimationControl*>(controls.Ptr(), controls.Ptr() + controls.Count());
}

// The control a deferred control resolved into, or the control itself.
IAnimationControl* E2eResolved(IAnimationControl* control) {
    auto* deferred = dynamic_cast<CAnimationDeferredControlBase*>(control);
    return deferred ? deferred->GetResolved() : control;
}

Granny::Control* E2eKitControl(IAnimationControl* control) {
    auto* plain = dynamic_cast<CAnimationControl*>(E2eResolved(control));
    return plain ? plain->GetKitControl() : nullptr;
}

// The playback clips with the rig's upper-body track mask.
std::string E2eModelText(bool zeroPose) {
    return ModelPlaybackTestFiles::ModelText(zeroPose) + "mask UpperBody 0\nweight Hips 1\nweight Thigh_L 0.5\n";
}

class ModelPlaybackEndToEndTest : public CModelTest {
protected:
    void TearDown() override {
        ModelAnimFallbackClear();
        AnimScratchFreeThreadMemory();
        CModelTest::TearDown();
    }

    std::u16string PutModel(bool zeroPose = false) {
        const std::u16string name = zeroPose ? u"Models/E2eZero.modl" : u"Models/E2e.modl";
        if (!m_put[zeroPose])
            Put(name, E2eModelText(zeroPose));
        m_put[zeroPose] = true;
        return name;
    }
    CModel* Model(bool zeroPose = false, uint32_t createFlags = 0) {
        return Finalized(PutModel(zeroPose), createFlags);
    }

    // A directory as an import makes it, with the sequence token and
    // duration, on an archive file not read yet, right behind the model's
    // own bank; ReadImport reads the file.
    void AddLoadingImport(CModel* model, const char* token, const char* duration) {
        const std::string clip = ModelPlaybackTestFiles::Clip(token, duration);
        m_importName = StoreFile(4701, ModelTestFiles::Image(ModelPlaybackTestFiles::BankText(clip)));
        m_import = Open(m_importName);
        ASSERT_FALSE(m_import->IsReady());
        auto* bank = new ModelAnimBankDirectory(m_importName.c_str());
        m_import->AddRef();
        bank->bankModelFile = m_import;
        bank->next = model->m_animationBanks->next;
        model->m_animationBanks->next = bank;
        m_sequence.name = E2eToken(token);
        m_sequence.duration = std::stof(duration);
        bank->SetImportSequences(1, &m_sequence);
    }
    void ReadImport() {
        ModelFileGetManager()->FindOrCreate(m_importName.c_str(), true, MODEL_TEST_CATEGORY, MEM_ARENA_DEFAULT);
        ModelTestAdvanceFiles();
        ASSERT_TRUE(m_import->IsReady());
    }

    bool m_put[2] = {};
    std::u16string m_importName;
    CModelFile* m_import = nullptr;
    ModelAnimationImportSequence m_sequence{};  // the directory reads it in place
};

}  // namespace

// ---- Controls of a finalized model ----

// Every form writes the control (or its id) it made and enters it in the
// table; a fallback's control answers the token that was asked for.
TEST_F(ModelPlaybackEndToEndTest, PlayedControlsAreEnteredUnderTheirIds) {
    const Token64 jump[] = {E2eToken("Hop"), E2eToken("Skip"), E2eToken("End")};
    ModelAnimFallbackSet(E2eToken("Jump"), jump, 3);
    CModel* model = Model();
    EXPECT_FALSE(model->HasControls());

    unsigned walkId = 0;
    const ModelAnimRequest walk = E2eRequest("Walk");
    model->PlayAnimation(3, &walk, &walkId);
    ASSERT_NE(walkId, 0u);
    IAnimationControl* walkControl = model->FindControl(walkId);
    ASSERT_NE(walkControl, nullptr);
    EXPECT_EQ(walkControl->GetToken(), E2eToken("Walk"));
    EXPECT_TRUE(model->HasControls());

    CLogCatcher log;
    const ModelAnimRequest requests[] = {E2eRequest("Jump"), E2eRequest("Nope")};
    IAnimationControl* made[2] = {};
    model->PlayAnimations(3, 2, requests, made);
    ASSERT_NE(made[0], nullptr);
    EXPECT_EQ(made[1], nullptr);
    EXPECT_EQ(made[0]->GetToken(), E2eToken("Jump")) << "the requested token, not the third fallback";
    ASSERT_NE(made[0]->GetBoundAnimationData(), nullptr);
    EXPECT_EQ(Token64(made[0]->GetBoundAnimationData()->token), E2eToken("End"));
    EXPECT_NE(made[0]->GetId(), 0u);
    EXPECT_NE(made[0]->GetId(), walkId);
    EXPECT_EQ(static_cast<const CModel*>(model)->FindControl(made[0]->GetId()), made[0]);

    unsigned ids[2] = {99, 99};
    model->PlayAnimations(3, 2, requests, ids);
    EXPECT_NE(ids[0], 0u);
    EXPECT_EQ(ids[1], 0u) << "no control, no id";
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 2u) << "Nope was missing twice";

    const std::vector<IAnimationControl*> layer = E2eLayerControls(model, 3);
    const std::vector<IAnimationControl*> all = E2eAllControls(model);
    EXPECT_EQ(layer.size(), 3u);
    EXPECT_EQ(all.size(), 3u);
    for (IAnimationControl* control : layer) {
        EXPECT_EQ(model->FindControl(control->GetId()), control);
        EXPECT_NE(std::find(all.begin(), all.end(), control), all.end());
    }
    EXPECT_TRUE(E2eLayerControls(model, 4).empty());
    model->Release();
}

// The layer operations reach the controls playback made.
TEST_F(ModelPlaybackEndToEndTest, StoppingAndFinishingReachPlayedControls) {
    const struct {
        const char* what;
        bool stop;
    } cases[] = {{"StopLayer", true}, {"FinishAllLayerLoops", false}};
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        CModel* model = Model();
        const ModelAnimRequest walk = E2eRequest("Walk");
        IAnimationControl* played = nullptr;
        IAnimationControl* other = nullptr;
        model->PlayAnimation(1, &walk, &played);
        model->PlayAnimation(2, &walk, &other);
        ASSERT_NE(played, nullptr);
        ASSERT_NE(other, nullptr);
        EXPECT_FALSE(played->IsCompletionSet()) << "a looping request";
        if (item.stop)
            model->StopLayer(1, 0.25f);
        else
            model->FinishAllLayerLoops(0.25f, true);
        EXPECT_TRUE(played->IsCompletionSet());
        EXPECT_EQ(other->IsCompletionSet(), !item.stop) << "only the named layer stops";
        model->Release();
    }
}

// ---- Banks ----

// The own bank before every added one, the newer added before the older.
TEST_F(ModelPlaybackEndToEndTest, AddedBanksYieldToTheOwnAndToNewerOnes) {
    using ModelPlaybackTestFiles::Clip;
    Put(u"Models/E2eOlder.modl", ModelPlaybackTestFiles::BankText(Clip("Both", "5") + Clip("Only", "6")));
    Put(u"Models/E2eNewer.modl",
        ModelPlaybackTestFiles::BankText(Clip("Walk", "3") + Clip("Extra", "4") + Clip("Both", "1")));
    CModel* model = Model();
    model->AddAnimationBank(u"Models/E2eOlder.modl");
    model->AddAnimationBank(u"Models/E2eNewer.modl");
    ModelTestAdvanceFiles();
    model->AdvanceAnimation(0.0f, false);
    const struct {
        const char* token;
        float duration;
    } cases[] = {{"Walk", 2.0f}, {"Extra", 4.0f}, {"Both", 1.0f}, {"Only", 6.0f}};
    for (const auto& item : cases) {
        SCOPED_TRACE(item.token);
        const ModelAnimRequest request = E2eRequest(item.token);
        IAnimationControl* control = nullptr;
        model->PlayAnimation(0, &request, &control);
        ASSERT_NE(control, nullptr);
        EXPECT_FALSE(control->IsPending());
        EXPECT_FLOAT_EQ(control->GetLocalDuration(), item.duration);
    }
    model->Release();
}

// ---- A model still loading ----

// Deferred controls get their ids at once; what is called on them replays
// into the real control once the model is there, and the mask tokens of a
// stack array gone by then still mask it. A token no bank holds is released
// and deleted by the first update.
TEST_F(ModelPlaybackEndToEndTest, ALoadingModelsDeferredControlsReplayIntoRealOnes) {
    CModel* model = ModelTestCreate(PutModel());
    ASSERT_FALSE(model->IsLoadFinalized());
    IAnimationControl* made[2] = {};
    {
        Token64 masks[] = {E2eToken("UpperBody")};
        ModelAnimRequest requests[] = {E2eRequest("Walk"), E2eRequest("Nope")};
        requests[0].maskTokenCount = 1;
        requests[0].maskTokens = masks;
        model->PlayAnimations(0, 2, requests, made);
        masks[0] = E2eToken("Gone");
    }
    ASSERT_NE(made[0], nullptr);
    ASSERT_NE(made[1], nullptr);
    const uint32_t walkId = made[0]->GetId();
    const uint32_t nopeId = made[1]->GetId();
    const uint32_t sequence = made[0]->GetSequence();
    EXPECT_NE(walkId, 0u);
    EXPECT_NE(nopeId, 0u);
    EXPECT_NE(walkId, nopeId);
    EXPECT_EQ(model->FindControl(walkId), made[0]);
    EXPECT_EQ(model->FindControl(nopeId), made[1]);
    EXPECT_TRUE(made[0]->IsPending());

    made[0]->SetTime(1.0f);
    made[0]->SetWeight(0.5f);
    made[0]->SetWeight(0.7f);
    made[0]->SetTime(2.0f);
    made[0]->Stop(0.2f);

    ModelTestAdvanceFiles();
    ASSERT_TRUE(model->IsLoadFinalized());
    model->AdvanceAnimation(1.0f, false);

    IAnimationControl* walk = model->FindControl(walkId);
    ASSERT_EQ(walk, made[0]) << "the deferred control keeps its entry";
    EXPECT_FALSE(walk->IsPending());
    Granny::Control* kit = E2eKitControl(walk);
    ASSERT_NE(kit, nullptr) << "resolved into a plain control";
    EXPECT_EQ(E2eResolved(walk)->GetId(), walkId);
    EXPECT_EQ(E2eResolved(walk)->GetSequence(), sequence);
    EXPECT_FLOAT_EQ(walk->GetWeight(), 0.7f);
    EXPECT_FLOAT_EQ(Granny::GetControlWeight(kit), 0.7f);
    EXPECT_TRUE(walk->IsCompletionSet());
    EXPECT_FLOAT_EQ(walk->GetCompletionTime(), 2.2f) << "stopped at 2 over 0.2 s";
    EXPECT_TRUE(Granny::ControlEasesOut(kit));
    const auto* resolved = dynamic_cast<CAnimationControlBase*>(E2eResolved(walk));
    ASSERT_NE(resolved, nullptr);
    const Granny::TrackMask* mask = resolved->GetTrackMask();
    ASSERT_NE(mask, nullptr) << "the mask of the copied tokens";
    EXPECT_FLOAT_EQ(Granny::GetTrackMaskBoneWeight(mask, 1), 1.0f);
    EXPECT_FLOAT_EQ(Granny::GetTrackMaskBoneWeight(mask, 2), 0.5f);
    EXPECT_FLOAT_EQ(Granny::GetTrackMaskBoneWeight(mask, 0), 0.0f);

    // Resolved (released) and deleted in the same update.
    EXPECT_EQ(model->FindControl(nopeId), nullptr);
    const std::vector<IAnimationControl*> layer = E2eLayerControls(model, 0);
    EXPECT_EQ(layer, std::vector<IAnimationControl*>{walk}) << "the real control is not listed besides";
    EXPECT_EQ(E2eAllControls(model), std::vector<IAnimationControl*>{walk});
    model->Release();
}

// ---- The zero pose ----

TEST_F(ModelPlaybackEndToEndTest, TheZeroPosePlaysAfterLoadUnlessIgnored) {
    const struct {
        const char* what;
        uint32_t createFlags;
        bool plays;
    } cases[] = {{"plays", 0, true}, {"ignored", MODEL_CREATE_IGNORE_ZERO_POSE, false}};
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        CModel* model = Model(true, item.createFlags);
        EXPECT_FALSE(model->m_flags & MODEL_FLAG_ZERO_POSE_MISSING);
        const std::vector<IAnimationControl*> layer = E2eLayerControls(model, 0);
        EXPECT_EQ(model->HasControls(), item.plays);
        ASSERT_EQ(layer.size(), item.plays ? 1u : 0u);
        if (item.plays) {
            EXPECT_EQ(layer[0]->GetToken(), ZERO_POSE_TOKEN);
            EXPECT_FALSE(layer[0]->IsPending());
        }
        model->Release();
    }
}

// ---- A bank still loading ----

// An import's directory knows its sequences before its file loads: the
// request gets a smart deferred control at once with the requested token,
// and the weight, easing and completion set on it go to the real control
// once the file is read.
TEST_F(ModelPlaybackEndToEndTest, AnImportStillLoadingHandsItsStateOver) {
    const Token64 bow[] = {E2eToken("Cheer")};
    ModelAnimFallbackSet(E2eToken("Bow"), bow, 1);
    CModel* model = Model();
    AddLoadingImport(model, "Cheer", "2.5");

    const ModelAnimRequest request = E2eRequest("Bow");
    IAnimationControl* control = nullptr;
    model->PlayAnimation(0, &request, &control);
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->IsPending());
    EXPECT_STREQ(control->GetTypeName(), "Smart Deferred");
    EXPECT_EQ(control->GetToken(), E2eToken("Bow"));
    EXPECT_NE(control->GetId(), 0u);
    EXPECT_EQ(model->FindControl(control->GetId()), control);
    EXPECT_FLOAT_EQ(control->GetLocalDuration(), 2.5f);
    control->SetWeight(0.6f);
    control->Stop(1.0f);
    model->AdvanceAnimation(0.25f, false);
    EXPECT_TRUE(control->IsPending()) << "the file is not read yet";

    ReadImport();
    model->AdvanceAnimation(0.25f, false);
    ASSERT_FALSE(control->IsPending());
    Granny::Control* kit = E2eKitControl(control);
    ASSERT_NE(kit, nullptr);
    EXPECT_EQ(control->GetToken(), E2eToken("Bow"));
    EXPECT_FLOAT_EQ(control->GetWeight(), 0.6f);
    EXPECT_TRUE(control->IsCompletionSet());
    EXPECT_FLOAT_EQ(control->GetCompletionTime(), 1.0f) << "stopped at 0 over 1 s";
    EXPECT_TRUE(Granny::ControlEasesOut(kit));
    EXPECT_EQ(E2eLayerControls(model, 0), std::vector<IAnimationControl*>{control});
    model->Release();
}

// ---- Replacing ----

// A replacing request eases out the layer's older controls from its start
// (after the delay) over its ease-in; one played with NO_REPLACE and those
// of other layers go on.
TEST_F(ModelPlaybackEndToEndTest, AReplacingRequestEasesOutTheOlderControls) {
    const struct {
        const char* what;
        uint32_t replace;
        float completion;  // -1: none
    } cases[] = {{"replace", 1, 1.8f}, {"keep", 0, -1.0f}};
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        CModel* model = Model();
        ModelAnimRequest kept = E2eRequest("End");
        kept.flags = MODEL_ANIM_FLAG_NO_REPLACE;
        kept.replace = 0;
        const ModelAnimRequest walk = E2eRequest("Walk");
        IAnimationControl* older = nullptr;
        IAnimationControl* spared = nullptr;
        IAnimationControl* elsewhere = nullptr;
        model->PlayAnimation(0, &walk, &older);
        model->PlayAnimation(0, &kept, &spared);
        model->PlayAnimation(1, &walk, &elsewhere);
        model->AdvanceAnimation(1.0f, false);

        ModelAnimRequest loop = E2eRequest("Loop");
        loop.replace = item.replace;
        loop.easeIn = 0.3f;
        loop.startDelay = 0.5f;
        IAnimationControl* newer = nullptr;
        model->PlayAnimation(0, &loop, &newer);
        ASSERT_NE(newer, nullptr);
        EXPECT_EQ(older->IsCompletionSet(), item.completion >= 0.0f);
        if (item.completion >= 0.0f) {
            EXPECT_NEAR(older->GetCompletionTime(), item.completion, 1e-5f) << "1 + 0.5 delay + 0.3 ease";
        }
        EXPECT_FALSE(spared->IsCompletionSet());
        EXPECT_FALSE(elsewhere->IsCompletionSet());
        EXPECT_FALSE(newer->IsCompletionSet());
        model->Release();
    }
}

// A replacing request deferred while a bank file loads eases out the
// older control once it resolves, never its own deferral.
TEST_F(ModelPlaybackEndToEndTest, AReplacingDeferralSparesItselfOnResolution) {
    CModel* model = Model();
    AddLoadingImport(model, "Cheer", "2.5");
    const ModelAnimRequest walk = E2eRequest("Walk");
    IAnimationControl* older = nullptr;
    model->PlayAnimation(0, &walk, &older);
    ModelAnimRequest cheer = E2eRequest("Cheer");
    cheer.replace = 1;
    cheer.easeIn = 0.3f;
    IAnimationControl* deferred = nullptr;
    model->PlayAnimation(0, &cheer, &deferred);
    ASSERT_NE(deferred, nullptr);
    ASSERT_TRUE(deferred->IsPending());
    EXPECT_FALSE(older->IsCompletionSet()) << "nothing replaced before the clip is there";

    model->AdvanceAnimation(0.5f, false);
    ReadImport();
    model->AdvanceAnimation(0.25f, false);
    ASSERT_FALSE(deferred->IsPending());
    EXPECT_TRUE(older->IsCompletionSet());
    EXPECT_NEAR(older->GetCompletionTime(), 0.8f, 1e-5f) << "from the resolution at 0.5 over 0.3 s";
    EXPECT_FALSE(deferred->IsCompletionSet()) << "the deferral is not eased out";
    EXPECT_NE(E2eKitControl(deferred), nullptr);
    model->Release();
}

// ---- Compound clips ----

namespace {

// The completion clock of a part's kit control; -1 looping, -2 no part.
float E2ePartCompletion(const CAnimationCompoundControl* control, CAnimationCompoundControl::Part part) {
    const Granny::Control* kit = control->GetPart(part);
    if (!kit)
        return -2.0f;
    return Granny::GetControlLoopCount(kit) == 0 ? -1.0f : Granny::GetControlCompletionClock(kit);
}

}  // namespace

// Start 1 s, loop 2 s, end 1 s: played for ever the end waits; played for
// 5 s the parts lie at 0-1, 1-4 and 4-5. The same through a deferred
// control of a model still loading.
TEST_F(ModelPlaybackEndToEndTest, ACompoundClipSchedulesItsParts) {
    using Compound = CAnimationCompoundControl;
    const struct {
        const char* what;
        float playTime;
        bool deferred;
        float start, loop, end;
        bool pendingEnd;
    } cases[] = {
        {"for ever", -1.0f, false, 1.0f, -1.0f, -2.0f, true},
        {"5 s", 5.0f, false, 1.0f, 4.0f, 5.0f, false},
        {"for ever, deferred", -1.0f, true, 1.0f, -1.0f, -2.0f, true},
        {"5 s, deferred", 5.0f, true, 1.0f, 4.0f, 5.0f, false},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        CModel* model = item.deferred ? ModelTestCreate(PutModel()) : Model();
        ModelAnimRequest swing = E2eRequest("Swing");
        swing.playTime = item.playTime;
        IAnimationControl* control = nullptr;
        model->PlayAnimation(0, &swing, &control);
        ASSERT_NE(control, nullptr);
        if (item.deferred) {
            EXPECT_TRUE(control->IsPending());
            ModelTestAdvanceFiles();
            model->AdvanceAnimation(0.0f, false);
        }
        const auto* compound = dynamic_cast<const Compound*>(E2eResolved(control));
        ASSERT_NE(compound, nullptr);
        EXPECT_EQ(control->GetToken(), E2eToken("Swing"));
        EXPECT_NEAR(E2ePartCompletion(compound, Compound::PART_START), item.start, 1e-5f);
        EXPECT_NEAR(E2ePartCompletion(compound, Compound::PART_LOOP), item.loop, 1e-5f);
        EXPECT_NEAR(E2ePartCompletion(compound, Compound::PART_END), item.end, 1e-5f);
        EXPECT_EQ(compound->GetPart(Compound::PART_PENDING_END) != nullptr, item.pendingEnd);
        model->Release();
    }
}

// ---- External clip parts ----

// A clip whose model file holds only its reduced data plays the full
// animation of the file its record names; the control holds that file while
// it lives, the request's own reference is given back at once.
TEST_F(ModelPlaybackEndToEndTest, AnExternalClipPlaysFromItsFullFile) {
    CModelTestImage full;
    full.Write(*full.Animations({}, ModelTestAnimationBlob("Full", 4)));
    CModelFile* fullFile = FromMemory(u"Models/E2eDanceFull.modl", full.Bytes());
    fullFile->Advance(true);
    ASSERT_TRUE(fullFile->IsReady());
    const int32_t held = fullFile->m_refCount;
    Put(u"Models/E2eLod.modl",
        E2eModelText(false) + "animation Dance 4 lod Models/E2eDanceFull.modl\nrot Hips 0   0 0 0 1\n");
    CModel* model = Finalized(u"Models/E2eLod.modl");

    ModelAnimRequest dance = E2eRequest("Dance");
    dance.flags = MODEL_ANIM_FLAG_QUIET | MODEL_ANIM_FLAG_LOAD_NOW;
    IAnimationControl* control = nullptr;
    model->PlayAnimation(0, &dance, &control);
    ASSERT_NE(control, nullptr);
    EXPECT_FALSE(control->IsPlayingLod());
    const Granny::Animation* playing = ModelUtilGetGrannyAnim(control->GetBoundAnimationData());
    ASSERT_NE(playing, nullptr);
    EXPECT_STREQ(playing->Name.Get(), "Full");
    EXPECT_EQ(fullFile->m_refCount, held + 1);

    control->Stop(0.0f);
    model->AdvanceAnimation(0.1f, false);
    model->AdvanceAnimation(0.1f, false);
    EXPECT_FALSE(model->HasControls());
    EXPECT_EQ(fullFile->m_refCount, held) << "the deleted control gave its reference back";
    model->Release();
}
