#pragma once
// The font manager's state, for the manager and its tests.

#include "Core/Collections/Array.h"
#include "Core/Collections/Hash.h"
#include "Engine/Font/FontFile.h"
#include "Engine/Font/FontMgr.h"

#include <cstdint>
#include <vector>

namespace FontMgr {

// fileCount 0 marks an empty slot.
struct FontData {
    uint32_t value;
    uint32_t width;
    uint32_t height;
    uint32_t fileCount;
    uint32_t firstName;
    uint32_t firstRange;
};
using FontDataArray = std::vector<FontData>;

struct FontCacheEntry {
    CIGrFont* font;
    uint32_t value;
    uint32_t height;
};

using HashKey64 = THashKeyVal<uint64_t>;
struct FontKeyEntry : HashKey64 {
    FontKeyEntry(uint64_t key, uint32_t keyId) : HashKey64(key), id(keyId) {}
    uint32_t id;
};

class CContext : public IContext {
public:
    CContext();
    ~CContext() override;
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    float GetScaleFactor() override;
    int32_t GetScale() override { return m_curScale; }
    bool Load(const char16_t* path) override;
    void SetLanguage(uint32_t set) override;
    void SetScale(int32_t step) override;
    void GetFont(uint32_t keyFirst, uint32_t keySecond, CIGrFont** font, float* height,
                 uint32_t* value) override;
    void Shutdown() override;
    uint32_t GetKeyCount() override { return m_nextId; }
    uint64_t GetKey(uint32_t n) override;

    // Load over the bytes of a font file.
    bool LoadData(uint32_t bytes, const void* data);
    // Adds the records of a font chunk image of bytes at chunk; false when
    // they do not lie inside it.
    bool AddChunk(const uint8_t* chunk, uint32_t chunkBytes);

private:
    uint32_t KeyToId(uint32_t keyFirst, uint32_t keySecond);
    void AddFontData(uint32_t index, const FontFileRecord& stored, const uint8_t* chunk, uint32_t chunkBytes);
    void AddPath(const NPackFile::TPackPtr<char16_t>& field, const uint8_t* chunk, uint32_t chunkBytes);
    const FontDataArray* ChooseArray(uint32_t set, int32_t step) const;
    uint32_t FindIndex(const FontDataArray* array, uint32_t id) const;
    void Build(uint32_t index, const FontDataArray* array);
    void EmptyCache();

    uint32_t m_initialized = 0;
    uint32_t m_language = 0;
    int32_t m_curScale = 0;
    TFArray<char16_t> m_names;
    TFArray<FontRange> m_ranges;
    std::vector<std::vector<FontDataArray>> m_sets;
    TFArray<FontCacheEntry> m_cache;
    THashTable<FontKeyEntry, HashKey64> m_keys;
    uint32_t m_nextId = 0;
};

}  // namespace FontMgr
