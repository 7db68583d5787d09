/*
 * Runs a manager frame by frame against a recording sound engine and checks which cue files are
 * live and how loud they are. A test sets up regions, ambience names and the stub environment and
 * areas, lets Run advance the manager in steps of 0.1 s, then reads the results by file name or
 * region id. The default 100 frames make 10 s, long enough for the fades to settle, while tests of
 * a state in between run a single frame. Log and assert catchers cover the paths that report
 * instead of sounding.
 */
#include "Engine/Map/Audio/MapAudioManagerTestUtil.h"

#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace NMapAudio {
namespace {

using CMapAudioWeightRuleTest = CMapAudioManagerTest;

// The weight rule: overrides around the focus at the origin, each weighing
// 1 - its distance; their ambience and interior volumes and the surface
// ambience's volume after one update.
TEST_F(CMapAudioWeightRuleTest, TheRulesCases) {
    // An override region at (distance, 0, 0). The first five fields are inputs; ambienceVolume and
    // interiorVolume are the results expected of that region.
    struct Entry {
        float distance;
        uint32_t priority;
        bool ambience;
        bool interior;
        float exterior;
        float ambienceVolume;
        float interiorVolume;
    };
    // The numbers of the first case: weight 0.5 gives the region's ambience 0.5 * 0.5 = 0.25 and
    // leaves 1 - 0.5 = 0.5 to the map. Inside an area, an interior with exterior volume 0.4 scales
    // both, to 0.25 * 0.4 = 0.1 and 0.5 * 0.4 = 0.2. In the last case neither region has an
    // ambience of its own, so the map's is scaled just by the mean (0.2 + 0.6) / 2 = 0.4.
    struct Case {
        const char* name;
        bool inside;
        std::vector<Entry> entries;
        float mapAmbience;
    } cases[] = {
        {"one of weight 0.5 outside any area", false, {{0.5f, 0, true, false, 0, 0.25f, 0}}, 0.5f},
        {"priorities 1 and 2: only 2 sounds", false, {{0, 1, true, false, 0, 0, 0}, {0, 2, true, false, 0, 1, 0}}, 0},
        {"three equal ones share", false,
         {{0, 0, true, false, 0, 1 / 3.0f, 0}, {0, 0, true, false, 0, 1 / 3.0f, 0}, {0, 0, true, false, 0, 1 / 3.0f, 0}},
         0},
        {"an interior inside an area", true, {{0.5f, 0, true, true, 0.4f, 0.1f, 0.25f}}, 0.2f},
        {"the same interior outside", false, {{0.5f, 0, true, true, 0.4f, 0.25f, 0}}, 0.5f},
        {"two interiors inside: their mean exterior", true,
         {{0.5f, 0, false, true, 0.2f, 0, 0.5f}, {0.5f, 0, false, true, 0.6f, 0, 0.5f}}, 0.4f},
    };
    for (const Case& c : cases) {
        // The cases reuse the ids from 100 up and differ in their number of regions, so a region
        // left from a longer case would compete in the next one.
        m_manager->Reset();
        m_manager->SetSurfaceAmbience(u"Surface", nullptr);
        m_areas->inside = c.inside;
        for (uint64_t i = 0; i < c.entries.size(); ++i) {
            const Entry& e = c.entries[i];
            // A null name stands for a part the region lacks; the expected volume of that part is
            // then 0.
            m_manager->AddRegion(Override({e.distance, 0, 0}, e.priority,
                                          e.ambience ? u"Amb" : nullptr, e.interior ? u"Int" : nullptr,
                                          e.exterior),
                                 100 + i);
        }
        // One frame is enough, because the checks read the volumes the rule assigns and not the
        // players' fading ones.
        Run({0, 0, 0}, 1);
        for (uint64_t i = 0; i < c.entries.size(); ++i) {
            EXPECT_NEAR(Region(100 + i)->GetVolume(MAP_AUDIO_VOLUME_AMBIENCE), c.entries[i].ambienceVolume, 1e-3f)
                << c.name << " " << i;
            EXPECT_NEAR(Region(100 + i)->GetVolume(MAP_AUDIO_VOLUME_INTERIOR), c.entries[i].interiorVolume, 1e-3f)
                << c.name << " " << i;
        }
        EXPECT_NEAR(m_manager->GetSurfacePair().GetVolume(), c.mapAmbience, 1e-4f) << c.name;
    }
    // The stub keeps the flags of the latest area query, so this sees the last case's call: all
    // bits allowed but the one of value 2.
    EXPECT_EQ(m_areas->allowedFlags, ~uint32_t(2)) << "asked on a client map";
}

// The focus lies at the region's centre, so the weight is 1 and the interior reaches full volume.
// Leaving the area has to fade it until its script is gone, though the region itself is still in
// reach.
TEST_F(CMapAudioManagerTest, AnInteriorInsideAnAreaOfAClientMapIsHeard) {
    m_areas->inside = true;
    m_manager->AddRegion(Override({0, 0, 0}, 0, nullptr, u"Hall", 1.0f), 1);
    Run({0, 0, 0});
    EXPECT_NEAR(m_engine.Volume(u"Hall"), 1.0f, 1e-3f);
    m_areas->inside = false;
    Run({0, 0, 0});
    EXPECT_EQ(m_engine.Live(u"Hall"), nullptr);
}

TEST_F(CMapAudioManagerTest, TheListenerIsHiddenAtFirstThenSetEveryFrame) {
    // The fixture has just built the manager, so this single entry comes from its constructor,
    // before any update.
    ASSERT_EQ(m_engine.listeners.size(), 1u);
    EXPECT_EQ(m_engine.listeners[0].position, (Vec3{-1e10f, -1e10f, -1e10f}));
    EXPECT_EQ(m_engine.listeners[0].forward, (Vec3{0, 0, 1}));
    EXPECT_EQ(m_engine.listeners[0].up, (Vec3{0, 0, -1}));
    Run({10, 20, -5}, 3);
    // One entry from the constructor and one for each of the three updates. The listener takes the
    // camera, which Run puts 100 above the focus: z = -5 - 100 = -105.
    ASSERT_EQ(m_engine.listeners.size(), 4u);
    EXPECT_EQ(m_engine.listeners[3].position, (Vec3{10, 20, -105}));
    EXPECT_EQ(m_engine.listeners[3].forward, (Vec3{0, 0, 1}));
    EXPECT_EQ(m_engine.listeners[3].up, (Vec3{0, -1, 0}));
    // Reference points follow the focus instead of the camera, and the constructor sets none,
    // hence 3 and not 4.
    ASSERT_EQ(m_engine.references.size(), 3u);
    EXPECT_EQ(m_engine.references[2], (Vec3{10, 20, -5}));
}

TEST_F(CMapAudioManagerTest, UnderWaterThePairSwitchesAndOnlyFlaggedRegionsSound) {
    m_manager->SetSurfaceAmbience(u"Birds", nullptr);
    m_manager->SetUnderwaterAmbience(u"Bubbles", nullptr);
    CMapAudioRegionDesc plain = Source({0, 0, 0}, 100, u"Plain");
    CMapAudioRegionDesc wet = Source({0, 0, 0}, 100, u"Wet");
    wet.flags = MAP_AUDIO_REGION_UNDERWATER;
    m_manager->AddRegion(plain, 1);
    m_manager->AddRegion(wet, 2);
    // Height grows towards negative z, so -10 is above the water and 10 below it.
    Run({0, 0, -10});
    EXPECT_NEAR(m_engine.Volume(u"Birds"), 1.0f, 1e-3f);
    EXPECT_EQ(m_engine.Live(u"Bubbles"), nullptr);
    EXPECT_NEAR(m_engine.Volume(u"Plain"), 1.0f, 1e-3f);
    // The focus decides, not the camera: Run keeps the camera at z = 10 - 100 = -90, still above
    // the surface. The 100 frames let the surface players fade out and release their scripts.
    Run({0, 0, 10});
    EXPECT_EQ(m_engine.Live(u"Birds"), nullptr);
    EXPECT_NEAR(m_engine.Volume(u"Bubbles"), 1.0f, 1e-3f);
    EXPECT_EQ(m_engine.Live(u"Plain"), nullptr);
    EXPECT_NEAR(m_engine.Volume(u"Wet"), 1.0f, 1e-3f);
}

TEST_F(CMapAudioManagerTest, DayAndNightFollowTheEnvironmentsTimeOfDay) {
    m_manager->SetSurfaceAmbience(u"Day", u"Night");
    m_environment->timeOfDay = 0.5f;
    Run({0, 0, 0});
    EXPECT_NEAR(m_engine.Volume(u"Day"), 1.0f, 1e-3f);
    EXPECT_EQ(m_engine.Live(u"Night"), nullptr);
    m_environment->timeOfDay = 0.2f;
    Run({0, 0, 0});
    EXPECT_EQ(m_engine.Live(u"Day"), nullptr);
    EXPECT_NEAR(m_engine.Volume(u"Night"), 1.0f, 1e-3f);
    const char16_t* day = nullptr;
    const char16_t* night = nullptr;
    m_manager->GetSurfaceAmbience(&day, &night);
    EXPECT_EQ(std::u16string(day), u"Day");
    EXPECT_EQ(std::u16string(night), u"Night");
    // Both pointers still hold the surface names here, so the null checks also prove that the
    // getter writes them when no name is set.
    m_manager->GetUnderwaterAmbience(&day, &night);
    EXPECT_EQ(day, nullptr);
    EXPECT_EQ(night, nullptr);
}

// The environment names its ambience by a day and a night token, which the manager turns into file
// names through the table filled by SetEnvironmentAmbience. The test walks through a fallback, a
// late rename and a token without a name.
TEST_F(CMapAudioManagerTest, TheStrongestEnvironmentsAmbiencePlaysAtItsWeight) {
    m_manager->SetEnvironmentAmbience(Token64FromStr("forestDay"), u"Forest");
    m_environment->audioTokens[0] = Token64FromStr("forestDay");
    m_environment->audioTokens[1] = Token64FromStr("forestNight");
    m_environment->audioWeight = 0.7f;
    Run({0, 0, 0});
    EXPECT_NEAR(m_engine.Volume(u"Forest"), 0.7f, 1e-3f) << "the night token has no name: the day one plays";
    // Renaming an entry does not disturb what is playing: the lookup is repeated when the tokens
    // change, and they are the same in the next frame.
    m_manager->SetEnvironmentAmbience(Token64FromStr("forestDay"), u"Forest2");
    Run({0, 0, 0}, 1);
    EXPECT_NE(m_engine.Live(u"Forest"), nullptr) << "names are taken when the tokens change";
    // Now neither token has a name, so there is nothing to fall back on and Forest fades out.
    m_environment->audioTokens[0] = Token64FromStr("caveDay");
    Run({0, 0, 0});
    EXPECT_EQ(m_engine.LiveCount(), 0u) << "a token without a name is silent";
}

TEST_F(CMapAudioManagerTest, ARegionLeavingTheQueryLingersUntilFadedOut) {
    m_manager->AddRegion(Source({0, 0, 0}, 10, u"Fountain"), 1);
    Run({0, 0, 0});
    ASSERT_NEAR(m_engine.Volume(u"Fountain"), 1.0f, 1e-3f);
    const Vec3 far = {20000, 0, 0};
    // A single frame at a point 20000 away with a radius of 3000: the region drops out of the
    // query, but 0.1 s is too short for its fade to end. The lingering list is what keeps it
    // advancing until then.
    m_manager->Update(0.1f, far, {0, 0, 1}, {0, -1, 0}, 3000.0f, far);
    EXPECT_EQ(m_manager->GetActiveRegions().Count(), 0u);
    ASSERT_EQ(m_manager->GetLingeringRegions().Count(), 1u) << "still audible";
    EXPECT_NE(m_engine.Live(u"Fountain"), nullptr);
    Run(far);
    EXPECT_EQ(m_manager->GetLingeringRegions().Count(), 0u);
    EXPECT_EQ(m_engine.Live(u"Fountain"), nullptr);
    // The region itself was kept after its script had gone, so being found again is enough to
    // start it anew.
    Run({0, 0, 0});
    EXPECT_NEAR(m_engine.Volume(u"Fountain"), 1.0f, 1e-3f) << "back in the query";
}

// The tree is queried again when the rectangle of grid cells around the focus changes. Here it
// stays the same, as a reach of 100 is small against cells of 3072, so adding a region has to void
// the remembered rectangle or the region would stay unheard.
TEST_F(CMapAudioManagerTest, ARegionAddedWhileTheFocusStaysInItsCellIsQueried) {
    Run({0, 0, 0}, 1, 100.0f);  // the grid rectangle (0, 0, 0, 0)
    m_manager->AddRegion(Source({0, 0, 0}, 10, u"Late"), 1);
    Run({0, 0, 0}, 100, 100.0f);
    EXPECT_NEAR(m_engine.Volume(u"Late"), 1.0f, 1e-3f);
}

TEST_F(CMapAudioManagerTest, CuesRunAtTheEndOfTheNextUpdateAndUnknownIdsOnlyLog) {
    m_manager->AddRegion(Source({0, 0, 0}, 10, u"Bell"), 5);
    Run({0, 0, 0}, 1);
    CLogCatcher log;
    m_manager->CueRegion(5, Token64FromStr("ring"), 0.25f);
    m_manager->CueRegion(6, Token64FromStr("ring"), 0.0f);
    ASSERT_NE(m_engine.Live(u"Bell"), nullptr);
    // CueRegion merely queues the request; the script must not have received it before the next
    // update.
    EXPECT_TRUE(m_engine.Live(u"Bell")->cues.empty());
    Run({0, 0, 0}, 1);
    ASSERT_EQ(m_engine.Live(u"Bell")->cues.size(), 1u);
    // The delay arrives as it was given, without the 0.1 s of the frame taken off.
    EXPECT_EQ(m_engine.Live(u"Bell")->cues[0], std::make_pair(Token64FromStr("ring"), 0.25f));
    EXPECT_TRUE(log.Texts(LOG_SEVERITY_DEBUG).empty()) << "silent without the debug log";

    m_manager->SetDebugLog(true);
    m_manager->CueRegion(5, Token64FromStr("ring"), 0.25f);
    m_manager->CueRegion(6, Token64FromStr("ring"), 0.0f);
    // This call comes last but logs first: EnableRegion reports the unknown id at once, while the
    // two cues wait for the update and then log in the order they were queued.
    m_manager->EnableRegion(7, false);
    Run({0, 0, 0}, 1);
    const std::vector<std::u16string> lines = log.Texts(LOG_SEVERITY_DEBUG);
    EXPECT_EQ(lines, (std::vector<std::u16string>{
                         u"Cue Audio Region: Region 7 not found",
                         u"Cue Audio Region: Map Audio Region:  (5): cueId = ring, delay = 0.250000",
                         u"Cue Audio Region: Region 6 not found",
                     }));
    // One cue from each half of the test; the requests for region 6 reached no script.
    EXPECT_EQ(m_engine.Live(u"Bell")->cues.size(), 2u);
}

TEST_F(CMapAudioManagerTest, EnableStatesAreKeptAndReappliedAtReentry) {
    m_manager->AddRegion(Source({0, 0, 0}, 10, u"Gate"), 3);
    CLogCatcher log;
    m_manager->SetDebugLog(true);
    m_manager->EnableRegion(3, false);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_DEBUG, u"Cue Audio Region: Map Audio Region:  (3): region is DISABLED"));
    Run({0, 0, 0});
    EXPECT_EQ(m_engine.Live(u"Gate"), nullptr);
    // Enabling the region directly goes round the manager, so its saved state still says disabled,
    // and reapplying has to bring that back.
    Region(3)->SetEnabled(true);
    m_manager->ReapplyEnableStates();
    EXPECT_FALSE(Region(3)->IsEnabled());
}

