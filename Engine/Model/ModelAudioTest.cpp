// The model's audio: the file's sound script on an emitter of the model,
// the emitter asked for by the game, the audio flags, the place update, the
// animation's sound events and the release at destruction, watched on the
// sound engine's silent emitters and scripts.

#include "Engine/Audio/AudioEmitter.h"
#include "Engine/Model/ModelTestUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace NModel {
namespace {

const char* const kAudioTestScript = "Sounds/hum.snd";

const char* const kAudioTestClip = R"(
animation Nod 1
pos Hips 0   0 1 0
rot Thigh_L 0   0.2588190 0 0 0.9659258
rot Thigh_L 1   -0.2588190 0 0 0.9659258
)";

// The rig and its mesh with a clip, with the named sound script or none.
std::string AudioTestFile(const char* script) {
    std::string text = std::string(ModelTestFiles::kRigBones) + ModelTestFiles::kBodyMesh + kAudioTestClip;
    if (script)
        text += std::string("sound-script ") + script + "\n";
    return text;
}

std::string AudioTestFile(bool withScript) {
    return AudioTestFile(withScript ? kAudioTestScript : nullptr);
}

Audio::CEmitter* AudioTestEmitter(Audio::IEmitter* emitter) {
    return static_cast<Audio::CEmitter*>(emitter);
}

Vec3 AudioTestVector(const Audio::IEmitter* emitter) {
    Vec3 vector{};
    emitter->GetVector(&vector);
    return vector;
}

Vec3 AudioTestPosition(const Audio::IEmitter* emitter) {
    Vec3 position{};
    emitter->GetPosition(&position);
    return position;
}

Audio::CSilentScript* AudioTestSilent(Audio::IScript* script) {
    return static_cast<Audio::CSilentScript*>(script);
}

// What the sound-event callback heard.
struct SAudioTestHeard {
    IModel* model = nullptr;
    std::vector<Audio::SilentSoundEvent> events;
};
SAudioTestHeard s_audioTestHeard;

void AudioTestCallback(IModel* model, uint32_t count, const Token64* tokens, const float* startTimes,
                       const float* endTimes) {
    s_audioTestHeard.model = model;
    for (uint32_t i = 0; i < count; ++i)
        s_audioTestHeard.events.push_back({tokens[i], startTimes[i], endTimes[i]});
}

class ModelAudioTest : public CModelTest {
protected:
    void SetUp() override {
        CModelTest::SetUp();
        s_audioTestHeard = {};
    }
    CModel* Load(bool withScript, uint32_t createFlags = 0) {
        const std::u16string name = u"Models/Audio" + std::u16string(1, char16_t(u'A' + m_files++)) + u".modl";
        return Finalized(Put(name, AudioTestFile(withScript)), createFlags);
    }
    static void Drop(CModel* model) {
        model->m_animateLink.Unlink();
        model->Release();
    }
    int m_files = 0;
};

void AudioTestExpectVec(const Vec3& got, const Vec3& expected, const std::string& what) {
    ModelTestExpectNear(got, expected, 1e-5f, what);
}

// The file's script plays on an emitter of the model's component, which the
// game's emitter request then hands out; the emitter is on with the model's
// audio flag set before the load.
TEST_F(ModelAudioTest, LoadStartsTheFileScriptOnTheModelsEmitter) {
    for (const bool audioFlag : {false, true}) {
        SCOPED_TRACE(audioFlag ? "audio flag on" : "audio flag off");
        CModel* model = ModelTestCreate(Put(audioFlag ? u"Models/AudioOn.modl" : u"Models/AudioOff.modl",
                                            AudioTestFile(true)));
        model->SetAudioFlag(audioFlag);
        ModelTestAdvanceFiles();
        ASSERT_TRUE(model->IsLoadFinalized());
        Audio::IScript* script = model->GetSoundScript();
        ASSERT_NE(script, nullptr);
        Audio::IEmitter* emitter = model->GetAudioEmitter();
        const Audio::CSilentScript* silentScript = AudioTestSilent(script);
        EXPECT_EQ(silentScript->GetName(), u"Sounds/hum.snd");
        EXPECT_TRUE(silentScript->IsRunning());
        EXPECT_FALSE(script->IsPlaying()) << "a silent script plays nothing, running or not";
        EXPECT_EQ(silentScript->GetEmitter(), emitter);
        EXPECT_EQ(silentScript->GetRefCount(), 2u) << "the model's and ours";
        EXPECT_NE(AudioTestEmitter(emitter)->GetNotify(), nullptr) << "the component answers attach positions";
        EXPECT_EQ(emitter->IsEnabled(), audioFlag);
        emitter->Release();
        script->Release();
        Drop(model);
    }
}

