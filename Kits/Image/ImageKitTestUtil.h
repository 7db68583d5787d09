#pragma once
// Test support: image files made and read by the machine's image peers,
// Pillow (/usr/bin/python3 with python3-pil; the python3 on PATH may lack
// it) and ImageMagick (/usr/bin/convert), in a folder of their own that is
// removed at the end. Pixels are bytes red, green, blue (and alpha) as the
// peers take them; ImageKitTestSwapRedBlue turns them into the kit's rows.

#include "Tests/TestFiles.h"
#include "Tests/TestRequire.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

inline const char* const IMAGE_KIT_TEST_PYTHON = "/usr/bin/python3";
inline const char* const IMAGE_KIT_TEST_CONVERT = "/usr/bin/convert";

// Bytes that differ from pixel to pixel and channel to channel.
inline std::vector<uint8_t> ImageKitTestPattern(uint32_t width, uint32_t height, unsigned channels,
                                                uint32_t seed = 1) {
    std::vector<uint8_t> bytes(size_t(width) * height * channels);
    uint32_t state = seed * 2654435761u + 12345;
    for (uint8_t& byte : bytes) {
        state = state * 1103515245u + 12345;
        byte = uint8_t(state >> 23);
    }
    return bytes;
}

// Smooth colours, which JPEG keeps close.
inline std::vector<uint8_t> ImageKitTestGradient(uint32_t width, uint32_t height, unsigned channels) {
    std::vector<uint8_t> bytes;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t rgb[3] = {uint8_t(40 + x * 160 / width), uint8_t(30 + y * 180 / height),
                                    uint8_t(200 - (x + y) * 120 / (width + height))};
            bytes.insert(bytes.end(), rgb, rgb + 3);
            if (channels == 4)
                bytes.push_back(uint8_t(x * 7 + y));
        }
    }
    return bytes;
}

// Swaps bytes 0 and 2 of each pixel: red, green, blue to blue, green, red
// and back.
inline std::vector<uint8_t> ImageKitTestSwapRedBlue(std::vector<uint8_t> pixels, unsigned channels) {
    for (size_t i = 0; i + channels <= pixels.size(); i += channels)
        std::swap(pixels[i], pixels[i + 2]);
    return pixels;
}

// What a peer read from a file: its mode ("RGB", "RGBA", ...), size and
// pixels.
struct ImageKitTestPicture {
    std::string mode;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;
};

class CImageKitPeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        TEST_REQUIRE(Run(std::string(IMAGE_KIT_TEST_PYTHON) + " -c 'import PIL'"),
                     "Pillow (python3-pil for /usr/bin/python3) is missing");
        TEST_REQUIRE(access(IMAGE_KIT_TEST_CONVERT, X_OK) == 0, "ImageMagick (/usr/bin/convert) is missing");
        char pattern[] = "/tmp/ImageKitTest.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
    }
    void TearDown() override {
        if (!m_folder.empty()) {
            EXPECT_TRUE(Run("rm -rf " + m_folder));
        }
    }

    std::string Path(const std::string& name) const { return m_folder + "/" + name; }

    static bool Run(const std::string& command) { return system((command + " >/dev/null 2>&1").c_str()) == 0; }

    // The command's standard output; empty when it failed.
    static std::string Output(const std::string& command) { return TestCommandOutput(command + " 2>/dev/null"); }

    static std::vector<uint8_t> Read(const std::string& path) { return TestReadFile(path); }
    static void Write(const std::string& path, const std::vector<uint8_t>& bytes) { TestWriteFile(path, bytes); }

    // Runs a Python program with Pillow; its standard output.
    std::string Python(const std::string& program, const std::string& arguments) {
        const std::string script = Path("peer.py");
        Write(script, std::vector<uint8_t>(program.begin(), program.end()));
        return Output(std::string(IMAGE_KIT_TEST_PYTHON) + " " + script + " " + arguments);
    }

    // A PNG that Pillow writes from pixels of mode ("RGB" or "RGBA"), after
    // converting them to saveMode ("P", "L", "LA", ...).
    std::vector<uint8_t> PillowPng(const std::vector<uint8_t>& pixels, const char* mode, uint32_t width,
                                   uint32_t height, const char* saveMode) {
        Write(Path("pixels.raw"), pixels);
        const std::string out = Path("pillow.png");
        Python("import sys\n"
               "from PIL import Image\n"
               "mode, w, h, raw, out, save = sys.argv[1:7]\n"
               "im = Image.frombytes(mode, (int(w), int(h)), open(raw, 'rb').read())\n"
               "(im if save == mode else im.convert(save)).save(out, 'PNG')\n"
               "print('ok')\n",
               std::string(mode) + " " + std::to_string(width) + " " + std::to_string(height) + " " +
                   Path("pixels.raw") + " " + out + " " + saveMode);
        return Read(out);
    }

    // A PNG that ImageMagick writes from "rgb" or "rgba" pixels with the
    // given options and output prefix ("PNG24:", "PNG48:", ...).
    std::vector<uint8_t> MagickPng(const std::vector<uint8_t>& pixels, const char* kind, uint32_t width,
                                   uint32_t height, const std::string& options, const char* prefix) {
        Write(Path("pixels.raw"), pixels);
        const std::string out = Path("magick.png");
        EXPECT_TRUE(Run(std::string(IMAGE_KIT_TEST_CONVERT) + " -size " + std::to_string(width) + "x" +
                        std::to_string(height) + " -depth 8 " + kind + ":" + Path("pixels.raw") + " " + options +
                        " " + prefix + out));
        return Read(out);
    }

    // The picture Pillow reads from a file (PNG, JPEG).
    ImageKitTestPicture PillowRead(const std::vector<uint8_t>& file) {
        Write(Path("read.in"), file);
        const std::string text = Python("import sys\n"
                                        "from PIL import Image\n"
                                        "im = Image.open(sys.argv[1])\n"
                                        "im.load()\n"
                                        "open(sys.argv[2], 'wb').write(im.tobytes())\n"
                                        "print(im.mode, im.size[0], im.size[1])\n",
                                        Path("read.in") + " " + Path("read.raw"));
        ImageKitTestPicture picture;
        char mode[16] = {};
        if (sscanf(text.c_str(), "%15s %u %u", mode, &picture.width, &picture.height) == 3) {
            picture.mode = mode;
            picture.pixels = Read(Path("read.raw"));
        }
        return picture;
    }

    std::string m_folder;
};
