/*
 * Tests voice banks from the parsed file up to the running engine. The first tests load banks from
 * memory and check which record and waveform a voice id yields. The fixture tests then go through
 * the test asset service, which either finishes a read at once or holds it until the test
 * completes it, so the states before and after a read can both be checked. They cover finding a
 * bank through the indexes, sharing it through the cache and ending objects in mid-read. The last
 * tests open and close the indexes through the settings and the engine context.
 */
#include "Engine/Audio/AuBank.h"
#include "Engine/Audio/AuContext.h"
#include "Engine/Audio/AuScriptData.h"
#include "Engine/Audio/AuScriptTestUtil.h"
#include "Engine/Audio/AuSettings.h"
#include "Engine/Audio/AuSoundData.h"
#include "Engine/Audio/AuTestAssets.h"
#include "Engine/Audio/AuTestClock.h"
#include "Engine/Audio/AuTestDevice.h"

#include "Apps/SoundPack/SoundPack.h"
#include "Core/Platform/Common/Mem.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Audio;

namespace {

// The seed is the first byte, and each following byte is 3 higher: seed 10 gives 10, 13, up to
// 127. Comparing the bytes therefore tells which entry of a bank a waveform was copied from.
std::vector<uint8_t> BankTestAudio(uint8_t seed) {
    std::vector<uint8_t> audio;
    for (unsigned i = 0; i < 40; ++i)
        audio.push_back(uint8_t(seed + i * 3));
    return audio;
}

std::vector<uint8_t> BankTestWaveform(uint8_t seed) {
    SSoundPackWaveform waveform;
    waveform.length = 1.0f;
    waveform.numSamples = 44100;
    waveform.audio = BankTestAudio(seed);
    return SoundPackWriteSound(waveform);
}

// Voices 120 (plays), 121 (not available), 122 (an entry without audio
// before the one with it) and 130 of another bank's range.
std::vector<uint8_t> BankTestFile() {
    return SoundPackWriteBank({
        {120, 0, 1.25f, 0.0f, BankTestWaveform(10)},
        {121, BANK_VOICE_FLAG_UNAVAILABLE, 2.5f, 0.0f, BankTestWaveform(20)},
        {122, 0, 9.0f, 0.0f, {}},
        {122, 0, 3.75f, 0.5f, BankTestWaveform(30)},
        {130, 0, 4.0f, 0.0f, BankTestWaveform(40)},
    });
}

// The caller owns the returned reference and must release it. The load's result is not checked
// here, since some tests pass files that are no bank and look at the object afterwards.
CBankHeaderData* BankTestLoad(const std::vector<uint8_t>& file, const char16_t* name = u"Voice/Bank12.abnk") {
    CBankHeaderData* bank = CBankHeaderData::Create();
    bank->LoadFromMemory(name, file.data(), uint32_t(file.size()), 0);
    return bank;
}

TEST(AuBank, FindsTheVoicesOfABankWrittenByThePackTool) {
    CBankHeaderData* bank = BankTestLoad(BankTestFile());
    EXPECT_TRUE(bank->IsLoaded());
    EXPECT_TRUE(bank->IsReady());
    EXPECT_EQ(bank->GetKind(), CACHE_KIND_BANK);
    EXPECT_EQ(std::u16string(bank->GetName()), u"Voice/Bank12.abnk");
    EXPECT_EQ(bank->GetRow(), 0);
    // A record and its length can be reported although the lookup fails: 121 returns false but
    // still gives 2.5. Voice 122 has two entries, and the one of 9.0 seconds is passed over
    // because it has no audio, which leaves 3.75 and seed 30.
    const struct {
        int32_t voiceId;
        bool found;
        float length;  // -1: no record
        uint8_t seed;
    } cases[] = {
        {120, true, 1.25f, 10},
        {121, false, 2.5f, 0},  // not available: its record, but no waveform
        {122, true, 3.75f, 30},  // the first entry with audio
        {130, true, 4.0f, 40},
        {123, false, -1.0f, 0},
        {-120, false, -1.0f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.voiceId);
        const AsndFileData* record = nullptr;
        // No real length is negative, so -1 still standing after the call shows that the length
        // was not written because no record was found.
        float length = -1.0f;
        TFArray<uint8_t> waveform;
        EXPECT_EQ(bank->FindVoice(c.voiceId, &record, &length, &waveform), c.found);
        EXPECT_EQ(length, c.length);
        EXPECT_EQ(record != nullptr, c.length >= 0.0f);
        if (record) {
            EXPECT_EQ(record->voiceId, c.voiceId);
        }
        const std::vector<uint8_t> expected = c.found ? BankTestAudio(c.seed) : std::vector<uint8_t>{};
        EXPECT_EQ(std::vector<uint8_t>(waveform.begin(), waveform.end()), expected);
    }
    bank->Release();
}

TEST(AuBank, FilesOfAnotherTypeLoadWithoutVoices) {
    const std::vector<uint8_t> garbage(300, 0x5a);
    // An index file, a sound file, bytes of no known type and an empty file all count as loaded:
    // the flag says that loading has ended, not that voices were found.
    for (const std::vector<uint8_t>& file :
         {SoundPackWriteBankIndex({{u"Voice/Bank0.abnk"}}), BankTestWaveform(1), garbage, std::vector<uint8_t>{}}) {
        CBankHeaderData* bank = BankTestLoad(file);
        EXPECT_TRUE(bank->IsLoaded());
        EXPECT_EQ(bank->FindVoiceEntry(120), nullptr);
        EXPECT_FALSE(bank->FindVoice(120, nullptr, nullptr, nullptr));
        bank->Release();
    }
}

TEST(AuBank, WaveformsThatCannotBeReadAreNotCopied) {
    CAuTestLog log;
    const std::vector<uint8_t> garbage(300, 0x5a);
    CBankHeaderData* bank = BankTestLoad(SoundPackWriteBank({
        {1, 0, 1.0f, 0.0f, garbage},
        {2, 0, 2.0f, 0.0f, SoundPackWriteBankIndex({{u"Voice/Bank0.abnk"}})},
    }));
    TFArray<uint8_t> waveform;
    float length = 0.0f;
    // Neither waveform can be read, yet the length comes from the voice's record and is still
    // filled in. Voice 1 fails without a log line, while voice 2, whose bytes are a pack file of
    // another type, logs an error.
    EXPECT_FALSE(bank->FindVoice(1, nullptr, &length, &waveform));
    EXPECT_EQ(length, 1.0f);
    EXPECT_TRUE(log.Take().empty());
    EXPECT_FALSE(bank->FindVoice(2, nullptr, &length, &waveform));
    EXPECT_TRUE(log.Saw(u"Error: Error reading waveform from voice bank."));
    EXPECT_EQ(waveform.Count(), 0u);
    // Without a waveform to fill only the record is looked at.
    EXPECT_TRUE(bank->FindVoice(2, nullptr, &length, nullptr));
    bank->Release();
}

TEST(AuBank, SoundDataOfAVoiceTakesTheBanksName) {
    CBankHeaderData* bank = BankTestLoad(BankTestFile());
    CSoundData* data = CSoundData::Create();
    // The sound keeps its own kind but goes by the bank's file name. Its bytes are those of seed
    // 30, so loading picks the same entry of voice 122 as FindVoice does.
    ASSERT_TRUE(data->LoadFromBank(bank, 122));
    EXPECT_EQ(data->GetKind(), CACHE_KIND_SOUND);
    EXPECT_EQ(std::u16string(data->GetName()), u"Voice/Bank12.abnk");
    ASSERT_EQ(data->GetAudioByteCount(), 40u);
    EXPECT_EQ(std::vector<uint8_t>(data->GetAudioBytes(), data->GetAudioBytes() + 40), BankTestAudio(30));
    data->Release();
    // A voice the bank does not hold fails to load.
    data = CSoundData::Create();
    EXPECT_FALSE(data->LoadFromBank(bank, 123));
    EXPECT_EQ(data->GetAudioBytes(), nullptr);
    data->Release();
    bank->Release();
}

// ---- Banks and indexes read through the asset service ----

class AuBankFileTest : public testing::Test {
protected:
    // The reset makes the current thread the cache's update thread; without it the thread
    // assertions in the cache calls would fire.
    void SetUp() override { AudioCacheReset(); }
    // Held reads are completed first, because emptying the cache with no waiting time would
    // otherwise end objects in mid-read, which asserts and leaves their blocks unfreed. The asset
    // and clock members are destroyed only after TearDown, so they still serve these calls.
    void TearDown() override {
        AuTestCompleteAllReads();
        AudioBankCloseIndexes();
        AudioCacheEmpty(0);
    }

