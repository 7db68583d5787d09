#pragma once
// Tests of the old terrain, zone, shore and shadow chunks: map pack files
// with a chunk written from records at an older version, brought up by the
// client map's chunk filter.

#include "Apps/MapPack/MapPackTestUtil.h"
#include "Engine/Map/MapData.h"
#include "Engine/Map/MapObject.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackRecordHeap.h"

#include <gtest/gtest.h>

#include <string>

// An empty client map file with one chunk of records at version.
inline MapPackTestFile MfTestFileWith(uint32_t fourcc, uint32_t version, const NPackFile::PackTypeDef* def,
                                      const void* records) {
    MapPackTestFile file(PackFileCreateEmpty(MapFileType(MAP_TYPE_CLIENT, 0)));
    EXPECT_NE(file->WriteChunk(fourcc, version, def, records), 0u);
    return file;
}

// The file after the client map's chunk filter.
inline IPackFile* MfTestFilter(const MapPackTestFile& file) {
    MapApplyChunkFilters(file.get(), MAP_TYPE_CLIENT, u"maps/old");
    return file.get();
}

// Map 15 with the given lines after its own, read back.
inline MapPackTestFile MfTestMap15(const std::string& lines) {
    std::string text, error;
    EXPECT_TRUE(ToolReadText((std::string(KX_MAP_PACK_MAPS) + "/Map15.map").c_str(), &text, &error)) << error;
    return MapPackTestOpen(MapPackTestParse(text + "\n" + lines));
}

// A chunk's records locked at version by def, unlocked at the end of scope.
template <class T>
class TMfTestLock {
public:
    TMfTestLock(IPackFile* file, uint32_t fourcc, uint32_t version, const NPackFile::PackTypeDef* def)
        : m_file(file), m_fourcc(fourcc),
          m_records(static_cast<const T*>(PackFileLockChunkChecked(file, fourcc, version, def))) {}
    ~TMfTestLock() {
        if (m_records)
            m_file->UnlockChunk(m_fourcc);
    }
    TMfTestLock(const TMfTestLock&) = delete;
    TMfTestLock& operator=(const TMfTestLock&) = delete;
    const T* operator->() const { return m_records; }
    const T* Get() const { return m_records; }

private:
    IPackFile* m_file;
    uint32_t m_fourcc;
    const T* m_records;
};
