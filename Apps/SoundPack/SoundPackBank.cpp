/*
 * Lays out voice bank indexes and voice banks as records in a CRecordHeap and gives the root
 * record to SoundPackSaveChunk, which makes the file bytes. Names, images and arrays are placed in
 * the same heap as the root that leads to them. The heap is local to each function, so the records
 * must be saved before it returns.
 */
#include "Apps/SoundPack/SoundPack.h"

#include "Engine/Audio/AuBankFormat.h"
#include "Services/Packfile/PackRecordHeap.h"

std::vector<uint8_t> SoundPackWriteBankIndex(const std::vector<std::vector<std::u16string>>& rows) {
    NPackFile::CRecordHeap heap;
    auto* root = static_cast<Audio::BankIndexData*>(heap.Alloc(sizeof(Audio::BankIndexData)));
    const auto rowCount = uint32_t(rows.size());
    // At least one element is allocated even for no rows, so that the array gets a block of its
    // own while its count stays 0. The names and voices below do the same.
    auto* languages = static_cast<Audio::BankLanguageData*>(
        heap.Alloc(unsigned(sizeof(Audio::BankLanguageData) * (rowCount ? rowCount : 1))));
    for (uint32_t r = 0; r < rowCount; ++r) {
        const auto count = uint32_t(rows[r].size());
        auto* names = static_cast<Audio::BankFileNameData*>(
            heap.Alloc(unsigned(sizeof(Audio::BankFileNameData) * (count ? count : 1))));
        // The order of the names is kept, because a name's index decides which voices its bank
        // holds.
        for (uint32_t n = 0; n < count; ++n)
            names[n].fileName.Set(heap.StrDup(rows[r][n].c_str()));
        languages[r].bankFileName.Set(names, count);
    }
    root->bankLanguage.Set(languages, rowCount);
    return SoundPackSaveChunk(Audio::BANK_INDEX_FILE_TYPE, Audio::BANK_INDEX_CHUNK, Audio::BANK_INDEX_CHUNK_VERSION,
                              Audio::g_bankIndexDataDef, root);
}

std::vector<uint8_t> SoundPackWriteBank(const std::vector<SSoundPackVoice>& voices) {
    NPackFile::CRecordHeap heap;
    auto* root = static_cast<Audio::BankFileData*>(heap.Alloc(sizeof(Audio::BankFileData)));
    root->reservedData.Set(static_cast<Audio::ReservedBankData*>(heap.Alloc(sizeof(Audio::ReservedBankData))));
    const auto count = uint32_t(voices.size());
    auto* entries = static_cast<Audio::AsndFileData*>(
        heap.Alloc(unsigned(sizeof(Audio::AsndFileData) * (count ? count : 1))));
    for (uint32_t i = 0; i < count; ++i) {
        const SSoundPackVoice& voice = voices[i];
        Audio::AsndFileData& entry = entries[i];
        entry.voiceId = voice.voiceId;
        entry.flags = voice.flags;
        entry.length = voice.length;
        entry.offset = voice.offset;
        const auto size = uint32_t(voice.image.size());
        // A voice without audio gets a one-byte block but the size 0, so the entry keeps its place
        // and reads as empty.
        void* image = size ? heap.Dup(voice.image.data(), size) : heap.Alloc(1);
        entry.audioData.Set(static_cast<uint8_t*>(image), size);
    }
    root->asndFile.Set(entries, count);
    return SoundPackSaveChunk(Audio::BANK_FILE_TYPE, Audio::BANK_CHUNK, Audio::BANK_CHUNK_VERSION,
                              Audio::g_bankFileDataDef, root);
}
