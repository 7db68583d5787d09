/*
 * Tests script data against files built in memory from a small record tree. The first tests load
 * from memory and check stored offsets, the conversion of older versions and the log line of each
 * failure. The fixture tests go through a fake asset service, where a read stays unfinished until
 * the test completes it, so the states before and after can both be checked. A last test covers
 * the cache key that script data shares with other cached objects.
 */
#include "Engine/Audio/AuScriptData.h"
#include "Engine/Audio/AuScriptTestUtil.h"
#include "Engine/Audio/AuTestAssets.h"

#include "Core/Platform/Common/Mem.h"
#include "Services/Asset/Asset.h"
#include "Services/File3/File.h"
#include "Services/SerialLoader/SerialLoader.h"
#include "Services/Token/Token.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace Audio;
using NPackFile::CRecordHeap;

namespace {

// Reads a field by raw byte offset, without the struct's member names, so a shifted layout shows
// up. The memcpy makes unaligned offsets legal.
template <class T>
T AuTestRead(const void* record, unsigned offset) {
    T value;
    std::memcpy(&value, static_cast<const uint8_t*>(record) + offset, sizeof(value));
    return value;
}

// A script of one meta sound (with an attenuation whose low-pass follows
// an envelope) and, with settings, one category with its own attenuation.
struct SAuTestScript {
    // Members are initialised in declaration order, so the heap must stay ahead of the records
    // allocated from it.
    CRecordHeap heap;
    ScriptFileData* root = AuTestNew<ScriptFileData>(heap);
    MetaSoundData* sound = AuTestNew<MetaSoundData>(heap);
    AttenuationData* attenuation = AuTestNew<AttenuationData>(heap);
    EnvelopeData* envelope = AuTestNew<EnvelopeData>(heap);

    explicit SAuTestScript(bool withSettings = false) {
        root->musicCue = Token64FromStr("song01");
        root->musicCuePriority = 196;
        root->volume = 0.75f;
        sound->name = Token64FromStr("step00");
        // The two flags together are 0x21, the value the version table expects back from files
        // that need no flag conversion.
        sound->flags = META_SOUND_FLAG_OLD_GROUP | 0x1;
        sound->channelPriority = 0;
        sound->pitch.type = DYNAMIC_PARAM_ENVELOPE;
        sound->pitch.envelopeData.Set(envelope);
        attenuation->doppler = 0.5f;
        attenuation->lowPass.type = DYNAMIC_PARAM_ENVELOPE;
        // Sharing one envelope gives two paths to the same record, which shows whether a version
        // hook converts it twice.
        attenuation->lowPass.envelopeData.Set(envelope);  // shared with the pitch
        envelope->offsetType = 3;
        sound->attenuation.Set(attenuation);
        root->metaSound.Set(sound, 1);
        if (withSettings) {
            auto* settings = AuTestNew<AudioSettingsData>(heap);
            auto* category = AuTestNew<CategoryData>(heap);
            auto* categoryAttenuation = AuTestNew<AttenuationData>(heap);
            categoryAttenuation->doppler = 0.25f;
            category->attenuation.Set(categoryAttenuation);
            settings->category.Set(category, 1);
            settings->distanceScale = 2.0f;
            root->audioSettings.Set(settings);
        }
    }
    // Writes the same records under any version number, so only the number decides which hooks run
    // on loading.
    std::vector<uint8_t> File(uint32_t version) const { return AuTestScriptFile(root, version); }
};

// Releases the script data on leaving.
struct SAuTestData {
    // The reference taken here is released by the destructor, so a test that leaves early through
    // an ASSERT still frees the data.
    CScriptData* data = CScriptData::Create();
    ~SAuTestData() { data->Release(); }
    CScriptData* operator->() const { return data; }
};

}  // namespace

