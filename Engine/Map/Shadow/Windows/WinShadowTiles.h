#pragma once
// The baked shadow map's tiles kept compressed in memory, decoded into the
// pages of a texture window on job threads (one job a page). Map thread
// only; a job reads only its own tile record and writes only its page and
// its tile's range entry, and tile records do not change while jobs run.

#include "Core/Collections/Array.h"
#include "Engine/Map/Shadow/ShadowTile.h"
#include "Engine/Map/Shadow/Windows/WinTexture2dWindow.h"

#include <cstdint>

struct JmJob;

// A tile as loaded: its mode and its own copy of the payload.
struct ShadowTileRecord {
    uint32_t compressionMode;
    uint32_t bytes;
    uint8_t* payload;
    uint32_t faultLogged;  // a decode fault of this tile has been logged
};

class CShadowTileCache final : public IGrTexture2dWindowNotify {
public:
    CShadowTileCache();
    ~CShadowTileCache();
    CShadowTileCache(const CShadowTileCache&) = delete;
    CShadowTileCache& operator=(const CShadowTileCache&) = delete;

    // Clears, then sizes the tiles and ranges to tilesX x tilesY zeroed
    // entries.
    void Init(uint32_t tilesX, uint32_t tilesY);
    // Tile (x, y) takes its mode and a copy of the payload.
    void SetTile(uint32_t x, uint32_t y, uint32_t compressionMode, const uint8_t* payload, uint32_t bytes);
    // A job decodes the tile into dest (at once without a group); a page
    // outside the grid becomes (0, 0) at once.
    void FillPage(JmGroup* group, int32_t x, int32_t y, uint8_t* dest, uint32_t pitch) override;
    // Frees the jobs of the list that is not current (their group was
    // synchronised since), then makes that list current. Once per window
    // move, after SetOrigin.
    void RetireJobs();
    // Frees every payload, empties the tiles and retires both job lists.
    void Clear();

    uint32_t TilesX() const { return m_tilesX; }
    uint32_t TilesY() const { return m_tilesY; }
    const ShadowTileRecord& Tile(uint32_t index) const { return m_tiles[index]; }
    const ShadowTileRange& Range(uint32_t x, uint32_t y) const { return m_ranges[y * m_tilesX + x]; }

private:
    void FreeJobs(TFArray<JmJob*>* jobs);

    uint32_t m_tilesX = 0;
    uint32_t m_tilesY = 0;
    TFArray<ShadowTileRecord> m_tiles;
    TFArray<ShadowTileRange> m_ranges;
    TFArray<JmJob*> m_jobs[2];
    uint32_t m_currentJobs = 0;
};
