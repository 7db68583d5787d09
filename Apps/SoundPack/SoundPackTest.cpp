/*
 * Checks the script writer, the byte code assembler, the description runner and the built
 * command-line program by reading their results back. The script tests turn text into bytes in
 * memory, load these with the engine's own loader and compare fields; the assembler tests compare
 * raw bytes or run them in a script context. The tests that write files do so in a folder of their
 * own. Loaded data is released or unloaded at the end of a test, as the engine settings are shared
 * by the whole process.
 */
#include "Apps/SoundPack/SoundPack.h"

#include "Engine/Audio/AuMixTestUtil.h"
#include "Engine/Audio/AuScriptData.h"
#include "Engine/Audio/AuSettings.h"
#include "Engine/Audio/AuScriptTestUtil.h"
#include "Services/Script/Script.h"
#include "Services/Token/Token.h"
#include "Tests/TestFiles.h"
#include "Tests/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

using namespace Audio;

namespace {

// Copies the bytes out instead of casting the address, because values may lie at unaligned places,
// such as the 8-byte token at byte 2 of assembled code.
template <class T>
T SoundPackTestRead(const void* record, unsigned offset) {
    T value;
    std::memcpy(&value, static_cast<const uint8_t*>(record) + offset, sizeof(value));
    return value;
}

std::u16string SoundPackTestName(const void* record, unsigned offset) {
    // The field resolves from its own place in the record.
    char16_t text[64];
    const auto* original = reinterpret_cast<const NPackFile::TPackPtr<char16_t>*>(
        static_cast<const uint8_t*>(record) + offset);
    // The longest path in the test script has 16 characters, so 64 units leave ample room for the
    // text and its end.
    NPackFile::PackReadString(*original, text, 64);
    return text;
}

// One script that sets every record of the format.
const char* const s_everyRecord = R"(
musicCue song01
reverbOverride cave00
snapshot quiet00
flags 2
soundPoolCount 3
fadeInTime 0.5
soundPoolDelay 0.25
volume 0.75
musicCuePriority 4
musicMutePriority 5
handler {
  name play00
  flags 1
  byteCode {
    push number 1
    call 2
  }
}
metaSound {
  category sfx00
  name step00
  positionOffset 1 2 3
  loopCount 7
  flags 0x21
  channelPriority 2
  repeatTimeFrom 9
  dsp {
    type 7
    flags 1
    property 100 0.5
  }
  attenuation {
    doppler 0.5
    volumeB {
      type 2
      value 0.125
      envelopeData {
        offsetParameter speed00
        offsetType 1
        envelopePoint {
          offset 0
          value 1
        }
        envelopePoint {
          offset 10
          value 0
        }
      }
    }
  }
  fileName {
    fileName Audio/Step.wav
    weight 2
    audioType 1
    noteMax 60
  }
  volume {
    type 1
    randomParamData {
      time {
        max 2
        min 1
        distribution 1
      }
    }
  }
  startTimeOffset {
    max 0.5
    distribution 2
  }
}
scriptRef {
  name child00
  fileName Audio/Child.amsp
}
triggerKey {
  name key00
  triggerMarker {
    cue hit00
    time 1.5
    type 3
  }
}
audioSettings {
  defaultSnapshot quiet00
  distanceScale 2
  dopplerScale 1.5
  focusTransition 0.3
  bankIndexFileName Audio/Banks.bidx
  musicScriptFileName Audio/Music.amsp
  buss {
    name master00
    output root00
    dynamicData {
      name master00
      volume 0.9
    }
  }
  category {
    name sfx00
    maxAudible 12
    maxAudibleBehavior 1
    dynamicData {
      name sfx00
      flags 4
    }
  }
  musicCondition {
    name day00
    byteCode {
      push number 1
    }
  }
  musicPlaylist {
    name calm00
    fadeOutTime 3
    fileIterateMode 2
    maxPlayLength {
      max 60
    }
    volume {
      value 0.8
    }
  }
  reverb {
    name cave00
    echoDryMix 0.7
  }
  snapshot {
    name quiet00
    priority 8
    category {
      name sfx00
      volume 0.5
    }
  }
}
)";