// Values are written through the members and read back by number. The offsets are those of the
// file format, so a change to a record's layout must fail here even when writer and reader agree
// with each other.
TEST(AuScriptData, RecordsKeepTheirStoredOffsets) {
    SAuTestScript script;
    script.root->flags = 2;
    script.root->soundPoolCount = 3;
    script.root->musicMutePriority = 9;
    script.sound->loopCount = 5;
    script.sound->repeatTimeFrom = 6;
    script.sound->volume.value = 0.5f;
    const std::vector<uint8_t> file = script.File(SCRIPT_CHUNK_VERSION);
    // Declared ahead of the data and so destroyed after it, which means lines logged during the
    // release are still caught.
    CAuTestLog log;
    SAuTestData data;
    ASSERT_TRUE(data->LoadFromMemory(file.data(), uint32_t(file.size())));
    const ScriptFileData* root = data->GetRoot();
    ASSERT_TRUE(root);
    EXPECT_EQ(AuTestRead<uint64_t>(root, 0), Token64FromStr("song01"));
    EXPECT_EQ(AuTestRead<uint32_t>(root, 60), 2u);
    EXPECT_EQ(AuTestRead<uint32_t>(root, 64), 3u);
    EXPECT_EQ(AuTestRead<float>(root, 76), 0.75f);
    EXPECT_EQ(AuTestRead<uint8_t>(root, 80), 196u);
    EXPECT_EQ(AuTestRead<uint8_t>(root, 81), 9u);
    EXPECT_EQ(AuTestRead<uint32_t>(root, 36), 1u);  // the meta sound array's count
    const MetaSoundData* sound = root->metaSound.Data();
    EXPECT_EQ(AuTestRead<uint64_t>(sound, 16), Token64FromStr("step00"));
    EXPECT_EQ(AuTestRead<uint32_t>(sound, 100), 5u);
    // The volume parameter starts at byte 156 of the meta sound and its value lies 8 bytes in, so
    // the float is read at 164.
    EXPECT_EQ(AuTestRead<float>(sound, 156 + 8), 0.5f);
    EXPECT_EQ(AuTestRead<uint8_t>(sound, 252), 6u);
    EXPECT_EQ(sound->attenuation->lowPass.envelopeData->offsetType, 3u);
    EXPECT_EQ(data->GetSize(), file.size());
    // A load from memory sets no key, so the name is empty and the log shows the preview label.
    // Comparing the whole list also fails on any extra line.
    EXPECT_EQ(log.Take(), std::vector<std::u16string>{u"Info: Creating audio script '<preview>'"});
}

// What one script must read as when its file carries the given version; the written values are the
// same for each case.
struct AuVersionCase {
    uint32_t version;
    float doppler;
    uint64_t musicCue;
    uint32_t flags;
    uint8_t offsetType;
    uint8_t channelPriority;
};

TEST(AuScriptData, OlderVersionsReadWithTheirHooks) {
    const uint64_t cue = Token64FromStr("song01");
    // The rows sit on both sides of each version step. Doppler is forced to 1.0 in version 7 and
    // kept at 0.5 from 8; the music cue reads as 0 until 13. Below 19 the flags 0x21 become 0x3F81
    // and offset type 3 becomes 2. Channel priority 0 reads as 4 up to version 19 and stays 0 from
    // 20.
    const AuVersionCase cases[] = {
        {7, 1.0f, 0, 0x3F81, 2, 4},    {8, 0.5f, 0, 0x3F81, 2, 4},    {12, 0.5f, 0, 0x3F81, 2, 4},
        {13, 0.5f, cue, 0x3F81, 2, 4}, {18, 0.5f, cue, 0x3F81, 2, 4}, {19, 0.5f, cue, 0x21, 3, 4},
        {20, 0.5f, cue, 0x21, 3, 0},   {23, 0.5f, cue, 0x21, 3, 0},   {24, 0.5f, cue, 0x21, 3, 0},
    };
    for (const AuVersionCase& c : cases) {
        SAuTestScript script;
        const std::vector<uint8_t> file = script.File(c.version);
        CAuTestLog log;
        SAuTestData data;
        ASSERT_TRUE(data->LoadFromMemory(file.data(), uint32_t(file.size()))) << c.version;
        // The load was asserted above, so the root can be used without a check of its own.
        const ScriptFileData* root = data->GetRoot();
        const MetaSoundData* sound = root->metaSound.Data();
        // Packed fields are read by value.
        const float doppler = sound->attenuation->doppler;
        const uint64_t musicCue = root->musicCue;
        const uint32_t flags = sound->flags;
        EXPECT_EQ(doppler, c.doppler) << c.version;
        EXPECT_EQ(musicCue, c.musicCue) << c.version;
        EXPECT_EQ(flags, c.flags) << c.version;
        // The envelope both parameters share is renumbered once.
        EXPECT_EQ(sound->pitch.envelopeData->offsetType, c.offsetType) << c.version;
        EXPECT_EQ(sound->channelPriority, c.channelPriority) << c.version;
        // The cue priority changes at the same step as the channel priority: up to 19 it reads as
        // 1, from 20 as the written 196.
        EXPECT_EQ(root->musicCuePriority, c.version <= 19 ? 1u : 196u) << c.version;
    }
}

