// Texture files of the drawn images through the texture-file writer.

#include "Apps/ArtPack/ArtPack.h"

#include "Engine/Gr/Img/ImgDecode.h"
#include "Engine/Gr/Img/ImgFmt.h"
#include "Engine/Gr/Img/ImgQtex.h"

bool ArtPackWriteImage(const SArtPackImage& image, std::vector<uint8_t>* out, std::string* error) {
    std::vector<uint32_t> pixels;
    ArtPackDraw(image, &pixels);
    // "ARGB 8888" is one little-endian AARRGGBB word a pixel, rows from the top.
    const uint8_t* level = reinterpret_cast<const uint8_t*>(pixels.data());
    TFArray<uint8_t> file;
    const bool saved = ImgQtexSave(&level, GR_FORMAT_ARGB_8888, {image.width, image.height}, 1, &file,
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
