#include "Engine/Map/River/RiverDepth.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/File.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrImage.h"
#include "Engine/Map/MapObject.h"
#include "Services/File3/File.h"
#include "Services/FileUtil/FileUtil.h"

#include <string>

namespace {

enum : uint32_t {
    RI_DEPTH_FILE_TRAILER_BYTES = 4,  // written after the image, not part of it
};

constexpr char16_t RI_DEPTH_FILE_FOLDER[] = u"GeneratedFiles/River/";
constexpr char16_t RI_DEPTH_FILE_EXTENSION[] = u".rdpth";
constexpr char16_t RI_DEPTH_FILE_IMAGE_KIND[] = u"dds";  // the image file inside

// value in lower-case hexadecimal without leading zeros.
void RiDepthAppendHex(std::u16string* text, uint32_t value) {
    char16_t digits[8];
    unsigned count = 0;
    do {
        const uint32_t digit = value & 0xF;
        digits[count++] = char16_t(digit < 10 ? u'0' + digit : u'a' + digit - 10);
        value >>= 4;
    } while (value);
    while (count)
        text->push_back(digits[--count]);
}

void RiDepthAppendDecimal(std::u16string* text, uint32_t value) {
    char16_t digits[10];
    unsigned count = 0;
    do {
        digits[count++] = char16_t(u'0' + value % 10);
        value /= 10;
    } while (value);
    while (count)
        text->push_back(digits[--count]);
}

// The folder part of a path (up to its last separator), with "/" for "\".
std::u16string RiDepthFolderOf(const char16_t* path) {
    std::u16string folder(path ? path : u"");
    const size_t last = folder.find_last_of(u"/\\");
    folder.resize(last == std::u16string::npos ? 0 : last + 1);
    for (char16_t& unit : folder) {
        if (unit == u'\\')
            unit = u'/';
    }
    return folder;
}

}  // namespace

// --- Path -----------------------------------------------------------------------------------

bool RiDepthFileMakePath(const char16_t* mapFileName, uint64_t riverGuid, uint32_t reachIndex,
                         char16_t* out, unsigned capacity, bool* underArtRoot) {
    if (underArtRoot)
        *underArtRoot = false;
    if (!capacity)
        return false;
    out[0] = 0;
    const std::u16string folder = RiDepthFolderOf(mapFileName) + RI_DEPTH_FILE_FOLDER;
    if (folder.size() >= RI_DEPTH_PATH_CHARS)
        return false;
    char16_t stripped[RI_DEPTH_PATH_CHARS] = {};
    ArtRootStripPath(folder.c_str(), RI_DEPTH_PATH_CHARS, stripped);
    std::u16string path(stripped);
    RiDepthAppendHex(&path, uint32_t(riverGuid));
    RiDepthAppendHex(&path, uint32_t(riverGuid >> 32));
    path.push_back(u'_');
    RiDepthAppendDecimal(&path, reachIndex);
    path += RI_DEPTH_FILE_EXTENSION;
    // A path cut short would name another file.
    if (!stripped[0] || path.size() >= capacity)
        return false;
    StrCopy(out, path.c_str(), capacity);
    if (underArtRoot)
        *underArtRoot = folder != stripped;
    return true;
}

bool RiDepthFileEncode(const uint8_t* bits, ImgDims dims, TFArray<uint8_t>* out) {
    const GrImageWriter writer = GrImageFindWriter(RI_DEPTH_FILE_IMAGE_KIND);
    if (!writer || !bits || !writer(&bits, GR_FORMAT_L_8, dims, 1, out, 0, 0))
        return false;
    for (uint32_t i = 0; i < RI_DEPTH_FILE_TRAILER_BYTES; ++i)
        out->Add(uint8_t(0));
    return true;
}

ImgDims RiDepthFileTexDims(const Aabb& box) {
    const auto side = [](float extent) {
        return RiDepthPow2AtLeast(RiDepthCeilCount(extent, RIVER_CELL_SIZE, RI_DEPTH_MAX_CELLS) + 1);
    };
    return {side(box.max.x - box.min.x), side(box.max.y - box.min.y)};
}

