/*
 * Checks the mixer from settings text down to device calls. The text is packed and loaded, time is
 * advanced by running passes, and the results are read from the categories, the applied snapshot,
 * the log and the recorded calls. A push or release changes the stack, and the next pass acts on
 * it, so the tests run one before they look. Handles in the expected calls count from 1 in order
 * of creation, which ties them to the order of the records in the text. The last test goes through
 * the engine's context and waits for log lines.
 */
#include "Engine/Audio/AuMixer.h"

#include "Engine/Audio/AuCategories.h"
#include "Engine/Audio/AuMixTestUtil.h"
#include "Engine/Audio/AuScriptData.h"
#include "Engine/Audio/Audio.h"

#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/Time.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Audio;

namespace {

Token64 T(const char* name) {
    return Token64FromStr(name);
}

// Keeps the error lines and drops the rest, so that information lines such as the snapshot message
// do not disturb a count.
std::vector<std::u16string> AuMixerTestErrors(CAuTestLog& log) {
    std::vector<std::u16string> errors;
    for (const std::u16string& line : log.Take()) {
        // With start position 0, rfind can match at the very beginning and nowhere else, so this
        // is a prefix test.
        if (line.rfind(u"Error: ", 0) == 0)
            errors.push_back(line);
    }
    return errors;
}

// Two categories (sound groups 1 and 2) and a two-level buss tree (master
// group 3, music group 4); snapshots (written out of
// name order) of every priority and blend time the cases need:
//   normal00 (default, priority 0): music volume 0.8, low-pass 0.1; sfx
//     volume 1; master buss 1, music buss 0.9;
//   combat00 (priority 2, in 1 s, out 0.5 s): music low-pass 0.5, sfx
//     entry without bit 0 (takes normal's), music buss 0.5;
//   quiet00 (priority 1, in 2 s, out 4 s): music low-pass 0.3, sfx volume
//     0.25; master buss 0.5, music buss entry without bit 0;
//   menu00 (priority 1, in 0 s): no entries at all.
const std::string s_mixSettings = std::string(R"(
  defaultSnapshot normal00
  category {
    name music00
    outputBussName music00
  }
  category {
    name sfx00
    outputBussName master00
  }
)") + AU_MIX_TEST_BUSS_TREE + R"(
  snapshot {
    name quiet00
    priority 1
    blendInTime 2
    blendOutTime 4
    category {
      name sfx00
      flags 1
      volume 0.25
      lowPass 1
      highPass 1
      nonFocusGain 1
    }
    category {
      name music00
      flags 1
      volume 0.8
      lowPass 0.3
    }
    buss {
      name music00
      volume 0.1
    }
    buss {
      name master00
      flags 1
      volume 0.5
    }
  }
  snapshot {
    name normal00
    blendInTime 1
    blendOutTime 1
    category {
      name music00
      flags 1
      volume 0.8
      lowPass 0.1
    }
    category {
      name sfx00
      flags 1
      volume 1
      lowPass 1
      highPass 1
      nonFocusGain 1
    }
    buss {
      name master00
      flags 1
      volume 1
    }
    buss {
      name music00
      flags 1
      volume 0.9
    }
  }
  snapshot {
    name combat00
    priority 2
    blendInTime 1
    blendOutTime 0.5
    category {
      name music00
      flags 1
      volume 0.8
      lowPass 0.5
    }
    category {
      name sfx00
      volume 0.01
    }
    buss {
      name music00
      flags 1
      volume 0.5
    }
  }
  snapshot {
    name menu00
    priority 1
  }
)";

float AuMixerTestLowPass(const char* category) {
    return CategoryFind(T(category))->GetLowPass();
}

}  // namespace

