/*
 * Loads voice bank files, finds voices and waveforms in them, and keeps the two indexes that name
 * the bank of a voice. A request polls the indexes and resolves the voice to a file name under the
 * bank lock, then takes the bank from the audio cache or starts its read and caches it. The caller
 * then polls IsLoaded, which parses the finished read, before FindVoice can give results. Pointers
 * handed out by a bank point into its pack file and end with it.
 */
#include "Engine/Audio/AuBank.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Audio/AuBankIndex.h"
#include "Engine/Audio/AuLog.h"
#include "Engine/Audio/AuSoundFormat.h"
#include "Engine/Audio/AuUtil.h"
#include "Services/SerialLoader/SerialLoader.h"

namespace Audio {

// --- one bank ---------------------------------------------------------------

CBankHeaderData* CBankHeaderData::Create() {
    // Has to come from new, because Destroy ends with delete this.
    auto* bank = new CBankHeaderData;
    bank->AddRef();
    return bank;
}

bool CBankHeaderData::LoadFromFile(const char16_t* name, int32_t row) {
    // The key is set first, since GetName supplies both the file to read and the name in the error
    // line.
    SetKey(CACHE_KIND_BANK, name);
    m_row = row;
    if (!CacheableStartRead(GetName(), BANK_MEM_CATEGORY, &m_block, &m_size, &m_asset)) {
        LogPrint(AUDIO_LOG_ERROR, u"Could not load voice bank: %s", GetName());
        // Nothing will come: the bank counts as loaded without voices.
        m_loaded = true;
        return false;
    }
    return true;
}

void CBankHeaderData::LoadFromMemory(const char16_t* name, const void* bytes, uint32_t size, int32_t row) {
    SetKey(CACHE_KIND_BANK, name);
    m_row = row;
    // Null bytes count as size 0 whatever size says. No read handle exists on this path, so
    // IsReady and IsLoaded are true at once.
    m_size = bytes ? size : 0;
    Parse(bytes, m_size);
}

// Polling this is what moves a bank forward: the first call after the read has finished does the
// parsing, and GetRoot stays null until then.
bool CBankHeaderData::IsLoaded() {
    if (m_loaded)
        return true;
    if (m_asset && !AudioReadFinish(&m_asset))
        return false;
    Parse(m_block, m_size);
    MemFree(m_block);
    // Cleared so that Destroy does not pass the freed block to CacheableEndRead.
    m_block = nullptr;
    return true;
}

// The pack file keeps its own copy of the bytes.
void CBankHeaderData::Parse(const void* bytes, uint32_t size) {
    // Set before the checks, so rejected bytes are not parsed again on the next poll.
    m_loaded = true;
    if (PackFileGetType(size, bytes) == BANK_FILE_TYPE)
        m_packFile = PackFileCreate(PACKFILE_CREATE_READ_ONLY, size, bytes, MEM_ARENA_AUDIO, BANK_MEM_CATEGORY);
    if (m_packFile)
        m_root = static_cast<const BankFileData*>(
            m_packFile->LockChunkChecked(BANK_CHUNK, BANK_CHUNK_VERSION, g_bankFileDataDef));
    // Without a locked chunk the pack file is of no use; closing it here keeps m_packFile and
    // m_root either both set or both null.
    if (!m_root)
        ClosePackFile();
}

const AsndFileData* CBankHeaderData::FindVoiceEntry(int32_t voiceId) const {
    if (!m_root)
        return nullptr;
    const AsndFileData* entries = m_root->asndFile.Data();
    for (uint32_t i = 0; i < m_root->asndFile.Count(); ++i) {
        // Entries without audio are passed over, so with two entries for voice 23, the first
        // empty, the second one is returned.
        if (entries[i].audioData.Count() && entries[i].voiceId == voiceId)
            return &entries[i];
    }
    return nullptr;
}

bool CBankHeaderData::FindVoice(int32_t voiceId, const AsndFileData** record, float* length,
                                TFArray<uint8_t>* waveform) const {
    const AsndFileData* entry = FindVoiceEntry(voiceId);
    if (!entry)
        return false;
    // Record and length are filled in before the availability check, so an unavailable voice
    // returns false but still reports both.
    if (record)
        *record = entry;
    if (length)
        *length = entry->length;
    if (entry->flags & BANK_VOICE_FLAG_UNAVAILABLE)
        return false;
    // With no waveform asked for, the embedded pack file is not opened, so true does not prove
    // that its audio can be read.
    return !waveform || CopyWaveform(*entry, waveform);
}

bool CBankHeaderData::CopyWaveform(const AsndFileData& entry, TFArray<uint8_t>* waveform) const {
    const uint8_t* image = entry.audioData.Data();
    const uint32_t size = entry.audioData.Count();
    if (!PackFileGetType(size, image))
        return false;
    IPackFile* packFile = PackFileCreate(PACKFILE_CREATE_READ_ONLY, size, image, MEM_ARENA_AUDIO, BANK_MEM_CATEGORY);
    if (!packFile) {
        LogPrint(AUDIO_LOG_ERROR, u"Could not create source %s.  Pack file creation error.", GetName());
        return false;
    }
    const auto* root = static_cast<const WaveformData*>(
        packFile->LockChunkChecked(SOUND_CHUNK, SOUND_CHUNK_VERSION, g_waveformDataDef));
    // Kept as a flag because closing needs to know whether the chunk was locked, and root must not
    // be used after that.
    const bool copied = root != nullptr;
    if (copied)
        waveform->Add(root->audioData.Data(), root->audioData.Count());
    else
        LogPrint(AUDIO_LOG_ERROR, u"Error reading waveform from voice bank.");
    // Comes after the copy, as root->audioData lies inside this temporary pack file.
    AudioPackFileClose(&packFile, SOUND_CHUNK, copied);
    return copied;
}

// Tells only whether the read has ended; unlike IsLoaded it parses nothing.
bool CBankHeaderData::IsReady() {
    return !m_asset || m_asset->IsReady();
}

void CBankHeaderData::ClosePackFile() {
    // m_root still has to be set here, as it tells whether the chunk is locked.
    AudioPackFileClose(&m_packFile, BANK_CHUNK, m_root != nullptr);
    m_root = nullptr;
}

void CBankHeaderData::Destroy() {
    ClosePackFile();
    CacheableEndRead(m_asset, m_block);
    delete this;
}

}  // namespace Audio