TEST(AuScriptData, SettingsFilesKeepPrioritiesAndConvertCategoryAttenuation) {
    // With settings in the file, version 7 keeps channel priority 0 and cue priority 196, where
    // the same version without settings gives 4 and 1. The doppler conversion still applies and
    // reaches the category's own attenuation, turning 0.25 into 1.0.
    SAuTestScript script(true);
    const std::vector<uint8_t> file = script.File(7);
    CAuTestLog log;
    SAuTestData data;
    ASSERT_TRUE(data->LoadFromMemory(file.data(), uint32_t(file.size())));
    const ScriptFileData* root = data->GetRoot();
    EXPECT_EQ(root->metaSound.Data()->channelPriority, 0u);
    EXPECT_EQ(root->musicCuePriority, 196u);
    const float doppler = root->audioSettings->category.Data()->attenuation->doppler;
    EXPECT_EQ(doppler, 1.0f);
}

TEST(AuScriptData, FailuresLogAndLeaveNoRoot) {
    SAuTestScript script;
    // Version 6 is one below the oldest version the table above reads. Its file type is right, so
    // it passes the signature check and fails only at the lock.
    const std::vector<uint8_t> oldVersion = script.File(6);
    const std::vector<uint8_t> otherType = AuTestScriptFile(script.root, 24, PackFourcc('A', 'M', 'A', 'T'));
    // A null root gives a valid pack file without the script chunk, which ends in the same error
    // line as a version that is too old.
    const std::vector<uint8_t> noChunk = AuTestScriptFile(nullptr, 24);
    // Bytes that form no pack file are turned away by the type check, before a pack file is
    // created.
    const std::vector<uint8_t> garbage(64, 0x5A);
    const struct {
        const std::vector<uint8_t>* bytes;
        std::u16string line;
    } cases[] = {
        {&oldVersion, u"Error: Could not read audio script.  Bad pack file."},
        {&noChunk, u"Error: Could not read audio script.  Bad pack file."},
        {&otherType, u"Warning: Could not create audio script.  Invalid pack file signature."},
        {&garbage, u"Warning: Could not create audio script.  Invalid pack file signature."},
        {nullptr, u"Warning: Could not create audio script.  No valid script data loaded."},
    };
    for (const auto& c : cases) {
        CAuTestLog log;
        SAuTestData data;
        // The null case stands for no data at all: nothing is copied, and Parse stops at its first
        // check.
        const bool loaded = c.bytes ? data->LoadFromMemory(c.bytes->data(), uint32_t(c.bytes->size()))
                                    : data->LoadFromMemory(nullptr, 0);
        EXPECT_FALSE(loaded);
        EXPECT_FALSE(data->GetRoot());
        EXPECT_EQ(data->GetSize(), 0u);  // the bytes are freed
        EXPECT_TRUE(log.Saw(c.line)) << std::string(c.line.begin(), c.line.end());
    }
}

// ---- Loading through the asset service ----

namespace {

// Installs the fake asset service for the length of one test, so files and held reads do not carry
// over to the next.
class AuScriptDataFileTest : public testing::Test {
protected:
    CAuTestAssets m_assets;
};

}  // namespace

TEST_F(AuScriptDataFileTest, ReadsInTheBackgroundUntilPolledReady) {
    SAuTestScript script;
    AuTestAssets().files[u"Audio/Step.amsp"] = script.File(SCRIPT_CHUNK_VERSION);
    CAuTestLog log;
    SAuTestData data;
    ASSERT_TRUE(data->LoadFromFile(u"Audio/Step.amsp"));
    EXPECT_EQ(data->GetKind(), CACHE_KIND_SCRIPT);
    EXPECT_EQ(std::u16string(data->GetName()), u"Audio/Step.amsp");
    // The read is held back by the fake service, so until it is completed the data is neither
    // ready nor parsed, and polling just returns false.
    EXPECT_FALSE(data->IsReady());
    EXPECT_FALSE(data->Poll());
    EXPECT_FALSE(data->GetRoot());
    AuTestCompleteRead();
    EXPECT_TRUE(data->IsReady());
    // This poll does the parsing. Being ready only means that the read has ended; the root appears
    // when Poll has run.
    EXPECT_TRUE(data->Poll());
    ASSERT_TRUE(data->GetRoot());
    EXPECT_EQ(data->GetRoot()->metaSound.Count(), 1u);
    EXPECT_TRUE(log.Saw(u"Info: Creating audio script 'Audio/Step.amsp'"));
}

TEST_F(AuScriptDataFileTest, MissingFileFails) {
    CAuTestLog log;
    SAuTestData data;
    EXPECT_FALSE(data->LoadFromFile(u"Audio/None.amsp"));
    // A failed open leaves no handle, so Poll stays false while IsReady is true. Waiting code
    // therefore cannot take readiness for success.
    EXPECT_FALSE(data->Poll());
    EXPECT_TRUE(data->IsReady());
    EXPECT_TRUE(log.Saw(u"Error: Could not open file Audio/None.amsp"));
}