TEST_F(CMapAudioManagerTest, RegionsInABoxGoAndTheOthersPlayOn) {
    m_manager->AddRegion(Source({0, 0, 0}, 10, u"Inside"), 1);
    m_manager->AddRegion(Source({500, 0, 0}, 10, u"Outside"), 2);
    // The focus is midway, 250 from either region, so the query finds both although neither is
    // within its own radius of 10.
    Run({250, 0, 0});
    ASSERT_EQ(m_manager->GetActiveRegions().Count(), 2u);
    m_manager->EnableRegion(2, true);
    m_manager->RemoveRegionsInBox({-100, -100, 100, 100});
    EXPECT_EQ(Region(1), nullptr);
    EXPECT_EQ(m_engine.Live(u"Inside"), nullptr) << "its players stopped";
    // No update has run since the removal. The active list holds plain pointers, so a deleted
    // region must leave it at once and not at the next query.
    EXPECT_EQ(m_manager->GetActiveRegions().Count(), 1u);
    Run({250, 0, 0});
    EXPECT_EQ(m_manager->GetActiveRegions().Count(), 1u);
    EXPECT_GT(m_engine.Volume(u"Outside"), 0.0f);
    TFArray<uint64_t> ids;
    m_manager->GetRegionIds(&ids);
    ASSERT_EQ(ids.Count(), 1u);
    EXPECT_EQ(ids[0], 2u);
}

