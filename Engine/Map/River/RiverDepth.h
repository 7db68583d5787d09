#pragma once
// The depth maps of a river reach and its flow image, in cells of 24 x 24
// world units over the reach's box:
// - the file depth (RiDepthFile): an 8-bit image read from the reach's
//   ".rdpth" file beside the map;
// - the depth grid (RiDepth): computed in the reach's vertex job from the
//   terrain and the file depth, then drawn into the flow image, whose texels
//   carry the water's flow direction and depth.
// A byte b of either map stands for the depth z0 + (t - z0) * b / 255, with t
// the depth margin below the box's bottom (z grows downward).
//
// Who calls what: the set-ups and the file depth's poll run on the map's
// thread (build states 1 and 2); the depth computation and the flow image
// run in the vertex job while the grid is locked, and only read the file
// depth.

#include "Core/Basics/Math.h"
#include "Core/Basics/MathRect.h"
#include "Core/Collections/Array.h"
#include "Engine/Gr/Img/ImgFmt.h"
#include "Engine/Map/River/RiverGeometry.h"

#include <atomic>
#include <cstdint>

namespace File {
class CFileHandle;
}
namespace NMap {
class IMap;
}

inline constexpr float RI_DEPTH_GRID_BORDER = 48.0f;  // the grid's border around the box
inline constexpr float RI_FLOW_CELL = 12.0f;  // the flow image's texel spacing in world units

enum : uint32_t {
    // The most cells a depth map has on a side (98,304 world units), and
    // the most texels a flow image's sections have across and along: a
    // reach's box comes from the map's data and bounds what it allocates.
    RI_DEPTH_MAX_CELLS = 4096,
    RI_FLOW_MAX_TEXELS = 1024,
    RI_DEPTH_PATH_CHARS = 260,  // a depth file's path, terminator included
};

// A reach's box (RiReachGeometry::box): the bounds of its geometry grown by
// 0.5 on every side. Cells and the depth margin are RIVER_CELL_SIZE and
// RIVER_DEPTH_MARGIN.

// --- File depth ------------------------------------------------------------------

class RiDepthFile {
public:
    RiDepthFile() = default;
    ~RiDepthFile();
    RiDepthFile(const RiDepthFile&) = delete;
    RiDepthFile& operator=(const RiDepthFile&) = delete;

    // Fixes the file's path when the reach is made (see RiDepthFileMakePath);
    // the path is interned in the map's file table. A path that does not
    // fit, or a thread without the map's file table, leaves the reach
    // without a file.
    void SetPath(const char16_t* mapFileName, uint64_t riverGuid, uint32_t reachIndex);
    const char16_t* GetPath() const { return m_path; }

    // Build state 1: drops the image, takes the box and its image dims, and
    // opens the file for reading (no file, or one that cannot be opened,
    // leaves the file depth without data).
    void Setup(const Aabb& box, float depthMargin);
    // Build states 1 and 2: true once the file depth is available (with or
    // without data); false while the file's data have not arrived.
    bool Poll();
    // Reads the image of a depth file's bytes (the image followed by four
    // trailing bytes): true with data when it is an "L 8" image of exactly
    // the texture dims; anything else leaves the file depth without data.
    bool LoadImage(const void* data, uint32_t bytes);
    // Drops the image (the reach's model is built) and closes the file.
    void Release();

    bool HasData() const { return m_bits != nullptr; }
    const Aabb& GetBox() const { return m_box; }
    // z1 of the box plus the depth margin.
    float GetTop() const { return m_top; }
    ImgDims GetTexDims() const { return m_texDims; }
    const uint8_t* GetBits() const;

private:
    void CloseFile();

    Aabb m_box{};
    float m_top = 0.0f;
    ImgDims m_texDims{};
    uint8_t** m_bits = nullptr;
    const char16_t* m_path = nullptr;
    bool m_underArtRoot = false;  // the path is relative to the art root
    File::CFileHandle* m_file = nullptr;
};

// Writes the depth file's path of a reach into out (at most capacity
// characters, "/" between parts): the map file's folder with
// "GeneratedFiles/River" under it, stripped of the art root when it begins
// with it, then "<low><high>_<reach>.rdpth" (the GUID's low and high 32 bits
// in lower-case hexadecimal without leading zeros). False, with out empty,
// when the path does not fit.
// *underArtRoot (may be null) tells whether the art root was stripped.
bool RiDepthFileMakePath(const char16_t* mapFileName, uint64_t riverGuid, uint32_t reachIndex,
                         char16_t* out, unsigned capacity, bool* underArtRoot = nullptr);

// The bytes of a depth file for a one-level "L 8" image of dims, row 0 at
// the box's north edge: the image as the "dds" writer (GrImageFindWriter)
// makes it, then four zero bytes. Appended to out; false when the writer
// fails.
bool RiDepthFileEncode(const uint8_t* bits, ImgDims dims, TFArray<uint8_t>* out);

// The image dims of a file depth for a box: per axis the smallest power of
// two not below ceil(extent / 24) + 1.
ImgDims RiDepthFileTexDims(const Aabb& box);

// The file depth's z at (x, y): the top without data, else the depth of the
// image's cell there (a point past the image takes its nearest cell).
float RiDepthSample(const RiDepthFile& file, float x, float y);

// --- Depth grid and flow image --------------------------------------------------------

