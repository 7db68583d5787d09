/*
 * Holds one voice bank index and resolves a voice and language row to a bank file name. A file
 * load only starts the read; Poll later parses the bytes, and until then lookups find nothing. A
 * failure at any stage ends in Close, which leaves the object empty and ready for another load.
 */
#include "Engine/Audio/AuBankIndex.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Mem.h"
#include "Services/SerialLoader/SerialLoader.h"
#include "Engine/Audio/AuLog.h"
#include "Engine/Audio/AuUtil.h"

namespace Audio {

bool CBankIndex::LoadFromMemory(const char16_t* name, const void* bytes, uint32_t size) {
    Close();
    StrCopy(m_name, name ? name : u"", CACHE_KEY_NAME_CHARS);
    return Parse(bytes, size);
}

bool CBankIndex::Parse(const void* bytes, uint32_t size) {
    if (bytes && size && PackFileGetType(size, bytes))
        m_packFile = PackFileCreate(PACKFILE_CREATE_READ_ONLY, size, bytes, MEM_ARENA_AUDIO, 0);
    if (!m_packFile) {
        // Logged before Close, which clears m_name.
        LogPrint(AUDIO_LOG_ERROR, u"Could not load audio bank index from file %s", m_name);
        Close();
        return false;
    }
    m_root = static_cast<const BankIndexData*>(
        m_packFile->LockChunkChecked(BANK_INDEX_CHUNK, BANK_INDEX_CHUNK_VERSION, g_bankIndexDataDef));
    if (!m_root) {
        Close();
        LogPrint(AUDIO_LOG_ERROR, u"Error reading audio bank index data file");
        return false;
    }
    return true;
}

bool CBankIndex::LoadFromFile(const char16_t* name) {
    Close();
    StrCopy(m_name, name ? name : u"", CACHE_KEY_NAME_CHARS);
    if (!CacheableStartRead(m_name, BANK_INDEX_MEM_CATEGORY, &m_readBlock, &m_readSize, &m_asset)) {
        LogPrint(AUDIO_LOG_ERROR, u"Could not open audio bank index file %s", m_name);
        Close();
        return false;
    }
    return true;
}

bool CBankIndex::Poll() {
    if (m_root)
        return true;
    if (!AudioReadFinish(&m_asset))
        return false;
    // The block is taken out of the members before parsing, because a failed Parse calls Close,
    // which would otherwise release it before the MemFree below.
    uint8_t* block = m_readBlock;
    const uint32_t size = m_readSize;
    m_readBlock = nullptr;
    m_readSize = 0;
    const bool parsed = Parse(block, size);
    MemFree(block);
    return parsed;
}

bool CBankIndex::IsLoading() const {
    return m_asset && !m_asset->IsReady();
}

void CBankIndex::Close() {
    m_name[0] = 0;
    AudioEndRead(m_asset, m_readBlock);
    m_asset = nullptr;
    m_readBlock = nullptr;
    m_readSize = 0;
    // m_root is cleared only after this call, which needs it to tell whether the chunk is locked.
    AudioPackFileClose(&m_packFile, BANK_INDEX_CHUNK, m_root != nullptr);
    m_root = nullptr;
}

bool CBankIndex::GetBankFileName(int32_t row, int32_t voiceId, char16_t* name, unsigned chars) const {
    // Negative voices are refused here because division rounds toward zero: -5 / 10 would pick
    // entry 0.
    if (!m_root || row < 0 || voiceId < 0 || uint32_t(row) >= m_root->bankLanguage.Count())
        return false;
    const BankLanguageData& language = m_root->bankLanguage.Data()[row];
    // Voice 27 gives entry 2, the file for voices 20 to 29.
    const uint32_t entry = uint32_t(voiceId / BANK_VOICES_PER_FILE);
    if (entry >= language.bankFileName.Count())
        return false;
    // An empty name counts as not found, so the search goes on to the next index or row.
    return NPackFile::PackReadString(language.bankFileName.Data()[entry].fileName, name, chars) && name[0];
}

namespace {

bool AudioBankFindInRow(const CBankIndex* localised, const CBankIndex* defaultIndex, int32_t row,
                        int32_t voiceId, char16_t* name, unsigned chars) {
    // Within a row the localised index wins over the default one.
    for (const CBankIndex* index : {localised, defaultIndex}) {
        if (index && index->GetBankFileName(row, voiceId, name, chars))
            return true;
    }
    return false;
}

}  // namespace

bool AudioBankFindFileName(const CBankIndex* localised, const CBankIndex* defaultIndex, int32_t row,
                           int32_t voiceId, bool fallback, char16_t* name, unsigned chars, int32_t* foundRow) {
    int32_t found = -1;
    // For row 3 without fallback the order is localised 3, default 3, localised 0, default 0. A
    // miss in row 0 is not searched twice, and with fallback the given row is not looked at.
    if (!fallback && AudioBankFindInRow(localised, defaultIndex, row, voiceId, name, chars))
        found = row;
    else if ((fallback || row != 0) && AudioBankFindInRow(localised, defaultIndex, 0, voiceId, name, chars))
        found = 0;
    if (foundRow)
        *foundRow = found;
    return found >= 0;
}

}  // namespace Audio