// One expected value: the bytes at offset from the start of record, with what as the label in a
// failure message. A non-zero number makes it a float row; otherwise expected is compared.
struct SSoundPackTestField {
    const char* what;
    const void* record;
    unsigned offset;
    unsigned width;     // bytes: 1, 4 or 8
    uint64_t expected;  // integers and tokens
    float number;       // floats, where expected is ~0
};

// Gives the float's 32 bits in the low half of a 64-bit value with the high half zero, the form in
// which a 4-byte field is read back. 0.5 gives 0x3F000000.
uint64_t SoundPackTestBits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

}  // namespace

// Writes the script above, loads it with the engine and compares raw bytes at offsets given as
// numbers. A field that moves in the record type and in the written data alike would still read
// back by name, but fails here.
TEST(SoundPack, EveryRecordReadsBackAtItsOffsets) {
    std::vector<uint8_t> file;
    std::string error;
    ASSERT_TRUE(SoundPackWriteScript(SoundPackLines(s_everyRecord), &file, &error)) << error;
    CAuTestLog log;
    CScriptData* data = CScriptData::Create();
    ASSERT_TRUE(data->LoadFromMemory(file.data(), uint32_t(file.size())));
    // The pointers taken from here on lead into the loaded data, so they are used before data is
    // released at the end.
    const ScriptFileData* root = data->GetRoot();
    const HandlerData* handler = root->handler.Data();
    const MetaSoundData* sound = root->metaSound.Data();
    const DspData* dsp = sound->dsp.Data();
    const AttenuationData* attenuation = sound->attenuation.Get();
    const EnvelopeData* envelope = attenuation->volumeB.envelopeData.Get();
    const FileNameData* fileName = sound->fileName.Data();
    const RandomParamData* random = sound->volume.randomParamData.Get();
    const TriggerKeyData* key = root->triggerKey.Data();
    const AudioSettingsData* settings = root->audioSettings.Get();
    const BussData* buss = settings->buss.Data();
    const CategoryData* category = settings->category.Data();
    const MusicConditionData* condition = settings->musicCondition.Data();
    const MusicPlaylistData* playlist = settings->musicPlaylist.Data();
    const SnapshotData* snapshot = settings->snapshot.Data();
    // Fills the integer column of the float rows, whose value stands in the last column.
    const uint64_t f = 0;
    // A sum adds a nested record's start to a field inside it: a dynamic parameter has its value
    // at 8 and its type at 12, so the volume at 156 has its type at 168. Byte code counts are in
    // bytes: the handler has 9, 6 for push number and 3 for call. The dsp property count is 2
    // because one property line gives two numbers.
    const SSoundPackTestField fields[] = {
        {"root musicCue", root, 0, 8, Token64FromStr("song01"), 0},
        {"root reverbOverride", root, 8, 8, Token64FromStr("cave00"), 0},
        {"root snapshot", root, 16, 8, Token64FromStr("quiet00"), 0},
        {"root handler count", root, 28, 4, 1, 0},
        {"root flags", root, 60, 4, 2, 0},
        {"root soundPoolCount", root, 64, 4, 3, 0},
        {"root fadeInTime", root, 68, 4, f, 0.5f},
        {"root soundPoolDelay", root, 72, 4, f, 0.25f},
        {"root volume", root, 76, 4, f, 0.75f},
        {"handler name", handler, 0, 8, Token64FromStr("play00"), 0},
        {"handler flags", handler, 8, 4, 1, 0},
        {"handler byteCode count", handler, 12, 4, 9, 0},
        {"meta category", sound, 0, 8, Token64FromStr("sfx00"), 0},
        {"meta name", sound, 16, 8, Token64FromStr("step00"), 0},
        {"meta dsp count", sound, 40, 4, 1, 0},
        {"meta positionOffset z", sound, 88, 4, f, 3.0f},
        {"meta loopCount", sound, 100, 4, 7, 0},
        {"meta flags", sound, 96, 4, 0x21, 0},
        {"meta volume type", sound, 156 + 12, 1, 1, 0},
        {"meta startTimeOffset max", sound, 236, 4, f, 0.5f},
        {"meta startTimeOffset distribution", sound, 244, 1, 2, 0},
        {"meta channelPriority", sound, 246, 1, 2, 0},
        {"meta repeatTimeFrom", sound, 252, 1, 9, 0},
        {"dsp type", dsp, 0, 4, 7, 0},
        {"dsp property count", dsp, 8, 4, 2, 0},
        {"attenuation doppler", attenuation, 0, 4, f, 0.5f},
        {"attenuation volumeB value", attenuation, 82 + 8, 4, f, 0.125f},
        {"attenuation volumeB type", attenuation, 82 + 12, 1, 2, 0},
        {"envelope offsetParameter", envelope, 0, 8, Token64FromStr("speed00"), 0},
        {"envelope point count", envelope, 8, 4, 2, 0},
        {"envelope offsetType", envelope, 16, 1, 1, 0},
        {"file weight", fileName, 20, 4, f, 2.0f},
        {"file audioType", fileName, 28, 1, 1, 0},
        {"file noteMax", fileName, 31, 1, 60, 0},
        {"random time min", random, 4, 4, f, 1.0f},
        {"random time distribution", random, 8, 1, 1, 0},
        {"trigger name", key, 0, 8, Token64FromStr("key00"), 0},
        {"marker cue", key->triggerMarker.Data(), 0, 8, Token64FromStr("hit00"), 0},
        {"marker time", key->triggerMarker.Data(), 16, 4, f, 1.5f},
        {"marker type", key->triggerMarker.Data(), 20, 1, 3, 0},
        {"settings defaultSnapshot", settings, 0, 8, Token64FromStr("quiet00"), 0},
        {"settings distanceScale", settings, 16, 4, f, 2.0f},
        {"settings dopplerScale", settings, 20, 4, f, 1.5f},
        {"settings focusTransition", settings, 24, 4, f, 0.3f},
        {"settings snapshot count", settings, 68, 4, 1, 0},
        {"buss output", buss, 12, 8, Token64FromStr("root00"), 0},
        {"buss dynamic volume", buss->dynamicData.Get(), 12, 4, f, 0.9f},
        {"category maxAudible", category, 40, 4, 12, 0},
        {"category maxAudibleBehavior", category, 44, 1, 1, 0},
        {"category dynamic flags", category->dynamicData.Get(), 32, 4, 4, 0},
        {"condition byteCode count", condition, 12, 4, 6, 0},
        {"playlist name", playlist, 8, 8, Token64FromStr("calm00"), 0},
        {"playlist fadeOutTime", playlist, 44, 4, f, 3.0f},
        {"playlist maxPlayLength max", playlist, 70, 4, f, 60.0f},
        {"playlist volume value", playlist, 79 + 8, 4, f, 0.8f},
        {"playlist fileIterateMode", playlist, 92, 1, 2, 0},
        {"reverb echoDryMix", settings->reverb.Data(), 76, 4, f, 0.7f},
        {"snapshot priority", snapshot, 36, 1, 8, 0},
        {"snapshot category volume", snapshot->category.Data(), 8, 4, f, 0.5f},
    };
    for (const SSoundPackTestField& field : fields) {
        // A missing record ends the test with the row's label before its address is used; a wrong
        // value further down only marks the row, and the loop goes on.
        ASSERT_TRUE(field.record) << field.what;
        const uint64_t expected = field.number != 0.0f ? SoundPackTestBits(field.number) : field.expected;
        // Starts at zero because only width bytes are copied over it. On a little-endian machine
        // these are the low bytes, so a 1-byte field of 7 compares as 7.
        uint64_t stored = 0;
        std::memcpy(&stored, static_cast<const uint8_t*>(field.record) + field.offset, field.width);
        EXPECT_EQ(stored, expected) << field.what;
    }
    EXPECT_EQ(SoundPackTestName(fileName, 24), u"Audio/Step.wav");
    EXPECT_EQ(SoundPackTestName(root->scriptRef.Data(), 8), u"Audio/Child.amsp");
    EXPECT_EQ(SoundPackTestName(settings, 76), u"Audio/Banks.bidx");
    EXPECT_EQ(SoundPackTestName(settings, 84), u"Audio/Music.amsp");
    // The script leaves this one file name out, so the field must read as unset.
    EXPECT_FALSE(settings->bankScriptFileName);
    // Copied to locals first: EXPECT_EQ binds its arguments by reference, which a multi-byte field
    // of a packed record does not allow.
    const float property = dsp->property.Data()[0];
    const float pointOffset = envelope->envelopePoint.Data()[1].offset;
    EXPECT_EQ(property, 100.0f);
    EXPECT_EQ(pointOffset, 10.0f);
    data->Release();
}

