/*
 * Builds a sound file in memory: the waveform's fields and audio bytes go into heap records, which
 * are then saved as the one chunk of a new pack file and returned as plain bytes.
 */
#include "Apps/SoundPack/SoundPack.h"

#include "Engine/Audio/AuSoundFormat.h"
#include "Services/Crc/Crc.h"
#include "Services/Packfile/PackRecordHeap.h"

#include <cstring>

std::vector<uint8_t> SoundPackSaveChunk(uint32_t fileType, uint32_t chunk, uint32_t version,
                                        const NPackFile::PackTypeDef* def, const void* root) {
    IPackFile* pack = PackFileCreateEmpty(fileType);
    pack->WriteChunk(chunk, version, def, root);
    TFArray<uint8_t> bytes;
    pack->Save(&bytes);
    pack->Release();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::vector<uint8_t> SoundPackWriteSound(const SSoundPackWaveform& waveform) {
    NPackFile::CRecordHeap heap;
    auto* root = static_cast<Audio::WaveformData*>(heap.Alloc(sizeof(Audio::WaveformData)));
    root->length = waveform.length;
    root->offset = waveform.offset;
    root->numSamples = waveform.numSamples;
    root->loopStart = waveform.loopStart;
    root->loopEnd = waveform.loopEnd;
    root->format = waveform.format;
    root->numChannels = waveform.numChannels;
    const auto size = uint32_t(waveform.audio.size());
    // An empty waveform still gets one byte, so audioData is set from an allocated address with a
    // count of 0.
    auto* audio = static_cast<uint8_t*>(heap.Alloc(size ? size : 1));
    if (size)
        std::memcpy(audio, waveform.audio.data(), size);
    root->audioData.Set(audio, size);
    // The XOR inverts chosen bits of the checksum: a crcFlip of 0 stores it unchanged, 1 stores it
    // with the lowest bit turned.
    root->crc = waveform.withCrc ? CrcCompute(0, audio, size) ^ waveform.crcFlip : 0;
    return SoundPackSaveChunk(Audio::SOUND_FILE_TYPE, Audio::SOUND_CHUNK, Audio::SOUND_CHUNK_VERSION,
                              Audio::g_waveformDataDef, root);
}