float RiDepthSample(const RiDepthFile& file, float x, float y) {
    const uint8_t* bits = file.GetBits();
    if (!bits)
        return file.GetTop();
    const Aabb& box = file.GetBox();
    const ImgDims dims = file.GetTexDims();
    // Cells past the image's last row or column take its nearest cell.
    const uint32_t column = RiDepthCellIndex(x - box.min.x, dims.x);
    const uint32_t row = RiDepthCellIndex(box.max.y - y, dims.y);
    const uint32_t vertexIndex = column + row * dims.x;
    ASSERT(vertexIndex < dims.x * dims.y);
    return RiDepthFromByte(bits[vertexIndex], box.min.z, file.GetTop());
}

// --- File depth ---------------------------------------------------------------------------

RiDepthFile::~RiDepthFile() {
    Release();
}

void RiDepthFile::SetPath(const char16_t* mapFileName, uint64_t riverGuid, uint32_t reachIndex) {
    // A folder under the art root is kept relative to it and opened there,
    // so that the file is looked for beside the map whatever the working
    // folder is.
    char16_t path[RI_DEPTH_PATH_CHARS];
    // The map's file table keeps the path; without one there is no file.
    m_path = MapFileTableExists() && RiDepthFileMakePath(mapFileName, riverGuid, reachIndex, path,
                                                         RI_DEPTH_PATH_CHARS, &m_underArtRoot)
                 ? MapFileTableResolve(path)
                 : nullptr;
}

void RiDepthFile::Setup(const Aabb& box, float depthMargin) {
    Release();
    m_box = box;
    m_texDims = RiDepthFileTexDims(box);
    m_top = box.max.z + depthMargin;
    if (!m_path)
        return;
    char16_t path[RI_DEPTH_PATH_CHARS];
    if (m_underArtRoot)
        ArtRootMakePath(m_path, RI_DEPTH_PATH_CHARS, path);
    else
        StrCopy(path, m_path, RI_DEPTH_PATH_CHARS);
    unsigned error = FILE_SUCCESS;
    m_file = FileOpen(path, FILE_OPEN_READ, &error);
}

bool RiDepthFile::Poll() {
    if (m_bits || !m_file)
        return true;
    // Nothing has arrived while the size reads 0 and the read goes on; an
    // empty file is ready with 0 bytes.
    if (!FileGetSize(m_file) && !FileIsReady(m_file, false, nullptr))
        return false;
    uint32_t bytes = 0;
    const void* data = FileGetData(m_file, &bytes);
    LoadImage(data, data ? bytes : 0);
    FileReleaseData(m_file, data);
    CloseFile();
    return true;
}

bool RiDepthFile::LoadImage(const void* data, uint32_t bytes) {
    GrImageFree(m_bits);
    m_bits = nullptr;
    // The byte count less the trailer must not wrap.
    if (!data || bytes < RI_DEPTH_FILE_TRAILER_BYTES)
        return false;
    uint8_t** bits = nullptr;
    unsigned format = GR_FORMATS;
    ImgDims dims{};
    unsigned levels = 0;
    if (!GrImageDecodeDefault(bytes - RI_DEPTH_FILE_TRAILER_BYTES, data, &bits, &format, &dims,
                              &levels))
        return false;
    if (!(dims == m_texDims) || format != GR_FORMAT_L_8) {
        LogMsg(LOG_SEVERITY_ERROR, u"River depth file %s: a %ux%u image of format %u, not %ux%u \"L 8\".",
               m_path ? m_path : u"", dims.x, dims.y, format, m_texDims.x, m_texDims.y);
        GrImageFree(bits);
        return false;
    }
    m_bits = bits;
    return true;
}

const uint8_t* RiDepthFile::GetBits() const {
    return m_bits ? m_bits[0] : nullptr;
}

void RiDepthFile::Release() {
    GrImageFree(m_bits);
    m_bits = nullptr;
    CloseFile();
}

void RiDepthFile::CloseFile() {
    if (m_file)
        HandleRelease(m_file);
    m_file = nullptr;
}