// Reads the packed records directly, without an engine. Order means ascending token value; the
// test compares tokens and does not assume that they sort like the letters.
TEST(AuMixer, TheSoundPackWritesSnapshotsAndTheirEntriesInTokenOrder) {
    // The fifth snapshot writes zz00 before aa00 and gives zz00 a nested dsp with properties, so
    // the sort has a record with data below it to move.
    std::vector<uint8_t> file = AuMixTestSettingsFile(s_mixSettings +
                                                      std::string("snapshot {\n name dsp00\n buss {\n name zz00\n"
                                                                  " dsp {\n type 3\n property 1 2\n }\n }\n"
                                                                  " buss {\n name aa00\n }\n}\n"));
    CAuTestLog log;
    CScriptData* data = CScriptData::Create();
    ASSERT_TRUE(data->LoadFromMemory(file.data(), uint32_t(file.size())));
    const AudioSettingsData* settings = data->GetRoot()->audioSettings.Get();
    const SnapshotData* snapshots = settings->snapshot.Data();
    ASSERT_EQ(settings->snapshot.Count(), 5u);
    std::vector<Token64> names;
    for (uint32_t i = 0; i < 5; ++i)
        names.push_back(Token64(snapshots[i].name));
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    for (uint32_t i = 0; i < 5; ++i) {
        // Both entry lists go into one vector, categories first, and the category count divides
        // it. For quiet00, with two of each, entries 0 to 1 and 2 to 3 are checked apart, since
        // the joined vector need not be in order.
        std::vector<Token64> entries;
        for (uint32_t j = 0; j < snapshots[i].category.Count(); ++j)
            entries.push_back(Token64(snapshots[i].category.Data()[j].name));
        for (uint32_t j = 0; j < snapshots[i].buss.Count(); ++j)
            entries.push_back(Token64(snapshots[i].buss.Data()[j].name));
        EXPECT_TRUE(std::is_sorted(entries.begin(), entries.begin() + snapshots[i].category.Count()));
        EXPECT_TRUE(std::is_sorted(entries.begin() + snapshots[i].category.Count(), entries.end()));
    }
    // Moved records still reach what they pointed at.
    const SnapshotData* dsp = std::find_if(snapshots, snapshots + 5, [](const SnapshotData& s) {
        return Token64(s.name) == T("dsp00");
    });
    ASSERT_EQ(dsp->buss.Count(), 2u);
    // The larger of two sorted tokens sits at index 1, so zz00 is expected there if its token is
    // the larger one, otherwise at 0.
    const BussDynamicData& zz = dsp->buss.Data()[std::max(T("zz00"), T("aa00")) == T("zz00") ? 1 : 0];
    EXPECT_EQ(Token64(zz.name), T("zz00"));
    ASSERT_EQ(zz.dsp.Count(), 1u);
    EXPECT_EQ(uint32_t(zz.dsp.Data()->type), 3u);
    EXPECT_EQ(zz.dsp.Data()->property.Count(), 2u);
    const SnapshotData* quiet = std::find_if(snapshots, snapshots + 5, [](const SnapshotData& s) {
        return Token64(s.name) == T("quiet00");
    });
    EXPECT_EQ(float(quiet->blendOutTime), 4.0f);
    EXPECT_EQ(int(quiet->priority), 1);
    data->Release();
}

