// Playback requests of a model: flags and the animated list, missing
// animations, resolution through the fallbacks over the banks, the zero
// pose, root transforms, control ids and the control table, and the
// animation-source records of plain and compound clips.

#include "Engine/Model/AnimControlsTestUtil.h"
#include "Engine/Model/AnimFallbacks.h"
#include "Engine/Model/AnimLayerSet.h"
#include "Engine/Model/AnimScratch.h"
#include "Engine/Model/ModelAnimBank.h"
#include "Engine/Model/ModelPlaybackTestFiles.h"
#include "Engine/Model/ModelTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace NModel;

namespace {

Token64 PlayToken(const char* text) { return Token64FromStr(text); }

std::u16string PlayMissingLine(const char* text) {
    const std::string line = std::string("Missing anim or fallbacks: ") + text;
    return std::u16string(line.begin(), line.end());
}

// The layer set's next id, 0 before the model has a layer set.
uint32_t PlayNextId(const CModel* model) { return model->m_animLayerSet ? model->m_animLayerSet->nextControlId : 0; }

// Requests of the named tokens with their defaults and flags.
std::vector<ModelAnimRequest> PlayRequests(const std::vector<Token64>& tokens, uint32_t flags = 0) {
    std::vector<ModelAnimRequest> requests(tokens.size());
    for (size_t i = 0; i < tokens.size(); ++i) {
        ModelAnimRequestInitToken(&requests[i], tokens[i]);
        requests[i].flags = flags;
    }
    return requests;
}

// Records which listener heard which missing animation.
class CPlayTestListener final : public IModelNotify {
public:
    CPlayTestListener(char name, std::string* journal) : m_name(name), m_journal(journal) {}
    void OnModelLoaded(IModel*) override {}
    void OnModelDestroyed(IModel*) override {}
    void OnFootstep(IModel*, uint32_t, const Vec3&, const Vec3&) override {}
    void OnAnimationMissing(Token64 animation) override {
        m_journal->push_back(m_name);
        heard.push_back(animation);
    }
    void OnAnimationEvent(IModel*, Token64) override {}

    std::vector<Token64> heard;

private:
    char m_name;
    std::string* m_journal;
};

class ModelPlaybackTest : public CModelTest {
protected:
    void TearDown() override {
        ModelAnimFallbackClear();
        AnimScratchFreeThreadMemory();
        CModel::s_preAnimateReported = false;
        CModelTest::TearDown();
    }

    // A finalized model of the playback file (with or without the zero
    // pose); the caller releases it.
    CModel* Model(bool zeroPose = false, uint32_t createFlags = 0) {
        const std::u16string name = zeroPose ? u"Models/PlayZero.modl" : u"Models/Play.modl";
        if (!m_put[zeroPose])
            Put(name, ModelPlaybackTestFiles::ModelText(zeroPose));
        m_put[zeroPose] = true;
        return Finalized(name, createFlags);
    }

    // A bank directory of a ready file of clips, put right behind the
    // model's own bank; the model deletes it.
    ModelAnimBankDirectory* AddBank(CModel* model, const std::u16string& name, const std::string& clips) {
        CModelFile* file = FromMemory(name, ModelTestFiles::Image(ModelPlaybackTestFiles::BankText(clips)));
        ModelTestAdvanceFiles();
        EXPECT_TRUE(file->IsReady());
        auto* bank = new ModelAnimBankDirectory(name.c_str());
        file->AddRef();
        bank->bankModelFile = file;
        bank->next = model->m_animationBanks->next;
        model->m_animationBanks->next = bank;
        file->AddNotifier(bank);
        return bank;
    }

    struct SResolved {
        Token64 token = 0;
        float duration = 0.0f;
        ModelAnimBankDirectory* bank = nullptr;
    };
    static SResolved Resolve(CModel* model, Token64 token) {
        SResolved out;
        model->ResolveAnimations(1, &token, &out.token, &out.duration, &out.bank);
        return out;
    }

    bool m_put[2] = {};
};

}  // namespace

// ---- Flags and the animated list ----

