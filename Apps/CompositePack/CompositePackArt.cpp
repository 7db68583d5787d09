// Texture files of the composite parts: the drawn AARRGGBB image with its
// mip chain, converted to the part's format (colour DXT5, masks DXTA,
// normals 3DC) and written as the program's own texture file.

#include "Apps/CompositePack/CompositePack.h"

#include "Engine/Gr/Img/ImgBlt.h"
#include "Engine/Gr/Img/ImgDecode.h"
#include "Engine/Gr/Img/ImgFmt.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Gr/Img/ImgMip.h"
#include "Engine/Gr/Img/ImgQtex.h"
#include "Engine/Gr/Img/ImgSize.h"
#include "Core/Platform/Common/Mem.h"

#include <cstring>

namespace {

constexpr unsigned kCpkImageCategory = 0;

// Level pointers freed with the holder.
struct CCpkLevels {
    uint8_t** m_bits = nullptr;
    ~CCpkLevels() {
        if (m_bits)
            ImgMemFree(m_bits);
    }
};

}  // namespace

bool CompositePackEncodeTexture(const std::vector<uint32_t>& pixels, uint32_t width, uint32_t height,
                                unsigned format, std::vector<uint8_t>* out, std::string* error) {
    const ImgDims dims{width, height};
    if (pixels.size() != size_t(width) * height || width < 4 || height < 4) {
        *error = "a composite texture needs its pixels and sides of 4 or more";
        return false;
    }
    const unsigned levels = ImgCalcLevelCount(format, dims);
    CCpkLevels argb, encoded;
    argb.m_bits = ImgMemAlloc(GR_FORMAT_ARGB_8888, dims, levels, kCpkImageCategory, MEM_ARENA_DEFAULT, false);
    encoded.m_bits = ImgMemAlloc(format, dims, levels, kCpkImageCategory, MEM_ARENA_DEFAULT, false);
    if (!argb.m_bits || !encoded.m_bits) {
        *error = "out of memory for a composite texture";
        return false;
    }
    std::memcpy(argb.m_bits[0], pixels.data(), pixels.size() * 4);
    ImgMipGenerateBlocking(argb.m_bits, GR_FORMAT_ARGB_8888, dims, nullptr, 1, levels);
    TFArray<uint8_t> file;
    if (!ImgBltFull(encoded.m_bits, format, nullptr, argb.m_bits, GR_FORMAT_ARGB_8888, nullptr, dims, levels, 0,
                    nullptr) ||
        !ImgQtexSave(encoded.m_bits, format, dims, levels, &file, TARGET_PLATFORM_WIN32, 0)) {
        *error = "cannot encode a composite texture of format " + std::to_string(format);
        return false;
    }
    out->assign(file.begin(), file.end());
    return true;
}