// The four groups, 1 to 4, are all created before the first connection. music00 goes under
// master00 (1 2) and stinger00 under music00 (2 3), the parent first in the call. lost00 names an
// output that does not exist: it is joined to the output's DSP, handle 5, and no error is logged.
TEST(AuMixer, BussesFormTheTreeOfTheirOutputs) {
    CAuMixTestEngine engine;
    ASSERT_TRUE(engine.Load(R"(
  buss {
    name master00
  }
  buss {
    name music00
    output master00
  }
  buss {
    name stinger00
    output music00
  }
  buss {
    name lost00
    output nobody00
  }
)"));
    const std::vector<std::string> expected = {
        "CreateChannelGroup", "CreateChannelGroup", "CreateChannelGroup", "CreateChannelGroup",
        "AddChannelGroup 1 2", "AddChannelGroup 2 3", "GetOutputDsp", "AddDspToChannelGroup 4 5",
    };
    // The reverb's set-up follows.
    EXPECT_EQ(engine.TakeCalls({"CreateChannelGroup", "AddChannelGroup", "GetOutputDsp", "AddDspToChannelGroup"}),
              expected);
    EXPECT_EQ(MixerGetMasterGroup(), 1u);
    EXPECT_EQ(MixerFindBussGroup(T("stinger00")), 3u);
    EXPECT_EQ(MixerFindBussGroup(T("nobody00")), 0u);
    EXPECT_TRUE(AuMixerTestErrors(engine.Log()).empty());
    Audio::SettingsUnload();
    // Groups are released in the order of their creation; afterwards both lookups give 0 and no
    // old handle.
    EXPECT_EQ(engine.TakeCalls({"ReleaseChannelGroup"}),
              (std::vector<std::string>{"ReleaseChannelGroup 1", "ReleaseChannelGroup 2", "ReleaseChannelGroup 3",
                                        "ReleaseChannelGroup 4"}));
    EXPECT_EQ(MixerFindBussGroup(T("music00")), 0u);
    EXPECT_EQ(MixerGetMasterGroup(), 0u);
}

// Connections are made in written order, and the one that would complete the circle is replaced.
// In the first case aa00 (1) goes under bb00 (2); bb00 under aa00 would close the loop, so bb00
// gets the output's DSP, handle 3, and one error is logged.
TEST(AuMixer, AConnectionThatWouldCloseALoopFeedsTheOutputInstead) {
    const struct {
        const char* what;
        const char* busses;
        std::vector<std::string> connections;
        size_t errors;
    } cases[] = {
        {"two busses feeding each other", "buss {\n name aa00\n output bb00\n}\nbuss {\n name bb00\n output aa00\n}\n",
         {"AddChannelGroup 2 1", "GetOutputDsp", "AddDspToChannelGroup 2 3"}, 1},
        {"a buss feeding itself", "buss {\n name aa00\n output aa00\n}\n",
         {"GetOutputDsp", "AddDspToChannelGroup 1 2"}, 1},
        {"a loop of three under a master",
         "buss {\n name master00\n}\nbuss {\n name aa00\n output bb00\n}\nbuss {\n name bb00\n output cc00\n}\n"
         "buss {\n name cc00\n output aa00\n}\nbuss {\n name dd00\n output cc00\n}\n",
         {"AddChannelGroup 3 2", "AddChannelGroup 4 3", "GetOutputDsp", "AddDspToChannelGroup 4 6",
          "AddChannelGroup 4 5"},
         1},
    };
    // A fresh engine restarts the handles at 1, on which the expected calls depend. In the third
    // case the busses are 1 to 5 and the output's DSP is 6: cc00 (4) feeds the output in place of
    // aa00, and dd00 (5) still joins cc00 afterwards.
    for (const auto& c : cases) {
        CAuMixTestEngine engine;
        ASSERT_TRUE(engine.Load(c.busses)) << c.what;
        EXPECT_EQ(engine.TakeCalls({"AddChannelGroup", "GetOutputDsp", "AddDspToChannelGroup"}),
                  c.connections)
            << c.what;
        const std::vector<std::u16string> errors = AuMixerTestErrors(engine.Log());
        EXPECT_EQ(errors.size(), c.errors) << c.what;
    }
    CAuMixTestEngine engine;
    ASSERT_TRUE(engine.Load(cases[0].busses));
    EXPECT_EQ(AuMixerTestErrors(engine.Log()),
              std::vector<std::u16string>{u"Error: Audio buss 'bb' would feed itself through buss 'aa'; it feeds the output"});
}

// A buss without an output counts as a master; each further one takes over and logs an error, so
// three give master 3 and two errors. A buss with an output, like cc00 in the third case, changes
// neither.
TEST(AuMixer, OfSeveralMasterBussesTheLastIsTheMaster) {
    const struct {
        const char* busses;
        ChannelGroupHandle master;
        size_t errors;
    } cases[] = {
        {"buss {\n name aa00\n}\n", 1, 0},
        {"buss {\n name aa00\n}\nbuss {\n name bb00\n}\n", 2, 1},
        {"buss {\n name aa00\n}\nbuss {\n name bb00\n}\nbuss {\n name cc00\n output aa00\n}\n", 2, 1},
        {"buss {\n name aa00\n}\nbuss {\n name bb00\n}\nbuss {\n name cc00\n}\n", 3, 2},
    };
    for (const auto& c : cases) {
        CAuMixTestEngine engine;
        ASSERT_TRUE(engine.Load(c.busses));
        EXPECT_EQ(MixerGetMasterGroup(), c.master) << c.busses;
        const std::vector<std::u16string> errors = AuMixerTestErrors(engine.Log());
        // The expected list is the same message c.errors times, so an extra or different error
        // fails as well as a missing one.
        EXPECT_EQ(errors, std::vector<std::u16string>(c.errors, u"Error: More than one master audio buss detected"))
            << c.busses;
        // A master buss is connected to nothing.
        EXPECT_EQ(engine.TakeCalls({"GetOutputDsp"}).size(), 0u) << c.busses;
    }
}

// No pass has run when the first values are read: the load sets them directly and does not start
// normal00's 1 s blend.
TEST(AuMixer, TheDefaultSnapshotAppliesAtOnceAtTheSetUp) {
    CAuMixTestEngine engine;
    ASSERT_TRUE(engine.Load(s_mixSettings));
    EXPECT_EQ(engine.Log().Take(), std::vector<std::u16string>{u"Info: Setting mixing snapshot 'normal' "});
    EXPECT_EQ(MixerGetAppliedSnapshot(), T("normal00"));
    EXPECT_FLOAT_EQ(AuMixerTestLowPass("music00"), 0.1f);
    EXPECT_FLOAT_EQ(CategoryFind(T("music00"))->GetVolume(), 0.8f);
    engine.TakeCalls();
    // The busses' volumes reach the device in the first pass, once.
    engine.Run(100);
    // Group 4 is the music buss. The master, group 3, has volume 1 in normal00, and no call is
    // made for it.
    EXPECT_EQ(engine.TakeCalls({"SetChannelGroupVolume"}),
              std::vector<std::string>{"SetChannelGroupVolume 4 0.9"});
    engine.Run(500);
    EXPECT_TRUE(engine.TakeCalls({"SetChannelGroupVolume"}).empty());
}

// Each case gets its own engine, so no tracker carries over. With combat00 (2) pushed before
// quiet00 (1), the newer quiet00 still goes below and comes into effect when combat00 is released.
TEST(AuMixer, TheTopTrackerByPriorityThenRecencyDecidesTheSnapshot) {
    // Push (+) and release (-) steps, and the snapshot in effect after each.
    const struct {
        std::vector<std::pair<char, const char*>> steps;
        const char* applied;
    } cases[] = {
        {{}, "normal00"},
        {{{'+', "quiet00"}}, "quiet00"},
        {{{'+', "combat00"}, {'+', "quiet00"}}, "combat00"},
        {{{'+', "quiet00"}, {'+', "combat00"}}, "combat00"},
        {{{'+', "combat00"}, {'+', "quiet00"}, {'-', "combat00"}}, "quiet00"},
        // Equal priorities: the most recent.
        {{{'+', "quiet00"}, {'+', "menu00"}}, "menu00"},
        {{{'+', "menu00"}, {'+', "quiet00"}}, "quiet00"},
        {{{'+', "menu00"}, {'+', "quiet00"}, {'-', "quiet00"}}, "menu00"},
        // An unknown name never goes on the stack.
        {{{'+', "quiet00"}, {'+', "nothing00"}}, "quiet00"},
        {{{'+', "nothing00"}}, "normal00"},
        // Releasing every tracker returns to the default.
        {{{'+', "quiet00"}, {'+', "combat00"}, {'-', "quiet00"}, {'-', "combat00"}}, "normal00"},
    };
    for (const auto& c : cases) {
        CAuMixTestEngine engine;
        ASSERT_TRUE(engine.Load(s_mixSettings));
        // The stack links the trackers themselves and they cannot be copied, so they are held by
        // pointer: when the vector grows, the pointers move and the trackers stay where they are.
        std::vector<std::unique_ptr<CSnapshotTracker>> trackers;
        std::string what;
        for (const auto& [op, name] : c.steps) {
            // Collects the steps so far, such as "+combat00 +quiet00 ", so that a failed check
            // shows how the stack came about.
            what += std::string(1, op) + name + " ";
            if (op == '+') {
                trackers.push_back(std::make_unique<CSnapshotTracker>(T(name)));
                const SnapshotData* record = MixerPushSnapshot(trackers.back().get());
                EXPECT_EQ(record != nullptr, std::string(name) != "nothing00") << what;
                EXPECT_EQ(trackers.back()->IsPushed(), record != nullptr) << what;
                continue;
            }
            for (auto& tracker : trackers) {
                if (tracker->m_name == T(name))
                    MixerReleaseSnapshot(tracker.get());
            }
        }
        // One pass after the whole sequence is enough: it applies what is on top by then, and the
        // steps in between are not applied.
        engine.Run(100);
        EXPECT_EQ(MixerGetAppliedSnapshot(), T(c.applied)) << what;
        // Empties the stack while the engine still stands. For trackers already released or not
        // pushed the call does nothing.
        for (auto& tracker : trackers)
            MixerReleaseSnapshot(tracker.get());
    }
}

// The first 100 ms after a change go to the pass that applies it and leave the value where it was;
// the blend moves from the next pass on. The steps below count on this.
TEST(AuMixer, ABlendTakesTheShorterOfTheNewBlendInAndTheOldBlendOut) {
    CAuMixTestEngine engine;
    ASSERT_TRUE(engine.Load(s_mixSettings));
    CSnapshotTracker combat(T("combat00"));
    CSnapshotTracker quiet(T("quiet00"));
    // normal -> combat: min(1, 1) = 1 s for low-pass 0.1 -> 0.5.
    MixerPushSnapshot(&combat);
    // quiet00 waits below combat00, since 1 is less than 2, so releasing combat00 leads to quiet00
    // and not to the default.
    MixerPushSnapshot(&quiet);
    const struct {
        uint32_t ms;
        float lowPass;
    } toCombat[] = {{100, 0.1f}, {500, 0.3f}, {500, 0.5f}, {500, 0.5f}};
    // After the starting pass, 500 of 1000 ms give 0.1 + 0.5 * 0.4 = 0.3 and the next 500 reach
    // 0.5. The last step checks that the value stops at its target.
    for (const auto& step : toCombat) {
        engine.Run(step.ms);
        EXPECT_NEAR(AuMixerTestLowPass("music00"), step.lowPass, 1e-5f) << step.ms;
    }
    EXPECT_EQ(MixerGetAppliedSnapshot(), T("combat00"));
    // combat -> quiet: min(2, 0.5) = 0.5 s for 0.5 -> 0.3.
    MixerReleaseSnapshot(&combat);
    const struct {
        uint32_t ms;
        float lowPass;
    } toQuiet[] = {{100, 0.5f}, {200, 0.42f}, {200, 0.34f}, {100, 0.3f}, {500, 0.3f}};
    // 200 of 500 ms are 0.4 of the way: 0.5 - 0.4 * 0.2 = 0.42, then 0.34 at 400 ms and 0.3 at 500
    // ms.
    for (const auto& step : toQuiet) {
        engine.Run(step.ms);
        EXPECT_NEAR(AuMixerTestLowPass("music00"), step.lowPass, 1e-5f) << step.ms;
    }
    // quiet -> normal: min(1, 4) = 1 s.
    MixerReleaseSnapshot(&quiet);
    // The first 100 of these 600 ms start the blend, so 500 of 1000 ms count and the value is
    // halfway, at 0.2.
    engine.Run(600);
    EXPECT_NEAR(AuMixerTestLowPass("music00"), 0.3f + 0.5f * (0.1f - 0.3f), 1e-5f);
    engine.Run(500);
    EXPECT_NEAR(AuMixerTestLowPass("music00"), 0.1f, 1e-5f);
}

// Tells two cases apart: an entry without its bit falls back to normal00, while a missing entry
// leaves the buss or category as it is.
TEST(AuMixer, EntriesWithoutTheirBitTakeTheDefaultSnapshotsValues) {
    CAuMixTestEngine engine;
    ASSERT_TRUE(engine.Load(s_mixSettings));
    // Lets the music buss's first 0.9 go out and discards the call, so the calls taken below come
    // from the snapshot change alone.
    engine.Run(100);
    engine.TakeCalls();
    CSnapshotTracker quiet(T("quiet00"));
    MixerPushSnapshot(&quiet);
    engine.Run(2100);
    // quiet sets sfx to 0.25 and the master buss to 0.5; its music buss
    // entry lacks the bit: normal's 0.9 again (no change, nothing sent).
    EXPECT_FLOAT_EQ(CategoryFind(T("sfx00"))->GetVolume(), 0.25f);
    const std::vector<std::string> calls = engine.TakeCalls({"SetChannelGroupVolume"});
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "SetChannelGroupVolume 3 0.5");
    // The blend sends a series of volumes, and every one must be for group 3, the master; a single
    // call for the music buss, group 4, fails.
    for (const std::string& call : calls)
        EXPECT_EQ(call.rfind("SetChannelGroupVolume 3 ", 0), 0u) << call;
    // combat's sfx entry lacks the bit: normal's volume 1; combat has no
    // master buss entry: the master stays at 0.5.
    CSnapshotTracker combat(T("combat00"));
    MixerPushSnapshot(&combat);
    engine.Run(2000);
    EXPECT_FLOAT_EQ(CategoryFind(T("sfx00"))->GetVolume(), 1.0f);
    EXPECT_EQ(engine.TakeCalls({"SetChannelGroupVolume"}).back(), "SetChannelGroupVolume 4 0.5");
    engine.Run(100);
    EXPECT_TRUE(engine.TakeCalls({"SetChannelGroupVolume"}).empty());
    // menu has no entries: everything stays as combat left it.
    MixerReleaseSnapshot(&combat);
    // No pass runs between the releases and the push of menu00, so the mixer goes straight from
    // combat00 to menu00. A pass in between would apply quiet00 or the default and change the
    // values expected to stay.
    MixerReleaseSnapshot(&quiet);
    CSnapshotTracker menu(T("menu00"));
    MixerPushSnapshot(&menu);
    engine.Run(1000);
    EXPECT_EQ(MixerGetAppliedSnapshot(), T("menu00"));
    EXPECT_FLOAT_EQ(AuMixerTestLowPass("music00"), 0.5f);
    EXPECT_TRUE(engine.TakeCalls({"SetChannelGroupVolume"}).empty());
    MixerReleaseSnapshot(&menu);
}

