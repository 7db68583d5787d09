// The model's audio: the file's sound script on an emitter of the model,
// the emitter asked for by the game, the audio flags, the place update, the
// animation's sound events and the release at destruction, watched on the
// sound engine's emitters and on its cue scripts, which run on the test's
// thread.

#include "Engine/Audio/AuScriptTestEngine.h"
#include "Engine/Audio/AuSettings.h"
#include "Engine/Audio/AuSoundFormat.h"
#include "Engine/Audio/AuTestDevice.h"
#include "Engine/Audio/AuTestSounds.h"
#include "Engine/Audio/Audio.h"
#include "Engine/Audio/AudioEmitter.h"
#include "Engine/Model/ModelTestUtil.h"

#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Time.h"

#include <gtest/gtest.h>

#include <memory>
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

Audio::CScript* AudioTestScript(Audio::IScript* script) {
    return static_cast<Audio::CScript*>(script);
}

// One clip's sound range as the callback received it.
struct SAudioTestEvent {
    Token64 token;
    float startTime;
    float endTime;
};

// What the sound-event callback heard.
struct SAudioTestHeard {
    IModel* model = nullptr;
    std::vector<SAudioTestEvent> events;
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
        m_audio = std::make_unique<CAuScriptTestEngine>(false);
        // The scripts know the clip's trigger key, so they keep its state.
        const std::vector<uint8_t> script =
            AuTestScriptBytes("triggerKey {\n name Nod\n triggerMarker {\n cue step\n time 0.1\n }\n}");
        for (const char16_t* name : {u"Sounds/hum.snd", u"Sounds/part.snd", u"Sounds/root.snd"})
            CAuScriptTestEngine::Cache(name, script);
    }
    void TearDown() override {
        m_audio.reset();
        CModelTest::TearDown();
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
    std::unique_ptr<CAuScriptTestEngine> m_audio;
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
        Audio::CScript* cueScript = AudioTestScript(script);
        EXPECT_EQ(std::u16string(cueScript->GetFileName()), u"Sounds/hum.snd");
        EXPECT_TRUE(cueScript->IsActive()) << "started";
        EXPECT_TRUE(script->IsPlaying()) << "a script counts as playing while it loads";
        EXPECT_EQ(cueScript->PeekEmitter(), emitter);
        EXPECT_EQ(cueScript->GetRefCount(), 3u) << "the model's, ours and the engine's";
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
        EXPECT_EQ(std::u16string(AudioTestScript(script)->GetFileName()), c.expected);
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
    EXPECT_FLOAT_EQ(script->GetUserScale(), 1.0f);
    // Axes of lengths 2, 3 and 0.5, turned a quarter about z.
    const Transform turned = {{{0, -3, 0, 10}, {2, 0, 0, 20}, {0, 0, 0.5f, 30}}};
    model->SetTransform(turned);
    model->AdvanceAnimation(0.1f, false);
    AudioTestExpectVec(AudioTestVector(emitter), {-3, 0, 0}, "direction");
    AudioTestExpectVec(AudioTestPosition(emitter), {10, 20, 30}, "position");
    EXPECT_FLOAT_EQ(script->GetUserScale(), 3.0f);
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
        Audio::IScript* script = model->GetSoundScript();
        m_audio->Passes(5);  // the script loads, starts and idles
        ModelAnimRequest request;
        ModelAnimRequestInitToken(&request, nod);
        model->PlayAnimation(0, &request);
        const std::vector<SAudioTestEvent> expected = {{nod, 0.0f, 0.25f}, {nod, 0.25f, 0.5f}};
        for (const SAudioTestEvent& event : expected) {
            model->AdvanceAnimation(0.25f, false);
            // The script's trigger state of the clip: the previous position
            // moves on once a pass has consumed the last one.
            float previous = -1.0f, current = -1.0f;
            if (script) {
                ASSERT_TRUE(AudioTestScript(script)->GetTriggerPositions(nod, &previous, &current));
                EXPECT_FLOAT_EQ(previous, event.startTime);
                EXPECT_FLOAT_EQ(current, event.endTime);
            }
            m_audio->Pass();
        }
        ASSERT_EQ(s_audioTestHeard.events.size(), c.withCallback ? expected.size() : 0u);
        for (size_t i = 0; i < s_audioTestHeard.events.size(); ++i) {
            EXPECT_EQ(s_audioTestHeard.events[i].token, expected[i].token) << i;
            EXPECT_FLOAT_EQ(s_audioTestHeard.events[i].startTime, expected[i].startTime) << i;
            EXPECT_FLOAT_EQ(s_audioTestHeard.events[i].endTime, expected[i].endTime) << i;
        }
        EXPECT_EQ(s_audioTestHeard.model, c.withCallback ? model : nullptr);
        if (script)
            script->Release();
        Drop(model);
    }
}

// The destructor clears the emitter's notify and releases it, and stops
// and releases the script; the engine lets the script go, and the script
// its emitter, once the stop is carried out.
TEST_F(ModelAudioTest, DestructionStopsAndReleasesEmitterAndScript) {
    CModel* model = Load(true);
    Audio::IEmitter* emitter = model->GetAudioEmitter();
    Audio::IScript* script = model->GetSoundScript();
    m_audio->Passes(3);
    Drop(model);
    EXPECT_EQ(AudioTestEmitter(emitter)->GetNotify(), nullptr) << "the model forgot to clear its notify";
    EXPECT_EQ(emitter->GetRefCount(), 2u) << "ours and the script's";
    EXPECT_EQ(script->GetRefCount(), 2u) << "ours and the engine's";
    m_audio->Pass();
    EXPECT_TRUE(script->IsStopping());
    script->Release();
    m_audio->Passes(2);
    EXPECT_EQ(m_audio->LiveScripts(), 0u);
    EXPECT_EQ(emitter->GetRefCount(), 1u);
    emitter->Release();
}