TEST_F(ModelPlaybackTest, AnEmptyRequestMarksTheModelAndAnimatesAnUnlinkedOne) {
    const struct {
        const char* what;
        uint64_t linkFlag;
        bool animated;
    } cases[] = {
        {"unlinked", 0, true},
        {"linked", MODEL_FLAG_LINKED, false},
        {"waiting for a link", MODEL_FLAG_DEFERRED_LINK, false},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        CModel* model = Model();
        model->m_animateLink.Unlink();
        model->m_flags &= ~(MODEL_FLAG_ANIMATION_REQUESTED | MODEL_FLAG_EFFECT_DEFAULTS_DIRTY);
        model->m_flags |= item.linkFlag;
        model->PlayAnimations(0, 0, nullptr);
        EXPECT_TRUE(model->m_flags & MODEL_FLAG_ANIMATION_REQUESTED);
        EXPECT_TRUE(model->m_flags & MODEL_FLAG_EFFECT_DEFAULTS_DIRTY);
        EXPECT_EQ(model->m_animateLink.IsLinked(), item.animated);
        model->m_flags &= ~item.linkFlag;
        model->Release();
    }
}

// A model still loading gets one deferred control per request, with the
// ids drawn in order, and stays off the animated list.
TEST_F(ModelPlaybackTest, RequestsWhileLoadingDrawOneIdEach) {
    CModel* model = ModelTestNewEmpty();
    const std::vector<ModelAnimRequest> requests = PlayRequests({PlayToken("Walk"), PlayToken("Wave"), 7});
    unsigned ids[3] = {99, 99, 99};
    model->PlayAnimations(2, 3, requests.data(), ids);
    EXPECT_TRUE(model->m_flags & MODEL_FLAG_ANIMATION_REQUESTED);
    EXPECT_FALSE(model->m_flags & MODEL_FLAG_EFFECT_DEFAULTS_DIRTY);
    EXPECT_FALSE(model->m_animateLink.IsLinked());
    EXPECT_EQ(PlayNextId(model), 4u);
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_EQ(ids[i], i + 1);
    model->Release();
}

// ---- Missing animations ----

TEST_F(ModelPlaybackTest, AMissingAnimationIsLoggedAndHeardLastListenerFirst) {
    const struct {
        const char* what;
        uint32_t flags;
        bool logged;
        bool heard;
    } cases[] = {
        {"plain", 0, true, false},
        {"quiet", MODEL_ANIM_FLAG_QUIET, false, false},
        {"notify", MODEL_ANIM_FLAG_NOTIFY_MISSING, true, true},
        {"notify quietly", MODEL_ANIM_FLAG_NOTIFY_MISSING | MODEL_ANIM_FLAG_QUIET, false, true},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        CModel* model = Model();
        std::string journal;
        CPlayTestListener a('A', &journal);
        CPlayTestListener b('B', &journal);
        model->RegisterNotifier(&a);
        model->RegisterNotifier(&b);
        CLogCatcher log;
        // The call goes on with the clip after the missing one.
        const std::vector<ModelAnimRequest> requests = PlayRequests({PlayToken("Nope"), PlayToken("Walk")}, item.flags);
        model->PlayAnimations(0, 2, requests.data());
        const std::vector<std::u16string> expected =
            item.logged ? std::vector<std::u16string>{PlayMissingLine("nope")} : std::vector<std::u16string>{};
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), expected);
        EXPECT_EQ(journal, item.heard ? "BA" : "");
        EXPECT_EQ(b.heard, item.heard ? std::vector<Token64>{PlayToken("Nope")} : std::vector<Token64>{});
        EXPECT_EQ(PlayNextId(model), 2u) << "Walk's record got id 1";
        model->UnregisterNotifier(&a);
        model->UnregisterNotifier(&b);
        model->Release();
    }
}

// A zero token asserts and is skipped without a missing line; the other
// requests still play.
TEST_F(ModelPlaybackTest, AZeroTokenAssertsAndIsSkipped) {
    CModel* model = Model();
    CAssertCatcher asserts;
    CLogCatcher log;
    const std::vector<ModelAnimRequest> requests = PlayRequests({0, PlayToken("Walk")});
    model->PlayAnimations(0, 2, requests.data());
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{
                                   "animations[index] != 0 && \"Zero animation token passed to IModel::PlayAnimations\""});
    EXPECT_TRUE(log.Texts(LOG_SEVERITY_ERROR).empty());
    EXPECT_EQ(PlayNextId(model), 2u);
    model->Release();
}

// ---- Resolution ----

