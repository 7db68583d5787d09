// Reverb zones over the recording device: the blend of the overrides, the
// bounds, sending on change, the echo behind the kit's reverb, the ray
// sweep and its queues, "nodsp", and the rings between two threads.

#include "Engine/Audio/AuReverb.h"

#include "Engine/Audio/AuContext.h"
#include "Engine/Audio/AuMixTestUtil.h"
#include "Engine/Audio/AuRing.h"
#include "Engine/Audio/AuSettings.h"
#include "Engine/Audio/Dsp/AuDspEnvEcho.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

using namespace Audio;

namespace {

// The record fields of the text form, in their stored order.
const char* const s_reverbFields[REVERB_VALUE_COUNT] = {
    "room",         "roomHF",      "roomLF",    "decayTime", "decayHFRatio", "reflections",
    "reflectionsDelay", "reverb",  "reverbDelay", "referenceHF", "referenceLF", "diffusion",
    "density",      "echoDelay",   "echoDecayRatio", "echoWetMix", "echoDryMix"};

using TReverbValues = std::vector<float>;

const TReverbValues s_zoneA = {-1000, -500, -200, 2,    0.8f, -1200, 0.02f, -300, 0.03f,
                               5000,  250,  100,  80,   0.25f, 0.3f, 0.5f,  1};
const TReverbValues s_zoneB = {-3000, -100, 0,   6,   1.2f, 200, 0.1f, 500, 0.05f,
                               8000,  100,  60,  40,  0.5f, 0.6f, 0.2f, 0.8f};

// s_zoneA with another first value (room).
TReverbValues AuReverbTestRoom(float room) {
    TReverbValues values = s_zoneA;
    values[0] = room;
    return values;
}

std::string AuReverbTestRecord(const std::string& name, const TReverbValues& values) {
    std::string text = "reverb {\nname " + name + "\n";
    for (unsigned i = 0; i < REVERB_VALUE_COUNT; ++i)
        text += std::string(s_reverbFields[i]) + " " + std::to_string(values[i]) + "\n";
    return text + "}\n";
}

TReverbValues AuReverbTestValues(const ReverbData& record) {
    TReverbValues values(REVERB_VALUE_COUNT);
    std::memcpy(values.data(), reinterpret_cast<const char*>(&record) + offsetof(ReverbData, room),
                REVERB_VALUE_COUNT * sizeof(float));
    return values;
}

// The zones of these tests, written out of name order.
std::string AuReverbTestZones() {
    TReverbValues loud = s_zoneA;
    loud[3] = 25.0f;    // decayTime
    loud[5] = 1500.0f;  // reflections
    return AuReverbTestRecord("zoneE", AuReverbTestRoom(-6000)) + AuReverbTestRecord("zoneB", s_zoneB) +
           AuReverbTestRecord("zoneD", AuReverbTestRoom(-5000)) + AuReverbTestRecord("zoneA", s_zoneA) +
           AuReverbTestRecord("zoneC", AuReverbTestRoom(-4000)) + AuReverbTestRecord("loud", loud);
}

class CAuReverbTestHost final : public IReverbHost {
public:
    uint32_t GetOptions() override { return options; }
    Vec3 GetReferencePoint() override { return reference; }
    float GetDistanceFactor() override { return distanceFactor; }

    uint32_t options = 0;
    Vec3 reference{10.0f, 20.0f, 30.0f};
    float distanceFactor = 2.0f;
};

// The recording device, remembering the handles of the reverb's chain.
class CAuReverbTestDevice final : public CAuTestDevice {
public:
    bool CreateDsp(DspHandle* unit, int32_t kind, int32_t userData) override {
        const bool created = CAuTestDevice::CreateDsp(unit, kind, userData);
        if (kind == DSP_KIND_ENGINE_FIRST + 1)
            echo = *unit;
        return created;
    }
    // Like the kit, a lazy device has no reverb unit before a record above
    // the floor's room level.
    void GetSystemReverb(DspHandle* unit) override {
        if (lazyReverb && !audible)
            return;
        CAuTestDevice::GetSystemReverb(unit);
        reverb = *unit;
    }
    void SetReverbProperties(const ReverbProperties& properties) override {
        CAuTestDevice::SetReverbProperties(properties);
        audible = audible || properties.room > -10000.0f;
    }
    void GetMixTarget(DspHandle* unit) override {
        CAuTestDevice::GetMixTarget(unit);
        target = *unit;
    }
    bool GetChannelGroupDsp(ChannelGroupHandle group, DspHandle* unit) override {
        const bool found = CAuTestDevice::GetChannelGroupDsp(group, unit);
        head = found ? *unit : 0;
        return found;
    }