// The menu00 tracker belongs to the test and plays the part of a script's; the engine's requests
// use trackers of their own.
TEST(AuMixer, TheEnginesRequestsReplaceEachOtherAndLeaveScriptsAlone) {
    CAuMixTestEngine engine;
    ASSERT_TRUE(engine.Load(s_mixSettings));
    CSnapshotTracker script(T("menu00"));
    MixerPushSnapshot(&script);
    // Two requests in a row: only the second stays.
    MixerSetContextSnapshot(T("combat00"));
    MixerSetContextSnapshot(T("quiet00"));
    // Had the first request stayed, combat00 with priority 2 would win here. quiet00 also beats
    // the script's menu00, which has the same priority but was pushed earlier.
    engine.Run(100);
    EXPECT_EQ(MixerGetAppliedSnapshot(), T("quiet00"));
    // Releasing another name keeps it; releasing all leaves the script's.
    MixerReleaseContextSnapshots(T("combat00"));
    engine.Run(100);
    EXPECT_EQ(MixerGetAppliedSnapshot(), T("quiet00"));
    MixerReleaseContextSnapshots(0);
    engine.Run(100);
    EXPECT_EQ(MixerGetAppliedSnapshot(), T("menu00"));
    EXPECT_TRUE(script.IsPushed());
    MixerSetContextSnapshot(T("combat00"));
    MixerReleaseContextSnapshots(T("combat00"));
    engine.Run(100);
    EXPECT_EQ(MixerGetAppliedSnapshot(), T("menu00"));
    MixerReleaseSnapshot(&script);
    MixerFreeContextTrackers();
}

