#pragma once
// Test support of the "ANIM" and "COLL" converters: a model file whose
// chunks are written at any version and then brought to the current ones.

#include "Engine/ModelFileFormat/ModelFileConvertTestUtil.h"
#include "Kits/Anim/Anim.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace NModelFileConvertAnimTest {

// A stored value copied out (stored records may be unaligned).
template <class T>
T ConvAnimLoad(const T* at) {
    T value;
    std::memcpy(&value, at, sizeof(T));
    return value;
}

class CConvAnimFile {
public:
    CConvAnimFile() : m_file(ModelFileCreateEmpty()) {}
    ~CConvAnimFile() {
        for (uint32_t fourcc : m_locked)
            m_file->UnlockChunk(fourcc);
    }
    CConvAnimFile(const CConvAnimFile&) = delete;
    CConvAnimFile& operator=(const CConvAnimFile&) = delete;

    NPackFile::CRecordHeap* Heap() { return &m_heap; }
    IPackFile* File() { return m_file.get(); }

    // A zeroed root of the chunk's definition at the version.
    CModelFileRecord Root(uint32_t fourcc, uint32_t version) {
        return NModelFileConvertTest::ConvertTestRoot(&m_heap, fourcc, version);
    }
    // Writes the root as the chunk at the version of its definition.
    void Write(uint32_t fourcc, uint32_t version, const CModelFileRecord& root) {
        NModelFileConvertTest::ConvertTestWrite(m_file.get(), fourcc, version, root);
    }
    // The byte array field of the record holds a kit animation blob
    // (current layout) in the heap.
    void SetKitAnimation(const CModelFileRecord& record, const char* field, const Granny::AnimationDesc& desc) {
        std::vector<uint8_t> bytes;
        Granny::BuildAnimation(desc, &bytes);
        record.SetArray(field, uint32_t(bytes.size()), m_heap.Dup(bytes.data(), unsigned(bytes.size())));
    }
    // Brings every chunk to its current version.
    void Convert() { ModelFileApplyFilters(m_file.get()); }
    // The chunk locked at its current version, unlocked with the file; null
    // when it is not there at that version.
    template <class T>
    const T* Current(uint32_t fourcc, uint32_t version, const NPackFile::PackTypeDef* def) {
        const void* data = PackFileLockChunkChecked(m_file.get(), fourcc, version, def);
        if (data)
            m_locked.push_back(fourcc);
        return static_cast<const T*>(data);
    }

private:
    NPackFile::CRecordHeap m_heap{1u << 20};
    NModelFileConvertTest::ConvertTestFile m_file;
    std::vector<uint32_t> m_locked;
};

inline Granny::AnimationDesc ConvAnimKitDesc(const char* name, float duration, int32_t defaultLoopCount = 1) {
    Granny::AnimationDesc desc;
    desc.name = name;
    desc.duration = duration;
    desc.timeStep = 1.0f / 30.0f;
    desc.defaultLoopCount = defaultLoopCount;
    desc.trackGroups.push_back({name, {}, {}});
    return desc;
}

}  // namespace NModelFileConvertAnimTest