// ---- The footstep through the running engine ----

// A recording device that also keeps the 3D positions of channel groups,
// which the test reads while the update thread runs; every group holds a
// playing channel.
class CModelAudioTestDevice final : public CAuTestDevice {
public:
    int32_t GetGroupChannelCount(Audio::ChannelGroupHandle group) override {
        CAuTestDevice::GetGroupChannelCount(group);
        return 1;
    }
    void SetGroupPosition(Audio::ChannelGroupHandle group, const Vec3& position) override {
        CAuTestDevice::SetGroupPosition(group, position);
        CCritSectScope lock(m_lock);
        m_positions.push_back(position);
    }
    std::vector<Vec3> Positions() {
        CCritSectScope lock(m_lock);
        return m_positions;
    }

private:
    CCritSect m_lock;
    std::vector<Vec3> m_positions;
};

// The audio files the engine reads, else the model tests' own.
bool ModelAudioTestGetInfo(const char16_t* path, uint32_t* size) {
    return SAuTestScriptFiles::GetInfo(path, size) || GrMatTestGetInfo(path, size);
}

void ModelAudioTestLoad(const char16_t* path, uint32_t size, void* buffer, ILoadNotify* notify, ILoadHandle** handle) {
    if (SAuTestScriptFiles::Get().files.count(path))
        SAuTestScriptFiles::Load(path, size, buffer, notify, handle);
    else
        GrMatTestLoad(path, size, buffer, notify, handle);
}

// The footstep: the clip's trigger key fires the step at 0.1 s, which plays
// at the left shin.
const char* const kAudioTestFootstep = R"(metaSound {
  name step00
  category effects00
  offsetBone Shin_L
  fileName {
    fileName Sounds/Step.asnd
  }
}
triggerKey {
  name Nod
  triggerMarker {
    cue step00
    time 0.1
  }
})";

class ModelAudioPlayTest : public CModelTest {
protected:
    void SetUp() override {
        CModelTest::SetUp();
        SAuTestScriptFiles::Get() = {};
        AssetClearBackend();
        AssetSetBackend(ModelAudioTestGetInfo, ModelAudioTestLoad, nullptr, nullptr);
        AudioDeviceSetOverride(&m_sound);
    }
    void TearDown() override {
        AudioContext()->Shutdown();
        AudioDeviceSetOverride(nullptr);
        AssetClearBackend();
        AssetSetBackend(GrMatTestGetInfo, GrMatTestLoad, nullptr, nullptr);
        CModelTest::TearDown();
    }
    CModelAudioTestDevice m_sound;
};

// A model's sound script plays its clip's footstep where the bone is: the
// step's sub-mix takes the bone's world position (in device units).
TEST_F(ModelAudioPlayTest, TheClipsFootstepPlaysAtTheBone) {
    CAuScriptTestEngine::Serve(u"Sounds/Step.asnd", AuTestToneSound());
    CAuScriptTestEngine::Serve(u"Sounds/Footstep.amsp", AuTestScriptBytes(kAudioTestFootstep));
    const std::vector<uint8_t> settings = AuTestEffectsSettings("  distanceScale 32\n");
    AudioContext()->SetSettingsBuffer(settings.data(), uint32_t(settings.size()));
    AudioContext()->Init(nullptr, nullptr, nullptr);
    ASSERT_TRUE(AudioContext()->IsInitialized());
    AudioContext()->SetLogLevel(1);

    CModel* model = Finalized(Put(u"Models/AudioStep.modl", AudioTestFile("Sounds/Footstep.amsp")));
    const Transform moved = {{{1, 0, 0, 64}, {0, 1, 0, -32}, {0, 0, 1, 16}}};
    model->SetTransform(moved);
    model->SetAudioFlag(true);
    ModelAnimRequest request;
    ModelAnimRequestInitToken(&request, Token64FromStr("Nod"));
    model->PlayAnimation(0, &request);
    // One advance past the marker; the bone stays where it is from here on.
    model->AdvanceAnimation(0.15f, false);
    Vec3 bone;
    model->GetBoneWorldPositionByToken(&bone, Token64FromStr("Shin_L"));
    const Vec3 expected = bone * Audio::SettingsGetDistanceFactor();

    // The interface frames place the step's sub-mix; the passes hand its
    // position to the device. Two positions: one pass after a placement.
    const uint32_t start = TimeGetMs();
    while (m_sound.Positions().size() < 2 && TimeGetMs() - start < 5000) {
        AudioContext()->Update();
        ThreadSleep(1);
    }
    const std::vector<Vec3> positions = m_sound.Positions();
    ASSERT_GE(positions.size(), 2u) << "the step never played in 3D";
    AudioTestExpectVec(positions.back(), expected, "the step's position");
    EXPECT_GT(std::abs(expected.x - 64.0f * Audio::SettingsGetDistanceFactor()), 1e-4f) << "the bone is not the origin";
    model->m_animateLink.Unlink();
    model->Release();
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
