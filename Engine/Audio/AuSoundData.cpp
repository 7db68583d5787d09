/*
 * Turns a waveform file image into checked audio bytes and ties the device's sound to those bytes
 * for its lifetime. The three load paths set the cache key first and end in the same parse step,
 * at once for memory and bank data, or from a later poll for a file. A non-null root marks loaded
 * data, and the getters rely on it. The source counts its own reference on the data and drops it
 * only after releasing the device's sound.
 */
#include "Engine/Audio/AuSoundData.h"

#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Audio/AuBank.h"
#include "Engine/Audio/AuLog.h"
#include "Engine/Audio/AuUtil.h"
#include "Services/Asset/Asset.h"
#include "Services/Crc/Crc.h"
#include "Services/File3/File.h"
#include "Services/SerialLoader/SerialLoader.h"

namespace Audio {

CSoundData* CSoundData::Create() {
    auto* data = new CSoundData;
    data->AddRef();
    return data;
}

bool CSoundData::LoadFromFile(const char16_t* name) {
    SetKey(CACHE_KIND_SOUND, name);
    if (!CacheableStartRead(GetName(), SOUND_DATA_MEM_CATEGORY, &m_readBlock, &m_readSize, &m_asset)) {
        LogPrint(AUDIO_LOG_ERROR, u"Audio::CSoundData: Could not open file %s", CFileDisplayName(GetName()).Str());
        return false;
    }
    return true;
}

bool CSoundData::LoadFromMemory(const char16_t* name, const void* bytes, uint32_t size) {
    SetKey(CACHE_KIND_SOUND, name);
    return Parse(static_cast<const uint8_t*>(bytes), size);
}

// The voice id is not part of the key, so voices of one bank get the same key.
bool CSoundData::LoadFromBank(const CBankHeaderData* bank, int32_t voiceId) {
    SetKey(CACHE_KIND_SOUND, bank->GetName());
    const AsndFileData* entry = bank->FindVoiceEntry(voiceId);
    return entry && Parse(entry->audioData.Data(), entry->audioData.Count());
}

// False means either that the read is still pending or that the parse refused the data.
bool CSoundData::Poll() {
    if (m_root)
        return true;
    if (!AudioReadFinish(&m_asset))
        return false;
    const bool parsed = Parse(m_readBlock, m_readSize);
    MemFree(m_readBlock);
    // Destroy passes this pointer on, so it must not keep the freed block.
    m_readBlock = nullptr;
    m_readSize = 0;
    return parsed;
}

bool CSoundData::Parse(const uint8_t* bytes, uint32_t size) {
    if (!bytes || size < SOUND_FILE_MIN_BYTES || PackFileGetType(size, bytes) != SOUND_FILE_TYPE)
        return false;
    m_packFile = PackFileCreate(PACKFILE_CREATE_READ_ONLY, size, bytes, MEM_ARENA_AUDIO, SOUND_DATA_MEM_CATEGORY);
    if (!m_packFile) {
        LogPrint(AUDIO_LOG_ERROR, u"Could not create source %s.  Pack file creation error.",
                 CFileDisplayName(GetName()).Str());
        return false;
    }
    m_root = static_cast<const WaveformData*>(
        m_packFile->LockChunkChecked(SOUND_CHUNK, SOUND_CHUNK_VERSION, g_waveformDataDef));
    if (!m_root) {
        ClosePackFile();
        LogPrint(AUDIO_LOG_ERROR, u"Could not create source %s.  Pack file read error.",
                 CFileDisplayName(GetName()).Str());
        return false;
    }
    // VerifyCrc reads this count, so it has to be set first.
    m_audioBytes = m_root->audioData.Count();
    if (!VerifyCrc()) {
        ClosePackFile();
        return false;
    }
    return true;
}

// A mismatch is logged and the data refused: playing it would hand the
// device corrupted audio.
bool CSoundData::VerifyCrc() const {
    const uint32_t expected = m_root->crc;
    // A stored CRC of 0 means there is nothing to compare, and the data is accepted.
    if (!expected || CrcCompute(0, m_root->audioData.Data(), m_audioBytes) == expected)
        return true;
    if (const uint32_t fileId = ExtractArchiveFileId(GetName(), nullptr))
        LogMsg(LOG_SEVERITY_ERROR, u"Waveform data CRC error for file id: 0x%x", fileId);
    else
        LogMsg(LOG_SEVERITY_ERROR, u"Waveform data CRC error for file: %s",
               GetName()[0] ? GetName() : u"<no filename>");
    return false;
}

uint32_t CSoundData::GetFormat() const {
    if (!m_root)
        return SOUND_DATA_DEFAULT_FORMAT;
    const uint8_t* bytes = &m_root->format;
    // Low byte first whatever the host's byte order: bytes 02 01 00 00 give 0x102, or 258.
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

const uint8_t* CSoundData::GetAudioBytes() {
    return m_root && VerifyCrc() ? m_root->audioData.Data() : nullptr;
}

// Data without an asset handle counts as ready, parsed or not.
bool CSoundData::IsReady() {
    return !m_asset || m_asset->IsReady();
}

void CSoundData::ClosePackFile() {
    // The last argument tells whether the chunk was locked, so m_root may only be cleared
    // afterwards.
    AudioPackFileClose(&m_packFile, SOUND_CHUNK, m_root != nullptr);
    m_root = nullptr;
    m_audioBytes = 0;
}

void CSoundData::Destroy() {
    ClosePackFile();
    CacheableEndRead(m_asset, m_readBlock);
    delete this;
}

// --- the device's sound -------------------------------------------------------

CSoundSource* CSoundSource::Create() {
    auto* source = new CSoundSource;
    source->AddRef();
    return source;
}

CSoundSource* CSoundSource::Find(const char16_t* name, Token64 category, uint32_t flags) {
    // The token is split into low and high halves exactly as in Bind, or lookups would miss:
    // 0x834251A5F6 gives 0x4251A5F6 and 0x83.
    return static_cast<CSoundSource*>(
        AudioCacheFind(CACHE_KIND_SOURCE, name, uint32_t(category), uint32_t(category >> 32), flags));
}

void CSoundSource::Bind(const char16_t* name, Token64 category, uint32_t flags, SoundHandle sound, CSoundData* data) {
    SetKey(CACHE_KIND_SOURCE, name, uint32_t(category), uint32_t(category >> 32), flags);
    m_flags = flags;
    m_sound = sound;
    // Taking the new reference before dropping the old one keeps the data alive when the same
    // object is bound again.
    if (data)
        data->AddRef();
    if (m_data)
        m_data->Release();
    m_data = data;
}

int32_t CSoundSource::GetState() {
    if (!m_sound)
        return SOUND_STATE_NONE;
    IDevice* device = AudioDevice();
    const int32_t state = device->GetSoundState(m_sound);
    // The size is asked for once; until then GetSize reports 0.
    if (state == SOUND_STATE_READY && !m_memoryRead) {
        m_memory = device->GetSoundMemory(m_sound);
        m_memoryRead = true;
    }
    return state;
}

bool CSoundSource::IsReady() {
    // A missing or failed sound also counts as ready, so readiness does not mean it can play.
    return GetState() != SOUND_STATE_LOADING;
}

// The kit sound goes before the data it may play in place.
void CSoundSource::Destroy() {
    if (m_sound)
        AudioDevice()->ReleaseSound(m_sound);
    if (m_data)
        m_data->Release();
    delete this;
}

}  // namespace Audio