// --- the indexes --------------------------------------------------------------

namespace {

struct SBankState {
    CCritSect lock;
    Audio::CBankIndex defaultIndex;
    Audio::CBankIndex localisedIndex;
    char16_t voiceScript[Audio::CACHE_KEY_NAME_CHARS] = {};
};

SBankState& AudioBankState() {
    static SBankState s_state;
    return s_state;
}

// The caller holds state.lock.
void AudioBankPollIndexes(SBankState& state) {
    state.defaultIndex.Poll();
    state.localisedIndex.Poll();
}

// Takes the lock for one check only, so the waiting loop sleeps without it.
bool AudioBankDefaultIndexLoading() {
    SBankState& state = AudioBankState();
    CCritSectScope lock(state.lock);
    return state.defaultIndex.IsLoading();
}

}  // namespace

void AudioBankOpenDefaultIndex(const char16_t* indexName, const char16_t* scriptName, uint32_t waitMs) {
    SBankState& state = AudioBankState();
    {
        CCritSectScope lock(state.lock);
        // Closed before the name is checked, so an empty index name leaves neither the old index
        // nor the old script name behind. The localised index is not touched.
        state.defaultIndex.Close();
        state.voiceScript[0] = 0;
        if (!indexName || !indexName[0])
            return;
        StrCopy(state.voiceScript, scriptName ? scriptName : u"", Audio::CACHE_KEY_NAME_CHARS);
        if (!state.voiceScript[0])
            Audio::LogPrint(AUDIO_LOG_ERROR, u"Can't load default voice script.  No filename given");
        if (!state.defaultIndex.LoadFromFile(indexName))
            return;
    }
    // The settings load waits a while so that the first voices find their
    // banks; an index still loading then is parsed in a later pass.
    const uint32_t startMs = TimeGetMs();
    // The unsigned difference stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
    while (AudioBankDefaultIndexLoading() && TimeGetMs() - startMs < waitMs)
        ThreadSleep(1);
    CCritSectScope lock(state.lock);
    // Poll parses a read that has just finished. A failed parse logs its own error and is no
    // longer loading, so it gets no warning here.
    if (!state.defaultIndex.Poll() && state.defaultIndex.IsLoading())
        Audio::LogPrint(AUDIO_LOG_WARNING, u"Audio bank index %s still loading after %u ms; it is read in the background",
                        indexName, unsigned(waitMs));
}

void AudioBankCloseIndexes() {
    SBankState& state = AudioBankState();
    CCritSectScope lock(state.lock);
    state.defaultIndex.Close();
    state.localisedIndex.Close();
    state.voiceScript[0] = 0;
}

void AudioBankSetVoiceBankIndex(const char16_t* name) {
    if (!AudioEngineIsRunning() || !name || !name[0])
        return;
    SBankState& state = AudioBankState();
    CCritSectScope lock(state.lock);
    // Case is ignored. A failed open or parse clears the index's name, so the same name can be
    // tried again.
    if (!StrCmpI(state.localisedIndex.GetName(), name, Audio::CACHE_KEY_NAME_CHARS - 1))
        return;
    // The previous localised index is closed at once; until the new one is parsed, lookups find
    // only the default index.
    state.localisedIndex.LoadFromFile(name);
}

void AudioBankUpdate() {
    SBankState& state = AudioBankState();
    CCritSectScope lock(state.lock);
    AudioBankPollIndexes(state);
}

Audio::CBankHeaderData* AudioBankGetVoiceBank(int32_t voiceId, int32_t voiceLanguage, bool fallback) {
    char16_t name[Audio::CACHE_KEY_NAME_CHARS];
    int32_t row = 0;
    {
        SBankState& state = AudioBankState();
        CCritSectScope lock(state.lock);
        // Polling here lets a voice use an index whose read finished since the last
        // AudioBankUpdate.
        AudioBankPollIndexes(state);
        if (!Audio::AudioBankFindFileName(&state.localisedIndex, &state.defaultIndex, voiceLanguage, voiceId,
                                          fallback, name, Audio::CACHE_KEY_NAME_CHARS, &row))
            return nullptr;
    }
    // Voices that share a file share the bank: 20 to 29 of one row resolve to the same name.
    if (Audio::ICacheable* cached = AudioCacheFind(Audio::CACHE_KIND_BANK, name))
        return static_cast<Audio::CBankHeaderData*>(cached);
    Audio::CBankHeaderData* bank = Audio::CBankHeaderData::Create();
    // The result is not needed: a bank that could not be opened is cached too and counts as loaded
    // without voices, so requests that find it there start no new read.
    bank->LoadFromFile(name, row);
    AudioCacheInsert(bank);
    return bank;
}

void AudioBankGetDefaultVoiceScript(char16_t* name, unsigned chars) {
    SBankState& state = AudioBankState();
    CCritSectScope lock(state.lock);
    StrCopy(name, state.voiceScript, chars);
}