// The token first, then its own substitutes in order (a zero ends them;
// a substitute's substitutes are never tried).
TEST_F(ModelPlaybackTest, ResolutionTriesTheTokenThenItsFallbacksInOrder) {
    const Token64 jump[] = {PlayToken("Hop"), PlayToken("Skip"), PlayToken("End")};
    const Token64 hop[] = {PlayToken("Walk")};
    const Token64 leap[] = {PlayToken("Hop"), 0, PlayToken("Walk")};
    const Token64 walk[] = {PlayToken("Loop")};
    const Token64 run[] = {PlayToken("Swing")};
    ModelAnimFallbackSet(PlayToken("Jump"), jump, 3);
    ModelAnimFallbackSet(PlayToken("Hop"), hop, 1);
    ModelAnimFallbackSet(PlayToken("Leap"), leap, 3);
    ModelAnimFallbackSet(PlayToken("Walk"), walk, 1);
    ModelAnimFallbackSet(PlayToken("Run"), run, 1);
    CModel* model = Model();
    const struct {
        const char* token;
        const char* resolved;  // null: none
        float duration;
    } cases[] = {
        {"Walk", "Walk", 2.0f},   // itself before its substitute
        {"Jump", "End", 1.0f},    // the third substitute
        {"Leap", nullptr, 0.0f},  // the zero ends the list before Walk
        {"Run", "Swing", 4.0f},   // a compound clip
        {"Nope", nullptr, 0.0f},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.token);
        const SResolved out = Resolve(model, PlayToken(item.token));
        EXPECT_EQ(out.token, item.resolved ? PlayToken(item.resolved) : 0);
        EXPECT_EQ(out.bank, item.resolved ? model->m_animationBanks : nullptr);
        EXPECT_FLOAT_EQ(out.duration, item.duration);
    }
    model->Release();
}

// Banks are searched in list order for each candidate in turn: the own
// bank first, then the banks behind it (the newest right behind it).
TEST_F(ModelPlaybackTest, TheOwnBankWinsThenTheBanksInListOrder) {
    const Token64 only[] = {PlayToken("Walk")};
    ModelAnimFallbackSet(PlayToken("Only"), only, 1);
    CModel* model = Model();
    using ModelPlaybackTestFiles::Clip;
    ModelAnimBankDirectory* older = AddBank(model, u"Models/PlayOlder.modl", Clip("Both", "5") + Clip("Only", "6"));
    ModelAnimBankDirectory* newer =
        AddBank(model, u"Models/PlayNewer.modl", Clip("Walk", "3") + Clip("Extra", "4") + Clip("Both", "1"));
    const struct {
        const char* token;
        ModelAnimBankDirectory* bank;
        float duration;
    } cases[] = {
        {"Walk", model->m_animationBanks, 2.0f},
        {"Extra", newer, 4.0f},
        {"Both", newer, 1.0f},
        {"Only", older, 6.0f},  // the token in the last bank before its substitute in the first
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.token);
        const SResolved out = Resolve(model, PlayToken(item.token));
        EXPECT_EQ(out.token, PlayToken(item.token));
        EXPECT_EQ(out.bank, item.bank);
        EXPECT_FLOAT_EQ(out.duration, item.duration);
    }
    model->Release();
}

// A bank whose file still loads (an import's directory knows its
// sequences at once): the request draws an id for a bank-deferred control
// and fills no record from the file.
TEST_F(ModelPlaybackTest, ABankStillLoadingDefersTheRequest) {
    CModel* model = Model();
    auto* file = new (MEM_ARENA_DEFAULT) CModelFile(u"Models/PlayEmotes.modl", MODEL_TEST_CATEGORY, MEM_ARENA_DEFAULT);
    ASSERT_FALSE(file->IsReady());
    auto* bank = new ModelAnimBankDirectory(u"Models/PlayEmotes.modl");
    file->AddRef();
    bank->bankModelFile = file;
    bank->next = model->m_animationBanks->next;
    model->m_animationBanks->next = bank;
    ModelAnimationImportSequence sequence;
    sequence.name = PlayToken("Cheer");
    sequence.duration = 2.5f;
    bank->SetImportSequences(1, &sequence);
    EXPECT_EQ(Resolve(model, PlayToken("Cheer")).bank, bank);

    CAssertCatcher asserts;
    CLogCatcher log;
    const std::vector<ModelAnimRequest> requests = PlayRequests({PlayToken("Cheer")}, MODEL_ANIM_FLAG_LOAD_NOW);
    model->PlayAnimations(0, 1, requests.data());
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_TRUE(log.Texts(LOG_SEVERITY_ERROR).empty());
    EXPECT_EQ(PlayNextId(model), 2u);
    EXPECT_FALSE(file->IsReady());
    model->Release();
}

