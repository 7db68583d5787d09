#pragma once
// A voice bank index held in memory: which bank file holds a voice, per
// language row. Read from its file in the background, or parsed from
// memory at once. Update thread only.

#include "Engine/Audio/AuBankFormat.h"
#include "Engine/Audio/AuCache.h"

#include <cstdint>

class ILoadHandle;

namespace Audio {

inline constexpr unsigned BANK_INDEX_MEM_CATEGORY = 29;

class CBankIndex {
public:
    CBankIndex() = default;
    CBankIndex(const CBankIndex&) = delete;
    CBankIndex& operator=(const CBankIndex&) = delete;
    ~CBankIndex() { Close(); }

    // Parses the index file's bytes (the pack file keeps its own copy);
    // false with an Error line when they are no index.
    bool LoadFromMemory(const char16_t* name, const void* bytes, uint32_t size);
    // Starts the read of the named file; false with "Could not open audio
    // bank index file %s" when the asset service does not know it.
    bool LoadFromFile(const char16_t* name);
    // True once parsed; parses a finished read.
    bool Poll();
    // Whether a read is still running.
    bool IsLoading() const;
    // Ends a running read and forgets the index.
    void Close();

    bool IsReady() const { return m_root != nullptr; }
    const char16_t* GetName() const { return m_name; }
    // The bank file of the voice in the row into name (chars units); false
    // for an out-of-range row or entry or an empty name.
    bool GetBankFileName(int32_t row, int32_t voiceId, char16_t* name, unsigned chars) const;

private:
    bool Parse(const void* bytes, uint32_t size);

    char16_t m_name[CACHE_KEY_NAME_CHARS] = {};
    IPackFile* m_packFile = nullptr;
    const BankIndexData* m_root = nullptr;
    ILoadHandle* m_asset = nullptr;
    uint8_t* m_readBlock = nullptr;
    uint32_t m_readSize = 0;
};

// The bank file of a voice: without fallback, the voice language's row of
// the localised index (when ready), then of the default one; then (with
// fallback, or when another row found nothing) row 0 of both in that order.
// Either index may be null; foundRow (may be null) receives the row that
// named the bank.
bool AudioBankFindFileName(const CBankIndex* localised, const CBankIndex* defaultIndex, int32_t row,
                           int32_t voiceId, bool fallback, char16_t* name, unsigned chars,
                           int32_t* foundRow = nullptr);

}  // namespace Audio
