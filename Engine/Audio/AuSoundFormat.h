#pragma once
// The waveform file of a sound or of a voice: a pack file of type "ASND"
// whose one chunk "ASND" holds a WaveformData record with the encoded audio
// bytes (a complete sound file image the sound kit decodes itself).

#include "Services/Packfile/PackDef.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackPtr.h"

#include <cstdint>

namespace Audio {

inline constexpr uint32_t SOUND_FILE_TYPE = PackFourcc('A', 'S', 'N', 'D');
inline constexpr uint32_t SOUND_CHUNK = PackFourcc('A', 'S', 'N', 'D');
inline constexpr uint32_t SOUND_CHUNK_VERSION = 2;
// Smaller files are no waveform file (the pack header alone is larger).
inline constexpr uint32_t SOUND_FILE_MIN_BYTES = 256;
// The format the device decodes into a sample before playing.
inline constexpr uint32_t SOUND_FORMAT_DECODE = 2;

#pragma pack(push, 1)

struct WaveformReservedData {
    uint32_t reserved1;
    uint32_t reserved2;
    uint32_t reserved3;
    uint32_t reserved4;
};

struct WaveformData {
    float length;  // seconds of audio
    float offset;  // seconds of silence before the audio starts
    NPackFile::TPackPtr<WaveformReservedData> reservedData;
    uint32_t reserved1;
    uint32_t reserved2;
    uint32_t crc;  // CRC-32 of audioData; 0 when not given
    uint32_t numSamples;
    uint32_t loopStart;
    uint32_t loopEnd;
    uint32_t flags;
    // format and the three bytes after it are read as one 32-bit number.
    uint8_t format;
    uint8_t reserved3;
    uint8_t reserved4;
    uint8_t reserved5;
    uint8_t numChannels;
    uint8_t reserved6;
    uint8_t reserved7;
    uint8_t reserved8;
    NPackFile::TPackArray<uint8_t> audioData;
    NPackFile::TPackArray<uint8_t> otherData;
};

#pragma pack(pop)

static_assert(sizeof(WaveformData) == 64);

extern const NPackFile::PackTypeDef g_waveformDataDef[];

}  // namespace Audio
