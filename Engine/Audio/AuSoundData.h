#pragma once
// The waveform of one sound file or voice held in memory while sounds use
// it, shared through the audio cache under ("csnd", name). Loaded from a
// file in the background (sounds poll until it is parsed) or from memory
// at once. Data whose CRC does not match its audio bytes is refused like a
// failed load. The device source made from it (CSoundSource) holds a
// reference on it, which keeps the cache from evicting bytes the kit may
// play in place. Used on the sound engine's update thread only.

#include "Engine/Audio/AuCache.h"
#include "Engine/Audio/AuDevice.h"
#include "Engine/Audio/AuSoundFormat.h"
#include "Services/Token/Token.h"

#include <cstdint>

class ILoadHandle;

namespace Audio {

// The format reported while there is no waveform.
inline constexpr uint32_t SOUND_DATA_DEFAULT_FORMAT = 1;
inline constexpr unsigned SOUND_DATA_MEM_CATEGORY = 29;

class CBankHeaderData;

class CSoundData final : public ICacheable {
public:
    // A new object with one reference.
    static CSoundData* Create();

    // Starts the read of the named file; false (with an Error line) when the
    // asset service does not know it.
    bool LoadFromFile(const char16_t* name);
    // Parses a complete waveform file image (a voice bank's entry) at once
    // under the given name; false when it is none or its CRC fails.
    bool LoadFromMemory(const char16_t* name, const void* bytes, uint32_t size);
    // Parses the voice's entry of a loaded bank under the bank's name;
    // false when the bank has no such voice.
    bool LoadFromBank(const CBankHeaderData* bank, int32_t voiceId);
    // True once the waveform is there; parses a finished read.
    bool Poll();

    float GetLength() const { return m_root ? m_root->length : 0.0f; }
    float GetStartOffset() const { return m_root ? m_root->offset : 0.0f; }
    uint32_t GetFormat() const;
    uint32_t GetLoopStart() const { return m_root ? m_root->loopStart : 0; }
    uint32_t GetLoopEnd() const { return m_root ? m_root->loopEnd : 0; }
    bool HasLoopPoints() const { return GetLoopStart() || GetLoopEnd(); }
    uint32_t GetAudioByteCount() const { return m_audioBytes; }
    // The encoded audio, checked against its CRC each time; null without a
    // waveform or when the bytes no longer match.
    const uint8_t* GetAudioBytes();

    bool IsReady() override;
    uint32_t GetSize() override { return m_audioBytes; }
    void Destroy() override;

private:
    CSoundData() = default;
    ~CSoundData() override = default;

    bool Parse(const uint8_t* bytes, uint32_t size);
    bool VerifyCrc() const;
    void ClosePackFile();

    IPackFile* m_packFile = nullptr;
    const WaveformData* m_root = nullptr;
    uint32_t m_audioBytes = 0;
    uint8_t* m_readBlock = nullptr;
    uint32_t m_readSize = 0;
    ILoadHandle* m_asset = nullptr;
};

// The kit sound the device made from a file, from sound data or for an
// engine stream, shared through the audio cache under ("csrc", file name,
// category token, creation flags). Streams and voices are cached with
// duplicates allowed and looked up by no one.
class CSoundSource final : public ICacheable {
public:
    // A new object with one reference.
    static CSoundSource* Create();
    // The source of that key in the cache (one reference for the caller), or null.
    static CSoundSource* Find(const char16_t* name, Token64 category, uint32_t flags);

    // Keys the source and keeps the kit sound, which it releases when it
    // goes. data (may be null) is what the kit sound was made from: the
    // source holds a reference on it for as long as it lives, since the kit
    // may play the bytes in place.
    void Bind(const char16_t* name, Token64 category, uint32_t flags, SoundHandle sound, CSoundData* data = nullptr);

    SoundHandle GetSound() const { return m_sound; }
    uint32_t GetFlags() const { return m_flags; }
    CSoundData* GetData() const { return m_data; }
    // The device's SOUND_STATE_* of the kit sound (none without one); the
    // first ready answer reads the kit sound's memory size.
    int32_t GetState();

    // False only while the kit still loads the sound.
    bool IsReady() override;
    uint32_t GetSize() override { return m_memory; }
    void Destroy() override;

private:
    CSoundSource() = default;
    ~CSoundSource() override = default;

    SoundHandle m_sound = 0;
    uint32_t m_flags = 0;
    uint32_t m_memory = 0;
    bool m_memoryRead = false;
    CSoundData* m_data = nullptr;
};

}  // namespace Audio
