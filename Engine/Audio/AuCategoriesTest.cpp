/*
 * Checks the categories through their public functions, with settings given as text and a test
 * device whose calls can be compared as strings. A test usually loads records, makes a request,
 * runs the engine for some milliseconds and then reads the values or the device calls, because
 * fades, mutes and playing counts change in a pass and not at the request. Device group handles
 * are expected to count up from 1 in record order, which is how the tests tie a handle to a name.
 * A derived device adds a chosen creation failure and chosen playing counts.
 */
#include "Engine/Audio/AuCategories.h"
#include "Engine/Audio/AuMixTestUtil.h"

#include "Engine/Audio/Audio.h"

#include <gtest/gtest.h>

#include <map>

using namespace Audio;

namespace {

// Three categories: music (the start-up's music category), voice and sfx.
const char* const s_categories = R"(
  category {
    name music00
    maxAudible 2
    maxAudibleBehavior 1
    muteFadeTime 0.5
  }
  category {
    name voice00
    maxAudible 4294967295
    maxAudibleBehavior 2
    muteFadeTime 0.25
  }
  category {
    name sfx00
    maxAudible 32
  }
)";

// Fails its second sound group; answers a playing count per group.
class CAuCategoriesTestDevice : public CAuTestDevice {
public:
    bool CreateSoundGroup(SoundGroupHandle* group) override {
        // Failed requests count too, so m_groupsAsked shows how far the creation went. The count
        // is at least 1 here, so an m_failingGroup of 0 fails nothing, while 2 fails the second
        // request.
        if (++m_groupsAsked == m_failingGroup)
            return false;
        return CAuTestDevice::CreateSoundGroup(group);
    }
    int32_t GetSoundGroupPlaying(SoundGroupHandle group) override {
        CAuTestDevice::GetSoundGroupPlaying(group);
        // The base result is dropped. A group without an entry in the map gets one of 0, so tests
        // list just the groups that play something.
        return m_playing[group];
    }

    int m_failingGroup = 0;
    int m_groupsAsked = 0;
    std::map<SoundGroupHandle, int32_t> m_playing;
};

}  // namespace

TEST(AuCategories, EachRecordGetsASoundGroupWithItsLimits) {
    CAuMixTestEngine engine;
    ASSERT_TRUE(engine.Load(s_categories));
    // The limit 4294967295 of voice00 arrives as -1 after the cast to a signed value. The sfx00
    // record gives no behaviour or fade time, and both arrive as 0.
    const std::vector<std::string> expected = {
        "CreateSoundGroup", "SetMaxAudible 1 2",  "SetMaxAudibleBehavior 1 1", "SetMuteFadeSpeed 1 0.5",
        "CreateSoundGroup", "SetMaxAudible 2 -1", "SetMaxAudibleBehavior 2 2", "SetMuteFadeSpeed 2 0.25",
        "CreateSoundGroup", "SetMaxAudible 3 32", "SetMaxAudibleBehavior 3 0", "SetMuteFadeSpeed 3 0",
    };
    // The reverb's set-up follows.
    EXPECT_EQ(engine.TakeCalls({"CreateSoundGroup", "SetMaxAudible", "SetMaxAudibleBehavior", "SetMuteFadeSpeed"}),
              expected);
    // Group 0 marks a name that must not be found.
    const struct {
        const char* name;
        SoundGroupHandle group;
    } cases[] = {{"music00", 1}, {"voice00", 2}, {"sfx00", 3}, {"amb00", 0}};
    for (const auto& c : cases) {
        const ICategory* category = CategoryFind(Token64FromStr(c.name));
        ASSERT_EQ(category != nullptr, c.group != 0) << c.name;
        if (!category)
            continue;
        EXPECT_EQ(category->GetSoundGroup(), c.group) << c.name;
        EXPECT_EQ(Token64(category->GetRecord()->name), Token64FromStr(c.name));
        // The filters start open (a value of 1 would low-pass and high-pass
        // every sound of a category no snapshot sets); the others at 1.
        EXPECT_EQ(category->GetLowPass(), 0.0f) << c.name;
        EXPECT_EQ(category->GetHighPass(), 0.0f) << c.name;
        for (float value : {category->GetNonFocusGain(), category->GetReverbDirect(), category->GetReverbRoom(),
                            category->GetVolume()})
            EXPECT_EQ(value, 1.0f) << c.name;
    }
    // The unload releases every group and forgets the categories.
    Audio::SettingsUnload();
    // The groups go back in the order they were created.
    EXPECT_EQ(engine.TakeCalls({"ReleaseSoundGroup"}),
              (std::vector<std::string>{"ReleaseSoundGroup 1", "ReleaseSoundGroup 2", "ReleaseSoundGroup 3"}));
    EXPECT_EQ(CategoryFind(Token64FromStr("music00")), nullptr);
}