    bool lazyReverb = false;
    bool audible = false;
    DspHandle echo = 0;
    DspHandle reverb = 0;
    DspHandle target = 0;
    DspHandle head = 0;
};

class AuReverbTest : public ::testing::Test {
protected:
    AuReverbTest() { ReverbSetHost(&m_host); }
    ~AuReverbTest() override {
        Audio::SettingsUnload();
        ReverbSetHost(nullptr);
    }

    void Load(const std::string& extra = "") { ASSERT_TRUE(m_engine.Load(AuReverbTestZones() + extra)); }
    void Pass() { m_engine.Run(100); }
    SReverbOverride* Push(const char* name, float weight) {
        m_overrides.push_back(std::make_unique<SReverbOverride>());
        SReverbOverride* record = m_overrides.back().get();
        record->name = Token64FromStr(name);
        record->weight = weight;
        ReverbPushOverride(record);
        return record;
    }
    void RemoveOverrides() {
        for (const std::unique_ptr<SReverbOverride>& record : m_overrides)
            ReverbRemoveOverride(record.get());
        m_overrides.clear();
    }
    // The last value the echo's device unit got for the parameter.
    float EchoParameter(int32_t index) const {
        const std::string prefix =
            "SetDspParameter " + std::to_string(m_device.echo) + " " + std::to_string(index) + " ";
        std::string last;
        for (const std::string& call : m_device.Calls())
            if (call.rfind(prefix, 0) == 0)
                last = call.substr(prefix.size());
        EXPECT_FALSE(last.empty()) << index;
        return last.empty() ? std::nanf("") : std::stof(last);
    }