// The data source's resolution: nothing without a skeleton; the missing
// ones logged unless quiet.
TEST_F(ModelPlaybackTest, TheDataSourceResolvesOnceThereIsASkeleton) {
    const Token64 tokens[] = {PlayToken("Walk"), PlayToken("Nope")};
    Token64 resolved[2] = {};
    float durations[2] = {};
    ModelAnimBankDirectory* banks[2] = {};
    CModel* loading = ModelTestNewEmpty();
    EXPECT_EQ(static_cast<IAnimationDataSource*>(loading)->ResolveAnimations(2, tokens, resolved, durations, banks,
                                                                              false),
              0);
    loading->Release();

    CModel* model = Model();
    for (const bool quiet : {false, true}) {
        SCOPED_TRACE(quiet);
        CLogCatcher log;
        IAnimationDataSource* source = model;
        EXPECT_EQ(source->ResolveAnimations(2, tokens, resolved, durations, banks, quiet), 1);
        EXPECT_EQ(resolved[0], PlayToken("Walk"));
        EXPECT_EQ(banks[0], model->m_animationBanks);
        EXPECT_EQ(banks[1], nullptr);
        const std::vector<std::u16string> expected =
            quiet ? std::vector<std::u16string>{} : std::vector<std::u16string>{PlayMissingLine("nope")};
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), expected);
    }
    model->Release();
}

// ---- The zero pose ----

// A model made with create flag 0x100 skips requests that resolve to the
// zero pose, also through a fallback; the records of the others get ids
// (without the flag the load's zero pose took the first).
TEST_F(ModelPlaybackTest, IgnoringTheZeroPoseSkipsRequestsResolvingToIt) {
    ASSERT_EQ(Token64FromStr(ModelPlaybackTestFiles::ZeroPoseName().c_str()), ZERO_POSE_TOKEN);
    const Token64 idle[] = {ZERO_POSE_TOKEN};
    ModelAnimFallbackSet(PlayToken("Idle"), idle, 1);
    const struct {
        const char* what;
        uint32_t createFlags;
        Token64 token;
        uint32_t nextId;
    } cases[] = {
        {"zero pose, ignored", MODEL_CREATE_IGNORE_ZERO_POSE, ZERO_POSE_TOKEN, 0},
        {"falls back to it, ignored", MODEL_CREATE_IGNORE_ZERO_POSE, PlayToken("Idle"), 0},
        {"another clip", MODEL_CREATE_IGNORE_ZERO_POSE, PlayToken("Walk"), 2},
        {"zero pose, played", 0, ZERO_POSE_TOKEN, 3},
        {"falls back to it, played", 0, PlayToken("Idle"), 3},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        CModel* model = Model(true, item.createFlags);
        CLogCatcher log;
        const std::vector<ModelAnimRequest> requests = PlayRequests({item.token});
        model->PlayAnimations(0, 1, requests.data());
        EXPECT_EQ(model->m_animLayerSet->nextControlId, item.nextId);
        EXPECT_TRUE(log.Texts(LOG_SEVERITY_ERROR).empty());
        model->Release();
    }
}

// Without a clip for it the zero pose leaves the flag that says so; a
// model that ignores it or was asked for something plays nothing.
TEST_F(ModelPlaybackTest, AZeroPoseWithoutAControlIsMarkedMissing) {
    const struct {
        const char* what;
        uint32_t createFlags;
        bool missing;
    } cases[] = {
        {"plays it", 0, true},
        {"ignores it", MODEL_CREATE_IGNORE_ZERO_POSE, false},
        {"asked already", MODEL_CREATE_ANIMATION_REQUESTED, false},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        CModel* model = Model(false, item.createFlags);
        CLogCatcher log;
        model->PlayZeroPose();
        EXPECT_EQ(bool(model->m_flags & MODEL_FLAG_ZERO_POSE_MISSING), item.missing);
        EXPECT_TRUE(log.Texts(LOG_SEVERITY_ERROR).empty()) << "the zero pose is quiet";
        model->Release();
    }
}

// ---- Root transforms ----

