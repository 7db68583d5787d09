#pragma once
// Test support for the GIF and TIFF files: a folder shared with the outside
// tools (ImageMagick, Pillow, giflib's and libtiff's tools), removed at the
// end, and the runs of those tools.

#include "Core/Collections/Array.h"
#include "Engine/Gr/Img/ImgDecode.h"
#include "Engine/Gr/Img/ImgReaders.h"

#include "Tests/AssertCatcher.h"
#include "Tests/TestFiles.h"
#include "Tests/TestRequire.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

inline constexpr const char* IMG_PEER_CONVERT = "/usr/bin/convert";
// The system's Python, which has Pillow.
inline constexpr const char* IMG_PEER_PYTHON = "/usr/bin/python3";

class CImgGifTiffPeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        TEST_REQUIRE(access(IMG_PEER_CONVERT, X_OK) == 0, "ImageMagick (/usr/bin/convert) is missing");
        TEST_REQUIRE(Run(std::string(IMG_PEER_PYTHON) + " -c 'import PIL'"), "Pillow (python3-pil) is missing");
        char pattern[] = "/tmp/ImgGifTiffTest.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
    }
    void TearDown() override {
        if (!m_folder.empty()) {
            EXPECT_EQ(system(("rm -rf " + m_folder).c_str()), 0);
        }
    }

    std::string Path(const std::string& name) const { return m_folder + "/" + name; }

    static bool Run(const std::string& command) { return system((command + " 2>/dev/null").c_str()) == 0; }

    // The command's standard output and error; empty when it failed.
    static std::string Output(const std::string& command) { return TestCommandOutput(command + " 2>&1"); }

    // Runs a Python program with Pillow, in the folder.
    bool RunPython(const std::string& program) const {
        const std::string path = Path("program.py");
        Write(path, std::vector<uint8_t>(program.begin(), program.end()));
        return Run("cd " + m_folder + " && " + IMG_PEER_PYTHON + " " + path);
    }

    static std::vector<uint8_t> Read(const std::string& path) { return TestReadFile(path); }
    static void Write(const std::string& path, const std::vector<uint8_t>& bytes) { TestWriteFile(path, bytes); }

    std::string m_folder;
};

using ImgGifTiffTestWriter = bool (*)(const uint8_t* const* levelBits, unsigned format, ImgDims dims, unsigned levels,
                                      TFArray<uint8_t>* out, unsigned platform, uint32_t textureFlags);

struct ImgGifTiffTestRefusal {
    unsigned format;
    ImgDims dims;
    unsigned levels;
};

// Each case is refused and leaves the array as it was.
inline void ImgGifTiffTestExpectRefusals(ImgGifTiffTestWriter save,
                                         std::initializer_list<ImgGifTiffTestRefusal> cases) {
    const std::vector<uint8_t> pixels(64, 7);
    const uint8_t* levels[] = {pixels.data(), pixels.data()};
    for (const ImgGifTiffTestRefusal& c : cases) {
        TFArray<uint8_t> out;
        out.Add(uint8_t(42));
        EXPECT_FALSE(save(levels, c.format, c.dims, c.levels, &out, TARGET_PLATFORM_WIN32, 0))
            << c.format << ": " << c.dims.x << " x " << c.dims.y << ", " << c.levels << " levels";
        EXPECT_EQ(out.Count(), 1u);
    }
}

struct ImgGifTiffTestArguments {
    unsigned format;
    unsigned levels;
    unsigned platform;
    const char* assertion;
    bool decodes;
};

// A decode callback's checks of its arguments: each case reports its
// assertion, and either decodes or answers an error without writing. Dims
// other than the file's (sides swapped) fail with sizeErrorText.
inline void ImgGifTiffTestExpectArgumentChecks(ImgReaderDecode decode, const std::vector<uint8_t>& file,
                                               ImgDims dims, std::initializer_list<ImgGifTiffTestArguments> cases,
                                               const char* sizeErrorText) {
    std::vector<uint8_t> level(size_t(dims.x) * dims.y * 4, 0xEE);
    uint8_t* levels[] = {level.data()};
    unsigned format = GR_FORMATS;  // the one a case decodes
    for (const ImgGifTiffTestArguments& c : cases) {
        format = c.decodes ? c.format : format;
        CAssertCatcher catcher;
        std::fill(level.begin(), level.end(), 0xEE);
        const char* errorText =
            decode(file.data(), uint32_t(file.size()), c.format, dims, c.levels, c.platform, levels);
        EXPECT_TRUE(catcher.Saw(c.assertion)) << c.assertion;
        EXPECT_EQ(errorText == nullptr, c.decodes) << c.assertion;
        EXPECT_EQ(level[0] != 0xEE, c.decodes) << c.assertion;
    }
    EXPECT_STREQ(decode(file.data(), uint32_t(file.size()), format, {dims.y, dims.x}, 1, TARGET_PLATFORM_WIN32,
                        levels),
                 sizeErrorText);
}