    CAuReverbTestHost m_host;
    CAuReverbTestDevice m_device;
    CAuMixTestEngine m_engine{&m_device};
    std::vector<std::unique_ptr<SReverbOverride>> m_overrides;
};

void AuReverbTestExpectValues(const TReverbValues& actual, const TReverbValues& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (unsigned i = 0; i < REVERB_VALUE_COUNT; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5 * (1.0 + std::fabs(expected[i]))) << s_reverbFields[i];
}

// ---- the bounds and the blend ----

TEST(AuReverbBounds, FloorAndCeilingHoldTheFixedTable) {
    const TReverbValues floor = {-10000, -10000, -10000, 0.1f, 0.1f, -10000, 0, -10000, 0,
                                 1000,   20,     0,      0,    0,    0,      0, 0};
    const TReverbValues ceiling = {0,     0,    0,   20.1f, 2.0f, 1000, 0.3f, 2000, 0.1f,
                                   20000, 1000, 100, 100,   1.0f, 0.9f, 1.0f, 1.0f};
    EXPECT_EQ(AuReverbTestValues(ReverbGetFloor()), floor);
    EXPECT_EQ(AuReverbTestValues(ReverbGetCeiling()), ceiling);
    EXPECT_EQ(ReverbGetFloor().name, 0u);
    EXPECT_EQ(ReverbGetCeiling().flags, 0u);
}

// The kit's 13 properties are the record's first 13 values.
TEST(AuReverbBounds, PropertiesAreTheRecordsFirstThirteenValues) {
    const ReverbProperties properties = ReverbPropertiesOf(ReverbGetCeiling());
    EXPECT_EQ(properties.room, 0.0f);
    EXPECT_EQ(properties.decayTime, 20.1f);
    EXPECT_EQ(properties.reverb, 2000.0f);
    EXPECT_EQ(properties.referenceHF, 20000.0f);
    EXPECT_EQ(properties.density, 100.0f);
}

// With no override the floor goes out, and the echo's four parameters
// become 0: nothing of the kit's reverb passes the echo.
TEST_F(AuReverbTest, NoOverrideSendsTheFloorAndClosesTheEcho) {
    Load();
    Pass();
    Pass();
    EXPECT_EQ(std::memcmp(&ReverbGetLastSent(), &ReverbGetFloor(), sizeof(ReverbData)), 0);
    for (int32_t index = 0; index < 4; ++index)
        EXPECT_EQ(EchoParameter(index), 0.0f) << index;
}

TEST_F(AuReverbTest, OverridesBlendByTheirWeights) {
    // zoneC, zoneD and zoneE are zoneA with another room.
    TReverbValues quarterB(REVERB_VALUE_COUNT);
    for (unsigned i = 0; i < REVERB_VALUE_COUNT; ++i)
        quarterB[i] = 0.25f * s_zoneA[i] + 0.75f * s_zoneB[i];
    const TReverbValues meanOfACDE = AuReverbTestRoom((-1000.0f - 4000.0f - 5000.0f - 6000.0f) / 4.0f);
    const struct {
        const char* what;
        std::vector<std::tuple<const char*, float>> overrides;
        TReverbValues expected;
    } cases[] = {
        {"one zone of weight 0.3 is that zone", {{"zoneA", 0.3f}}, s_zoneA},
        {"weights 1 and 3", {{"zoneA", 1.0f}, {"zoneB", 3.0f}}, quarterB},
        {"only the first four count", {{"zoneA", 1}, {"zoneC", 1}, {"zoneD", 1}, {"zoneE", 1}, {"zoneB", 1}},
         meanOfACDE},
        {"a weight 0 and an unknown name use up no place",
         {{"zoneB", 0}, {"nowhere", 1}, {"zoneC", 1}, {"zoneD", 1}, {"zoneE", 1}, {"zoneA", 1}, {"zoneB", 1}},
         meanOfACDE},
    };
    Load();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [name, weight] : c.overrides)
            Push(name, weight);
        Pass();
        AuReverbTestExpectValues(AuReverbTestValues(ReverbGetLastSent()), c.expected);
        RemoveOverrides();
    }
}

// Mended: a weight that is not a positive number is not taken, so the sum
// is neither a non-number nor 0 (weights of both signs summed to 0 divided
// by it).
TEST_F(AuReverbTest, OnlyFinitePositiveWeightsAreTaken) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* what;
        float weightA;
    } cases[] = {{"not a number", nan}, {"infinite", inf}, {"minus infinite", -inf}, {"negative", -1.0f}};
    Load();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Push("zoneA", c.weightA);
        Push("zoneB", 1.0f);
        Pass();
        AuReverbTestExpectValues(AuReverbTestValues(ReverbGetLastSent()), s_zoneB);
        RemoveOverrides();
    }
    // Alone, such a weight leaves the reverb off.
    Push("zoneA", nan);
    Pass();
    EXPECT_EQ(std::memcmp(&ReverbGetLastSent(), &ReverbGetFloor(), sizeof(ReverbData)), 0);
}

TEST_F(AuReverbTest, ValuesAreClampedToTheCeiling) {
    Load();
    Push("loud", 0.3f);
    Pass();
    EXPECT_EQ(ReverbGetLastSent().decayTime, 20.1f);
    EXPECT_EQ(ReverbGetLastSent().reflections, 1000.0f);
    EXPECT_EQ(ReverbGetLastSent().room, -1000.0f) << "in bounds stays";
}

TEST_F(AuReverbTest, TheSameOverridesOnConsecutivePassesSendOnce) {
    Load();
    Pass();
    m_engine.TakeCalls();
    Push("zoneA", 1.0f);
    Pass();
    Pass();
    Pass();
    const std::vector<std::string> sends = m_engine.TakeCalls({"SetReverbProperties"});
    ASSERT_EQ(sends.size(), 1u);
    EXPECT_EQ(sends[0], "SetReverbProperties -1000 -500 -200 2 0.8 -1200 0.02 -300 0.03 5000 250 100 80");
    // A changed weight of a single zone blends to the same record.
    m_overrides.back()->weight = 0.5f;
    Pass();
    EXPECT_TRUE(m_engine.TakeCalls({"SetReverbProperties"}).empty());
}