// The script's tracker outlives the settings, so the unload must clear its record pointer along
// with its link: the record belongs to the settings that go.
TEST(AuMixer, TheUnloadTakesEveryTrackerOffTheStack) {
    CAuMixTestEngine engine;
    ASSERT_TRUE(engine.Load(s_mixSettings));
    CSnapshotTracker script(T("quiet00"));
    MixerPushSnapshot(&script);
    MixerSetContextSnapshot(T("combat00"));
    Audio::SettingsUnload();
    EXPECT_FALSE(script.IsPushed());
    EXPECT_EQ(script.m_record, nullptr);
    EXPECT_EQ(MixerGetAppliedSnapshot(), 0u);
    // Settings loaded again start from their default snapshot.
    ASSERT_TRUE(engine.Load(s_mixSettings));
    engine.Run(100);
    EXPECT_EQ(MixerGetAppliedSnapshot(), T("normal00"));
    MixerFreeContextTrackers();
}

// The context's requests take effect later, so the test waits for log lines and runs no passes
// itself. The device override and the settings buffer are in place before Init.
TEST(AuMixerContext, TheEnginesSnapshotRequestsTravelAsCues) {
    AudioLogReset();
    CAuTestDevice device;
    AudioDeviceSetOverride(&device);
    IContext* context = AudioContext();
    context->SetLogLevel(1);
    const std::vector<uint8_t> file = AuMixTestSettingsFile(s_mixSettings);
    context->SetSettingsBuffer(file.data(), uint32_t(file.size()));
    context->Init(nullptr, nullptr, nullptr);
    ASSERT_TRUE(context->IsInitialized());
    std::vector<std::u16string> names;
    context->GetCategoryNames(names);
    // Names come back without their 00 ending, and an empty one follows the two categories.
    EXPECT_EQ(names, (std::vector<std::u16string>{u"music", u"sfx", u""}));
    // The log's lines so far, gathered until one of them is line.
    std::u16string log;
    // Counts line over the whole gathered text in every round, so text that arrived during an
    // earlier wait still counts. After 5 s it gives up with false; without that limit a lost
    // request would hang the test.
    auto logShows = [&](const std::u16string& line, size_t times) {
        const uint32_t start = TimeGetMs();
        for (;;) {
            std::u16string more;
            context->GetLogText(more);
            log += more;
            size_t count = 0;
            for (size_t at = log.find(line); at != std::u16string::npos; at = log.find(line, at + 1))
                ++count;
            if (count >= times)
                return true;
            if (TimeGetMs() - start > 5000)
                return false;
            ThreadSleep(1);
        }
    };
    EXPECT_TRUE(logShows(u"Setting mixing snapshot 'normal' ", 1));
    // The test does not wait for combat00, as the second request may replace it before a pass has
    // applied it.
    context->SetMixSnapshot(T("combat00"));
    context->SetMixSnapshot(T("quiet00"));
    EXPECT_TRUE(logShows(u"Setting mixing snapshot 'quiet' ", 1));
    context->ReleaseMixSnapshot(0);
    // Two, because the line from the start is still in the gathered text and would satisfy a count
    // of 1 at once.
    EXPECT_TRUE(logShows(u"Setting mixing snapshot 'normal' ", 2));
    context->Shutdown();
    // Later starts load no settings.
    context->SetSettingsBuffer(nullptr, 0);
    // The device is a local object, so the override is withdrawn before it goes, and after the
    // shutdown.
    AudioDeviceSetOverride(nullptr);
    AudioLogReset();
}