// Runs through the versions from the last refused one up to the newest, with the same metaSound in
// each, to pin down both where loading begins and where the meaning of channelPriority changes.
TEST(SoundPack, VersionsSevenToTwentyFourReadAndSixIsRefused) {
    for (uint32_t version = 6; version <= SCRIPT_CHUNK_VERSION; ++version) {
        std::vector<uint8_t> file;
        std::string error;
        const std::string text = "version " + std::to_string(version) +
                                 "\nmetaSound {\n  name step00\n  channelPriority 64\n}\n";
        ASSERT_TRUE(SoundPackWriteScript(SoundPackLines(text), &file, &error)) << error;
        CAuTestLog log;
        CScriptData* data = CScriptData::Create();
        // The comparison gives the expected result of the load: false for 6, true from 7 on.
        EXPECT_EQ(data->LoadFromMemory(file.data(), uint32_t(file.size())), version >= 7) << version;
        // Where the load leaves no root there is no field to look at, so the value check is passed
        // over.
        if (data->GetRoot()) {
            // Up to version 19 the written 64 reads back as 3; from version 20 on it reads back as
            // 64.
            EXPECT_EQ(data->GetRoot()->metaSound.Data()->channelPriority, version <= 19 ? 3u : 64u) << version;
        }
        data->Release();
    }
}