// The echo takes the record in force before the pass: one pass late.
TEST_F(AuReverbTest, TheEchoFollowsTheSentRecordOnePassLate) {
    Load();
    Pass();
    Push("zoneA", 1.0f);
    Pass();
    EXPECT_EQ(EchoParameter(DSP_ENV_ECHO_DELAY), 0.0f);
    Pass();
    EXPECT_FLOAT_EQ(EchoParameter(DSP_ENV_ECHO_DELAY), 0.25f);
    EXPECT_FLOAT_EQ(EchoParameter(DSP_ENV_ECHO_FEEDBACK), 0.3f);
    EXPECT_FLOAT_EQ(EchoParameter(DSP_ENV_ECHO_WET), 0.5f);
    EXPECT_FLOAT_EQ(EchoParameter(DSP_ENV_ECHO_DRY), 1.0f);
}

// Set-up: the floor goes out, the kit's reverb leaves the mix target and
// feeds the echo, and the echo feeds the master buss's head unit (or the
// mix target without a master buss). A kit that makes its reverb at the
// first audible record gets the chain right after that record.
TEST_F(AuReverbTest, SetUpPutsTheEchoBehindTheKitsReverb) {
    const struct {
        const char* what;
        bool master;
        bool lazy;
    } cases[] = {{"master buss", true, false}, {"no master buss", false, false}, {"lazy reverb", false, true}};
    const auto unit = [](DspHandle handle) { return std::to_string(handle); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_device.lazyReverb = c.lazy;
        m_device.audible = false;
        m_engine.TakeCalls();
        Load(c.master ? AU_MIX_TEST_BUSS_TREE : "");
        const std::initializer_list<std::string> names = {"SetReverbProperties", "DisconnectDsp", "CreateDsp",
                                                          "ConnectDsp"};
        std::vector<std::string> chain = m_engine.TakeCalls(names);
        ASSERT_NE(m_device.echo, 0u);
        ASSERT_GE(chain.size(), 2u);
        EXPECT_EQ(chain[0], "SetReverbProperties -10000 -10000 -10000 0.1 0.1 -10000 0 -10000 0 1000 20 0 0");
        EXPECT_EQ(chain[1].rfind("CreateDsp 129 ", 0), 0u) << chain[1];
        chain.erase(chain.begin(), chain.begin() + 2);
        if (c.lazy) {
            EXPECT_TRUE(chain.empty());
            Push("zoneA", 1.0f);
            Pass();
            chain = m_engine.TakeCalls(names);
            ASSERT_FALSE(chain.empty());
            EXPECT_EQ(chain[0].rfind("SetReverbProperties -1000 ", 0), 0u) << chain[0];
            chain.erase(chain.begin());
        }
        const std::string echoOutput = c.master ? unit(m_device.head) : unit(m_device.target);
        EXPECT_EQ(chain, (std::vector<std::string>{
                             "DisconnectDsp " + unit(m_device.target) + " " + unit(m_device.reverb),
                             "ConnectDsp " + unit(m_device.echo) + " " + unit(m_device.reverb),
                             "ConnectDsp " + echoOutput + " " + unit(m_device.echo),
                         }));
        // Later sends leave the chain alone.
        Push("zoneB", 1.0f);
        Pass();
        Push("zoneC", 1.0f);
        Pass();
        EXPECT_NEAR(ReverbGetLastSent().reflections, (-1200.0f * (c.lazy ? 2 : 1) + 200.0f) / (c.lazy ? 3 : 2), 0.01f);
        EXPECT_TRUE(m_engine.TakeCalls({"DisconnectDsp", "ConnectDsp"}).empty());
        Audio::SettingsUnload();
        RemoveOverrides();
        EXPECT_EQ(m_engine.TakeCalls({"ReleaseDsp"}), std::vector<std::string>{"ReleaseDsp " + unit(m_device.echo)});
    }
}

