#pragma once
// Test support for the image file readers and writers: pictures with runs
// and changes, our writers into byte vectors, decodes through the decoder,
// and a folder for files shared with the real peers (ImageMagick, Pillow).

#include "Engine/Gr/Img/ImgDecode.h"
#include "Engine/Gr/Img/ImgDecodeTestDriver.h"

#include "Tests/TestFiles.h"
#include "Tests/TestFolder.h"
#include "Tests/TestRequire.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

inline const char* const IMG_FILE_TEST_CONVERT = "/usr/bin/convert";
// The system's Python, which has Pillow (the one on PATH may not).
inline const char* const IMG_FILE_TEST_PYTHON = "/usr/bin/python3";

// A little-endian 32-bit field of a file.
inline uint32_t ImgFileLoadTestU32(const std::vector<uint8_t>& bytes, size_t offset) {
    uint32_t value = 0;
    for (unsigned i = 0; i < 4 && offset + i < bytes.size(); ++i)
        value |= uint32_t(bytes[offset + i]) << (8 * i);
    return value;
}

using ImgFileTestWriter = bool (*)(const uint8_t* const* levelBits, unsigned format, ImgDims dims, unsigned levels,
                                   TFArray<uint8_t>* out, unsigned platform, uint32_t textureFlags);

// One level through a writer; false when it refuses.
inline bool ImgFileTestSave(ImgFileTestWriter writer, const std::vector<uint8_t>& level, unsigned format,
                            ImgDims dims, std::vector<uint8_t>* file, unsigned platform = TARGET_PLATFORM_WIN32) {
    const uint8_t* bits[1] = {level.data()};
    TFArray<uint8_t> out;
    const bool written = writer(bits, format, dims, 1, &out, platform, 0);
    file->assign(out.begin(), out.end());
    return written;
}

inline std::vector<uint8_t> ImgFileTestSaved(ImgFileTestWriter writer, const std::vector<uint8_t>& level,
                                             unsigned format, ImgDims dims) {
    std::vector<uint8_t> file;
    EXPECT_TRUE(ImgFileTestSave(writer, level, format, dims, &file)) << format;
    return file;
}

// A picture of channels bytes a pixel in stretches of one colour, steps
// and noise, so that run-length coders meet runs and literals.
inline std::vector<uint8_t> ImgFileTestPicture(ImgDims dims, unsigned channels, unsigned seed) {
    std::vector<uint8_t> bytes;
    for (uint32_t y = 0; y < dims.y; ++y) {
        for (uint32_t x = 0; x < dims.x; ++x) {
            const unsigned kind = (x / 5 + y + seed) % 3;
            for (unsigned c = 0; c < channels; ++c) {
                const uint32_t noise = (x * 2654435761u) ^ (y * 40503u) ^ (c * 97u + seed * 131u);
                const uint32_t value = kind == 0 ? 40 * c + 7 * seed + 200 : kind == 1 ? x * 9 + c * 50 : noise >> 7;
                bytes.push_back(uint8_t(value));
            }
        }
    }
    return bytes;
}

// Red, green, blue (and alpha) bytes to the formats' order in memory, blue,
// green, red (alpha), and back: bytes 0 and 2 of each pixel change places.
inline std::vector<uint8_t> ImgFileTestSwapRedBlue(std::vector<uint8_t> pixels, unsigned channels) {
    for (size_t i = 0; channels >= 3 && i + 2 < pixels.size(); i += channels)
        std::swap(pixels[i], pixels[i + 2]);
    return pixels;
}

// Red, green, blue, alpha bytes without the alpha.
inline std::vector<uint8_t> ImgFileTestDropAlpha(const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> rgb;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        rgb.insert(rgb.end(), rgba.begin() + i, rgba.begin() + i + 3);
    return rgb;
}

// The file through the decoder whole, and fed in pieces of 7 bytes to the
// same end.
inline ImgDecodeTestRun ImgFileTestDecode(const std::vector<uint8_t>& file) {
    const ImgDecodeTestRun run = ImgDecodeTestFeed(file, file.size());
    const ImgDecodeTestRun pieces = ImgDecodeTestFeed(file, 7);
    EXPECT_EQ(pieces.steps, run.steps);
    EXPECT_EQ(pieces.levelBytes, run.levelBytes);
    return run;
}

// Level 0 of a file that must decode to format and dims.
inline std::vector<uint8_t> ImgFileTestDecodeLevel(const std::vector<uint8_t>& file, unsigned format, ImgDims dims) {
    const ImgDecodeTestRun run = ImgFileTestDecode(file);
    EXPECT_EQ(run.last, IMG_DECODE_DONE) << run.errorText;
    EXPECT_EQ(run.format, format);
    EXPECT_EQ(run.dims, dims);
    return run.levelBytes.empty() ? std::vector<uint8_t>() : run.levelBytes[0];
}

