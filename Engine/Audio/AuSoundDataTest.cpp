/*
 * Packs a known waveform into file bytes in memory, loads them through CSoundData and checks what
 * comes back, both for whole files and for files cut, altered or damaged in one respect. TestLoad
 * hands each test a reference that the test must release, or null with nothing left to release. A
 * refusal is judged by its trace as well as by its result: CAuTestLog catches the audio log's
 * lines, CTestProgramLog the program log's CRC errors. The last test adds the cache and a test
 * clock, so eviction depends on passed time and held references.
 */
#include "Engine/Audio/AuSoundData.h"
#include "Engine/Audio/AuScriptTestUtil.h"
#include "Engine/Audio/AuTestClock.h"

#include "Apps/SoundPack/SoundPack.h"
#include "Core/Platform/Common/Log.h"
#include "Services/File3/File.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Audio;

namespace {

// The program log's error lines while it lives.
class CTestProgramLog {
public:
    CTestProgramLog() {
        // The lines are static because the callback is a plain function with no object to write
        // to. Clearing them here keeps an earlier test's errors out, and it also means that two of
        // these objects must not live at once.
        s_lines.clear();
        LogAddCallback(Catch);
    }
    ~CTestProgramLog() { LogRemoveCallback(Catch); }
    const std::vector<std::u16string>& Lines() const { return s_lines; }

private:
    static void Catch(LogSeverity severity, const char16_t* text) {
        if (severity == LOG_SEVERITY_ERROR)
            s_lines.emplace_back(text);
    }
    static inline std::vector<std::u16string> s_lines;
};

SSoundPackWaveform TestWaveform() {
    SSoundPackWaveform waveform;
    waveform.length = 1.5f;
    waveform.offset = 0.25f;
    // 66150 samples over 1.5 s make 44100 a second, and both loop points lie inside that range.
    // The fields hold different values, so two mixed up in reading would show.
    waveform.numSamples = 66150;
    waveform.loopStart = 100;
    waveform.loopEnd = 60000;
    waveform.format = SOUND_FORMAT_DECODE;
    waveform.numChannels = 2;
    // The product wraps at 256: i = 37 gives 259, stored as 3. Neighbouring bytes always differ,
    // so audio read from a shifted position would not compare equal.
    for (unsigned i = 0; i < 300; ++i)
        waveform.audio.push_back(uint8_t(i * 7));
    return waveform;
}

// Loads bytes into a new object; null (the object released) on failure.
CSoundData* TestLoad(const std::vector<uint8_t>& file, const char16_t* name = u"Sound/Step.asnd") {
    CSoundData* data = CSoundData::Create();
    if (data->LoadFromMemory(name, file.data(), uint32_t(file.size())))
        return data;
    // A failed load does not free the object, so the reference from Create is dropped here.
    data->Release();
    return nullptr;
}

TEST(AuSoundData, ReadsTheWaveformWrittenByThePackTool) {
    const SSoundPackWaveform waveform = TestWaveform();
    CSoundData* data = TestLoad(SoundPackWriteSound(waveform));
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->Poll());
    EXPECT_TRUE(data->IsReady());
    EXPECT_EQ(data->GetKind(), CACHE_KIND_SOUND);
    EXPECT_EQ(std::u16string(data->GetName()), u"Sound/Step.asnd");
    EXPECT_EQ(data->GetLength(), 1.5f);
    EXPECT_EQ(data->GetStartOffset(), 0.25f);
    EXPECT_EQ(data->GetFormat(), SOUND_FORMAT_DECODE);
    EXPECT_EQ(data->GetLoopStart(), 100u);
    EXPECT_EQ(data->GetLoopEnd(), 60000u);
    EXPECT_TRUE(data->HasLoopPoints());
    // The size is that of the encoded audio, not of the whole pack file around it.
    EXPECT_EQ(data->GetSize(), 300u);
    // This has to stop the test on a mismatch, because the vector below reads 300 bytes from the
    // bare pointer.
    ASSERT_EQ(data->GetAudioByteCount(), 300u);
    const uint8_t* bytes = data->GetAudioBytes();
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 300), waveform.audio);
    data->Release();
}

// A waveform file without its chunk, padded to the smallest size read.
std::vector<uint8_t> TestFileWithoutChunk() {
    IPackFile* pack = PackFileCreateEmpty(SOUND_FILE_TYPE);
    TFArray<uint8_t> saved;
    pack->Save(&saved);
    pack->Release();
    std::vector<uint8_t> file(saved.begin(), saved.end());
    // Without the padding the size check could refuse the file first, and the missing chunk would
    // go untested. The max makes sure that a longer file is never cut.
    file.resize(std::max<size_t>(file.size(), SOUND_FILE_MIN_BYTES));
    return file;
}

TEST(AuSoundData, RefusesWhatIsNoWaveformFile) {
    const std::vector<uint8_t> whole = SoundPackWriteSound(TestWaveform());
    // The first case copies the leading 255 bytes of this file, one below the minimum of 256, so
    // the file must be at least that long for the iterators to stay in range.
    ASSERT_GE(whole.size(), SOUND_FILE_MIN_BYTES);
    const struct {
        const char* what;
        std::vector<uint8_t> file;
        const char16_t* line;  // the audio log's line, or null for none
    } cases[] = {
        {"one byte short", std::vector<uint8_t>(whole.begin(), whole.begin() + SOUND_FILE_MIN_BYTES - 1), nullptr},
        {"another file type", AuTestScriptFile(nullptr, 0), nullptr},
        {"no waveform chunk", TestFileWithoutChunk(),
         u"Error: Could not create source Sound/Step.asnd.  Pack file read error."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CAuTestLog log;
        EXPECT_EQ(TestLoad(c.file), nullptr);
        const std::vector<std::u16string> lines = log.Take();
        // Only the file that passes the size and type checks and then lacks its chunk is reported;
        // the first two are refused silently.
        if (c.line)
            EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end());
        else
            EXPECT_TRUE(lines.empty());
    }
    // An object that never loaded anything must still answer its getters, with the default format,
    // no bytes and no loop.
    CSoundData* unloaded = CSoundData::Create();
    EXPECT_EQ(unloaded->GetFormat(), SOUND_DATA_DEFAULT_FORMAT);
    EXPECT_EQ(unloaded->GetAudioBytes(), nullptr);
    EXPECT_FALSE(unloaded->HasLoopPoints());
    unloaded->Release();
}