// A device that makes no units: the chain stays as the kit leaves it, and
// blending and sending go on.
TEST_F(AuReverbTest, AChainThatCannotBeBuiltLeavesTheSendingGoing) {
    m_device.SetCreateFails(true);
    Load();
    Push("zoneB", 1.0f);
    Pass();
    AuReverbTestExpectValues(AuReverbTestValues(ReverbGetLastSent()), s_zoneB);
    EXPECT_EQ(m_engine.TakeCalls({"ConnectDsp"}).size(), 2u);
}

// Decided: "nodsp" means no effects. Started with it, nothing of this
// module reaches the device and no ray waits.
TEST_F(AuReverbTest, NoDspKeepsTheModuleAwayFromTheDevice) {
    m_host.options = AUDIO_OPTION_NO_DSP;
    Load();
    Push("zoneA", 1.0f);
    Pass();
    Pass();
    EXPECT_TRUE(m_engine
                    .TakeCalls({"SetReverbProperties", "GetSystemReverb", "GetMixTarget", "DisconnectDsp",
                                "ConnectDsp", "CreateDsp", "SetDspParameter"})
                    .empty());
    Vec3 start;
    Vec3 end;
    EXPECT_FALSE(ReverbPopQuery(&start, &end));
}

// The settings' records are sorted by name for the lookups.
TEST_F(AuReverbTest, TheSettingsRecordsAreSortedByName) {
    Load();
    const AudioSettingsData* settings = SettingsGet();
    ASSERT_EQ(settings->reverb.Count(), 6u);
    for (uint32_t i = 1; i < settings->reverb.Count(); ++i)
        EXPECT_LT(uint64_t(settings->reverb.Data()[i - 1].name), uint64_t(settings->reverb.Data()[i].name));
}

// ---- the ray sweep ----

TEST(AuReverbSweep, DirectionsOfTheSlices) {
    const float bottom = -0.87266463f;                 // 50 degrees down
    const float second = 1.7453293f / 6.0f - 0.87266463f;  // one slice up
    const struct {
        uint32_t step;
        Vec3 expected;
    } cases[] = {
        {0, {std::cos(bottom), 0.0f, -std::sin(bottom)}},                            // azimuth 0
        {24, {-std::cos(second), 0.0f, -std::sin(second)}},                          // azimuth 180
        {52, {0.0f, 1.0f, 0.0f}},                                                    // azimuth 90, level
        {111, {std::cos(bottom) * 0.9238795f, std::cos(bottom) * -0.38268343f, std::sin(bottom)}},  // 337.5, up
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        const Vec3 d = ReverbStepDirection(c.step);
        EXPECT_NEAR(d.x, c.expected.x, 1e-6f);
        EXPECT_NEAR(d.y, c.expected.y, 1e-6f);
        EXPECT_NEAR(d.z, c.expected.z, 1e-6f);
    }
}