// Source text, with instructions parted by line breaks, and the exact bytes it must assemble to.
struct SoundPackAsmCase {
    const char* text;
    std::vector<uint8_t> code;
};

TEST(SoundPack, AssemblesEveryInstruction) {
    // An instruction is one opcode byte followed by its operand. Slots take one byte; jump targets
    // and call numbers take two, low byte first, so 0x102 becomes 2, 1. A label stands for its
    // distance from the start of the code: the jump in the last case is 3 bytes long, so next is
    // 3. Labels themselves produce no bytes.
    const SoundPackAsmCase cases[] = {
        {"end", {0}},
        {"load 3", {1, 3}},
        {"store 255", {2, 255}},
        {"push number 1", {3, 1, 0, 0, 0x80, 0x3F}},
        {"pop\nadd\nsub\nmul\ndiv\nless\nequal\nnotequal\nand\nor", {5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
        {"top:\njumpzero top\njumpset 0x102\njump top  # back\ncall 34", {15, 0, 0, 16, 2, 1, 17, 0, 0, 18, 34, 0}},
        {"jump next\nnext:", {17, 3, 0}},
    };
    for (const SoundPackAsmCase& c : cases) {
        std::vector<uint8_t> code;
        std::string error;
        ASSERT_TRUE(SoundPackAssemble(SoundPackLines(c.text), &code, &error)) << c.text << ": " << error;
        EXPECT_EQ(code, c.code) << c.text;
    }
    std::vector<uint8_t> token;
    std::string error;
    ASSERT_TRUE(SoundPackAssemble({"push token walk03"}, &token, &error));
    // One opcode byte, one type byte and the 8 bytes of the token make 10. The size is asserted
    // first because the checks below read up to the last of them.
    ASSERT_EQ(token.size(), 10u);
    EXPECT_EQ(token[1], Script::VALUE_TYPE_TOKEN);
    EXPECT_EQ(SoundPackTestRead<uint64_t>(token.data(), 2), Token64FromStr("walk03"));
}

// The cases in turn: a label that is not defined, a slot above one byte, a type that cannot be
// pushed, a number that is not one, an unknown word, an operand where none belongs, a label
// defined twice and a call number above 16 bits.
TEST(SoundPack, RefusesBadByteCodeText) {
    for (const char* text : {"jump nowhere", "load 256", "push object 1", "push number x", "fly", "pop 1",
                             "a:\na:", "call 65536"}) {
        std::vector<uint8_t> code;
        std::string error;
        EXPECT_FALSE(SoundPackAssemble(SoundPackLines(text), &code, &error)) << text;
        // The message must also say that a byte code line is at fault, not merely be present.
        EXPECT_NE(error.find("byte code line"), std::string::npos) << text;
    }
}

// Counts slot 0 up from 0 to 100. A store leaves its value on the stack, hence the pop after the
// first one, while in the loop less uses that value directly. At 99 the jump is taken once more;
// at 100 it is not, and the final load leaves 100 as the result.
TEST(SoundPack, AssembledLoopRunsInTheContext) {
    const char* text = R"(
      push number 0
      store 0
      pop
    loop:
      load 0
      push number 1
      add
      store 0
      push number 100
      less
      jumpset loop
      load 0
    )";
    std::vector<uint8_t> code;
    std::string error;
    ASSERT_TRUE(SoundPackAssemble(SoundPackLines(text), &code, &error)) << error;
    Script::IContext* context = ScriptContextCreate();
    // The text has no end instruction and the assembler adds none, so the run finishes where the
    // given size does.
    EXPECT_EQ(context->Execute(code.data(), uint32_t(code.size()), nullptr), 1u);
    EXPECT_EQ(context->PopNumber(), 100.0f);
    context->Release();
}

// The cases in turn: an unknown word, text for a number, a value where a block is due, a block
// left open, a brace that closes nothing, a priority above 255, a version past the newest, and a
// bad instruction inside nested blocks.
TEST(SoundPack, RefusesBadScriptText) {
    for (const char* text : {"nothing 1", "volume loud", "metaSound 3", "audioSettings {\n", "}",
                             "musicCuePriority 256", "version 25", "handler {\n byteCode {\n fly\n }\n}"}) {
        std::vector<uint8_t> file;
        std::string error;
        EXPECT_FALSE(SoundPackWriteScript(SoundPackLines(text), &file, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

// Runs the built program as a user would, so flac and oggenc must be found on the path. The tone
// line comes before the two encoder lines because they read the WAV file it writes, also below the
// output folder.
TEST(SoundPack, ToolWritesScriptsTonesAndEncodedForms) {
    CTestFolder folder("kx-sound-pack");
    ASSERT_TRUE(folder.Valid());
    const std::string description = folder.Path("Demo.sounds");
    const std::string text =
        "script Audio/Settings.amsp {\n  audioSettings {\n    distanceScale 2\n  }\n}\n"
        "tone Audio/Tone.wav 440 0.25 8000\n"
        "flac Audio/Tone.flac Audio/Tone.wav\n"
        "ogg Audio/Tone.ogg Audio/Tone.wav\n";
    TestWriteFile(description, std::vector<uint8_t>(text.begin(), text.end()));
    const std::string command = std::string(KX_SOUND_PACK) + " " + description + " " + folder.Path("out");
    ASSERT_EQ(std::system(command.c_str()), 0);

    const std::vector<uint8_t> wav = TestReadFile(folder.Path("out/Audio/Tone.wav"));
    // A quarter of a second at 8000 Hz is 2000 samples of 2 bytes, after a header of 44 bytes.
    ASSERT_EQ(wav.size(), 44u + 2000u * 2u);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    // Byte 24 of the header holds the sample rate.
    EXPECT_EQ(SoundPackTestRead<uint32_t>(wav.data(), 24), 8000u);
    // Sample 5 of 440 Hz at 8 kHz, half scale.
    EXPECT_EQ(SoundPackTestRead<int16_t>(wav.data(), 44 + 10), int16_t(std::lround(0.5 * std::sin(2 * M_PI * 440 * 5 / 8000.0) * 32767)));

    // FLAC is lossless: flac's own decoder gives the samples back.
    const std::string decoded = folder.Path("decoded.wav");
    ASSERT_EQ(std::system(("flac -s -d -f -o " + decoded + " " + folder.Path("out/Audio/Tone.flac")).c_str()), 0);
    const std::vector<uint8_t> back = TestReadFile(decoded);
    // Makes sure that the 4000 bytes counted back from the end exist before they are compared.
    ASSERT_GE(back.size(), 2000u * 2u);
    // Compared from the end because the decoder's header need not be as long as the 44 bytes
    // written here; the samples are the last 4000 bytes of both.
    EXPECT_TRUE(std::equal(wav.end() - 4000, wav.end(), back.end() - 4000));
    const std::vector<uint8_t> ogg = TestReadFile(folder.Path("out/Audio/Tone.ogg"));
    ASSERT_GE(ogg.size(), 4u);
    EXPECT_EQ(std::string(ogg.begin(), ogg.begin() + 4), "OggS");

    const std::vector<uint8_t> settings = TestReadFile(folder.Path("out/Audio/Settings.amsp"));
    CAuTestLog log;
    CScriptData* data = CScriptData::Create();
    ASSERT_TRUE(data->LoadFromMemory(settings.data(), uint32_t(settings.size())));
    const float distanceScale = data->GetRoot()->audioSettings->distanceScale;
    EXPECT_EQ(distanceScale, 2.0f);
    data->Release();
}

// Tries a parent folder, an absolute path and a path that climbs out only after its inner step is
// resolved. Frequency and length are valid in each line, so the path alone can cause the refusal.
TEST(SoundPack, FilesStayBelowTheOutputFolder) {
    CTestFolder folder("kx-sound-pack-paths");
    ASSERT_TRUE(folder.Valid());
    for (const char* line : {"tone ../Tone.wav 440 1", "tone /tmp/Tone.wav 440 1", "tone a/../../Tone.wav 440 1"}) {
        std::string error;
        EXPECT_FALSE(SoundPackRunDescription({line}, folder.Path("out"), &error)) << line;
    }
    // This is where ../Tone.wav would land when seen from the out folder.
    EXPECT_FALSE(std::filesystem::exists(folder.Path("Tone.wav")));
}

TEST(SoundPack, DemoSettingsReadAsTheEngineSettings) {
    const std::vector<uint8_t> text = TestReadFile(std::string(KX_SOURCE_DIR) + "/Apps/SoundPack/Sounds/DemoSettings.script");
    // Stops here on an empty description, so that later failures speak about the settings and not
    // about a missing text.
    ASSERT_FALSE(text.empty());
    std::vector<uint8_t> file;
    std::string error;
    ASSERT_TRUE(SoundPackWriteScript(SoundPackLines(std::string(text.begin(), text.end())), &file, &error)) << error;
    // The categories and busses take their groups from the device.
    CAuMixTestEngine engine;
    CAuTestLog log;
    ASSERT_TRUE(SettingsLoadFromMemory(file.data(), uint32_t(file.size()), nullptr));
    EXPECT_EQ(SettingsGetDistanceFactor(), 1.0f / 32.0f);
    ASSERT_TRUE(SettingsGet());
    EXPECT_EQ(SettingsGet()->category.Count(), 2u);
    const uint64_t defaultSnapshot = SettingsGet()->defaultSnapshot;
    EXPECT_EQ(defaultSnapshot, Token64FromStr("normal00"));
    // Unloading comes before the log is taken, because the last two expected messages are written
    // by it. The list is compared whole and in order, so an additional message fails the test too.
    SettingsUnload();
    // The default snapshot applied at the load; the music stack's shutdown
    // at the unload.
    EXPECT_EQ(log.Take(), (std::vector<std::u16string>{u"Info: Setting mixing snapshot 'normal' ",
                                                       u"Info: CMusicStack::ShutDown ()",
                                                       u"Info: CMusicStack::StopAll ()"}));
}