TEST_F(CMapAudioManagerTest, ResetForgetsRegionsAndEnvironmentNamesAndSilencesThePairs) {
    m_manager->SetSurfaceAmbience(u"Birds", nullptr);
    m_manager->SetEnvironmentAmbience(Token64FromStr("forestDay"), u"Forest");
    m_manager->AddRegion(Source({0, 0, 0}, 10, u"Fountain"), 1);
    Run({0, 0, 0});
    m_manager->Reset();
    EXPECT_EQ(Region(1), nullptr);
    EXPECT_EQ(m_manager->GetActiveRegions().Count(), 0u);
    // Exactly zero and without an update: the reset silences the pairs at once instead of fading
    // them.
    EXPECT_EQ(m_manager->GetSurfacePair().GetVolume(), 0.0f);
    // The token that had a name before the reset is now the current one; silence shows that the
    // table of names was emptied.
    m_environment->audioTokens[0] = Token64FromStr("forestDay");
    m_environment->audioWeight = 1.0f;
    // With the surface names cleared, the live count below can come from nothing but a region or
    // the environment.
    m_manager->SetSurfaceAmbience(nullptr, nullptr);
    Run({0, 0, 0});
    EXPECT_EQ(m_engine.LiveCount(), 0u);
}

// Both are added before the first frame, so the first region must be gone before it ever sounds,
// and the query must find one region, not two.
TEST_F(CMapAudioManagerTest, ASecondRegionUnderOneIdReplacesTheFirst) {
    m_manager->AddRegion(Source({0, 0, 0}, 10, u"First"), 1);
    m_manager->AddRegion(Source({0, 0, 0}, 10, u"Second"), 1);
    Run({0, 0, 0});
    EXPECT_EQ(m_manager->GetActiveRegions().Count(), 1u);
    EXPECT_EQ(m_engine.Live(u"First"), nullptr);
    EXPECT_NEAR(m_engine.Volume(u"Second"), 1.0f, 1e-3f);
}