// The log names an archive file reference by its file id, never by the
// raw characters of the reference.
TEST_F(AuScriptDataFileTest, LogLinesShowAnArchiveFileByItsId) {
    // The id is packed into a few characters that are not printable text, so the log has to show
    // it as the hex number 0x001234.
    char16_t idName[8] = {};
    MakeArchiveFileIdPath(0x1234, idName);
    CAuTestLog log;
    SAuTestData data;
    EXPECT_FALSE(data->LoadFromFile(idName));
    EXPECT_TRUE(log.Saw(u"Error: Could not open file 0x001234"));
}

TEST_F(AuScriptDataFileTest, NamesThatLeaveTheGameDataAreRefused) {
    SAuTestScript script;
    // The names cover parent parts with either slash, a path that climbs out after entering a
    // folder, rooted paths and a drive prefix.
    for (const char16_t* name : {u"../Step.amsp", u"Audio/../../Step.amsp", u"/tmp/Step.amsp",
                                 u"\\Step.amsp", u"C:Step.amsp", u"Audio\\..\\..\\Step.amsp"}) {
        // A real file is registered under each refused name, so the failure comes from the name
        // and not from a missing file.
        AuTestAssets().files[name] = script.File(SCRIPT_CHUNK_VERSION);
        CAuTestLog log;
        SAuTestData data;
        EXPECT_FALSE(data->LoadFromFile(name));
        EXPECT_TRUE(log.Saw(u"Error: Could not open file " + std::u16string(name)));
    }
    // A name with dots that is no ".." part stays.
    AuTestAssets().files[u"Audio/..Step.amsp"] = script.File(SCRIPT_CHUNK_VERSION);
    SAuTestData data;
    EXPECT_TRUE(data->LoadFromFile(u"Audio/..Step.amsp"));
    AuTestCompleteRead();
    EXPECT_TRUE(data->Poll());
}

TEST_F(AuScriptDataFileTest, DestroyWhileReadingAssertsAndKeepsTheBlock) {
    SAuTestScript script;
    AuTestAssets().files[u"Audio/Step.amsp"] = script.File(SCRIPT_CHUNK_VERSION);
    CAuTestLog log;
    // Held by a plain pointer, because the release must happen inside the assert catcher's scope
    // below and exactly once.
    CScriptData* data = CScriptData::Create();
    ASSERT_TRUE(data->LoadFromFile(u"Audio/Step.amsp"));
    {
        // Catches the expected assert so that the test can go on and examine the block afterwards.
        CAssertCatcher asserts;
        data->Release();
        EXPECT_TRUE(asserts.Saw("read->IsReady()"));
    }
    // The read may still write into its block, which was left to it: it
    // finishes safely, and its owner frees the block.
    void* block = AuTestHeldRead()->GetBuffer();
    // Completing the read before the free matters: the other way round, the read would write into
    // freed memory.
    AuTestCompleteRead();
    MemFree(block);
}

TEST(AuCacheKey, EqualKeysIgnoreTheCaseOfNames) {
    CCacheKey a;
    CCacheKey b;
    EXPECT_FALSE(a.IsKeySet());
    a.SetKey(CACHE_KIND_SCRIPT, u"Audio/Step.AMSP");
    b.SetKey(CACHE_KIND_SCRIPT, u"audio/step.amsp");
    EXPECT_TRUE(a.IsKeySet());
    // Keys that compare equal must also hash alike, or a lookup would search the wrong slot and
    // miss the entry.
    EXPECT_EQ(a.GetHash(), b.GetHash());
    EXPECT_TRUE(a.KeyEquals(b));
    // Each row differs from the first key in one part only, apart from the case of the name: kind,
    // name, word 0 or word 2. A comparison that skipped one of them would fail on its row.
    const struct {
        uint32_t kind;
        const char16_t* name;
        uint32_t word0;
        uint32_t word2;
    } others[] = {{CACHE_KIND_BANK, u"Audio/Step.amsp", 0, 0},
                  {CACHE_KIND_SCRIPT, u"Audio/Step2.amsp", 0, 0},
                  {CACHE_KIND_SCRIPT, u"Audio/Step.amsp", 1, 0},
                  {CACHE_KIND_SCRIPT, u"Audio/Step.amsp", 0, 1}};
    for (const auto& other : others) {
        b.SetKey(other.kind, other.name, other.word0, 0, other.word2);
        EXPECT_FALSE(a.KeyEquals(b));
    }
    // An empty name clears a key that was set before, even though a kind is given.
    b.SetKey(CACHE_KIND_SCRIPT, u"");
    EXPECT_FALSE(b.IsKeySet());
}
