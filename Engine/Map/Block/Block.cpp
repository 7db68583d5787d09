/*
 * Keeps a grid of block records for a map and decides when each block's pack file is in memory. A
 * context either streams, with records named by the map's pack file and loaded in a window that
 * follows a focus point, or holds resident records that load when first pinned and then stay.
 * Streaming runs through Update: a changed window requests and cancels records, then finished
 * reads are collected and listeners are told. Pins and the window keep a record loaded
 * independently, and its data go when neither holds it. A block that cannot be read still ends up
 * loaded, as an empty pack file.
 */
#include "Engine/Map/Block/Block.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Path.h"
#include "Engine/Map/MapData.h"
#include "Engine/Map/MapObject.h"
#include "Services/File3/File.h"
#include "Services/FileUtil/FileUtil.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr unsigned kBlockMemCategory = 55;

// Blocks of a span of world units, rounded up and held to the grid's limit.
uint32_t BlockCount(float span) {
    const float blocks = std::ceil(span / BLOCK_EDGE);
    // Written as a negated test so that NaN gives 0 as well as a negative span. The limit is
    // compared as a float because converting a float too large for uint32_t is undefined.
    if (!(blocks > 0.0f))
        return 0;
    return blocks < float(BLOCK_DIMS_MAX) ? uint32_t(blocks) : BLOCK_DIMS_MAX;
}

// A block index of a world offset from the map's corner, held to 0..limit.
uint32_t BlockIndex(float blocks, uint32_t limit) {
    if (!(blocks > 0.0f))
        return 0;
    return blocks < float(limit) ? uint32_t(blocks) : limit;
}

// The far sides are exclusive, so a window with x0 equal to x1 holds no block.
bool BlockInside(const BlockRect& window, uint32_t x, uint32_t y) {
    return x >= window.x0 && x < window.x1 && y >= window.y0 && y < window.y1;
}

}  // namespace