// A file built byte by byte decodes to bits, and the writer makes the same
// file of them.
inline void ImgFileTestExpectGolden(ImgFileTestWriter writer, const std::vector<uint8_t>& file,
                                    const std::vector<uint8_t>& bits, unsigned format, ImgDims dims) {
    EXPECT_EQ(ImgFileTestDecodeLevel(file, format, dims), bits) << format;
    EXPECT_EQ(ImgFileTestSaved(writer, bits, format, dims), file) << format;
}

// A folder for files shared with ImageMagick and Pillow, removed at the end.
class CImgPeerTest : public ::testing::Test {
protected:
    CImgPeerTest() : m_folder("ImgPeerTest") {}
    void SetUp() override {
        TEST_REQUIRE(access(IMG_FILE_TEST_CONVERT, X_OK) == 0, "ImageMagick (/usr/bin/convert) is missing");
        ASSERT_TRUE(m_folder.Valid());
    }

    std::string Path(const std::string& name) const { return m_folder.Path(name); }

    static bool Run(const std::string& command) { return system((command + " 2>/dev/null").c_str()) == 0; }
    static std::vector<uint8_t> Read(const std::string& path) { return TestReadFile(path); }
    static void Write(const std::string& path, const std::vector<uint8_t>& bytes) { TestWriteFile(path, bytes); }

    static bool HasPillow() {
        return Run(std::string(IMG_FILE_TEST_PYTHON) + " -c 'import PIL.Image' >/dev/null");
    }

    static std::string Size(ImgDims dims) { return std::to_string(dims.x) + "x" + std::to_string(dims.y); }

    // ImageMagick writes raw pixels of a map ("rgb", "rgba", "gray") as
    // dest ("TGA:...", "BMP3:..."), options before the output.
    std::vector<uint8_t> MagickWrite(const std::vector<uint8_t>& pixels, ImgDims dims, const char* map,
                                     const std::string& options, const std::string& dest) const {
        const std::string source = Path("source.raw");
        Write(source, pixels);
        EXPECT_TRUE(Run(std::string(IMG_FILE_TEST_CONVERT) + " -size " + Size(dims) + " -depth 8 " + map + ":" +
                        source + " " + options + " " + dest))
            << dest;
        return Read(dest.substr(dest.find(':') + 1));
    }

    // Pillow writes raw pixels of a mode ("RGB", "RGBA", "L") to name with
    // the keyword arguments of save.
    std::vector<uint8_t> PillowWrite(const std::vector<uint8_t>& pixels, ImgDims dims, const char* mode,
                                     const char* name, const std::string& saveArguments) const {
        const std::string source = Path("source.raw");
        const std::string dest = Path(name);
        Write(source, pixels);
        const std::string script = "from PIL import Image; Image.frombytes('" + std::string(mode) + "', (" +
                                   std::to_string(dims.x) + ", " + std::to_string(dims.y) + "), open('" + source +
                                   "', 'rb').read()).save('" + dest + "'" + saveArguments + ")";
        EXPECT_TRUE(Run(std::string(IMG_FILE_TEST_PYTHON) + " -c \"" + script + "\"")) << name;
        return Read(dest);
    }

    // A picture of a map's channels ("rgb", "rgba", "gray") that ImageMagick
    // writes with options as dest must read as format with its pixels.
    void ExpectReadsMagickFile(ImgDims dims, const char* map, unsigned format, const std::string& options,
                               const std::string& dest, unsigned seed) const {
        const unsigned channels = std::string(map) == "gray" ? 1 : std::string(map) == "rgb" ? 3 : 4;
        const std::vector<uint8_t> source = ImgFileTestPicture(dims, channels, seed);
        EXPECT_EQ(ImgFileTestDecodeLevel(MagickWrite(source, dims, map, options, dest), format, dims),
                  ImgFileTestSwapRedBlue(source, channels))
            << map << " " << options << " " << dest;
    }

    // The same for a picture of a Pillow mode ("RGB", "RGBA", "L") that
    // Pillow saves as name with the keyword arguments given.
    void ExpectReadsPillowFile(ImgDims dims, const char* mode, unsigned format, const char* name,
                               const std::string& saveArguments, unsigned seed) const {
        const unsigned channels = std::string(mode) == "L" ? 1 : std::string(mode) == "RGB" ? 3 : 4;
        const std::vector<uint8_t> source = ImgFileTestPicture(dims, channels, seed);
        EXPECT_EQ(ImgFileTestDecodeLevel(PillowWrite(source, dims, mode, name, saveArguments), format, dims),
                  ImgFileTestSwapRedBlue(source, channels))
            << mode << saveArguments;
    }

    // The picture of a file as ImageMagick decodes it, raw bytes of a map;
    // ImageMagick keeps the stored row order and applies it on request.
    std::vector<uint8_t> MagickPixels(const std::vector<uint8_t>& file, const char* name, const char* map) const {
        const std::string path = Path(name);
        const std::string out = Path("decoded.raw");
        Write(path, file);
        remove(out.c_str());
        EXPECT_TRUE(Run(std::string(IMG_FILE_TEST_CONVERT) + " " + path + " -auto-orient -depth 8 " + map + ":" + out))
            << name;
        return Read(out);
    }

    CTestFolder m_folder;
};