TEST_F(CMapAudioManagerTest, AnUnknownTypeMakesNoRegion) {
    CMapAudioRegionDesc desc = Source({0, 0, 0}, 10, u"X");
    // The count of types is one past the last valid type. The catcher takes the assert so that the
    // test can go on and see that nothing was stored under the id.
    desc.type = MAP_AUDIO_REGION_TYPES;
    CAssertCatcher asserts;
    m_manager->AddRegion(desc, 9);
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'type'"));
    EXPECT_EQ(Region(9), nullptr);
}

// The record handed in has all the listed fields filled whatever its type, so a field that the
// type does not use must come back as null or zero, not as it was given.
TEST_F(CMapAudioManagerTest, GetRegionGivesBackEveryKindsRecord) {
    const Vec3 points[] = {{0, 0, 0}, {50, 0, 0}, {0, 50, 0}};
    for (uint32_t type = 0; type < MAP_AUDIO_REGION_TYPES; ++type) {
        CMapAudioRegionDesc in = {};
        in.type = type;
        in.overrideMode = 2;
        in.sourceDay = u"SD";
        in.sourceNight = u"SN";
        in.ambienceDay = u"AD";
        in.ambienceNight = u"AN";
        in.interior = u"IN";
        in.exteriorVolume = 0.3f;
        in.priority = 4;
        in.points = points;
        in.pointCount = 3;
        in.position = {1, 2, 3};
        in.orientation = {0, 1, 0};
        in.fadeBand = 6;
        in.height = 7;
        in.radius = 8;
        in.flags = MAP_AUDIO_REGION_UNDERWATER | MAP_AUDIO_REGION_DISABLED;
        const uint64_t id = 1000 + type;
        EXPECT_EQ(m_manager->AddRegion(in, id), id);
        CMapAudioRegionDesc out;
        ASSERT_TRUE(m_manager->GetRegion(id, &out)) << type;
        EXPECT_EQ(out.type, type);
        EXPECT_EQ(out.flags, in.flags);
        // Types 0, 1, 3 and 5 carry source names and the others the override fields. By shape, 0
        // has a position and an orientation, 1 and 2 have points and a height, 3 and 4 a position,
        // height and radius, and from 5 on a position and radius.
        const bool source = type == 0 || type == 1 || type == 3 || type == 5;
        const bool polygon = type == 1 || type == 2;
        const bool cylinder = type == 3 || type == 4;
        // Null becomes "-", as a string cannot be built from a null pointer and the two cases must
        // stay distinct.
        auto name = [](const char16_t* text) { return text ? std::u16string(text) : u"-"; };
        EXPECT_EQ(name(out.sourceDay), source ? u"SD" : u"-") << type;
        EXPECT_EQ(name(out.sourceNight), source ? u"SN" : u"-") << type;
        EXPECT_EQ(name(out.ambienceDay), source ? u"-" : u"AD") << type;
        EXPECT_EQ(name(out.ambienceNight), source ? u"-" : u"AN") << type;
        EXPECT_EQ(name(out.interior), source ? u"-" : u"IN") << type;
        EXPECT_EQ(out.exteriorVolume, source ? 0.0f : 0.3f) << type;
        EXPECT_EQ(out.priority, source ? 0u : 4u) << type;
        EXPECT_EQ(out.overrideMode, source ? 0u : 2u) << type;
        EXPECT_EQ(out.fadeBand, source ? 0.0f : 6.0f) << type;
        EXPECT_EQ(out.pointCount, polygon ? 3u : 0u) << type;
        EXPECT_EQ(out.position, polygon ? Vec3() : (Vec3{1, 2, 3})) << type;
        EXPECT_EQ(out.orientation, type == 0 ? (Vec3{0, 1, 0}) : Vec3()) << type;
        EXPECT_EQ(out.height, polygon || cylinder ? 7.0f : 0.0f) << type;
        EXPECT_EQ(out.radius, type >= 3 ? 8.0f : 0.0f) << type;
        if (polygon) {
            EXPECT_EQ(out.points[2], points[2]);
        }
    }
    CMapAudioRegionDesc out;
    EXPECT_FALSE(m_manager->GetRegion(1, &out));
    TFArray<uint64_t> ids;
    m_manager->GetRegionIds(&ids);
    // The ids 1000 + type are distinct, so no region replaced another.
    EXPECT_EQ(ids.Count(), MAP_AUDIO_REGION_TYPES);
}

TEST_F(CMapAudioManagerTest, TheDebugNameKeeps259Units) {
    // 300 units are more than the name buffer takes; 259 of them and the terminator remain. A null
    // name empties the buffer.
    const std::u16string longName(300, u'n');
    m_manager->SetDebugName(longName.c_str());
    EXPECT_EQ(std::u16string(m_manager->GetDebugName()), longName.substr(0, 259));
    m_manager->SetDebugName(nullptr);
    EXPECT_EQ(m_manager->GetDebugName()[0], 0);
}

}  // namespace
}  // namespace NMapAudio