TEST_F(ModelPlaybackTest, AnInvalidRootTransformBecomesIdentityReportedOnce) {
    const bool reported = CModel::s_playReported;
    CModel::s_playReported = true;  // no report from the direct check
    CModel* model = Model();
    Transform valid;
    MathTransformIdentity(&valid);
    valid.m[0][3] = 2.0f;
    Transform invalid = valid;
    invalid.m[1][1] = std::numeric_limits<float>::quiet_NaN();
    std::vector<ModelAnimRequest> requests = PlayRequests({PlayToken("Walk"), PlayToken("Wave"), PlayToken("Nope")});
    requests[0].rootTransform = &invalid;
    requests[1].rootTransform = &valid;
    requests[2].rootTransform = &invalid;

    ModelAnimRequest checked[3];
    model->CheckRootTransforms(3, requests.data(), checked);
    Transform identity;
    MathTransformIdentity(&identity);
    EXPECT_EQ(std::memcmp(checked[0].rootTransform, &identity, sizeof(identity)), 0);
    EXPECT_EQ(checked[1].rootTransform, &valid);
    EXPECT_EQ(std::memcmp(checked[2].rootTransform, &identity, sizeof(identity)), 0);
    EXPECT_TRUE(std::isnan(invalid.m[1][1])) << "the caller's transform is left alone";
    CModel::s_playReported = false;

    CLogReportCatcher reports;
    for (int call = 0; call < 2; ++call)
        model->PlayAnimations(0, 3, requests.data(), static_cast<IAnimationControl**>(nullptr));
    char line[256];
    std::snprintf(line, sizeof(line), "'0x%llx' Play Animations: \nrootTransform(walk), \nrootTransform(nope), \n",
                  static_cast<unsigned long long>(uintptr_t(model)));
    EXPECT_EQ(reports.Texts(), std::vector<std::u16string>{std::u16string(line, line + std::strlen(line))});
    EXPECT_TRUE(CModel::s_playReported);
    CModel::s_playReported = reported;
    model->Release();
}

// ---- Animation-source records ----

TEST_F(ModelPlaybackTest, FillingARecordFindsThePlainOrCompoundClip) {
    CModel* model = Model();
    CModelFile* file = model->GetRootFile();
    const struct {
        const char* token;
        bool quiet;
        int filled;
        uint32_t compound;
        const char* parts[3];  // "" for none
    } cases[] = {
        {"Walk", false, 1, 0, {"Walk", "", ""}},
        {"Swing", false, 1, 1, {"Start", "Loop", "End"}},
        {"Half", false, 1, 1, {"", "Loop", ""}},
        {"Ghost", false, 0, 1, {"", "", ""}},
        {"Ghost", true, 0, 1, {"", "", ""}},
        {"Nope", false, 0, 0, {"", "", ""}},
        {"Nope", true, 0, 0, {"", "", ""}},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(std::string(item.token) + (item.quiet ? " quietly" : ""));
        CLogCatcher log;
        ModelAnimSource record;
        // The line names the requested token, not the resolved one.
        EXPECT_EQ(model->FillAnimationSource(file, PlayToken(item.token), PlayToken("Asked"), &record, item.quiet),
                  item.filled);
        EXPECT_EQ(record.compound, item.compound);
        for (int part = 0; part < 3; ++part) {
            const ModelAnimationData* animation = record.parts.animations[part];
            const Token64 token = animation ? Token64(animation->token) : 0;
            EXPECT_EQ(token, *item.parts[part] ? PlayToken(item.parts[part]) : 0) << part;
        }
        const bool logged = !item.filled && !item.quiet;
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
                  logged ? std::vector<std::u16string>{PlayMissingLine("asked")} : std::vector<std::u16string>{});
        if (item.filled) {
            EXPECT_EQ(record.model, model->m_grannyModel);
            EXPECT_NE(record.controlId, 0u);
        } else {
            EXPECT_EQ(record.controlId, 0u);
        }
    }
    // A record that has its id keeps it.
    ModelAnimSource record;
    record.controlId = 7;
    EXPECT_EQ(model->FillAnimationSource(file, PlayToken("Walk"), PlayToken("Walk"), &record, false), 1);
    EXPECT_EQ(record.controlId, 7u);
    model->Release();
}

// ---- Control ids and the control table ----

namespace {

class ModelPlaybackControlTest : public AnimControlsTestBase {
protected:
    void TearDown() override {
        AnimScratchFreeThreadMemory();
        AnimControlsTestBase::TearDown();
    }
    std::unique_ptr<CAnimationControl> Control(uint32_t id) {
        if (!m_record)
            m_record = Records({1.0f})[0];
        return std::make_unique<CAnimationControl>(nullptr, id, m_request, 0.0f, m_record, nullptr, 0, m_model,
                                                   m_instance.get(), nullptr, m_skeletonData, 0);
    }

    const ModelAnimationData* m_record = nullptr;
};

uint32_t PlayTableCount(const ModelAnimLayerSet& set) {
    uint32_t count = 0;
    for (IAnimationControl* control = set.controls.Head(); control; control = set.controls.Next(control))
        ++count;
    return count;
}

}  // namespace

