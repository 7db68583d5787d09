// Texture files of the drawn images, DDS files with the whole mip chain (the
// interface asks for mip-mapped textures of most of its art). The program's
// own texture files end their chain where the shorter side reaches 1, so a
// 256 x 32 title bar would hold 6 of the 9 levels the texture layer wants;
// a DDS file carries every level down to 1 x 1.

#include "Apps/ArtPack/ArtPack.h"

#include "Engine/Gr/Img/ImgDecode.h"
#include "Engine/Gr/Img/ImgFmt.h"
#include "Engine/Gr/Img/ImgMip.h"
#include "Engine/Gr/Img/ImgSize.h"

namespace {

bool ArtPackIsPowerOfTwo(uint32_t side) {
    return side && !(side & (side - 1));
}

}  // namespace

bool ArtPackWriteImage(const SArtPackImage& image, std::vector<uint8_t>* out, std::string* error) {
    // Each level halves the one above, as the interface's art must.
    if (!ArtPackIsPowerOfTwo(image.width) || !ArtPackIsPowerOfTwo(image.height)) {
        *error = image.name + ": the sides of a texture file are powers of two";
        return false;
    }
    const ImgDims dims{image.width, image.height};
    const unsigned levels = ImgCalcLevelCount(GR_FORMAT_ARGB_8888, dims);
    // "ARGB 8888" is one little-endian AARRGGBB word a pixel, rows from the top.
    std::vector<std::vector<uint32_t>> pixels(levels);
    ArtPackDraw(image, &pixels[0]);
    uint8_t* bits[MAX_MIP_LEVEL_COUNT] = {};
    for (unsigned level = 0; level < levels; ++level) {
        const ImgDims extent = ImgLevelDims(dims, level);
        if (level)
            pixels[level].resize(size_t(extent.x) * extent.y);
        bits[level] = reinterpret_cast<uint8_t*>(pixels[level].data());
    }
    ImgMipGenerateBlocking(bits, GR_FORMAT_ARGB_8888, dims, nullptr, 1, levels);
    TFArray<uint8_t> file;
    const bool saved = ImgDdsSave(const_cast<const uint8_t**>(bits), GR_FORMAT_ARGB_8888, dims, levels, &file,
                                  TARGET_PLATFORM_WIN32, 0);
    out->assign(file.begin(), file.end());
    if (!saved)
        *error = "cannot write the texture file of " + image.name;
    return saved;
}

bool ArtPackBuild(const SArtPackDesc& desc, std::vector<SArtPackFile>* files, std::string* error) {
    files->clear();
    for (const SArtPackImage& image : desc.images) {
        SArtPackFile file{image.fileId, image.name, {}};
        if (!ArtPackWriteImage(image, &file.bytes, error))
            return false;
        files->push_back(std::move(file));
    }
    return true;
}