TEST(AuCategories, ADeviceFailureStopsTheCreationAndKeepsTheEarlierOnes) {
    CAuCategoriesTestDevice device;
    device.m_failingGroup = 2;
    // The device is declared before the engine, so it is destroyed after the engine that uses it.
    CAuMixTestEngine engine(&device);
    ASSERT_TRUE(engine.Load(s_categories));
    EXPECT_TRUE(engine.Log().Saw(u"Error: Error creating category in device"));
    EXPECT_NE(CategoryFind(Token64FromStr("music00")), nullptr);
    EXPECT_EQ(CategoryFind(Token64FromStr("voice00")), nullptr);
    EXPECT_EQ(CategoryFind(Token64FromStr("sfx00")), nullptr);
    // The third record is never tried: the creation returns at the second request.
    EXPECT_EQ(device.m_groupsAsked, 2);
    // The missing ones count no sounds; requests for them do nothing.
    device.m_playing[1] = 3;
    CategoriesSetMute(true, Token64FromStr("voice00"));
    engine.Run(100);
    std::vector<float> counts;
    CategoriesGetPlayingCounts(counts);
    // One category exists, yet there are three counts, one per record; the two without a category
    // read 0.
    EXPECT_EQ(counts, (std::vector<float>{3.0f, 0.0f, 0.0f}));
    // The mute of voice00 found no category, so the pass had no changed mute to send to any group.
    EXPECT_EQ(device.CallCount("SetSoundGroupVolume"), 0u);
}

TEST(AuCategories, MutesReachTheSoundGroupAtTheNextPass) {
    CAuMixTestEngine engine;
    ASSERT_TRUE(engine.Load(s_categories));
    // The start-up mutes music before the first pass.
    CategoriesSetMute(true, AUDIO_CATEGORY_MUSIC);
    engine.TakeCalls();
    EXPECT_TRUE(engine.TakeCalls({"SetSoundGroupVolume"}).empty());
    engine.Run(100);
    // Group 1 is music00, the first record, and 0 is the volume of a muted group.
    EXPECT_EQ(engine.TakeCalls({"SetSoundGroupVolume"}),
              std::vector<std::string>{"SetSoundGroupVolume 1 0"});
    // A pass without a change sends nothing.
    engine.Run(100);
    EXPECT_TRUE(engine.TakeCalls({"SetSoundGroupVolume"}).empty());
    // Unmuted, the group plays at full volume again even while a snapshot
    // holds the category at half: the sounds apply the category's volume
    // themselves, so the group must not apply it a second time.
    CategoryDynamicData half{};
    half.volume = 0.5f;
    // With a blend time of 0 the volume is at its target by the next pass.
    CategoriesApplyDynamics(half, AUDIO_CATEGORY_MUSIC, 0.0f);
    CategoriesSetMute(false, AUDIO_CATEGORY_MUSIC);
    engine.Run(100);
    EXPECT_EQ(engine.TakeCalls({"SetSoundGroupVolume"}),
              std::vector<std::string>{"SetSoundGroupVolume 1 1"});
    // The fade of 0.5 times the level 1 of the default volume group, as the record names no group.
    EXPECT_EQ(CategoryFind(AUDIO_CATEGORY_MUSIC)->GetVolume(), 0.5f);
}

// Starts a two-second blend on one category and samples it on the way, at its end and after it.
// The expected value is start + fraction x (target - start), with a start of 0 for the filters and
// 1 for the others.
TEST(AuCategories, DynamicsMoveEveryValueLinearlyOverTheBlendTime) {
    CAuMixTestEngine engine;
    ASSERT_TRUE(engine.Load(s_categories));
    CategoryDynamicData target{};
    target.lowPass = 0.6f;
    target.highPass = 0.2f;
    target.nonFocusGain = 0.0f;
    target.reverbDirect = -200.0f;
    target.reverbRoom = -1000.0f;
    target.volume = 0.5f;
    CategoriesApplyDynamics(target, Token64FromStr("sfx00"), 2.0f);
    // An unknown name changes nothing.
    CategoriesApplyDynamics(target, Token64FromStr("amb00"), 0.0f);
    const ICategory* sfx = CategoryFind(Token64FromStr("sfx00"));
    const ICategory* music = CategoryFind(Token64FromStr("music00"));
    // The times add up to 500, 1000, 2000 and 3000 ms of a 2000 ms blend; the last step checks
    // that the values stay at their targets. At 500 ms the low-pass is 0.25 x 0.6 = 0.15 and the
    // reverb room 1 - 0.25 x 1001 = -249.25.
    const struct {
        uint32_t ms;
        float fraction;
    } steps[] = {{500, 0.25f}, {500, 0.5f}, {1000, 1.0f}, {1000, 1.0f}};
    for (const auto& step : steps) {
        engine.Run(step.ms);
        const float f = step.fraction;
        EXPECT_NEAR(sfx->GetLowPass(), f * 0.6f, 1e-5f) << f;
        EXPECT_NEAR(sfx->GetHighPass(), f * 0.2f, 1e-5f) << f;
        EXPECT_NEAR(sfx->GetNonFocusGain(), 1.0f - f, 1e-5f) << f;
        // The reverb values reach the hundreds, where neighbouring floats can lie more than 1e-5
        // apart, hence the wider tolerance.
        EXPECT_NEAR(sfx->GetReverbDirect(), 1.0f + f * (-200.0f - 1.0f), 1e-3f) << f;
        EXPECT_NEAR(sfx->GetReverbRoom(), 1.0f + f * (-1000.0f - 1.0f), 1e-3f) << f;
        EXPECT_NEAR(sfx->GetVolume(), 1.0f + f * (0.5f - 1.0f), 1e-5f) << f;
        // A blend on sfx00 must leave the other categories where they were.
        EXPECT_EQ(music->GetLowPass(), 0.0f);
    }
}

