// The engine's own sound services: categories and their busses from loaded
// settings, emitters' sub-mixes, sound pools and the context's listener.

#include "Engine/Audio/AuSoundServices.h"

#include "Engine/Audio/AuCache.h"
#include "Engine/Audio/AuCategories.h"
#include "Engine/Audio/AuContext.h"
#include "Engine/Audio/AuEmitter.h"
#include "Engine/Audio/AuMetaSound.h"
#include "Engine/Audio/AuMixTestUtil.h"
#include "Engine/Audio/AuMixer.h"
#include "Engine/Audio/AuSettings.h"
#include "Engine/Audio/AuSoundTestUtil.h"
#include "Services/Token/Token.h"

#include <gtest/gtest.h>

#include <string>

using namespace Audio;

namespace {

// Appended to the shared buss tree, where music00 must exist: the category names its output buss,
// and the tests check that the name turns into that buss's channel group.
const std::string s_servicesSettings = std::string(AU_MIX_TEST_BUSS_TREE) + R"(
  category {
    name sfx00
    outputBussName music00
    attenuation {
      doppler 0.5
    }
  }
)";

TEST(AuSoundServices, CategoriesComeWithTheirBussGroupAndAttenuation) {
    CAuMixTestEngine engine;
    ASSERT_TRUE(engine.Load(s_servicesSettings));
    ISoundServices* services = AudioSoundServices();
    // A name missing from the settings has to answer null and not some fallback category.
    EXPECT_EQ(services->FindCategory(Token64FromStr("none00")), nullptr);
    ICategory* category = services->FindCategory(Token64FromStr("sfx00"));
    ASSERT_NE(category, nullptr);
    const SoundCategoryValues values = services->GetCategoryValues(category);
    ASSERT_NE(values.record, nullptr);
    EXPECT_EQ(Token64(values.record->name), Token64FromStr("sfx00"));
    EXPECT_EQ(values.soundGroup, category->GetSoundGroup());
    // Checked against 0 first, because 0 is also what a failed look-up would give on both sides of
    // the next comparison.
    EXPECT_NE(values.outputGroup, 0u);
    EXPECT_EQ(values.outputGroup, MixerFindBussGroup(Token64FromStr("music00")));
    EXPECT_EQ(values.volume, category->GetVolume());
    const AttenuationData* attenuation = services->GetCategoryAttenuation(category);
    ASSERT_NE(attenuation, nullptr);
    EXPECT_EQ(float(attenuation->doppler), 0.5f);
    // No category: the defaults a sound plays with.
    const SoundCategoryValues none = services->GetCategoryValues(nullptr);
    EXPECT_EQ(none.record, nullptr);
    EXPECT_EQ(none.volume, 1.0f);
    EXPECT_EQ(services->GetCategoryAttenuation(nullptr), nullptr);
}

// Create leaves one reference with the test and the services add a second, so the count runs 1, 2,
// 1 and the test's own Release is the last.
TEST(AuSoundServices, SubMixesOfARealEmitter) {
    CAuMixTestEngine engine;
    AudioEmittersStart();
    ISoundServices* services = AudioSoundServices();
    CEmitter* emitter = CEmitter::Create(nullptr);
    services->AddRefEmitter(emitter);
    EXPECT_EQ(emitter->GetRefCount(), 2u);
    const SoundSubMixValues values = services->GetSubMix(emitter, 0xB055, 0);
    // Looked up with FindSubMix, not with the GetSubMix the services use, so that the entry found
    // here is the one their call left behind.
    const CEmitterSubMix* subMix = emitter->FindSubMix(0xB055, 0);
    ASSERT_NE(subMix, nullptr);  // made on first use
    EXPECT_EQ(values.distance, subMix->GetDistance());
    EXPECT_EQ(values.occlusion, subMix->GetOcclusion());
    EXPECT_EQ(values.enableFade, emitter->GetEnableLevel());
    EXPECT_NE(services->GetSubMixGroup(emitter, 0xB055, 0), 0u);
    // The sub-mixes go while references are still held, since the emitter must not be used after
    // its last Release.
    emitter->ClearSubMixes();
    services->ReleaseEmitter(emitter);
    EXPECT_EQ(emitter->GetRefCount(), 1u);
    emitter->Release();
}

// A script whose data uses sound pools shares a pool of one sound per
// emitter: the second sound of the same emitter is refused.
TEST(AuSoundServices, SoundPoolsLimitTheSoundsOfAnEmitter) {
    CAuMixTestEngine engine;
    ASSERT_TRUE(engine.Load(s_servicesSettings));
    AudioEmittersStart();
    AudioCacheReset();
    CAuTestSoundFiles files;
    files.Add(u"Sound/Step.asnd", 1.0f);
    CAuTestMetaSound records;
    records.SetFiles({u"Sound/Step.asnd"});
    records.data->category = Token64FromStr("sfx00");
    // The flag turns pools on for the script and the count sets the pool's size; with a size of 1
    // the second sound finds no place.
    records.script->flags = SCRIPT_FLAG_SOUND_POOLS;
    records.script->soundPoolCount = 1;
    CAuTestScript script;
    script.data = records.script;
    script.emitter = CEmitter::Create(nullptr);
    CMetaSound* first = CMetaSound::Create();
    CMetaSound* second = CMetaSound::Create();
    // The first meta sound runs through Init, Play and Update before the second begins, which
    // fixes who gets the single place. Interleaving the steps would leave the winner open.
    for (CMetaSound* meta : {first, second}) {
        meta->Init(records.data, &script);
        meta->Play();
        meta->Update();
    }
    ASSERT_NE(first->GetSounds().Head(), nullptr);
    // One update is enough to bring an accepted sound from loading to starting, so this state
    // shows that the pool let it in.
    EXPECT_EQ(first->GetSounds().Head()->GetState(), CSound::STATE_STARTING);
    EXPECT_EQ(second->GetSounds().Head(), nullptr);  // refused, idle, released
    // The pool is filed under the emitter's key, the same key the services hand over with each
    // pool call.
    EXPECT_NE(CSoundPool::Find(script.emitter->GetPoolKey()), nullptr);
    first->Release();
    second->Release();
    script.emitter->ClearSubMixes();
    script.emitter->Release();
    // Emptied once both meta sounds have let go, so the step sound's data does not stay in the
    // cache for a later test.
    AudioCacheEmpty(0);
}

// The axes carry different lengths, 32 and 64, so a swap would show. The forward vector is
// expected back as 1, unscaled, while the reference point is scaled like the position.
TEST(AuSoundServices, TheListenerGoesOutInDeviceUnits) {
    CAuMixTestEngine engine;
    ASSERT_TRUE(engine.Load(s_servicesSettings));
    AudioContext()->SetListener({32.0f, 64.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, -1.0f});
    AudioContext()->SetListenerReference({96.0f, 0.0f, 0.0f});
    Vec3 position, forward;
    AudioSoundServices()->GetListener(&position, &forward);
    const float factor = SettingsGetDistanceFactor();
    EXPECT_FLOAT_EQ(position.x, 32.0f * factor);
    EXPECT_FLOAT_EQ(position.y, 64.0f * factor);
    EXPECT_FLOAT_EQ(forward.y, 1.0f);
    EXPECT_FLOAT_EQ(AudioSoundServices()->GetListenerReference().x, 96.0f * factor);
    // The context is reached through a global accessor, so the listener and its reference point go
    // back to the origin and no later test starts from these values.
    AudioContext()->SetListener({0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, -1.0f});
    AudioContext()->SetListenerReference({0.0f, 0.0f, 0.0f});
}

}  // namespace
