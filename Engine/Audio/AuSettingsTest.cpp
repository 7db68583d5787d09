/*
 * Checks loading, replacing and unloading the audio settings against small script files built in
 * memory. A helper writes a root with the two scales into bytes, the tests load these, and the
 * results are read back through the getters, a recording device and the memory log. The settings
 * are global state, so a scope object unloads them at the end of each test or loop pass that loads
 * them with success. The refusal test needs no such scope, since its loads leave nothing behind.
 */
#include "Engine/Audio/AuSettings.h"
#include "Engine/Audio/AuScriptTestUtil.h"
#include "Engine/Audio/AuTestDevice.h"

#include "Tests/TestFiles.h"
#include "Tests/TestFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

using namespace Audio;
using NPackFile::CRecordHeap;

namespace {

// Keeps each value it is sent, so a test can check both the scale and how often it was set.
class CAuTestSettingsDevice final : public ISettingsDevice {
public:
    void SetDopplerScale(float scale) override { scales.push_back(scale); }
    std::vector<float> scales;
};

// A settings file: the root with an audioSettings record of the scales.
std::vector<uint8_t> AuTestSettingsFile(float distanceScale, float dopplerScale) {
    // The records come from this heap and are turned into file bytes before it goes out of scope,
    // so the returned vector does not depend on it.
    CRecordHeap heap;
    auto* root = AuTestNew<ScriptFileData>(heap);
    auto* settings = AuTestNew<AudioSettingsData>(heap);
    settings->distanceScale = distanceScale;
    settings->dopplerScale = dopplerScale;
    root->audioSettings.Set(settings);
    return AuTestScriptFile(root, SCRIPT_CHUNK_VERSION);
}

// Loaded settings go at the end, with the recording device the load set
// the reverb up on.
struct SAuTestSettingsScope {
    // The destructor body runs before the member kit is destroyed, so the settings are unloaded
    // while the test device is still there.
    ~SAuTestSettingsScope() { SettingsUnload(); }
    CAuTestDeviceScope kit;
};

}  // namespace

TEST(AuSettings, DistanceFactorIsTheReciprocalOfAPositiveScale) {
    // Each row gives the stored scale, the factor expected from it and whether an Error line must
    // appear. The last four rows are the scales that cannot be inverted sensibly.
    const struct {
        float scale;
        float factor;
        bool error;
    } cases[] = {{2.0f, 0.5f, false}, {0.25f, 4.0f, false}, {1.0f, 1.0f, false},
                 {0.0f, 1.0f, true},  {-3.0f, 1.0f, true},  {NAN, 1.0f, true},
                 {INFINITY, 1.0f, true}};
    for (const auto& c : cases) {
        const std::vector<uint8_t> file = AuTestSettingsFile(c.scale, 1.5f);
        CAuTestLog log;
        SAuTestSettingsScope scope;
        CAuTestSettingsDevice device;
        ASSERT_TRUE(SettingsLoadFromMemory(file.data(), uint32_t(file.size()), &device)) << c.scale;
        EXPECT_EQ(SettingsGetDistanceFactor(), c.factor) << c.scale;
        // The doppler scale arrives exactly once, also in the rows where the distance scale is
        // refused.
        EXPECT_EQ(device.scales, std::vector<float>{1.5f});
        ASSERT_TRUE(SettingsGet());
        const float scale = SettingsGet()->distanceScale;
        // The record keeps the raw scale even when the factor falls back to 1. NaN does not equal
        // itself, so its row needs the second test.
        EXPECT_TRUE(scale == c.scale || (std::isnan(scale) && std::isnan(c.scale)));
        bool sawError = false;
        for (const std::u16string& line : log.Take())
            sawError |= line.rfind(u"Error: ", 0) == 0;
        EXPECT_EQ(sawError, c.error) << c.scale;
    }
    // A sound 10 world units away is 5 device units away.
    const std::vector<uint8_t> file = AuTestSettingsFile(2.0f, 1.0f);
    SAuTestSettingsScope scope;
    // A null device is allowed and only skips the doppler scale.
    ASSERT_TRUE(SettingsLoadFromMemory(file.data(), uint32_t(file.size()), nullptr));
    EXPECT_EQ(10.0f * SettingsGetDistanceFactor(), 5.0f);
}

