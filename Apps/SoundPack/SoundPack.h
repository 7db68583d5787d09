#pragma once
// The sound pack writer (docs/audio-scripts.md): audio script and settings
// files ("AMSP" pack files) from a text description whose blocks follow the
// records' field names, waveform files ("ASND"), voice bank indexes ("BIDX")
// and voice banks ("ABNK", docs/audio-cache.md), byte code assembled from its text form,
// generated tones as WAV, and Ogg Vorbis and FLAC through the oggenc and
// flac tools.

#include <cstdint>
#include <string>
#include <vector>

namespace NPackFile {
struct PackTypeDef;
}

// Byte code from its text form, one instruction a line ("name:" lines are
// labels, "#" starts a comment). False with a message naming the line.
bool SoundPackAssemble(const std::vector<std::string>& lines, std::vector<uint8_t>* code,
                       std::string* error);

// The lines of a description's text.
std::vector<std::string> SoundPackLines(const std::string& text);

// An "AMSP" pack file from the lines of a script block (the root record's
// fields; "version N" picks the chunk version, 24 by default).
bool SoundPackWriteScript(const std::vector<std::string>& lines, std::vector<uint8_t>* file,
                          std::string* error);

// A pack file of fileType whose one chunk holds root.
std::vector<uint8_t> SoundPackSaveChunk(uint32_t fileType, uint32_t chunk, uint32_t version,
                                        const NPackFile::PackTypeDef* def, const void* root);

// The numbers and encoded audio of a waveform file.
struct SSoundPackWaveform {
    float length = 0.0f;
    float offset = 0.0f;
    uint32_t numSamples = 0;
    uint32_t loopStart = 0;
    uint32_t loopEnd = 0;
    uint8_t format = 1;
    uint8_t numChannels = 1;
    bool withCrc = true;    // store the CRC-32 of the audio bytes (else 0)
    uint32_t crcFlip = 0;   // bits flipped in the stored CRC, for damaged files
    std::vector<uint8_t> audio;
};

// An "ASND" waveform file (chunk version 2).
std::vector<uint8_t> SoundPackWriteSound(const SSoundPackWaveform& waveform);

// A voice bank index ("BIDX"): per language row, the bank file names
// (entry n holds the voices 10n to 10n + 9; an empty name for none).
std::vector<uint8_t> SoundPackWriteBankIndex(const std::vector<std::vector<std::u16string>>& rows);

// One voice of a voice bank: its numbers and its waveform file image
// (SoundPackWriteSound; may be empty for an entry without audio).
struct SSoundPackVoice {
    int32_t voiceId = 0;
    uint32_t flags = 0;  // bit 0: the voice is not available
    float length = 0.0f;
    float offset = 0.0f;
    std::vector<uint8_t> image;
};

// A voice bank ("ABNK" with the chunk "BKCK" at version 2) of the voices in
// their order.
std::vector<uint8_t> SoundPackWriteBank(const std::vector<SSoundPackVoice>& voices);

// One meta sound of a script in each of its modes: which files play
// (playbackMode 0 one per start, 1 all at once, 2 an engine stream), how
// it repeats (flags 0x4, 0x8 without a count; repeatTimeFrom 0 from each
// start, 1 from the end of the last sound), how it loops, how many of its
// sounds may play (flag 0x4000 and channelMax) and its fades. Ranges hold
// one value (0: not set).
struct SSoundPackMetaSound {
    std::string name;
    std::string category;
    std::vector<std::string> files;
    uint8_t playbackMode = 0;
    uint8_t fileIterateMode = 0;
    uint8_t positionMode = 0;
    uint32_t flags = 0;
    uint8_t loopMode = 0;
    uint32_t loopCount = 1;
    uint8_t repeatTimeFrom = 0;
    uint32_t channelMax = 0;
    float fadeInTime = 0.0f;
    float fadeOutTime = 0.0f;
    float channelFadeIn = 0.0f;
    float channelFadeOut = 0.0f;
    float repeatCount = 0.0f;
    float repeatTime = 0.0f;
    float playLength = 0.0f;
    float initialDelay = 0.0f;
};

// The lines of its metaSound block for SoundPackWriteScript (volume and
// pitch 1; each file an entry of weight 1).
std::vector<std::string> SoundPackMetaSoundLines(const SSoundPackMetaSound& sound);

// A mono 16-bit PCM WAV file of a sine tone at half scale.
std::vector<uint8_t> SoundPackToneWav(double frequency, double seconds, uint32_t rate);

// The statements of a description, files written below the output folder.
bool SoundPackRunDescription(const std::vector<std::string>& lines, const std::string& outputFolder,
                             std::string* error);

// SoundPack <description> <output folder>
int SoundPackToolRun(int argc, char** argv);