TEST_F(ModelPlaybackControlTest, NewIdsSkipZeroAndTheIdsOfLiveControls) {
    CModel* model = ModelTestNewEmpty();
    ModelAnimLayerSet* set = model->EnsureLayerSet();
    auto one = Control(1);
    auto two = Control(2);
    auto five = Control(5);
    auto top = Control(0xFFFFFFFFu);
    IAnimationControl* const controls[] = {one.get(), nullptr, two.get(), five.get(), top.get()};
    model->AddControls(5, controls);
    EXPECT_EQ(PlayTableCount(*set), 4u);
    EXPECT_EQ(set->controls.Find(5u), five.get());

    const struct {
        uint32_t next;
        uint32_t id;
    } cases[] = {
        {0, 3},           // 0, 1 and 2 skipped
        {4, 4},
        {5, 6},
        {0xFFFFFFFEu, 0xFFFFFFFEu},
        {0xFFFFFFFFu, 3},  // past the top, 0 and the live ones
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.next);
        set->nextControlId = item.next;
        uint32_t written = 0;
        EXPECT_EQ(model->NewControlId(&written), item.id);
        EXPECT_EQ(written, item.id);
        EXPECT_EQ(set->nextControlId, item.id + 1);
    }

    // A control already in the table keeps its one entry; a destroyed one
    // leaves it and its id is free again.
    model->AddControls(2, controls);
    EXPECT_EQ(PlayTableCount(*set), 4u);
    two.reset();
    EXPECT_EQ(set->controls.Find(2u), nullptr);
    set->nextControlId = 1;
    EXPECT_EQ(model->NewControlId(), 2u);
    one.reset();
    five.reset();
    top.reset();
    model->Release();
}

// An empty part token of a compound clip names nothing, also in a bank that
// holds a clip with the empty token.
TEST_F(ModelPlaybackControlTest, AnEmptyCompoundPartNamesNoClip) {
    const Token64 loop = PlayToken("Loop");
    const Token64 half = PlayToken("Half");
    ModelFileAnimationBank* bank = m_records.Bank({{0}, {loop}}, {{half, 0, loop, 0}});
    auto* file = new (MEM_ARENA_DEFAULT) CModelFile(u"Models/PlayHand.modl", MODEL_TEST_CATEGORY, MEM_ARENA_DEFAULT);
    file->m_animBank = bank;
    file->m_skeletonData = m_skeletonData;
    CModel* model = ModelTestNewEmpty();
    ModelAnimSource record;
    EXPECT_EQ(model->FillAnimationSource(file, half, half, &record, false), 1);
    EXPECT_EQ(record.compound, 1u);
    EXPECT_EQ(record.parts.animations[0], nullptr);
    ASSERT_NE(record.parts.animations[1], nullptr);
    EXPECT_EQ(Token64(record.parts.animations[1]->token), loop);
    EXPECT_EQ(record.parts.animations[2], nullptr);
    model->Release();
    file->m_animBank = nullptr;
    file->m_skeletonData = nullptr;
    delete file;
}

// A file without an animation bank or skeleton data fills nothing.
TEST_F(ModelPlaybackControlTest, AFileWithoutBankOrSkeletonFillsNothing) {
    auto* file = new (MEM_ARENA_DEFAULT) CModelFile(u"Models/PlayBare.modl", MODEL_TEST_CATEGORY, MEM_ARENA_DEFAULT);
    CModel* model = ModelTestNewEmpty();
    const struct {
        const char* what;
        bool bank;
        bool skeleton;
        const char* assertion;
    } cases[] = {
        {"no bank", false, true, "bank"},
        {"no skeleton data", true, false, "skeletonData"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        file->m_animBank = item.bank ? m_records.Bank({{PlayToken("Walk")}}) : nullptr;
        file->m_skeletonData = item.skeleton ? m_skeletonData : nullptr;
        CAssertCatcher asserts;
        ModelAnimSource record;
        EXPECT_EQ(model->FillAnimationSource(file, PlayToken("Walk"), PlayToken("Walk"), &record, false), 0);
        EXPECT_EQ(asserts.Texts(), std::vector<std::string>{item.assertion});
        EXPECT_EQ(record.parts.animations[0], nullptr);
        EXPECT_EQ(record.controlId, 0u);
    }
    model->Release();
    file->m_animBank = nullptr;
    file->m_skeletonData = nullptr;
    delete file;
}