// The heights the depth computation reads: per terrain chunk its height block
// (33 x 33 samples, TRN_SAMPLE_PITCH floats a row, rows from north to
// south), or null where the chunk has none. Chunks count from the map
// rectangle's west and north edges.
class IRiDepthHeights {
public:
    virtual const float* GetChunkHeights(uint32_t chunkX, uint32_t chunkY) = 0;

protected:
    ~IRiDepthHeights() = default;
};

// What RiFlowSample finds at a point: the unit flow gradient and the weight
// (0 to 255) from the water's depth there.
struct RiFlowSampleResult {
    Vec3 gradient;
    uint32_t weight;
};

class RiDepth {
public:
    RiDepth() = default;
    ~RiDepth();
    RiDepth(const RiDepth&) = delete;
    RiDepth& operator=(const RiDepth&) = delete;

    // Build state 1: makes the zeroed grid for the box and the flow image
    // (every byte 128) for a reach of that width from start to bend end.
    void Setup(const Aabb& box, const Vec3& start, const Vec3& bendEnd, float width,
               float depthMargin);
    // Releases the grid and the flow image; false, keeping them, while the
    // grid is locked (an assertion). Setup does nothing then either.
    bool Release();

    // The vertex job holds the lock from build state 3 until it ends.
    void Lock();
    void Unlock();
    bool IsLocked() const { return m_locked.load(std::memory_order_acquire); }

    // In the vertex job: the grid from the map's terrain (module 22) and the
    // file depth, then smoothed.
    void Compute(NMap::IMap* map, const RiDepthFile& fileDepth);
    // The same over the given map rectangle and heights.
    void ComputeFrom(const MathRect& mapRect, IRiDepthHeights* heights, const RiDepthFile& fileDepth);
    // In the vertex job, after the vertices: the flow image of the reach
    // (its straight part in its own frame, then its bend), then smoothed.
    void ComputeFlow(const RiReachGeometry& reach);

    bool HasGrid() const { return m_cells != nullptr; }
    // The grid's box (cells of 24 over the reach's box with a border of 48).
    const Aabb& GetGridBox() const { return m_gridBox; }
    float GetTop() const { return m_top; }
    float GetDepthMargin() const { return m_depthMargin; }
    uint32_t GetWidth() const { return m_width; }
    uint32_t GetHeight() const { return m_height; }
    // W * (H + 1) cells, row 0 at the grid's north edge.
    const uint8_t* GetCells() const { return m_cells; }

    // The flow image: "ARGB 8888", one level.
    ImgDims GetFlowDims() const { return m_flowDims; }
    uint8_t** GetFlowBits() const { return m_flowBits; }
    // Hands the flow image's bits to the caller (the flow texture); the
    // depth grid keeps none afterwards. Free them with GrImageFree.
    uint8_t** TakeFlowBits();
    // The texels the reach's sections cover: across n_a and along n_l.
    uint32_t GetFlowAcross() const { return m_flowAcross; }
    uint32_t GetFlowAlong() const { return m_flowAlong; }
    // (n_a - 1) / image width across, (n_l - 1) / image height along.
    Vec2 GetFlowTexelScales() const { return m_flowScales; }

private:
    void ReleaseBuffers();

    Aabb m_gridBox{};
    float m_top = 0.0f;
    float m_depthMargin = RIVER_DEPTH_MARGIN;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    uint8_t* m_cells = nullptr;
    std::atomic<bool> m_locked{false};
    uint8_t** m_flowBits = nullptr;
    ImgDims m_flowDims{};
    uint32_t m_flowAcross = 0;
    uint32_t m_flowAlong = 0;
    Vec2 m_flowScales{};
};

// The grid's box for a reach's box.
Aabb RiDepthGridBox(const Aabb& box);

// The flow gradient and weight at a point of the depth grid (its z the
// water's height there).
RiFlowSampleResult RiFlowSample(const RiDepth& depth, const Vec3& point);

// --- Shared helpers ----------------------------------------------------------------------

// The depth that a byte of a depth map stands for: z0 + (top - z0) * b / 255.
float RiDepthFromByte(uint8_t value, float z0, float top);
// floor(offset / 24), with offsets before the map (and NaN) in cell 0 and
// offsets past it in its last cell; cells must not be 0.
uint32_t RiDepthCellIndex(float offset, uint32_t cells);
// ceil(extent / spacing), 0 for no extent (or NaN), at most maxCount.
uint32_t RiDepthCeilCount(float extent, float spacing, uint32_t maxCount);
// The smallest power of two not below value (1 for 0).
uint32_t RiDepthPow2AtLeast(uint32_t value);

// --- Smoothing ---------------------------------------------------------------------------

// A 3 x 3 kernel: the first row weighs the row before (toward row 0), the
// first column the column before; the sum is scaled.
struct RiSmoothKernel {
    float weights[3][3];
    float scale;
};

// Smooths a grid of width x height values, each of valueBytes bytes, byte by
// byte: each byte becomes nearest(scale * sum of weight * neighbour) over its
// 3 x 3 neighbourhood, a neighbour outside the grid counting as the byte
// itself, every sum over the values from before the pass.
void RiDepthSmooth(uint8_t* values, uint32_t width, uint32_t height, uint32_t valueBytes,
                   const RiSmoothKernel& kernel);