TEST(AuSettings, UnloadForgetsTheRecord) {
    const std::vector<uint8_t> file = AuTestSettingsFile(4.0f, 1.0f);
    CAuTestLog log;
    SAuTestSettingsScope scope;
    ASSERT_TRUE(SettingsLoadFromMemory(file.data(), uint32_t(file.size()), nullptr));
    EXPECT_EQ(SettingsGetDistanceFactor(), 0.25f);
    SettingsUpdate();
    SettingsUnload();
    // The record pointer and the factor must both return to their unloaded values, here from 0.25
    // back to 1.
    EXPECT_FALSE(SettingsGet());
    EXPECT_EQ(SettingsGetDistanceFactor(), 1.0f);
    SettingsUpdate();  // nothing loaded: nothing to do
}

TEST(AuSettings, FilesThatAreNoSettingsAreRefused) {
    // This is a well-formed script file whose root has no audioSettings record, so it opens as a
    // pack file and fails only in SettingsRead. The garbage bytes fail one step earlier, which is
    // why the two expected lines differ.
    CRecordHeap heap;
    const std::vector<uint8_t> script = AuTestScriptFile(AuTestNew<ScriptFileData>(heap), SCRIPT_CHUNK_VERSION);
    const std::vector<uint8_t> garbage(40, 0x11);
    const struct {
        const std::vector<uint8_t>* bytes;
        std::u16string line;
    } cases[] = {{&script, u"Error: Error reading audio settings data file"},
                 {&garbage, u"Error: Could not load audio settings from memory buffer"}};
    for (const auto& c : cases) {
        // A new log for each pass keeps a line from the earlier case from satisfying the check.
        CAuTestLog log;
        CAuTestSettingsDevice device;
        EXPECT_FALSE(SettingsLoadFromMemory(c.bytes->data(), uint32_t(c.bytes->size()), &device));
        EXPECT_TRUE(log.Saw(c.line));
        EXPECT_FALSE(SettingsGet());
        EXPECT_TRUE(device.scales.empty());
        EXPECT_EQ(SettingsGetDistanceFactor(), 1.0f);
    }
}

TEST(AuSettings, LoadsFromAFileAndReplacesEarlierSettings) {
    CTestFolder folder("kx-audio-settings");
    ASSERT_TRUE(folder.Valid());
    const std::string path = folder.Path("Settings.amsp");
    TestWriteFile(path, AuTestSettingsFile(8.0f, 2.0f));
    const std::u16string name = std::filesystem::path(path).u16string();
    CAuTestLog log;
    SAuTestSettingsScope scope;
    const std::vector<uint8_t> first = AuTestSettingsFile(2.0f, 1.0f);
    ASSERT_TRUE(SettingsLoadFromMemory(first.data(), uint32_t(first.size()), nullptr));
    CAuTestSettingsDevice device;
    ASSERT_TRUE(SettingsLoadFromFile(name.c_str(), &device));
    // 1 / 8 shows that the file's scale replaced the first one, which would have given 0.5.
    EXPECT_EQ(SettingsGetDistanceFactor(), 0.125f);
    // Only the second load was given this device, so it holds one value.
    EXPECT_EQ(device.scales, std::vector<float>{2.0f});
    const std::u16string missing = std::filesystem::path(folder.Path("None.amsp")).u16string();
    EXPECT_FALSE(SettingsLoadFromFile(missing.c_str(), &device));
    EXPECT_TRUE(log.Saw(u"Error: Could not load audio settings from file " + missing));
    // The failed load had already unloaded the good settings, so nothing is left.
    EXPECT_FALSE(SettingsGet());
}
