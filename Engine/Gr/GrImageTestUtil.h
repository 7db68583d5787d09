#pragma once
// Test support for the renderer's image functions: images filled with a
// pattern, their levels as byte vectors, files made by the program's own
// writers, and a temporary folder.

#include "Engine/Gr/GrImage.h"
#include "Engine/Gr/Img/ImgQtex.h"
#include "Engine/Gr/Img/ImgSize.h"

#include "Tests/TestText.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <vector>

using GrImageTestBytes = std::vector<uint8_t>;

// Image bits that free themselves.
struct GrImageTestFree {
    void operator()(void* bits) const { GrImageFree(bits); }
};
using GrImageTestPtr = std::unique_ptr<uint8_t*, GrImageTestFree>;

inline void GrImageTestFill(uint8_t* const* bits, unsigned format, ImgDims dims, unsigned levels, unsigned seed) {
    for (unsigned level = 0; level < levels; ++level) {
        const uint64_t bytes = ImgCalcLevelBytes(format, dims, level);
        for (uint64_t i = 0; i < bytes; ++i)
            bits[level][i] = uint8_t(i * 7 + (i >> 8) * 3 + seed * 31 + level * 101);
    }
}

// A new image of format with every level filled.
inline GrImageTestPtr GrImageTestMake(unsigned format, ImgDims dims, unsigned levels, unsigned seed = 1) {
    uint8_t** bits = GrImageAlloc(format, dims, levels);
    GrImageTestFill(bits, format, dims, ImgClampLevels(format, dims, levels), seed);
    return GrImageTestPtr(bits);
}

inline GrImageTestBytes GrImageTestLevel(const uint8_t* const* bits, unsigned format, ImgDims dims, unsigned level) {
    return GrImageTestBytes(bits[level], bits[level] + ImgCalcLevelBytes(format, dims, level));
}

// A file written by one of the program's writers.
inline GrImageTestBytes GrImageTestWrite(GrImageWriter writer, const uint8_t* const* bits, unsigned format,
                                         ImgDims dims, unsigned levels, uint32_t textureFlags = 0) {
    TFArray<uint8_t> out;
    EXPECT_TRUE(writer(bits, format, dims, levels, &out, TARGET_PLATFORM_WIN32, textureFlags));
    return GrImageTestBytes(out.begin(), out.end());
}

// DDS header words that make a 2-D file a cube map or a volume.
inline constexpr unsigned GR_IMAGE_TEST_DDS_DEPTH_WORD = 6;
inline constexpr unsigned GR_IMAGE_TEST_DDS_CAPS2_WORD = 28;
inline constexpr uint32_t GR_IMAGE_TEST_DDS_CUBE = 0xFE00;
inline constexpr uint32_t GR_IMAGE_TEST_DDS_VOLUME = 0x200000;

// Our DDS writer's file of one face, turned into a file of faces copies
// (each with its own pattern) with the given caps2 and depth words.
inline GrImageTestBytes GrImageTestDdsFaces(unsigned format, ImgDims dims, unsigned levels, unsigned faces,
                                            uint32_t caps2, uint32_t depth) {
    GrImageTestBytes file;
    for (unsigned face = 0; face < faces; ++face) {
        GrImageTestPtr image = GrImageTestMake(format, dims, levels, face + 1);
        const GrImageTestBytes one = GrImageTestWrite(ImgDdsSave, image.get(), format, dims, levels);
        file.insert(file.end(), one.begin() + (face ? 128 : 0), one.end());
    }
    ImgStoreU32(&file[4 * GR_IMAGE_TEST_DDS_CAPS2_WORD], caps2);
    ImgStoreU32(&file[4 * GR_IMAGE_TEST_DDS_DEPTH_WORD], depth);
    return file;
}

// A fresh temporary folder for the test's files.
class CGrImageTestFolder {
public:
    CGrImageTestFolder() {
        char pattern[] = "/tmp/GrImageXXXXXX";
        m_root = mkdtemp(pattern);
    }
    ~CGrImageTestFolder() { std::filesystem::remove_all(m_root); }
    CGrImageTestFolder(const CGrImageTestFolder&) = delete;
    CGrImageTestFolder& operator=(const CGrImageTestFolder&) = delete;

    std::filesystem::path Path(const char* name) const { return m_root / name; }
    std::u16string WidePath(const char* name) const { return TestWiden(Path(name).string()); }

private:
    std::filesystem::path m_root;
};
