/*
 * Turns the bytes of one audio script file into a locked root record. Both ways in meet in Parse:
 * a load from memory copies the bytes and parses at once, while a load from a file only starts a
 * read, which Poll finishes and parses later. The root is set only by a successful parse, so a
 * non-null root is the sign of usable data. A failed parse frees the bytes and leaves the root
 * null.
 */
#include "Engine/Audio/AuScriptData.h"

#include "Core/Platform/Common/Mem.h"
#include "Engine/Audio/AuLog.h"
#include "Engine/Audio/AuUtil.h"
#include "Services/Asset/Asset.h"
#include "Services/SerialLoader/SerialLoader.h"

namespace Audio {

CScriptData* CScriptData::Create() {
    auto* data = new CScriptData;
    data->AddRef();
    return data;
}

bool CScriptData::LoadFromFile(const char16_t* name) {
    SetKey(CACHE_KIND_SCRIPT, name);
    if (!CacheableStartRead(GetName(), SCRIPT_DATA_MEM_CATEGORY, &m_bytes, &m_size, &m_scriptAsset)) {
        LogPrint(AUDIO_LOG_ERROR, u"Could not open file %s", CFileDisplayName(GetName()).Str());
        return false;
    }
    return true;
}

bool CScriptData::LoadFromMemory(const void* bytes, uint32_t size) {
    m_size = size;
    if (bytes && size) {
        m_bytes = static_cast<uint8_t*>(MEM_ALLOC(MEM_ARENA_AUDIO, size, SCRIPT_DATA_MEM_CATEGORY));
        MemCopy(m_bytes, bytes, size);
    }
    return Parse();
}

bool CScriptData::Poll() {
    // Parsed data answers at once, so repeated polls never parse the same bytes twice.
    if (m_root)
        return true;
    if (!AudioReadFinish(&m_scriptAsset))
        return false;
    return Parse();
}

bool CScriptData::Parse() {
    LogPrint(AUDIO_LOG_INFO, u"Creating audio script '%s'",
             GetName()[0] ? CFileDisplayName(GetName()).Str() : u"<preview>");
    if (!m_bytes || !m_size) {
        LogPrint(AUDIO_LOG_WARNING, u"Could not create audio script.  No valid script data loaded.");
        FreeBytes();
        return false;
    }
    if (PackFileGetType(m_size, m_bytes) != SCRIPT_FILE_TYPE) {
        LogPrint(AUDIO_LOG_WARNING, u"Could not create audio script.  Invalid pack file signature.");
        FreeBytes();
        return false;
    }
    m_packFile = PackFileCreate(PACKFILE_CREATE_READ_ONLY, m_size, m_bytes, MEM_ARENA_AUDIO, SCRIPT_DATA_MEM_CATEGORY);
    if (!m_packFile) {
        LogPrint(AUDIO_LOG_ERROR, u"Could not create audio script.  Bad pack file.");
        FreeBytes();
        return false;
    }
    // The filter has to run before the lock, which asks for the current chunk version.
    m_packFile->Filter(1, &ScriptChunkFilter(), nullptr);
    m_root = static_cast<const ScriptFileData*>(
        m_packFile->LockChunkChecked(SCRIPT_CHUNK, SCRIPT_CHUNK_VERSION, g_scriptFileDataDef));
    if (!m_root) {
        LogPrint(AUDIO_LOG_ERROR, u"Could not read audio script.  Bad pack file.");
        m_packFile->Release();
        m_packFile = nullptr;
        FreeBytes();
        return false;
    }
    return true;
}

void CScriptData::FreeBytes() {
    // The size goes to zero with the block, so GetSize reports 0 after a failed parse.
    MemFree(m_bytes);
    m_bytes = nullptr;
    m_size = 0;
}

bool CScriptData::IsReady() {
    // No handle means nothing to wait for, so data from memory counts as ready; that does not
    // promise a root.
    return !m_scriptAsset || m_scriptAsset->IsReady();
}

void CScriptData::Destroy() {
    // The pack file was created on m_bytes, so it is closed before the block is given up.
    AudioPackFileClose(&m_packFile, SCRIPT_CHUNK, m_root != nullptr);
    CacheableEndRead(m_scriptAsset, m_bytes);
    delete this;
}

}  // namespace Audio
