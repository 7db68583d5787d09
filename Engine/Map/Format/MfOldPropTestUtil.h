#pragma once
// Tests of the prop and physics chunks' conversion steps: map files written
// by the map pack writer from a description (old versions included), put
// through the map's chunk table, and their converted chunks locked at the
// newest version.

#include "Apps/MapPack/MapPack.h"
#include "Engine/Map/Format/MfOldProp.h"
#include "Engine/Map/MapData.h"
#include "Engine/Map/MapModule.h"
#include "Services/Packfile/PackFile.h"

#include <gtest/gtest.h>

#include <string>

// A map file of a description (after "type mapc"), converted by the
// client's chunk table under a map name; its chunk of one kind locked at
// the newest version, or null when the chunk is gone.
class CMfTestMap {
public:
    explicit CMfTestMap(const std::string& description, const char16_t* mapName = u"maps/old") {
        SMapPackDesc desc;
        std::string error;
        EXPECT_TRUE(MapPackParse("type mapc\n" + description, &desc, &error)) << error;
        m_file = MapPackOpen(desc, &error);
        EXPECT_NE(m_file, nullptr) << error;
        if (m_file)
            MapApplyChunkFilters(m_file, MAP_TYPE_CLIENT, mapName);
    }
    ~CMfTestMap() {
        if (m_locked)
            m_file->UnlockChunk(m_locked);
        if (m_file)
            m_file->Release();
    }
    CMfTestMap(const CMfTestMap&) = delete;
    CMfTestMap& operator=(const CMfTestMap&) = delete;

    template <class T>
    const T* Lock(uint32_t fourcc, const NPackFile::PackTypeDef* def) {
        if (!m_file)
            return nullptr;
        const void* data = m_file->LockChunkChecked(fourcc, MapDataChunkVersion(fourcc), def);
        if (data)
            m_locked = fourcc;
        return static_cast<const T*>(data);
    }
    const MapPropNs::PackMapProp* Props() {
        return Lock<MapPropNs::PackMapProp>(MapPropNs::PROP_CHUNK_FOURCC, MapPropNs::g_packMapPropDef);
    }
    // The file, still held by the map; null when it could not be written.
    IPackFile* File() const { return m_file; }
    // Hands the file over (the caller releases it).
    IPackFile* Take() {
        IPackFile* file = m_file;
        m_file = nullptr;
        return file;
    }

private:
    IPackFile* m_file = nullptr;
    uint32_t m_locked = 0;
};