    CAuTestAssets m_assets;
    CAuTestClock m_clock;
};

TEST_F(AuBankFileTest, ABankReadsInTheBackground) {
    AuTestAssets().files[u"Voice/Bank12.abnk"] = BankTestFile();
    CBankHeaderData* bank = CBankHeaderData::Create();
    ASSERT_TRUE(bank->LoadFromFile(u"Voice/Bank12.abnk", 1));
    EXPECT_EQ(bank->GetRow(), 1);
    // The size is known before the read completes, since it comes from the asset's information and
    // not from the loaded bytes.
    EXPECT_EQ(bank->GetSize(), uint32_t(BankTestFile().size()));
    EXPECT_FALSE(bank->IsReady());
    EXPECT_FALSE(bank->IsLoaded());
    EXPECT_EQ(bank->FindVoiceEntry(120), nullptr);
    AuTestCompleteRead();
    EXPECT_TRUE(bank->IsReady());
    EXPECT_TRUE(bank->IsLoaded());
    EXPECT_TRUE(bank->FindVoice(120, nullptr, nullptr, nullptr));
    bank->Release();
}

TEST_F(AuBankFileTest, AMissingBankIsLoggedAndHoldsNoVoices) {
    CAuTestLog log;
    CBankHeaderData* bank = CBankHeaderData::Create();
    EXPECT_FALSE(bank->LoadFromFile(u"Voice/None.abnk", 0));
    EXPECT_TRUE(log.Saw(u"Error: Could not load voice bank: Voice/None.abnk"));
    // A failed load counts as finished, so code that waits for the bank does not wait forever; it
    // just finds no voices.
    EXPECT_TRUE(bank->IsReady());
    EXPECT_TRUE(bank->IsLoaded());
    EXPECT_FALSE(bank->FindVoice(120, nullptr, nullptr, nullptr));
    bank->Release();
}

// Script data, sound data and banks end a read still running alike, whether
// their last holder lets them go or the cache's shutdown gives up waiting:
// the assertion fires, and the block the read still fills is left to it.
TEST_F(AuBankFileTest, ObjectsGoneWhileReadingLeaveTheBlockToTheRead) {
    AuTestAssets().files[u"Voice/Bank12.abnk"] = BankTestFile();
    AuTestAssets().files[u"Sound/Step.asnd"] = BankTestWaveform(1);
    AuTestAssets().files[u"Audio/Step.amsp"] = BankTestWaveform(2);
    using FLoad = ICacheable* (*)();
    // Each entry starts a read that stays held and hands back the only reference. The common
    // ICacheable type lets the loop below put the three classes through the same two endings.
    const FLoad loads[] = {
        [] {
            CBankHeaderData* bank = CBankHeaderData::Create();
            bank->LoadFromFile(u"Voice/Bank12.abnk", 0);
            return static_cast<ICacheable*>(bank);
        },
        [] {
            CSoundData* data = CSoundData::Create();
            data->LoadFromFile(u"Sound/Step.asnd");
            return static_cast<ICacheable*>(data);
        },
        [] {
            CScriptData* data = CScriptData::Create();
            data->LoadFromFile(u"Audio/Step.amsp");
            return static_cast<ICacheable*>(data);
        },
    };
    for (const FLoad load : loads) {
        for (const bool fromCache : {false, true}) {
            ICacheable* object = load();
            ASSERT_NE(AuTestHeldRead(), nullptr);
            EXPECT_FALSE(object->IsReady());
            {
                CAssertCatcher asserts;
                if (fromCache) {
                    // The cache takes a reference of its own, so the Release after it does not end
                    // the object. AudioCacheEmpty then drops the last one, and with a wait of 0 it
                    // does so while the read is still running.
                    AudioCacheInsert(object);
                    object->Release();
                    AudioCacheEmpty(0);
                } else {
                    object->Release();
                }
                EXPECT_TRUE(asserts.Saw("read->IsReady()"));
            }
            void* block = AuTestHeldRead()->GetBuffer();
            AuTestCompleteRead();
            // The object is gone but did not free the block, so the test has to. It may do so only
            // after the read has completed, as completing it still writes there.
            MemFree(block);
            AudioCacheReset();
        }
    }
}

// Entries are lettered by position: 0 is a, 4 is e, 9 is j and 12 is m. The letter makes the
// expected names below readable as voice id divided by ten.
std::vector<std::u16string> BankTestRow(const std::u16string& prefix, unsigned count) {
    std::vector<std::u16string> row;
    for (unsigned n = 0; n < count; ++n)
        row.push_back(prefix + u"_" + std::u16string(1, char16_t(u'a' + n)) + u".abnk");
    return row;
}

TEST_F(AuBankFileTest, VoicesFindTheirBanksThroughTheIndexFiles) {
    AuTestAssets().completeAtOnce = true;
    AuTestAssets().files[u"Voice/Default.bidx"] =
        SoundPackWriteBankIndex({BankTestRow(u"Voice/D0", 13), BankTestRow(u"Voice/D1", 13)});
    AuTestAssets().files[u"Voice/Map.bidx"] = SoundPackWriteBankIndex({BankTestRow(u"Voice/L0", 5), BankTestRow(u"Voice/L1", 10)});
    CAuTestLog log;
    AudioBankOpenDefaultIndex(u"Voice/Default.bidx", u"Audio/Voice.amsp", 0);
    AudioBankSetVoiceBankIndex(u"Voice/Map.bidx");
    EXPECT_TRUE(log.Take().empty());
    char16_t script[32];
    AudioBankGetDefaultVoiceScript(script, 32);
    EXPECT_EQ(std::u16string(script), u"Audio/Voice.amsp");
    // Voice 123 needs entry 12. In row 1 the localised index ends at entry 9, so D1_m is used;
    // with fallback the search goes to row 0, where the localised row ends at entry 4 and D0_m is
    // left. Language 2 has no row, so voice 42 takes entry 4 of the localised row 0. The bank
    // reports the row it was found in, not the language asked for.
    const struct {
        int32_t language;
        int32_t voiceId;
        bool fallback;
        const char16_t* bank;
        int32_t row;
    } cases[] = {
        {1, 95, false, u"Voice/L1_j.abnk", 1},
        {1, 123, false, u"Voice/D1_m.abnk", 1},  // the localised row has 10 entries
        {1, 123, true, u"Voice/D0_m.abnk", 0},
        {1, 42, true, u"Voice/L0_e.abnk", 0},
        {2, 42, false, u"Voice/L0_e.abnk", 0},  // no row 2
        {0, 130, false, nullptr, -1},            // past every row's end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.voiceId);
        // Only the index files were put into the asset service, so these banks have no file to
        // load. The call still returns a named, cached bank, which is all that is checked; the log
        // object above takes the error lines.
        CBankHeaderData* bank = AudioBankGetVoiceBank(c.voiceId, c.language, c.fallback);
        ASSERT_EQ(bank != nullptr, c.bank != nullptr);
        if (!bank)
            continue;
        EXPECT_EQ(std::u16string(bank->GetName()), c.bank);
        EXPECT_EQ(bank->GetRow(), c.row);
        EXPECT_TRUE(bank->IsCached());
        bank->Release();
    }
}

TEST_F(AuBankFileTest, VoicesOfOneBankShareItThroughTheCache) {
    AuTestAssets().completeAtOnce = true;
    AuTestAssets().files[u"Voice/Default.bidx"] = SoundPackWriteBankIndex({BankTestRow(u"Voice/D0", 13)});
    AudioBankOpenDefaultIndex(u"Voice/Default.bidx", u"Audio/Voice.amsp", 0);
    // The index had to be complete before the lookups, but the bank's read must stay held, so that
    // the second request arrives while the first is still loading.
    AuTestAssets().completeAtOnce = false;
    AuTestAssets().files[u"Voice/D0_m.abnk"] = BankTestFile();
    // Voices 120 and 122 both fall into entry 12, D0_m. The second call finds the bank in the
    // cache by its key, adds a reference and starts no read of its own, so one completed read
    // serves both holders.
    CBankHeaderData* first = AudioBankGetVoiceBank(120, 0, false);
    CBankHeaderData* second = AudioBankGetVoiceBank(122, 0, false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->GetRefCount(), 3u);  // two callers and the cache
    EXPECT_EQ(AuTestAssets().held.size(), 1u);
    EXPECT_FALSE(first->IsLoaded());
    AuTestCompleteRead();
    EXPECT_TRUE(second->IsLoaded());
    EXPECT_TRUE(second->FindVoice(122, nullptr, nullptr, nullptr));
    first->Release();
    second->Release();
}

TEST_F(AuBankFileTest, TheDefaultIndexStillLoadingIsParsedInALaterPass) {
    AuTestAssets().files[u"Voice/Default.bidx"] = SoundPackWriteBankIndex({BankTestRow(u"Voice/D0", 13)});
    CAuTestLog log;
    AudioBankOpenDefaultIndex(u"Voice/Default.bidx", u"Audio/Voice.amsp", 0);
    EXPECT_TRUE(log.Saw(u"Warning: Audio bank index Voice/Default.bidx still loading after 0 ms; it is read in "
                        u"the background"));
    EXPECT_EQ(AudioBankGetVoiceBank(5, 0, false), nullptr);
    // The read is still held during this pass, so there is nothing to parse yet. The second pass
    // follows the completed read, and after it voice 5 resolves to entry 0, D0_a.
    AudioBankUpdate();
    AuTestCompleteRead();
    AudioBankUpdate();
    CBankHeaderData* bank = AudioBankGetVoiceBank(5, 0, false);
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(std::u16string(bank->GetName()), u"Voice/D0_a.abnk");
    bank->Release();
}

TEST_F(AuBankFileTest, IndexFailuresAreLogged) {
    AuTestAssets().completeAtOnce = true;
    AuTestAssets().files[u"Voice/Bad.bidx"] = std::vector<uint8_t>(300, 0x5a);
    // The lines are compared as a whole list, so an extra line or another order fails too. In the
    // last case the script's error comes before the index's, which shows that a missing script
    // does not stop the index from being tried.
    const struct {
        const char16_t* index;
        const char16_t* script;
        std::vector<std::u16string> lines;
    } cases[] = {
        {u"", u"", {}},  // no index: nothing opened, nothing asked
        {u"Voice/None.bidx", u"Audio/Voice.amsp", {u"Error: Could not open audio bank index file Voice/None.bidx"}},
        {u"Voice/Bad.bidx", u"Audio/Voice.amsp", {u"Error: Could not load audio bank index from file Voice/Bad.bidx"}},
        {u"Voice/None.bidx",
         u"",
         {u"Error: Can't load default voice script.  No filename given",
          u"Error: Could not open audio bank index file Voice/None.bidx"}},
    };
    for (const auto& c : cases) {
        CAuTestLog log;
        AudioBankOpenDefaultIndex(c.index, c.script, 0);
        EXPECT_EQ(log.Take(), c.lines);
        EXPECT_EQ(AudioBankGetVoiceBank(5, 0, true), nullptr);
    }
}

TEST_F(AuBankFileTest, SettingTheSameLocalisedIndexAgainKeepsIt) {
    AuTestAssets().files[u"Voice/Map.bidx"] = SoundPackWriteBankIndex({BankTestRow(u"Voice/L0", 5)});
    AuTestAssets().files[u"Voice/Other.bidx"] = SoundPackWriteBankIndex({BankTestRow(u"Voice/O0", 5)});
    AudioBankSetVoiceBankIndex(u"Voice/Map.bidx");
    // Names are compared without regard to case, so the same index spelled differently does not
    // start a second read; the count of held reads below stays at one.
    AudioBankSetVoiceBankIndex(u"VOICE/map.BIDX");
    AudioBankSetVoiceBankIndex(u"");
    EXPECT_EQ(AuTestAssets().held.size(), 1u);
    AuTestCompleteRead();
    AudioBankSetVoiceBankIndex(u"Voice/Other.bidx");  // replaces the first, loading in the background
    // The old index is dropped as soon as another is set. Until the new read completes neither
    // answers, although Map.bidx would have had an entry for voice 5.
    EXPECT_EQ(AudioBankGetVoiceBank(5, 0, false), nullptr);
    AuTestCompleteRead();
    CBankHeaderData* bank = AudioBankGetVoiceBank(5, 0, false);
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(std::u16string(bank->GetName()), u"Voice/O0_a.abnk");
    bank->Release();
    AuTestCompleteAllReads();
    // While the engine does not run nothing is opened.
    AudioEngineSetRunning(false);
    AudioBankSetVoiceBankIndex(u"Voice/Map.bidx");
    EXPECT_TRUE(AuTestAssets().held.empty());
    // The running state is global and outlives the fixture, so it is put back for the tests that
    // follow.
    AudioEngineSetRunning(true);
}

TEST_F(AuBankFileTest, ClosingAnIndexStillLoadingLeavesTheBlockToTheRead) {
    AuTestAssets().files[u"Voice/Map.bidx"] = SoundPackWriteBankIndex({BankTestRow(u"Voice/L0", 5)});
    AudioBankSetVoiceBankIndex(u"Voice/Map.bidx");
    {
        CAssertCatcher asserts;
        // Closing an index in mid-read is a normal event, unlike ending a cached object then, so
        // no assertion may fire. The block is treated alike: it stays with the read, and the test
        // frees it once that is complete.
        AudioBankCloseIndexes();
        EXPECT_EQ(asserts.Count(), 0u);  // a map may change before its index is read
    }
    void* block = AuTestHeldRead()->GetBuffer();
    AuTestCompleteRead();
    MemFree(block);
}

// Settings naming the default index Voice/Default.bidx and the voice script.
std::vector<uint8_t> BankTestSettingsFile() {
    // The records and both strings live in this local heap, so the file has to be written from
    // them before the function returns.
    NPackFile::CRecordHeap heap;
    auto* root = AuTestNew<ScriptFileData>(heap);
    auto* settings = AuTestNew<AudioSettingsData>(heap);
    settings->distanceScale = 1.0f;
    settings->bankIndexFileName.Set(heap.StrDup(u"Voice/Default.bidx"));
    settings->bankScriptFileName.Set(heap.StrDup(u"Audio/Voice.amsp"));
    root->audioSettings.Set(settings);
    return AuTestScriptFile(root, SCRIPT_CHUNK_VERSION);
}

TEST_F(AuBankFileTest, TheSettingsOpenTheDefaultIndexAndTheirUnloadClosesIt) {
    AuTestAssets().completeAtOnce = true;
    AuTestAssets().files[u"Voice/Default.bidx"] = SoundPackWriteBankIndex({BankTestRow(u"Voice/D0", 13)});
    const std::vector<uint8_t> file = BankTestSettingsFile();
    CAuTestDeviceScope kit;
    ASSERT_TRUE(SettingsLoadFromMemory(file.data(), uint32_t(file.size()), nullptr));
    char16_t script[32];
    AudioBankGetDefaultVoiceScript(script, 32);
    EXPECT_EQ(std::u16string(script), u"Audio/Voice.amsp");
    CBankHeaderData* bank = AudioBankGetVoiceBank(5, 0, false);
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(std::u16string(bank->GetName()), u"Voice/D0_a.abnk");
    bank->Release();
    SettingsUnload();
    // Unloading the settings must close the index as well as clear the script name; with no index
    // left, a voice that resolved a moment ago finds nothing.
    EXPECT_EQ(AudioBankGetVoiceBank(5, 0, false), nullptr);
    AudioBankGetDefaultVoiceScript(script, 32);
    EXPECT_EQ(script[0], 0);
}

// The engine opens the default index with its settings, a localised one
// when asked, and closes both when it stops.
TEST(AuBankContext, TheEngineOpensAndClosesTheIndexes) {
    CAuTestAssets assets;
    AuTestAssets().completeAtOnce = true;
    AuTestAssets().files[u"Voice/Default.bidx"] = SoundPackWriteBankIndex({BankTestRow(u"Voice/D0", 13)});
    AuTestAssets().files[u"Voice/Map.bidx"] = SoundPackWriteBankIndex({BankTestRow(u"Voice/L0", 5)});
    CAuTestDevice device;
    // The test device has to be in place before Init, so that the engine starts on it.
    AudioDeviceSetOverride(&device);
    IContext* context = AudioContext();
    const std::vector<uint8_t> settings = BankTestSettingsFile();
    context->SetSettingsBuffer(settings.data(), uint32_t(settings.size()));
    context->Init(nullptr, nullptr, nullptr);
    ASSERT_TRUE(context->IsInitialized());
    char16_t script[32];
    AudioBankGetDefaultVoiceScript(script, 32);
    EXPECT_EQ(std::u16string(script), u"Audio/Voice.amsp");
    context->SetVoiceBankIndex(u"Voice/Map.bidx");
    // The recorded order shows that Init opened the default index from the settings buffer and
    // that the localised one was read only on request.
    EXPECT_EQ(AuTestAssets().loads, (std::vector<std::u16string>{u"Voice/Default.bidx", u"Voice/Map.bidx"}));
    context->Shutdown();
    AudioBankGetDefaultVoiceScript(script, 32);
    EXPECT_EQ(script[0], 0);
    context->SetVoiceBankIndex(u"Voice/Other.bidx");  // the engine is stopped
    EXPECT_EQ(AuTestAssets().loads.size(), 2u);
    // The settings buffer and the test device are locals of this test, so both pointers are
    // withdrawn from the engine before they go out of scope.
    context->SetSettingsBuffer(nullptr, 0);
    AudioDeviceSetOverride(nullptr);
}

}  // namespace