namespace NBlock {

CBlockRecord::CBlockRecord(uint32_t flags, uint32_t mapType, int32_t project, BlockCoord coord, const char16_t* name)
    : m_flags(flags), m_mapType(mapType), m_project(project), m_coord(coord) {
    StrCopy(m_name, name ? name : u"", BLOCK_FILE_NAME_CHARS);
}

CBlockRecord::~CBlockRecord() {
    // A pin still held here means that someone may be using the pack file that Unload is about to
    // release.
    ASSERTMSG(!m_pinCount, "!m_pinCount");
    Unload();
}

// Opens the block file for reading, once: an open that fails is kept and
// never tried again.
void CBlockRecord::StartRead() {
    // A handle means that a read is already under way, so Pin and RequestLoad can both call this
    // without opening twice.
    if (m_handle || m_openError)
        return;
    char16_t path[ENV_MAX_PATH];
    if (PathIsRelative(m_name))
        ArtRootMakePath(m_name, ENV_MAX_PATH, path);
    else
        StrCopy(path, m_name, ENV_MAX_PATH);
    unsigned error = 0;
    m_handle = FileOpen(path, FILE_OPEN_READ, &error);
    if (!m_handle)
        m_openError = error ? error : 1;
}

// The read's data become the block's pack file when they are a block file
// of the map's type (or of a full map) and project; anything else, and a
// file that did not open, gives an empty block of the map's own type.
void CBlockRecord::Finish() {
    // Stays null on each failing path, so the one test below covers an unopened file, a wrong type
    // and a pack file that could not be created.
    IPackFile* file = nullptr;
    if (m_handle) {
        uint32_t bytes = 0;
        const void* data = FileGetData(m_handle, &bytes);
        const uint32_t type = PackFileGetType(bytes, data);
        const uint32_t fileMapType = MapTypeFromFileType(type);
        if (type && (fileMapType == MAP_TYPE_FULL || fileMapType == m_mapType) &&
            ProjectFromBlockFileType(type) == m_project)
            file = PackFileCreate(PACKFILE_CREATE_READ_ONLY, bytes, data, MEM_ARENA_ENVIRONMENT, kBlockMemCategory);
        FileReleaseData(m_handle, data);
        HandleRelease(m_handle);
        // Cleared so that a later Unload does not release the handle again.
        m_handle = nullptr;
    }
    if (!file) {
        // Only the two known projects have a block file type to ask for; others get an empty pack
        // file of type 0.
        const bool known = m_project == MAP_PROJECT_MAP || m_project == MAP_PROJECT_NGM;
        file = PackFileCreateEmpty(known ? BlockFileType(m_mapType, m_project) : 0, MEM_ARENA_ENVIRONMENT,
                                   kBlockMemCategory);
    }
    m_packFile = file;
    // Set for an empty block too, so a pending load always comes to an end and listeners hear of
    // it.
    m_loaded = true;
}

void CBlockRecord::Poll() {
    if (m_handle && FileIsReady(m_handle, false, nullptr))
        Finish();
}

// Works from any state: during a read, after it or with nothing held. The open error is kept, so
// loading a failed block again goes straight to an empty pack file.
void CBlockRecord::Unload() {
    if (m_handle)
        HandleRelease(m_handle);
    m_handle = nullptr;
    if (m_packFile)
        m_packFile->Release();
    m_packFile = nullptr;
    m_loaded = false;
}

// The flag is set even when a pin has already loaded the block, so that the last Unpin leaves the
// data in place.
void CBlockRecord::RequestLoad() {
    m_flags |= FLAG_WANTED;
    if (m_loaded)
        return;
    StartRead();
    // Without a handle there is nothing for Poll to wait for, so the empty block is made at once.
    if (!m_handle)
        Finish();
}

// While pins remain the data stay; with the flag cleared, the last Unpin of a streamed record
// unloads them.
void CBlockRecord::CancelRequest() {
    m_flags &= ~FLAG_WANTED;
    if (!m_pinCount)
        Unload();
}

// Only the first pin can load. It finishes the read without asking whether it is ready, taking
// over one that RequestLoad started, so the block is loaded on return.
void CBlockRecord::Pin() {
    if (!m_pinCount++ && !m_loaded) {
        StartRead();
        Finish();
    }
}

void CBlockRecord::Unpin() {
    ASSERTMSG(m_pinCount > 0, "m_pinCount > 0");
    if (!m_pinCount)
        return;
    // Resident records keep their data after the last pin, until the record is destroyed.
    if (!--m_pinCount && !(m_flags & (FLAG_RESIDENT | FLAG_WANTED)))
        Unload();
}

CBlockContext::CBlockContext(uint32_t mapType, int32_t project, const MapRect& rect, const char16_t* mapName,
                             bool streaming, IPackFile* packFile)
    : m_mapType(mapType),
      m_project(project),
      m_mapRect(rect),
      m_pendingLoads(MEM_ARENA_DEFAULT),
      m_records(MEM_ARENA_DEFAULT),
      m_listeners(MEM_ARENA_DEFAULT) {
    m_pendingLoads.SetGrowSize(32);
    m_records.SetGrowSize(64);
    m_listeners.SetGrowSize(64);
    // A first size from the map's rectangle. The streaming list replaces it with its own once
    // accepted; the resident records are built from this one.
    m_blockDims = BlockCoord{BlockCount(rect.x1 - rect.x0), BlockCount(rect.y1 - rect.y0)};
    // This project gets no records although its grid may have a size, so RecordAt also compares
    // the index with the record count.
    if (project == MAP_PROJECT_MAP)
        return;
    // A missing or unusable block list falls back to resident records.
    if (!(streaming && packFile && CreateStreamingRecords(packFile)))
        CreateResidentRecords(mapName);
}

CBlockContext::~CBlockContext() {
    for (CBlockRecord* record : m_records)
        delete record;
    ASSERTMSG(!m_listeners.Count(), "!m_listeners.Count()");
}

// The records of chunk "bloc": false, leaving no record, when the file has
// none or its names do not fill its grid.
bool CBlockContext::CreateStreamingRecords(IPackFile* packFile) {
    const auto* chunk = static_cast<const PackMapBlock*>(
        packFile->LockChunkChecked(MAP_BLOCK_FOURCC, MAP_BLOCK_VERSION, g_packMapBlockDef));
    if (!chunk)
        return false;
    const BlockCoord dims = {chunk->blockDims[0], chunk->blockDims[1]};
    const unsigned count = chunk->blockRecordArray.Count();
    // The product is taken in 64 bits so that it cannot wrap and match the count by chance.
    // Nothing has been changed yet, so returning false leaves the grid from the rectangle for the
    // fallback.
    if (dims.x > BLOCK_DIMS_MAX || dims.y > BLOCK_DIMS_MAX || uint64_t(dims.x) * dims.y != count) {
        LogMsg(LOG_SEVERITY_ERROR, "Block: The block list names %u blocks for a grid of %u x %u; it is not used", count,
               dims.x, dims.y);
        packFile->UnlockChunk(MAP_BLOCK_FOURCC);
        return false;
    }
    m_blockDims = dims;
    m_records.SetAlloc(count, 0);
    const PackMapBlockRecord* names = chunk->blockRecordArray.Data();
    for (uint32_t y = 0; y < dims.y; ++y)
        for (uint32_t x = 0; x < dims.x; ++x) {
            // Names are stored row by row: in a grid 4 wide, block (1, 2) is entry 1 + 4 * 2 = 9.
            // Records are added in the same order, which RecordAt relies on.
            char16_t name[ENV_MAX_PATH];
            const bool named = NPackFile::PackReadString(names[x + dims.x * y].filename, name, ENV_MAX_PATH);
            auto* record = new CBlockRecord(0, m_mapType, m_project, BlockCoord{x, y}, named ? name : nullptr);
            if (!named || !PathIsConfined(name)) {
                LogMsg(LOG_SEVERITY_ERROR, u"Block: Block [%u, %u] names a file outside the game data: '%s'", x, y,
                       name);
                // Keeps StartRead from ever opening the name. The record still takes its place in
                // the grid, because leaving it out would shift the ones after it, and it loads as
                // an empty block.
                record->SetOpenError(1);
            }
            m_records.Add(record);
        }
    // From here on Update acts; for resident records it returns at once.
    m_streaming = true;
    packFile->UnlockChunk(MAP_BLOCK_FOURCC);
    return true;
}

void CBlockContext::CreateResidentRecords(const char16_t* mapName) {
    m_records.SetAlloc(m_blockDims.x * m_blockDims.y, 0);
    for (uint32_t y = 0; y < m_blockDims.y; ++y)
        for (uint32_t x = 0; x < m_blockDims.x; ++x) {
            char16_t full[ENV_MAX_PATH];
            char16_t name[ENV_MAX_PATH];
            const bool named = BlockFileName(mapName ? mapName : u"", x, y, full, ENV_MAX_PATH);
            ArtRootStripPath(full, ENV_MAX_PATH, name);
            auto* record = new CBlockRecord(CBlockRecord::FLAG_RESIDENT, m_mapType, m_project, BlockCoord{x, y}, name);
            // A block whose name could not be built is never opened and gives an empty block when
            // pinned.
            if (!named)
                record->SetOpenError(1);
            m_records.Add(record);
        }
}

// Returns null after the assertion when the coordinate is off the grid. Both axes are checked
// because x alone being too large could still give a valid index in the next row.
CBlockRecord* CBlockContext::RecordAt(const BlockCoord& coord) {
    ASSERTMSG(coord.x < m_blockDims.x, "blockCoord.x < m_blockDims.x");
    ASSERTMSG(coord.y < m_blockDims.y, "blockCoord.y < m_blockDims.y");
    const unsigned index = coord.x + coord.y * m_blockDims.x;
    if (coord.x >= m_blockDims.x || coord.y >= m_blockDims.y || index >= m_records.Count())
        return nullptr;
    return m_records[index];
}

// Returns null, with nothing pinned, when there is no such record. Each successful call needs one
// UnpinBlock.
IBlock* CBlockContext::PinBlock(const BlockCoord& blockCoord) {
    CBlockRecord* record = RecordAt(blockCoord);
    if (record)
        record->Pin();
    return record;
}

void CBlockContext::UnpinBlock(const BlockCoord& blockCoord) {
    if (CBlockRecord* record = RecordAt(blockCoord))
        record->Unpin();
}

// Measured from the map's corner, not in world coordinates: the rectangle's origin is not added.
MapRect CBlockContext::BlockToLocalRect(const BlockCoord& c) {
    return MapRect{float(c.x) * BLOCK_EDGE, float(c.y) * BLOCK_EDGE, float(c.x + 1) * BLOCK_EDGE,
                   float(c.y + 1) * BLOCK_EDGE};
}

MapRect CBlockContext::BlockRectToLocalRect(const BlockRect& r) {
    return MapRect{float(r.x0) * BLOCK_EDGE, float(r.y0) * BLOCK_EDGE, float(r.x1 + 1) * BLOCK_EDGE,
                   float(r.y1 + 1) * BLOCK_EDGE};
}

// Takes a world position. One below the map's corner asserts and is then held to index 0.
BlockCoord CBlockContext::PosToBlock(const Vec3& pos) {
    const bool inside =
        pos.x >= m_mapRect.x0 && pos.x <= m_mapRect.x1 && pos.y >= m_mapRect.y0 && pos.y <= m_mapRect.y1;
    ASSERTMSG(inside, "RectContainsPointInclusive(mapRect, mapPos)");
    return BlockCoord{BlockIndex(std::floor((pos.x - m_mapRect.x0) / BLOCK_EDGE), BLOCK_DIMS_MAX),
                      BlockIndex(std::floor((pos.y - m_mapRect.y0) / BLOCK_EDGE), BLOCK_DIMS_MAX)};
}

BlockRect CBlockContext::RectToBlockRect(const MapRect& rect) {
    // Clipping comes first, so parts outside the map add no blocks. Near sides round down and far
    // sides up: a span of 0.5 to 2.5 edges gives 0 and 3, which are blocks 0, 1 and 2 with an
    // exclusive end.
    const MapRect clipped = {std::max(rect.x0, m_mapRect.x0), std::max(rect.y0, m_mapRect.y0),
                             std::min(rect.x1, m_mapRect.x1), std::min(rect.y1, m_mapRect.y1)};
    return BlockRect{BlockIndex(std::floor((clipped.x0 - m_mapRect.x0) / BLOCK_EDGE), BLOCK_DIMS_MAX),
                     BlockIndex(std::floor((clipped.y0 - m_mapRect.y0) / BLOCK_EDGE), BLOCK_DIMS_MAX),
                     BlockIndex(std::ceil((clipped.x1 - m_mapRect.x0) / BLOCK_EDGE), BLOCK_DIMS_MAX),
                     BlockIndex(std::ceil((clipped.y1 - m_mapRect.y0) / BLOCK_EDGE), BLOCK_DIMS_MAX)};
}

void CBlockContext::AddListener(IBlockNotify* listener) {
    const bool known = std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end();
    ASSERTMSG(!known, "m_listeners.IndexOf(listener) == (unsigned)-1");
    if (!known)
        m_listeners.Add(listener);
}

void CBlockContext::RemoveListener(IBlockNotify* listener) {
    // A listener that is not found gives the index Count(), which the checks below refuse.
    const unsigned index = unsigned(std::find(m_listeners.begin(), m_listeners.end(), listener) - m_listeners.begin());
    ASSERTMSG(index < m_listeners.Count(), "listenerIndex < m_listeners.Count()");
    if (index < m_listeners.Count())
        m_listeners.DeleteUnordered(index);
}

// Both ends are held to the grid, so the window never names a block without a record. A focus far
// outside the map gives an empty window. If the reach were one edge, a focus 5.5 edges in would
// cover 4.5 to 6.5, so x0 is 4 and x1 is 7.
BlockRect CBlockContext::WindowAround(const Vec3& focus) const {
    const float x = focus.x - m_mapRect.x0, y = focus.y - m_mapRect.y0;
    return BlockRect{BlockIndex(std::floor((x - BLOCK_WINDOW_REACH) / BLOCK_EDGE), m_blockDims.x),
                     BlockIndex(std::floor((y - BLOCK_WINDOW_REACH) / BLOCK_EDGE), m_blockDims.y),
                     BlockIndex(std::ceil((x + BLOCK_WINDOW_REACH) / BLOCK_EDGE), m_blockDims.x),
                     BlockIndex(std::ceil((y + BLOCK_WINDOW_REACH) / BLOCK_EDGE), m_blockDims.y)};
}

void CBlockContext::MoveWindow(const BlockRect& window) {
    const BlockRect old = m_window;
    const bool first = old == BlockRect{};
    // The walk covers the box around both windows; blocks in neither are skipped by both loops.
    // The first time there is no old window, and including its zeros would stretch the box to the
    // map's corner.
    const BlockRect walk = first ? window
                                 : BlockRect{std::min(old.x0, window.x0), std::min(old.y0, window.y0),
                                             std::max(old.x1, window.x1), std::max(old.y1, window.y1)};
    for (uint32_t y = walk.y0; y < walk.y1; ++y)
        for (uint32_t x = walk.x0; x < walk.x1; ++x)
            if (BlockInside(window, x, y) && !BlockInside(old, x, y)) {
                // When x0..x1 moves from 2..5 to 3..6, column 5 is requested here and column 2 is
                // cancelled below. RecordAt needs no null check because the window lies in a grid
                // that the streaming records fill.
                RecordAt(BlockCoord{x, y})->RequestLoad();
                m_pendingLoads.Add(BlockCoord{x, y});
            }
    for (uint32_t y = walk.y0; y < walk.y1; ++y)
        for (uint32_t x = walk.x0; x < walk.x1; ++x) {
            if (!BlockInside(old, x, y) || BlockInside(window, x, y))
                continue;
            const BlockCoord coord = {x, y};
            const BlockCoord* pending = std::find(m_pendingLoads.begin(), m_pendingLoads.end(), coord);
            // A block still pending was never announced as loaded, so it is dropped without
            // telling the listeners.
            if (pending != m_pendingLoads.end()) {
                m_pendingLoads.DeleteUnordered(unsigned(pending - m_pendingLoads.begin()));
            } else {
                for (IBlockNotify* listener : m_listeners)
                    listener->OnBlockUnloaded(&coord);
            }
            // Comes after the listeners are told, so the block's pack file is still there during
            // their call.
            RecordAt(coord)->CancelRequest();
        }
    m_window = window;
}

void CBlockContext::Update(const Vec3& focus) {
    if (!m_streaming)
        return;
    const BlockRect window = WindowAround(focus);
    if (!(window == m_window))
        MoveWindow(window);
    // Runs even when the window has not moved, since reads finish on later calls.
    AdvanceLoads();
}

void CBlockContext::AdvanceLoads() {
    for (uint32_t y = m_window.y0; y < m_window.y1; ++y)
        for (uint32_t x = m_window.x0; x < m_window.x1; ++x)
            if (CBlockRecord* record = RecordAt(BlockCoord{x, y}))
                record->Poll();
    // Blocks still being read stay in the list. The index does not advance after a deletion,
    // because another entry then stands at i.
    for (unsigned i = 0; i < m_pendingLoads.Count();) {
        // A copy, because the listeners get a pointer to it and the entry itself is about to be
        // deleted. The pointer is good only during the call.
        const BlockCoord coord = m_pendingLoads[i];
        CBlockRecord* record = RecordAt(coord);
        if (record && record->IsWanted() && !record->IsLoaded()) {
            ++i;
            continue;
        }
        if (record && record->IsWanted())
            for (IBlockNotify* listener : m_listeners)
                listener->OnBlockLoaded(&coord);
        // Removing the entry is what makes the announcement happen once for each time a block
        // enters the window.
        m_pendingLoads.DeleteUnordered(i);
    }
}

}  // namespace NBlock

IMapModule* BlockCreate(NMap::IMap* map, const MapModuleCreateParams* params, IPackFile* packFile) {
    // A map without a rectangle gives an empty one, and so a grid of no blocks unless the
    // streaming list supplies its own. The pack file is used only during construction; the caller
    // owns the module and ends it with BlockDestroy.
    const MapRect* rect = map->GetRect();
    return new NBlock::CBlockContext(uint32_t(map->GetMapType()), map->GetProject(), rect ? *rect : MapRect{},
                                     map->GetName(), params && (params->flags & MAP_CREATE_FLAG_STREAM_BLOCKS),
                                     packFile);
}

void BlockDestroy(IMapModule* module, uint32_t) { delete module; }