// A stored CRC that does not match refuses the data with its log line.
TEST(AuSoundData, RefusesDataWhoseCrcDoesNotMatch) {
    char16_t idName[8] = {};
    // This name stands for a file id instead of a readable path, so the error line is expected to
    // print the id, 0x1234, in place of the name.
    MakeArchiveFileIdPath(0x1234, idName);
    const struct {
        bool withCrc;
        uint32_t crcFlip;
        const char16_t* name;
        const char16_t* line;  // the program log's error, or null when loaded
    } cases[] = {
        {false, 0, u"Sound/Step.asnd", nullptr},
        {true, 0, u"Sound/Step.asnd", nullptr},
        {true, 1, u"Sound/Step.asnd", u"Waveform data CRC error for file: Sound/Step.asnd"},
        {true, 0x80000000u, idName, u"Waveform data CRC error for file id: 0x1234"},
        {true, 1, u"", u"Waveform data CRC error for file: <no filename>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.line ? "refused" : "loaded") + (c.withCrc ? " with crc" : " without crc"));
        SSoundPackWaveform waveform = TestWaveform();
        // Without a CRC there is nothing to compare and the data loads. With one, a flip of 0
        // leaves it matching, while 1 and 0x80000000 alter its lowest and highest bit, and either
        // must be enough to refuse.
        waveform.withCrc = c.withCrc;
        waveform.crcFlip = c.crcFlip;
        CTestProgramLog log;
        CSoundData* data = TestLoad(SoundPackWriteSound(waveform), c.name);
        EXPECT_EQ(data != nullptr, c.line == nullptr);
        if (c.line)
            EXPECT_EQ(log.Lines(), std::vector<std::u16string>{c.line});
        else
            EXPECT_TRUE(log.Lines().empty());
        if (data)
            data->Release();
    }
}

// The CRC is checked again when the bytes are asked for, not just at loading. A mismatch gives
// null and an error line but does not spoil the object for later calls.
TEST(AuSoundData, BytesDamagedAfterLoadingAreNotHandedOut) {
    CSoundData* data = TestLoad(SoundPackWriteSound(TestWaveform()));
    ASSERT_NE(data, nullptr);
    auto* bytes = const_cast<uint8_t*>(data->GetAudioBytes());
    ASSERT_NE(bytes, nullptr);
    // Byte 10 is 70, or 0x46, and becomes 0x06. The same XOR further down turns it back, after
    // which the very same pointer is handed out again.
    bytes[10] ^= 0x40;
    CTestProgramLog log;
    EXPECT_EQ(data->GetAudioBytes(), nullptr);
    EXPECT_EQ(log.Lines(), std::vector<std::u16string>{u"Waveform data CRC error for file: Sound/Step.asnd"});
    bytes[10] ^= 0x40;
    EXPECT_EQ(data->GetAudioBytes(), bytes);
    data->Release();
}

// A step to the parent folder, a path from the root and a drive prefix must each fail to open and
// leave a log line with the name as given.
TEST(AuSoundData, NamesOutsideTheGameDataAreNotOpened) {
    for (const char16_t* name : {u"../Sound/Step.asnd", u"/Sound/Step.asnd", u"C:Step.asnd"}) {
        CAuTestLog log;
        CSoundData* data = CSoundData::Create();
        EXPECT_FALSE(data->LoadFromFile(name));
        EXPECT_TRUE(log.Saw(u"Error: Audio::CSoundData: Could not open file " + std::u16string(name)));
        data->Release();
    }
}

// A device sound playing the bytes in place holds a reference: the cache
// leaves the data alone, then evicts it once the sound lets go.
TEST(AuSoundData, EvictionLeavesDataASoundHolds) {
    CAuTestClock clock;
    // The cache outlives a single test, so entries left by others are dropped before this one
    // counts on its contents.
    AudioCacheReset();
    CSoundData* data = TestLoad(SoundPackWriteSound(TestWaveform()));
    ASSERT_NE(data, nullptr);
    AudioCacheInsert(data);
    // The new reference is taken before the loader's is given up, so the sound's hold on the data
    // has no gap.
    data->AddRef();  // the playing sound's reference
    data->Release(); // the loader's
    AudioCacheFlush();
    clock.Pass(100);
    AudioCacheUpdate();
    ASSERT_TRUE(data->IsCached());
    EXPECT_NE(data->GetAudioBytes(), nullptr);
    // From here on the test has no reference and the next update may free the data, so the checks
    // below ask the cache and leave the pointer alone.
    data->Release();
    AudioCacheFlush();
    clock.Pass(100);
    AudioCacheUpdate();
    EXPECT_EQ(AudioCacheGetStats().cachedMib, 0.0f);
    EXPECT_EQ(AudioCacheFind(CACHE_KIND_SOUND, u"Sound/Step.asnd"), nullptr);
    AudioCacheEmpty(0);
}

}  // namespace
