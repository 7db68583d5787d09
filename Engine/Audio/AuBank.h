#pragma once
// Voice banks: spoken lines numbered by voice id, ten to a bank file
// ("ABNK", AuBankFormat.h), found through the bank indexes by language row.
// The engine keeps a default index (named by the audio settings) and a
// localised one (named by the map through SetVoiceBankIndex); both are read
// in the background. A bank is shared through the audio cache under
// ("cbnk", file name) and read in the background too: a voice script asks
// for the bank of its voice, waits (at most BANK_LOAD_TIMEOUT_SECONDS) until
// it IsLoaded, and copies the voice's waveform out of it. Update thread
// only; the bank lock guards both indexes and the default voice script name.

#include "Core/Collections/Array.h"
#include "Engine/Audio/AuBankFormat.h"
#include "Engine/Audio/AuCache.h"

#include <cstdint>

class ILoadHandle;

namespace Audio {

// How long a voice script waits for its bank to load.
inline constexpr float BANK_LOAD_TIMEOUT_SECONDS = 5.0f;
// How long the settings load waits for the default index before leaving it
// to load in the background.
inline constexpr uint32_t BANK_DEFAULT_INDEX_WAIT_MS = 2000;
inline constexpr unsigned BANK_MEM_CATEGORY = 29;

// One voice bank file held in memory, shared under ("cbnk", name).
class CBankHeaderData final : public ICacheable {
public:
    // A new object with one reference.
    static CBankHeaderData* Create();

    // Starts the read of the named bank file for the language row; false
    // (with an Error line) when the asset service does not know it.
    bool LoadFromFile(const char16_t* name, int32_t row);
    // Parses a complete bank file image at once (the bytes are copied).
    void LoadFromMemory(const char16_t* name, const void* bytes, uint32_t size, int32_t row);

    // True once parsed; parses a finished read. Bytes that are no "ABNK"
    // pack file count as loaded with no voices.
    bool IsLoaded();
    // The language row the bank was found in (-1 for none).
    int32_t GetRow() const { return m_row; }

    // The parsed bank record; null until loaded and for a bank without voices.
    const BankFileData* GetRoot() const { return m_root; }
    // The first entry of the voice with audio data, or null (also before
    // the bank is loaded).
    const AsndFileData* FindVoiceEntry(int32_t voiceId) const;
    // The voice's record and length; with waveform, its "ASND" chunk's audio
    // bytes are appended there. False for a missing or unavailable voice or
    // a waveform that cannot be read.
    bool FindVoice(int32_t voiceId, const AsndFileData** record, float* length, TFArray<uint8_t>* waveform) const;

    bool IsReady() override;
    uint32_t GetSize() override { return m_size; }
    void Destroy() override;

private:
    CBankHeaderData() = default;
    ~CBankHeaderData() override = default;

    void Parse(const void* bytes, uint32_t size);
    bool CopyWaveform(const AsndFileData& entry, TFArray<uint8_t>* waveform) const;
    void ClosePackFile();

    uint8_t* m_block = nullptr;  // the read's bytes until parsed
    uint32_t m_size = 0;
    ILoadHandle* m_asset = nullptr;
    IPackFile* m_packFile = nullptr;
    const BankFileData* m_root = nullptr;
    int32_t m_row = -1;
    bool m_loaded = false;
};

}  // namespace Audio

// Settings load: opens the default index (no name: none) and remembers the
// default voice script name, logging "Can't load default voice script.  No
// filename given" when it is empty. Waits up to waitMs (sleeping) for the
// index; one still loading then is parsed in a later pass.
void AudioBankOpenDefaultIndex(const char16_t* indexName, const char16_t* scriptName,
                               uint32_t waitMs = Audio::BANK_DEFAULT_INDEX_WAIT_MS);
// Settings unload and shutdown: closes both indexes and forgets the voice
// script name.
void AudioBankCloseIndexes();
// Opens another localised index in the background (nothing for an empty
// name, the one already open, or while the engine does not run).
void AudioBankSetVoiceBankIndex(const char16_t* name);
// Once a pass: parses indexes whose reads have completed.
void AudioBankUpdate();
// The bank holding the voice (one reference for the caller), found in the
// cache or created and cached; null when no index names one. Without
// fallback the voice language's row is tried first, then row 0.
Audio::CBankHeaderData* AudioBankGetVoiceBank(int32_t voiceId, int32_t voiceLanguage, bool fallback);
// The default voice script's file name (empty without settings).
void AudioBankGetDefaultVoiceScript(char16_t* name, unsigned chars);