TEST(AuReverbSweep, SlicesOutsideTheirRangeAssert) {
    CAssertCatcher asserts;
    EXPECT_EQ(ReverbSweepDirection(16, 0), (Vec3{1.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(asserts.Saw("horizontalIndex < NUM_HORIZONTAL_SLICES"));
    EXPECT_EQ(ReverbSweepDirection(0, 7), (Vec3{1.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(asserts.Saw("verticalIndex < NUM_VERTICAL_SLICES"));
}

// The first pass queues steps 3 to 21; each query taken frees a place the
// next pass fills with the next step; 112 queries visit every direction
// once. A query starts at the reference point of the moment it is taken.
TEST_F(AuReverbTest, TheSweepQueuesSevenRaysAndRefillsFreedPlaces) {
    Load();
    const Vec3 origin = m_host.reference;
    const float length = REVERB_RAY_DEVICE_LENGTH / m_host.distanceFactor;
    const auto rayEnd = [&](uint32_t step) { return origin + ReverbStepDirection(step) * length; };
    Pass();
    m_host.reference = {1.0f, 1.0f, 1.0f};
    Vec3 start;
    Vec3 end;
    ASSERT_TRUE(ReverbPopQuery(&start, &end));
    EXPECT_EQ(start, m_host.reference);
    EXPECT_EQ(end, rayEnd(3));
    m_host.reference = origin;
    std::vector<Vec3> ends{end};
    Pass();  // fills the one free place
    while (ReverbPopQuery(&start, &end))
        ends.push_back(end);
    ASSERT_EQ(ends.size(), 8u);
    for (int pass = 0; ends.size() < REVERB_SWEEP_STEPS; ++pass) {
        ASSERT_LT(pass, 100);
        Pass();
        while (ends.size() < REVERB_SWEEP_STEPS && ReverbPopQuery(&start, &end))
            ends.push_back(end);
    }
    std::set<std::tuple<float, float, float>> directions;
    for (uint32_t k = 0; k < ends.size(); ++k) {
        EXPECT_EQ(ends[k], rayEnd(3 * (k + 1) % REVERB_SWEEP_STEPS)) << k;
        directions.insert({ends[k].x, ends[k].y, ends[k].z});
    }
    EXPECT_EQ(directions.size(), size_t(REVERB_SWEEP_STEPS));
}

// Fifteen results wait; a sixteenth before the pass empties the queue is
// dropped.
TEST_F(AuReverbTest, ASixteenthWaitingResultIsDropped) {
    Load();
    Pass();
    SReverbResult result;
    for (int i = 0; i < 15; ++i)
        EXPECT_TRUE(ReverbPushResult(result)) << i;
    EXPECT_FALSE(ReverbPushResult(result));
    Pass();
    EXPECT_TRUE(ReverbPushResult(result));
}

// The settings' unload drops the waiting queries: the interface frame
// tests no ray of a sweep that has gone.
TEST_F(AuReverbTest, UnloadDropsTheWaitingQueries) {
    Load();
    Pass();
    Audio::SettingsUnload();
    Vec3 start;
    Vec3 end;
    EXPECT_FALSE(ReverbPopQuery(&start, &end));
}

// ---- the rings between two threads ----

struct SAuRingTestEntry {
    uint32_t serial;
    uint32_t check;  // a function of serial: a torn copy shows
    Vec3 point;
};

// The writer pushes 200,000 entries (dropping those that find the ring
// full, or trying again); the reader sees the pushed ones once each, in
// order and whole.
TEST(AuReverbRing, TwoThreadsPassEveryPushedEntryInOrder) {
    for (const bool retry : {false, true}) {
        SCOPED_TRACE(retry);
        constexpr uint32_t total = 200000;
        TAudioRing<SAuRingTestEntry, REVERB_RESULT_SLOTS> ring;
        std::atomic<bool> done{false};
        uint32_t dropped = 0;
        std::thread writer([&] {
            for (uint32_t serial = 0; serial < total; ++serial) {
                const SAuRingTestEntry entry{serial, serial * 2654435761u, {float(serial), 0.0f, -float(serial)}};
                bool pushed = ring.Push(entry);
                while (retry && !pushed)
                    pushed = ring.Push(entry);
                dropped += !pushed;
            }
            done.store(true, std::memory_order_release);
        });
        std::vector<uint32_t> seen;
        uint32_t torn = 0;
        SAuRingTestEntry entry;
        for (;;) {
            const bool finished = done.load(std::memory_order_acquire);
            if (ring.Pop(&entry)) {
                torn += entry.check != entry.serial * 2654435761u || entry.point.x != float(entry.serial) ||
                        entry.point.z != -float(entry.serial);
                seen.push_back(entry.serial);
            } else if (finished) {
                break;
            }
        }
        writer.join();
        EXPECT_EQ(torn, 0u);
        EXPECT_EQ(seen.size() + dropped, size_t(total));
        if (retry) {
            EXPECT_EQ(dropped, 0u);
        }
        bool ordered = true;
        for (size_t i = 1; i < seen.size(); ++i)
            ordered = ordered && seen[i - 1] < seen[i];
        EXPECT_TRUE(ordered);
    }
}

}  // namespace
