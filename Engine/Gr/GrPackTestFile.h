#pragma once
// Test support of the built-in packs: a pack opened and checked with its
// two chunks locked while it lives, and the words of a pack array.

#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrMaterialPack.h"

#include <cstdint>
#include <vector>

using GrPackTestWords = std::vector<uint32_t>;

inline GrPackTestWords GrPackTestArray(const NPackFile::TPackArray<uint32_t>& array) {
    GrPackTestWords words;
    for (unsigned i = 0; i < array.Count(); ++i)
        words.push_back(AmatArrayWord(array, i));
    return words;
}

class CGrPackTestFile {
public:
    explicit CGrPackTestFile(const GrMaterialPackBytes& pack)
        : m_file(pack.data ? PackFileCreateDefault(0, pack.bytes, pack.data) : nullptr) {
        if (!m_file)
            return;
        m_filtered = AmatPackFilter(m_file);
        m_gr = static_cast<const AmatGr*>(PackFileLockChunkChecked(m_file, AMAT_CHUNK_GR, AMAT_GR_VERSION, AmatGrDef));
        m_dx9 = static_cast<AmatDx9Material*>(const_cast<void*>(
            PackFileLockChunkChecked(m_file, AMAT_CHUNK_DX9, AMAT_DX9_VERSION, AmatDx9MaterialDef)));
    }
    ~CGrPackTestFile() {
        if (!m_file)
            return;
        if (m_gr)
            m_file->UnlockChunk(AMAT_CHUNK_GR);
        if (m_dx9)
            m_file->UnlockChunk(AMAT_CHUNK_DX9);
        m_file->Release();
    }
    CGrPackTestFile(const CGrPackTestFile&) = delete;
    CGrPackTestFile& operator=(const CGrPackTestFile&) = delete;

    IPackFile* m_file;
    uint32_t m_filtered = 0;
    const AmatGr* m_gr = nullptr;
    AmatDx9Material* m_dx9 = nullptr;
};

// Effect k of the first pass of the first technique.
inline const AmatDx9Effect& GrPackTestEffect(const AmatDx9Material& m, unsigned k) {
    const AmatDx9Technique& technique = AmatRecords(m.techniques)[0];
    return *AmatRecords(AmatRecords(technique.passes)[0].effects)[k].Get();
}
