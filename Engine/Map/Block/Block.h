#pragma once
// "Block" (module 1): the map's square blocks of 12,288 world units, each a
// pack file of its own. Resident blocks (names made from the map's name)
// load when first pinned and stay; streamed blocks (names from chunk
// "bloc") load in a window around the focus and tell listeners when they
// have loaded or left it (docs/map-data.md).

#include "Core/Collections/Array.h"
#include "Engine/Map/Block/Format/BlockFormat.h"
#include "Engine/Map/MapModuleApi.h"

#include <cstdint>

inline constexpr float BLOCK_EDGE = 12288.0f;
// How far the streaming window reaches on each side of the focus.
inline constexpr float BLOCK_WINDOW_REACH = 24576.0f;
// Blocks a side at most (3.1 million units): a rectangle that would need
// more (or one that is not a number) is held to this, so a map file cannot
// make the client build millions of block records.
inline constexpr uint32_t BLOCK_DIMS_MAX = 256;

struct BlockCoord {
    uint32_t x, y;
    bool operator==(const BlockCoord&) const = default;
};

// Half-open, in blocks, from the window logic and RectToBlockRect; an
// inclusive one for BlockRectToLocalRect.
struct BlockRect {
    uint32_t x0, y0, x1, y1;
    bool operator==(const BlockRect&) const = default;
};

class IBlock {
public:
    virtual bool IsLoaded() = 0;
    // The block's pack file (an empty one for a missing block), or null.
    virtual IPackFile* GetPackFile() = 0;
    virtual void Unpin() = 0;

protected:
    ~IBlock() = default;
};

namespace File {
class CFileHandle;
}

class IBlockNotify {
public:
    virtual void OnBlockLoaded(const BlockCoord* coord) = 0;
    virtual void OnBlockUnloaded(const BlockCoord* coord) = 0;

protected:
    ~IBlockNotify() = default;
};

namespace NBlock {

class CBlockRecord final : public IBlock {
public:
    enum : uint32_t {
        FLAG_RESIDENT = 1u << 0,
        FLAG_WANTED = 1u << 1,
    };

    // name: relative to the art root, or a path of its own (resident blocks
    // of a map outside the art root).
    CBlockRecord(uint32_t flags, uint32_t mapType, int32_t project, BlockCoord coord, const char16_t* name);
    ~CBlockRecord();
    CBlockRecord(const CBlockRecord&) = delete;
    CBlockRecord& operator=(const CBlockRecord&) = delete;

    bool IsLoaded() override { return m_loaded; }
    IPackFile* GetPackFile() override { return m_packFile; }
    void Unpin() override;

    // The block entered the window: its read starts (and ends at once when
    // the file does not open).
    void RequestLoad();
    // The block left the window: unloaded unless pinned.
    void CancelRequest();
    // The first pin reads the block, waiting for its file.
    void Pin();
    // Ends a read whose data the file layer holds, without waiting.
    void Poll();
    bool IsWanted() const { return m_flags & FLAG_WANTED; }
    // Marks the record as one that never opens (a name outside the game data).
    void SetOpenError(uint32_t error) { m_openError = error; }

private:
    void StartRead();
    void Finish();
    void Unload();

    uint32_t m_flags;
    uint32_t m_mapType;
    int32_t m_project;
    uint32_t m_openError = 0;
    File::CFileHandle* m_handle = nullptr;  // the outstanding read
    uint32_t m_pinCount = 0;
    bool m_loaded = false;
    IPackFile* m_packFile = nullptr;
    BlockCoord m_coord;
    char16_t m_name[BLOCK_FILE_NAME_CHARS];
};

class CBlockContext final : public IBlockContext {
public:
    // The map's type, project, rectangle and name; blocks stream when
    // streaming is asked for and packFile has a fit chunk "bloc".
    CBlockContext(uint32_t mapType, int32_t project, const MapRect& rect, const char16_t* mapName,
                  bool streaming, IPackFile* packFile);
    ~CBlockContext() override;
    CBlockContext(const CBlockContext&) = delete;
    CBlockContext& operator=(const CBlockContext&) = delete;

    void Update(const Vec3& focus) override;
    bool IsStreaming() override { return m_streaming; }
    uint32_t GetPendingLoadCount() override { return m_pendingLoads.Count(); }
    void AdvanceLoads() override;
    IBlock* PinBlock(const BlockCoord& blockCoord) override;
    void UnpinBlock(const BlockCoord& blockCoord) override;
    const BlockCoord* GetBlockDims() override { return &m_blockDims; }
    MapRect BlockToLocalRect(const BlockCoord& blockCoord) override;
    MapRect BlockRectToLocalRect(const BlockRect& blockRect) override;
    BlockCoord PosToBlock(const Vec3& pos) override;
    BlockRect RectToBlockRect(const MapRect& rect) override;
    void AddListener(IBlockNotify* listener) override;
    void RemoveListener(IBlockNotify* listener) override;

    const BlockRect& GetWindow() const { return m_window; }

private:
    bool CreateStreamingRecords(IPackFile* packFile);
    void CreateResidentRecords(const char16_t* mapName);
    CBlockRecord* RecordAt(const BlockCoord& coord);
    BlockRect WindowAround(const Vec3& focus) const;
    void MoveWindow(const BlockRect& window);

    bool m_streaming = false;
    uint32_t m_mapType;
    int32_t m_project;
    MapRect m_mapRect;
    BlockRect m_window = {};
    BlockCoord m_blockDims = {};
    TFArray<BlockCoord> m_pendingLoads;
    TFArray<CBlockRecord*> m_records;
    TFArray<IBlockNotify*> m_listeners;
};

}  // namespace NBlock

// The module table's procedures; never fails. Project 0 maps have no block
// records.
IMapModule* BlockCreate(NMap::IMap* map, const MapModuleCreateParams* params, IPackFile* packFile);
void BlockDestroy(IMapModule* module, uint32_t id);