TEST(AuCategories, NamesAndPlayingCountsInSettingsOrder) {
    CAuCategoriesTestDevice device;
    CAuMixTestEngine engine(&device);
    // Without settings the lists stay as they were.
    std::vector<std::u16string> names = {u"kept"};
    std::vector<float> counts = {7.0f};
    CategoriesGetNames(names);
    CategoriesGetPlayingCounts(counts);
    EXPECT_EQ(names, std::vector<std::u16string>{u"kept"});
    EXPECT_EQ(counts, std::vector<float>{7.0f});

    // The fourth name checks that a number other than 00 stays in the text: music00 is listed as
    // music, but abcdefghijkl15 keeps its 15.
    ASSERT_TRUE(engine.Load(s_categories + std::string("category {\n name abcdefghijkl15\n}\n")));
    // Keyed by group handle, which is the record's index plus 1 here; group 2 is left out and so
    // must count 0 at index 1.
    device.m_playing = {{1, 2}, {3, 5}, {4, 1}};
    engine.Run(100);
    CategoriesGetNames(names);
    // The names' text, then the empty name that ends the list.
    EXPECT_EQ(names, (std::vector<std::u16string>{u"music", u"voice", u"sfx", u"abcdefghijkl15", u""}));
    CategoriesGetPlayingCounts(counts);
    EXPECT_EQ(counts, (std::vector<float>{2.0f, 0.0f, 5.0f, 1.0f}));
    // The counts are those of the last pass.
    device.m_playing[1] = 0;
    CategoriesGetPlayingCounts(counts);
    // The device now answers 0 for group 1, but no pass has run since, so the stored 2 is still
    // given.
    EXPECT_EQ(counts[0], 2.0f);
}

TEST(AuCategories, VolumeIsTheFadeTimesTheLevelOfItsVolumeGroup) {
    CAuMixTestEngine engine;
    // The sfx00 record names no volume group and so follows the default one, which the master
    // control drives.
    ASSERT_TRUE(engine.Load("category {\n name music00\n volumeGroupName musicvol00\n}\n"
                            "category {\n name sfx00\n}\n"));
    CVolumeControl* master = VolumeControlCreate(AUDIO_MASTER_VOLUME_GROUP);
    CVolumeControl* music = VolumeControlCreate(Token64FromStr("musicvol00"));
    const ICategory* musicCategory = CategoryFind(Token64FromStr("music00"));
    const ICategory* sfx = CategoryFind(Token64FromStr("sfx00"));
    CategoryDynamicData dynamics{};
    dynamics.volume = 0.8f;
    CategoriesApplyDynamics(dynamics, Token64FromStr("music00"), 0.0f);
    // In the third case music00 gets 0.8 x 0.5 x 0.5 = 0.2, while sfx00 gets the master's 0.5
    // alone. The last case shows that a master of 0 silences both, whatever the music control
    // says.
    const struct {
        float master;
        float music;
        float musicVolume;  // fade 0.8 x music x master
        float sfxVolume;    // the default group: master
    } cases[] = {{1.0f, 1.0f, 0.8f, 1.0f}, {1.0f, 0.5f, 0.4f, 1.0f}, {0.5f, 0.5f, 0.2f, 0.5f}, {0.0f, 1.0f, 0.0f, 0.0f}};
    for (const auto& c : cases) {
        master->SetValue(c.master, 0.0f);
        music->SetValue(c.music, 0.0f);
        engine.Run(100);
        EXPECT_FLOAT_EQ(musicCategory->GetVolume(), c.musicVolume) << c.master << " " << c.music;
        EXPECT_FLOAT_EQ(sfx->GetVolume(), c.sfxVolume) << c.master;
    }
    // The test gives back both controls itself, while the engine still exists.
    music->Release();
    master->Release();
}
