#pragma once
// Conversion step tests: a chunk written at an older version (the map pack
// tool's sample, possibly changed by the test) and brought up to date by
// the map's full chunk table, or by a row cut short at an older version to
// look at a step's own result.

#include "Apps/MapPack/MapPackOldMisc.h"
#include "Apps/MapPack/MapPackTestUtil.h"
#include "Engine/Map/MapData.h"
#include "Engine/Map/MapModule.h"
#include "Services/Packfile/PackFile.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>


class CMfOldTest : public ::testing::Test {
protected:
    // The sample of the chunk at version, for the test to change.
    template <class T>
    T* Sample(uint32_t fourcc, uint32_t version) {
        m_fourcc = fourcc;
        m_version = version;
        m_def = nullptr;
        return static_cast<T*>(MapPackOldMiscBuild(fourcc, version, &m_heap, &m_def));
    }
    // The sample (as changed) in a new full map file.
    MapPackTestFile Write(const void* root) {
        MapPackTestFile file(PackFileCreateEmpty(MapFileType(MAP_TYPE_FULL, 0)));
        EXPECT_NE(root, nullptr);
        EXPECT_TRUE(root && file->WriteChunk(m_fourcc, m_version, m_def, root));
        return file;
    }
    // The sample converted by the map's full table.
    MapPackTestFile Convert(const void* root) {
        MapPackTestFile file = Write(root);
        MapApplyChunkFilters(file.get(), MAP_TYPE_FULL, u"maps/old");
        return file;
    }
    // The sample converted by the chunk's row of the full table, cut short
    // after version last.
    MapPackTestFile ConvertTo(const void* root, uint32_t last) {
        MapPackTestFile file = Write(root);
        const PackFilter* row = MapDataFindChunk(MAP_TYPE_FULL, m_fourcc);
        const PackFilter cut = {m_fourcc, last + 1, row->versions};
        file->Filter(1, &cut, nullptr);
        return file;
    }
    // The chunk's records at version, checked against def; unlocked at the
    // end of the test.
    template <class T>
    const T* Lock(IPackFile* file, uint32_t version, const NPackFile::PackTypeDef* def) {
        const void* records = file->LockChunkChecked(m_fourcc, version, def);
        if (records) {
            file->AddRef();
            m_locked.push_back({file, m_fourcc});
        }
        return static_cast<const T*>(records);
    }
    void TearDown() override {
        for (const MfLock& lock : m_locked) {
            lock.file->UnlockChunk(lock.fourcc);
            lock.file->Release();
        }
    }

    NPackFile::CRecordHeap m_heap{1u << 20};
    uint32_t m_fourcc = 0;
    uint32_t m_version = 0;
    const NPackFile::PackTypeDef* m_def = nullptr;
    struct MfLock {
        IPackFile* file;
        uint32_t fourcc;
    };
    std::vector<MfLock> m_locked;
};

// The bytes of an array field.
template <class T>
std::vector<T> MfTestArray(const NPackFile::TPackArray<T>& field) {
    std::vector<T> values(field.Count());
    if (field.Count())
        std::memcpy(values.data(), field.Data(), field.Count() * sizeof(T));
    return values;
}

// Whether a conversion step refused its old data for the reason.
inline bool MfTestRefused(const CLogCatcher& log, const std::string& reason) {
    const std::string line = "PackFile: A conversion step refuses its old data: " + reason;
    const std::vector<std::u16string> errors = log.Texts(LOG_SEVERITY_ERROR);
    return std::find(errors.begin(), errors.end(), std::u16string(line.begin(), line.end())) != errors.end();
}