// The script of the one geometry file, else the root file's: also when
// several geometry files were merged into one without a script.
TEST_F(ModelAudioTest, TheGeometryFilesScriptElseTheRootFiles) {
    const struct {
        const char* what;
        std::vector<const char*> geometryScripts;
        std::u16string expected;
    } cases[] = {
        {"the geometry file's", {"Sounds/part.snd"}, u"Sounds/part.snd"},
        {"a geometry file without one", {nullptr}, u"Sounds/root.snd"},
        {"merged geometry", {"Sounds/part.snd", "Sounds/part.snd"}, u"Sounds/root.snd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::u16string prefix = u"Models/AudioGeom" + std::u16string(1, char16_t(u'A' + m_files++));
        const std::u16string root = Put(prefix + u"Root.modl", AudioTestFile("Sounds/root.snd"));
        std::vector<std::u16string> parts;
        for (size_t i = 0; i < c.geometryScripts.size(); ++i)
            parts.push_back(Put(prefix + char16_t(u'0' + i) + u".modl", AudioTestFile(c.geometryScripts[i])));
        std::vector<const char16_t*> names;
        for (const std::u16string& part : parts)
            names.push_back(part.c_str());
        CModel* model = ModelTestCreate(root);
        model->SetGeometryFiles(uint32_t(names.size()), names.data(), 0, nullptr, nullptr);
        ModelTestAdvanceFiles();
        ASSERT_TRUE(model->IsLoadFinalized());
        ASSERT_EQ(model->m_geomFiles.Count(), 1u);
        Audio::IScript* script = model->GetSoundScript();
        ASSERT_NE(script, nullptr);
        EXPECT_EQ(AudioTestSilent(script)->GetName(), c.expected);
        script->Release();
        Drop(model);
    }
}

// Without a script in the file, or with the no-sound create flag, no
// script and no component are made.
TEST_F(ModelAudioTest, NoScriptWithoutOneInTheFileOrWithTheNoSoundFlag) {
    const struct {
        const char* what;
        bool withScript;
        uint32_t createFlags;
    } cases[] = {
        {"the file names none", false, 0},
        {"create flag 0x40", true, MODEL_CREATE_FLAG_16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CModel* model = Load(c.withScript, c.createFlags);
        EXPECT_EQ(model->GetSoundScript(), nullptr);
        EXPECT_EQ(model->m_audioc, nullptr);
        Drop(model);
    }
}

// Two requests give the same emitter with a reference each; the model keeps
// its own. A request-made emitter has no notify and takes the flags.
TEST_F(ModelAudioTest, EmitterRequestsShareOneEmitter) {
    const struct {
        const char* what;
        bool own;
        bool parent;
        bool enabled;
    } cases[] = {
        {"both off", false, false, false},
        {"own on", true, false, true},
        {"parent on", false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CModel* model = Load(false);
        model->SetAudioFlag(c.own);
        model->SetParentAudio(c.parent);
        Audio::IEmitter* first = model->GetAudioEmitter();
        Audio::IEmitter* second = model->GetAudioEmitter();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first, second);
        EXPECT_EQ(first->GetRefCount(), 3u);
        EXPECT_EQ(AudioTestEmitter(first)->GetNotify(), nullptr);
        EXPECT_EQ(first->IsEnabled(), c.enabled);
        EXPECT_EQ(model->GetSoundScript(), nullptr);
        first->Release();
        second->Release();
        EXPECT_EQ(first->GetRefCount(), 1u);
        Drop(model);
    }
}

// The emitter is on while the model's own or its parent's flag is; the
// model's flag query answers its own flag only.
TEST_F(ModelAudioTest, AudioFlagsSwitchTheEmitter) {
    CModel* model = Load(false);
    Audio::IEmitter* emitter = model->GetAudioEmitter();
    const struct {
        const char* what;
        void (*change)(CModel*);
        bool own;
        bool enabled;
    } steps[] = {
        {"own on", [](CModel* m) { m->SetAudioFlag(true); }, true, true},
        {"own off", [](CModel* m) { m->SetAudioFlag(false); }, false, false},
        {"parent on", [](CModel* m) { m->SetParentAudio(true); }, false, true},
        {"own on under the parent", [](CModel* m) { m->SetAudioFlag(true); }, true, true},
        {"parent off keeps the own flag", [](CModel* m) { m->SetParentAudio(false); }, true, true},
        {"own off alone", [](CModel* m) { m->SetAudioFlag(false); }, false, false},
    };
    for (const auto& step : steps) {
        step.change(model);
        EXPECT_EQ(model->GetAudioFlag(), step.own) << step.what;
        EXPECT_EQ(emitter->IsEnabled(), step.enabled) << step.what;
    }
    emitter->Release();
    Drop(model);
}

// The script's scale is the transform's longest axis, the emitter's
// direction its second column and its position its translation: at creation
// and at each advance.
TEST_F(ModelAudioTest, EmitterAndScriptFollowTheTransform) {
    CModel* model = Load(true);
    Audio::IEmitter* emitter = model->GetAudioEmitter();
    Audio::IScript* script = model->GetSoundScript();
    AudioTestExpectVec(AudioTestVector(emitter), {0, 1, 0}, "identity direction");
    EXPECT_FLOAT_EQ(AudioTestSilent(script)->GetScale(), 1.0f);
    // Axes of lengths 2, 3 and 0.5, turned a quarter about z.
    const Transform turned = {{{0, -3, 0, 10}, {2, 0, 0, 20}, {0, 0, 0.5f, 30}}};
    model->SetTransform(turned);
    model->AdvanceAnimation(0.1f, false);
    AudioTestExpectVec(AudioTestVector(emitter), {-3, 0, 0}, "direction");
    AudioTestExpectVec(AudioTestPosition(emitter), {10, 20, 30}, "position");
    EXPECT_FLOAT_EQ(AudioTestSilent(script)->GetScale(), 3.0f);
    script->Release();
    emitter->Release();
    Drop(model);

    // An emitter made by a request starts in place.
    CModel* plain = Load(false);
    plain->SetTransform(turned);
    Audio::IEmitter* requested = plain->GetAudioEmitter();
    AudioTestExpectVec(AudioTestPosition(requested), {10, 20, 30}, "requested position");
    requested->Release();
    Drop(plain);
}

// The component answers a bone's current world position, and the origin
// for a token that names no bone.
TEST_F(ModelAudioTest, AttachPositionIsTheBonesWorldPosition) {
    CModel* model = Load(true);
    const Transform moved = {{{1, 0, 0, 4}, {0, 1, 0, -2}, {0, 0, 1, 7}}};
    model->SetTransform(moved);
    model->AnimateNow();
    Audio::IEmitter* emitter = model->GetAudioEmitter();
    Audio::IEmitterNotify* notify = AudioTestEmitter(emitter)->GetNotify();
    ASSERT_NE(notify, nullptr);
    Vec3 expected;
    model->GetBoneWorldPositionByToken(&expected, Token64FromStr("Shin_L"));
    EXPECT_GT(expected.x, 1.0f) << "the bone moved with the model";
    float position[3];
    notify->GetAttachPosition(Token64FromStr("Shin_L"), position);
    AudioTestExpectVec({position[0], position[1], position[2]}, expected, "bone");
    notify->GetAttachPosition(Token64FromStr("NoSuchBone"), position);
    AudioTestExpectVec({position[0], position[1], position[2]}, {0, 0, 0}, "no bone");
    emitter->Release();
    Drop(model);
}

// The clips an advance plays go to the script and then to the callback:
// the clip's token with the clock before and after.
TEST_F(ModelAudioTest, AdvanceSendsTheClipsPlayedToScriptAndCallback) {
    const struct {
        const char* what;
        bool withScript;
        bool withCallback;
    } cases[] = {
        {"script and callback", true, true},
        {"script only", true, false},
        {"callback only", false, true},
    };
    const Token64 nod = Token64FromStr("Nod");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        s_audioTestHeard = {};
        CModel* model = Load(c.withScript);
        if (c.withCallback)
            model->SetSoundEventCallback(AudioTestCallback);
        ModelAnimRequest request;
        ModelAnimRequestInitToken(&request, nod);
        model->PlayAnimation(0, &request);
        model->AdvanceAnimation(0.25f, false);
        model->AdvanceAnimation(0.25f, false);
        const std::vector<Audio::SilentSoundEvent> expected = {{nod, 0.0f, 0.25f}, {nod, 0.25f, 0.5f}};
        std::vector<Audio::SilentSoundEvent> none;
        Audio::IScript* script = model->GetSoundScript();
        const std::vector<Audio::SilentSoundEvent>& scriptHeard =
            script ? AudioTestSilent(script)->GetSoundEvents() : none;
        const auto expectEvents = [&](const std::vector<Audio::SilentSoundEvent>& got, bool heard,
                                      const char* who) {
            ASSERT_EQ(got.size(), heard ? expected.size() : 0u) << who;
            for (size_t i = 0; i < got.size(); ++i) {
                EXPECT_EQ(got[i].token, expected[i].token) << who << " " << i;
                EXPECT_FLOAT_EQ(got[i].startTime, expected[i].startTime) << who << " " << i;
                EXPECT_FLOAT_EQ(got[i].endTime, expected[i].endTime) << who << " " << i;
            }
        };
        expectEvents(scriptHeard, c.withScript, "script");
        expectEvents(s_audioTestHeard.events, c.withCallback, "callback");
        EXPECT_EQ(s_audioTestHeard.model, c.withCallback ? model : nullptr);
        if (script)
            script->Release();
        Drop(model);
    }
}

// The destructor clears the emitter's notify and releases it, and stops
// and releases the script.
TEST_F(ModelAudioTest, DestructionStopsAndReleasesEmitterAndScript) {
    CModel* model = Load(true);
    Audio::IEmitter* emitter = model->GetAudioEmitter();
    Audio::IScript* script = model->GetSoundScript();
    Drop(model);
    EXPECT_EQ(AudioTestEmitter(emitter)->GetNotify(), nullptr) << "the model forgot to clear its notify";
    EXPECT_EQ(emitter->GetRefCount(), 1u);
    EXPECT_FALSE(AudioTestSilent(script)->IsRunning());
    EXPECT_EQ(AudioTestSilent(script)->GetRefCount(), 1u);
    emitter->Release();
    script->Release();
}

}  // namespace
// The parent's audio flag switches the emitters of its direct children on
// and off; a grandchild hears only its own parent.
TEST_F(ModelAudioTest, TheAudioFlagSwitchesTheDirectChildrensEmitters) {
    CModel* sword = Sword();
    const SModelTestSwords swords = LinkSwords(sword, "Grip", 0);
    const struct {
        CModel* model;
        bool direct;
    } children[] = {{swords.child, true}, {swords.plain, true}, {swords.grandchild, false}};
    std::vector<Audio::IEmitter*> emitters;
    for (const auto& child : children)
        emitters.push_back(child.model->GetAudioEmitter());
    for (const bool on : {true, false}) {
        sword->SetAudioFlag(on);
        for (size_t i = 0; i < emitters.size(); ++i) {
            EXPECT_EQ(emitters[i]->IsEnabled(), on && children[i].direct) << i << " " << on;
            EXPECT_EQ(bool(children[i].model->m_flags & CModel::MODEL_FLAG_PARENT_AUDIO), on && children[i].direct);
            EXPECT_FALSE(children[i].model->GetAudioFlag());
        }
    }
    for (Audio::IEmitter* emitter : emitters)
        emitter->Release();
    UnlinkSwords(sword, swords);
    sword->Release();
}

}  // namespace NModel
