/*
 * Tests cube and volume textures by filling them with known colors and reading the texels back
 * from the device. Images are built in memory or written as files to a temporary folder, the
 * per-frame step is run until a texture is ready, and the device texture is then locked and
 * compared. The shared fixture also compares logged errors and assertions, and checks that the
 * number of live data objects is back where it began. The frame budget is tested apart, in a
 * process of its own without a device, where a gate holds back file reads.
 */
#include "Engine/Gr/GrTexture.h"

#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/ThreadPool.h"
#include "Engine/Gr/Dx9/DxTexture.h"
#include "Engine/Gr/GrTextureInt.h"
#include "Engine/Gr/GrTextureFileTestUtil.h"
#include "Engine/Gr/GrTextureTestUtil.h"
#include "Engine/Gr/Img/ImgDecode.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Gr/Img/ImgSize.h"
#include "Services/File3/File.h"
#include "Tests/TestWait.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The longest wait on either side of the file gate, so that a stuck thread fails the test instead
// of hanging it.
constexpr uint32_t kGrTexCubeTestWaitMs = 30000;

// Every level of face f has color + f.
ImgCube* GrTexCubeTestImage(ImgDims dims, unsigned levels, uint32_t color) {
    // The caller must free the image or hand it over with GR_TEXTURE_TRANSFER_OWNERSHIP.
    ImgCube* cube = ImgMemAllocCube(GR_FORMAT_ARGB_8888, dims, levels, GR_TEXTURE_MEM_CATEGORY_BITS);
    for (unsigned face = 0; face < IMG_CUBE_FACES; ++face) {
        for (unsigned level = 0; level < levels; ++level) {
            // The pixel count shrinks with the level: level 2 of an 8 x 8 face is 2 x 2, so 4
            // pixels are written. As all levels of a face share one color, a texel tells which
            // face it came from but not which level.
            const ImgDims size = ImgLevelDims(dims, level);
            auto* pixels = reinterpret_cast<uint32_t*>(cube->faces[face][level]);
            for (uint32_t i = 0; i < size.x * size.y; ++i)
                pixels[i] = color + face;
        }
    }
    return cube;
}

// Null while the texture has no device texture, for example before its file is loaded.
DxTexture* GrTexCubeTestDevice(const CIGrTexture* texture) {
    GrDdiTexture* device = GrTextureGetDeviceTexture(texture);
    return device ? DxTextureOf(device) : nullptr;
}

// The first bytes of a level of a face of a cube texture.
std::vector<uint8_t> GrTexCubeTestFace(const CIGrTexture* texture, unsigned face, unsigned level, size_t bytes) {
    DxTexture* device = GrTexCubeTestDevice(texture);
    GrDdiLock lock = {};
    // An empty result stands for a face that could not be read, so comparing it with expected
    // bytes fails.
    if (!device || !DxTextureLockCubeFace(device, face, level, &lock))
        return {};
    const auto* first = static_cast<const uint8_t*>(lock.bits);
    // Copied before the unlock, because the locked bits may not be used after it. The bytes are
    // taken in one run without regard to the row pitch, so the count should stay within the first
    // row.
    std::vector<uint8_t> result(first, first + bytes);
    DxTextureUnlockCubeFace(device, face, level);
    return result;
}

uint32_t GrTexCubeTestTexel(const CIGrTexture* texture, unsigned face, unsigned level) {
    // Four bytes are one texel of the 32-bit formats used here.
    const std::vector<uint8_t> bytes = GrTexCubeTestFace(texture, face, level, 4);
    uint32_t texel = 0;
    // A face that could not be read gives 0, which differs from the nonzero colors the tests
    // expect.
    if (bytes.size() == 4)
        memcpy(&texel, bytes.data(), 4);
    return texel;
}

void GrTexCubeTestWrite(const std::string& path, const std::vector<uint8_t>& bytes) {
    // The stream closes at the end of this function, so the whole file is written before a texture
    // opens it.
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A DDS cube file of "ARGB 8888" faces, written by the image library's
// writer.
std::vector<uint8_t> GrTexCubeTestFile(ImgDims dims, uint32_t color, unsigned levels = 1) {
    ImgCube* cube = GrTexCubeTestImage(dims, levels, color);
    TFArray<uint8_t> out;
    // EXPECT rather than ASSERT, because the latter returns without a value and so does not
    // compile in a function that returns one.
    EXPECT_TRUE(ImgDdsSaveCube(cube->faces, GR_FORMAT_ARGB_8888, dims, levels, &out, TARGET_PLATFORM_WIN32));
    ImgMemFree(cube);
    return std::vector<uint8_t>(out.begin(), out.end());
}

// A DDS volume file of "ARGB 8888" slices of one level; slice s is
// color + s.
std::vector<uint8_t> GrTexCubeTestVolumeFile(ImgDims3 dims, uint32_t color) {
    uint8_t*** slices = ImgMemAllocSlices(GR_FORMAT_ARGB_8888, dims, 1, GR_TEXTURE_MEM_CATEGORY_BITS);
    for (uint32_t slice = 0; slice < dims.n; ++slice) {
        // The volume has a single level, so index 0 is the only one each slice has.
        auto* pixels = reinterpret_cast<uint32_t*>(slices[slice][0]);
        for (uint32_t i = 0; i < dims.x * dims.y; ++i)
            pixels[i] = color + slice;
    }
    TFArray<uint8_t> out;
    EXPECT_TRUE(ImgDdsSaveVolume(slices, GR_FORMAT_ARGB_8888, dims, 1, &out, TARGET_PLATFORM_WIN32));
    ImgMemFree(slices);
    return std::vector<uint8_t>(out.begin(), out.end());
}

std::u16string GrTexCubeTestWide(const std::string& text) {
    // Widens byte by byte, which is right for the ASCII paths used here.
    return std::u16string(text.begin(), text.end());
}

// A fresh folder that is the current folder while the object lives.
class CGrTexCubeTestFolder {
public:
    CGrTexCubeTestFolder() {
        // A writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/GrTextureCubeTest.XXXXXX";
        // An empty path marks a folder that could not be made; the current folder is then left
        // alone and nothing is removed at the end.
        m_path = mkdtemp(pattern) ? pattern : "";
        m_previous = std::filesystem::current_path();
        if (!m_path.empty())
            std::filesystem::current_path(m_path);
    }
    ~CGrTexCubeTestFolder() {
        // Leaves the folder before removing it, so the process is not left in a deleted current
        // folder.
        std::filesystem::current_path(m_previous);
        if (!m_path.empty())
            std::filesystem::remove_all(m_path);
    }
    // A copy would remove the folder while the other object still uses it.
    CGrTexCubeTestFolder(const CGrTexCubeTestFolder&) = delete;
    CGrTexCubeTestFolder& operator=(const CGrTexCubeTestFolder&) = delete;

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    std::filesystem::path m_previous;
};

// Device textures on the recording backend, in a folder of their own.
class GrTextureCubeTest : public CGrTextureDeviceTest {
protected:
    void SetUp() override {
        CGrTextureDeviceTest::SetUp();
        // Taken as a baseline, so that the check at the end does not depend on textures that were
        // alive before the test.
        m_cubes = GrTextureCubeGetLiveCount();
    }
    void TearDown() override {
        // Every cube or volume texture a test makes must be released by now, which is why the
        // tests release their handles even when a load fails.
        EXPECT_EQ(GrTextureCubeGetLiveCount(), m_cubes);
        CGrTextureDeviceTest::TearDown();
    }

    // Runs the per-frame steps until the texture is ready.
    static ::testing::AssertionResult Load(const CIGrTexture* texture) {
        // Repeats the frame step, since reads finish on other threads and their results are picked
        // up in a frame.
        return TestPumpUntil(
            "the texture's file", [&] { return GrTextureIsReady(texture); },
            [](int) {
                GrTextureCheckPending();
                std::this_thread::yield();
            });
    }

    // The cube of the name, loaded by the frames: it must show the
    // placeholder after exactly the messages, one level of six 4 x 4 faces
    // sharing a "DXT1" block of 0xFF bytes. Null (a failure) when the load
    // does not end.
    CIGrTexture* LoadPlaceholder(const std::u16string& name, const std::vector<std::u16string>& messages) {
        // Cleared before the creation, because a plain path that cannot be opened is already
        // reported inside that call.
        m_logs.Clear();
        CIGrTexture* texture = GrTextureCubeCreateFromFile(name.c_str(), 0, GR_TEXTURE_MEM_CATEGORY);
        const ::testing::AssertionResult loaded = Load(texture);
        // The handle is released here because the caller gets null and has nothing to release.
        if (!loaded) {
            ADD_FAILURE() << loaded.message();
            GrTextureRelease(texture);
            return nullptr;
        }
        // Compares the whole list in order, so a missing, extra or repeated message fails too.
        EXPECT_EQ(m_logs.Texts(LOG_SEVERITY_ERROR), messages);
        EXPECT_EQ(GrTextureGetFormat(texture), unsigned(GR_FORMAT_DXT1));
        ImgDims dims = {};
        EXPECT_TRUE(GrTextureGetDims(texture, &dims));
        EXPECT_EQ(dims, (ImgDims{4, 4}));
        EXPECT_EQ(GrTexCubeTestDevice(texture)->m_levels, 1u);
        // One "DXT1" block takes 8 bytes and covers 4 x 4 texels, which is a whole face of the
        // placeholder.
        const std::vector<uint8_t> block(8, 0xFF);
        for (unsigned face = 0; face < IMG_CUBE_FACES; ++face)
            EXPECT_EQ(GrTexCubeTestFace(texture, face, 0, 8), block) << face;
        return texture;
    }

    // As a member it is made before SetUp and destroyed after TearDown, so the folder exists for
    // the whole test.
    CGrTexCubeTestFolder m_folder;
    unsigned m_cubes = 0;
};

TEST_F(GrTextureCubeTest, FacesComeFromTheirImages) {
    struct Case {
        uint32_t flags;
        unsigned levels;
    };
    // Both cases pass 4 levels; the flag cuts the second texture to 1 although the image has more.
    for (const Case& c : {Case{0, 4}, Case{GR_TEXTURE_DISABLE_MIP_MAPPING, 1}}) {
        SCOPED_TRACE(c.flags);
        // Not freed by the test, since the transfer flag below hands it over.
        ImgCube* bits = GrTexCubeTestImage({8, 8}, 4, 0xFF102030);
        CIGrTexture* texture = GrTextureCubeCreate(bits, GR_FORMAT_ARGB_8888, {8, 8}, 4,
                                                   c.flags | GR_TEXTURE_TRANSFER_OWNERSHIP,
                                                   GR_TEXTURE_MEM_CATEGORY_BITS);
        ASSERT_NE(texture, nullptr);
        EXPECT_TRUE(GrTextureIsReady(texture));
        EXPECT_EQ(GrTextureGetType(texture), uint32_t(DDI_TEXTURE_CUBE));
        ASSERT_NE(GrTexCubeTestDevice(texture), nullptr);
        EXPECT_EQ(GrTexCubeTestDevice(texture)->m_levels, c.levels);
        for (unsigned face = 0; face < IMG_CUBE_FACES; ++face) {
            EXPECT_EQ(GrTexCubeTestTexel(texture, face, 0), 0xFF102030u + face) << face;
            // The last level is 3 in the first case and 0 in the second. Face 5 should read
            // 0xFF102035 in both.
            EXPECT_EQ(GrTexCubeTestTexel(texture, face, c.levels - 1), 0xFF102030u + face) << face;
        }
        GrTextureRelease(texture);
    }
    EXPECT_EQ(m_asserts.Texts(), std::vector<std::string>{});
}

TEST_F(GrTextureCubeTest, FacesThatCannotMakeACubeAreRefused) {
    // Each size breaks one rule: 8 x 4 is not square, 6 x 6 is not a power of two, and 2 x 2 is
    // below the smallest side of 4.
    for (const ImgDims dims : {ImgDims{8, 4}, ImgDims{6, 6}, ImgDims{2, 2}}) {
        // Without this, the assertion of an earlier size would satisfy the check for a later one.
        m_asserts.Clear();
        ImgCube* bits = ImgMemAllocCube(GR_FORMAT_ARGB_8888, dims, 1, GR_TEXTURE_MEM_CATEGORY_BITS);
        EXPECT_EQ(GrTextureCubeCreateDefault(bits, GR_FORMAT_ARGB_8888, dims, 1, 0), nullptr);
        EXPECT_TRUE(m_asserts.Saw("!CIGrTextureCubeData::CheckDimsError(dims)")) << dims.x << "x" << dims.y;
        // A refused image is still the caller's to free.
        ImgMemFree(bits);
    }
}

TEST_F(GrTextureCubeTest, UpdateTakesOnlyFacesOfTheSameFormatSizeAndLevels) {
    // Made with 2 of the 4 levels an 8 x 8 face can have, so that the count of the texture, not
    // the full chain, is what a source must match.
    CIGrTexture* texture = GrTextureCubeCreate(GrTexCubeTestImage({8, 8}, 2, 0xFF000010), GR_FORMAT_ARGB_8888,
                                               {8, 8}, 2, GR_TEXTURE_TRANSFER_OWNERSHIP, GR_TEXTURE_MEM_CATEGORY_BITS);
    struct Case {
        unsigned format;
        ImgDims dims;
        unsigned levels;
        bool taken;
    };
    // The first three cases each differ from the texture in one thing: the level count, the
    // format, then the size. The last matches in all of them.
    const Case cases[] = {
        {GR_FORMAT_ARGB_8888, {8, 8}, 1, false},
        {GR_FORMAT_XRGB_8888, {8, 8}, 2, false},
        {GR_FORMAT_ARGB_8888, {16, 16}, 2, false},
        {GR_FORMAT_ARGB_8888, {8, 8}, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levels);
        ImgCube* faces = ImgMemAllocCube(c.format, c.dims, c.levels, GR_TEXTURE_MEM_CATEGORY_BITS);
        for (unsigned face = 0; face < IMG_CUBE_FACES; ++face)
            for (unsigned level = 0; level < c.levels; ++level)
                memset(faces->faces[face][level], 0x7F, ImgCalcLevelBytes(c.format, c.dims, level));
        // Read again in each round from the last face and the last level, so that a refused update
        // can be shown to have left them alone.
        const uint32_t before = GrTexCubeTestTexel(texture, 5, 1);
        EXPECT_EQ(GrTextureCubeUpdate(texture, faces, c.format, c.dims, c.levels), c.taken);
        EXPECT_EQ(GrTexCubeTestTexel(texture, 5, 1), c.taken ? 0x7F7F7F7Fu : before);
        // An update reads the image and does not take it over.
        ImgMemFree(faces);
    }
    // A source that merely does not match is refused by the return value alone; assertions are for
    // arguments that no cube could use.
    EXPECT_EQ(m_asserts.Texts(), std::vector<std::string>{});
    GrTextureRelease(texture);
}

// A face mask uploads its faces only: the device locks no other face and
// the other faces keep their texels.
TEST_F(GrTextureCubeTest, UpdateByFaceMaskWritesOnlyThoseFaces) {
    CIGrTexture* texture = GrTextureCubeCreate(GrTexCubeTestImage({8, 8}, 2, 0xFF000010), GR_FORMAT_ARGB_8888,
                                               {8, 8}, 2, GR_TEXTURE_TRANSFER_OWNERSHIP, GR_TEXTURE_MEM_CATEGORY_BITS);
    ImgCube* faces = GrTexCubeTestImage({8, 8}, 2, 0xFF000080);
    // 0x4 selects face 2, and 0x21 selects faces 0 and 5.
    for (const uint32_t mask : {0x4u, 0x21u}) {
        SCOPED_TRACE(mask);
        // Leaves the locks of this round's update, and not those of the creation or the earlier
        // round, in the log.
        D3dRecordClearLog();
        ASSERT_TRUE(GrTextureCubeUpdateFaces(texture, faces, GR_FORMAT_ARGB_8888, {8, 8}, 2, mask));
        const std::string log = D3dRecordLog();
        for (unsigned face = 0; face < IMG_CUBE_FACES; ++face) {
            const bool inMask = (mask >> face) & 1;
            // Face 2 keeps what the first round wrote. After the second round faces 0, 2 and 5
            // show the new color, yet the log may hold locks for 0 and 5 alone.
            const bool written = inMask || (mask == 0x21u && face == 2);
            // Each image adds the face number to its color, so face 5 goes from 0xFF000015 to
            // 0xFF000085 when written.
            EXPECT_EQ(GrTexCubeTestTexel(texture, face, 1), (written ? 0xFF000080u : 0xFF000010u) + face) << face;
            const std::string lock = ".F" + std::to_string(face) + "L0.LockRect(";
            EXPECT_EQ(log.find(lock) != std::string::npos, inMask) << face << "\n" << log;
        }
    }
    ImgMemFree(faces);
    GrTextureRelease(texture);
    EXPECT_EQ(m_asserts.Texts(), std::vector<std::string>{});
}

TEST_F(GrTextureCubeTest, CubeFileIsReadAndSharedByNameAndMipFlag) {
    GrTexCubeTestWrite("sky.dds", GrTexCubeTestFile({8, 8}, 0xFF405060, 4));
    CIGrTexture* texture = GrTextureCubeCreateFromFile(u"sky.dds", 0, GR_TEXTURE_MEM_CATEGORY);
    ASSERT_NE(texture, nullptr);
    // Names are matched without regard to case, so this finds the same record and returns the same
    // handle with one more reference.
    EXPECT_EQ(GrTextureCubeCreateFromFile(u"SKY.dds", 0, GR_TEXTURE_MEM_CATEGORY), texture);
    CIGrTexture* single = GrTextureCubeCreateFromFile(u"sky.dds", GR_TEXTURE_DISABLE_MIP_MAPPING,
                                                      GR_TEXTURE_MEM_CATEGORY);
    // The mip flag is part of the key, so the same file is held by two separate data objects.
    EXPECT_FALSE(GrTextureSameData(single, texture));
    ASSERT_TRUE(Load(texture));
    ASSERT_TRUE(Load(single));
    EXPECT_EQ(GrTexCubeTestDevice(texture)->m_levels, 4u);
    EXPECT_EQ(GrTexCubeTestDevice(single)->m_levels, 1u);
    // Face 4 has the base color plus 4: 0xFF405060 becomes 0xFF405064.
    EXPECT_EQ(GrTexCubeTestTexel(texture, 4, 2), 0xFF405064u);
    char16_t name[16] = {};
    // The name is the one of the first request, not the later "SKY.dds"; the count of 7 leaves out
    // the terminator.
    EXPECT_EQ(GrTextureGetFileName(texture, name, 16), 7u);
    EXPECT_EQ(std::u16string(name), u"sky.dds");
    // Flags that the data would keep differently assert.
    CIGrTexture* again = GrTextureCubeCreateFromFile(u"sky.dds", GR_TEXTURE_FULL_RES, GR_TEXTURE_MEM_CATEGORY);
    // GR_TEXTURE_FULL_RES does not change the mip key, so the existing texture is found and
    // returned in spite of the assertion.
    EXPECT_EQ(again, texture);
    EXPECT_TRUE(m_asserts.Saw("data->GetFlags() == flags"));
    // Four creations took four references, three of them on the same handle, so that handle is
    // released three times.
    for (CIGrTexture* handle : {texture, texture, again, single})
        GrTextureRelease(handle);
    EXPECT_EQ(m_logs.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{});
}

// Every failure shows six faces that share one "DXT1" block of 0xFF bytes
// and logs why; names outside the folder are not opened.
TEST_F(GrTextureCubeTest, FilesThatCannotBeUsedShowThePlaceholder) {
    // The folder must exist so that "sub/../good.dds" leads to a real file; it is then the form of
    // the name that is refused, not a missing file.
    std::filesystem::create_directory("sub");
    GrTexCubeTestWrite("good.dds", GrTexCubeTestFile({8, 8}, 0xFF000000));
    GrTexCubeTestWrite("six.dds", GrTexCubeTestFile({6, 6}, 0xFF000000));
    GrTexCubeTestWrite("two.dds", GrTexCubeTestFile({2, 2}, 0xFF000000));
    // Both sides are powers of two and at least 4, so this file passes the size checks and is
    // turned down for not being square, which is reported as an unrecognized format.
    GrTexCubeTestWrite("flat.dds", GrTexCubeTestFile({8, 4}, 0xFF000000));
    GrTexCubeTestWrite("junk.dds", std::vector<uint8_t>(300, 0x5A));
    // Names a file that does exist, in the test's own folder, to show that absolute names are
    // refused as such.
    const std::u16string absolute = GrTexCubeTestWide(m_folder.Path() + "/good.dds");
    struct Case {
        std::u16string name;
        std::vector<std::u16string> messages;
    };
    // The size is checked before the power of two, so a 2 x 2 file is called too small. For junk
    // the decoder logs its own error ahead of the texture's.
    const Case cases[] = {
        {u"six.dds", {u"Cube texture 'six.dds' dimensions not a power of two"}},
        {u"two.dds", {u"Cube texture 'two.dds' dimensions too small"}},
        {u"flat.dds", {u"Cube texture 'flat.dds' format unrecognized"}},
        {u"junk.dds",
         {u"Image is corrupt: Unknown image file format.", u"Cube texture 'junk.dds' format unrecognized"}},
        {u"none.dds", {u"Cube texture 'none.dds' file not found"}},
        {u"sub/../good.dds", {u"Cube texture 'sub/../good.dds' file not found"}},
        {absolute, {u"Cube texture '" + absolute + u"' file not found"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
        CIGrTexture* texture = LoadPlaceholder(c.name, c.messages);
        ASSERT_NE(texture, nullptr);
        GrTextureRelease(texture);
    }
}

// Files cut short, on disk and in the archive, and an archive file that
// never comes: each ends, after a bounded number of frames, in a clear error
// and the placeholder, and is read no more.
TEST_F(GrTextureCubeTest, ShortFilesAndMissingArchiveFilesEndInThePlaceholder) {
    // Closed however the test ends: an archive left open stops the program.
    struct CClosingArchive : CGrTexFileTestArchive {
        // Close runs on every way out of the test, including a failed ASSERT.
        ~CClosingArchive() { Close(); }
    } archive;
    ASSERT_TRUE(archive.Open());
    const std::vector<uint8_t> whole = GrTexCubeTestFile({8, 8}, 0xFF000000);
    // Half of the file keeps the header and loses part of the faces.
    const std::vector<uint8_t> half(whole.begin(), whole.begin() + whole.size() / 2);
    // 64 bytes end inside the header of a DDS file, which with its magic number takes 128.
    const std::vector<uint8_t> header(whole.begin(), whole.begin() + 64);
    GrTexCubeTestWrite("half.dds", half);
    archive.Store(0x20001, half);
    archive.Store(0x20002, header);
    // An empty archive file gives the decoder nothing to read, so only the texture's own message
    // is expected.
    archive.Store(0x20003, {});
    struct Case {
        std::u16string name;
        std::vector<std::u16string> messages;
    };
    // The last file is not stored at all: its open is tried again frame after frame, and given up
    // as not found on try 600. Archive names are logged as hexadecimal numbers padded to 8
    // characters including the prefix, so 0x20001 appears as 0x020001.
    const Case cases[] = {
        {u"half.dds", {u"EOF while trying to read an image.", u"Cube texture 'half.dds' format unrecognized"}},
        {GrTexFileTestName(0x20001),
         {u"EOF while trying to read an image.", u"Cube texture '0x020001' format unrecognized"}},
        {GrTexFileTestName(0x20002),
         {u"EOF while trying to read an image.", u"Cube texture '0x020002' format unrecognized"}},
        {GrTexFileTestName(0x20003), {u"Cube texture '0x020003' format unrecognized"}},
        {GrTexFileTestName(0x20004), {u"Cube texture '0x020004' file not found"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
        CIGrTexture* texture = LoadPlaceholder(c.name, c.messages);
        ASSERT_NE(texture, nullptr);
        // Nothing is left to read: later frames log nothing more.
        m_logs.Clear();
        // A finished or failed record has left the pending list, so further frames must not visit
        // it.
        for (int frame = 0; frame < 3; ++frame)
            GrTextureCheckPending();
        EXPECT_TRUE(m_logs.Texts(LOG_SEVERITY_ERROR).empty());
        GrTextureRelease(texture);
    }
}

TEST_F(GrTextureCubeTest, VolumeFileFillsItsSlicesOrShowsOneWhiteTexel) {
    GrTexCubeTestWrite("fog.dds", GrTexCubeTestVolumeFile({4, 4, 2}, 0xFF112200));
    // The sides of 4 are fine; the depth of 3 is what makes this file fail.
    GrTexCubeTestWrite("odd.dds", GrTexCubeTestVolumeFile({4, 4, 3}, 0xFF112200));
    CIGrTexture* volume = GrTextureVolumeCreateFromFile(u"fog.dds", GR_TEXTURE_DISABLE_MIP_MAPPING,
                                                        GR_TEXTURE_MEM_CATEGORY);
    CIGrTexture* odd = GrTextureVolumeCreateFromFile(u"odd.dds", 0, GR_TEXTURE_MEM_CATEGORY);
    ASSERT_TRUE(Load(volume));
    ASSERT_TRUE(Load(odd));
    EXPECT_EQ(GrTextureGetType(volume), uint32_t(DDI_TEXTURE_3D));
    struct Expect {
        CIGrTexture* texture;
        uint32_t first;
        uint32_t second;
    };
    // A second value of 0 stands for a volume without a second slice. The failed file is shown as
    // a single texel of depth 1.
    for (const Expect& e : {Expect{volume, 0xFF112200, 0xFF112201}, Expect{odd, 0xFFFFFFFF, 0}}) {
        DxTexture* device = GrTexCubeTestDevice(e.texture);
        ASSERT_NE(device, nullptr);
        void* bits = nullptr;
        uint32_t rowPitch = 0;
        uint32_t slicePitch = 0;
        ASSERT_TRUE(DxTextureLockVolumeLevel(device, 0, &bits, &rowPitch, &slicePitch));
        uint32_t texels[2] = {};
        memcpy(&texels[0], bits, 4);
        // Reading one slice further is possible only when there are two; the placeholder's memory
        // ends with its single slice.
        if (e.second)
            memcpy(&texels[1], static_cast<const uint8_t*>(bits) + slicePitch, 4);
        DxTextureUnlockVolumeLevel(device, 0);
        // A device format without alpha leaves its top byte without meaning, so the byte is set
        // before comparing. The white placeholder then reads 0xFFFFFFFF.
        EXPECT_EQ(texels[0] | (device->m_format == GR_FORMAT_XRGB_8888 ? 0xFF000000u : 0u), e.first);
        EXPECT_EQ(texels[1], e.second);
    }
    // A single message for both files also shows that the first one loaded without an error.
    EXPECT_EQ(m_logs.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"3d texture 'odd.dds' dimensions not a power of two"});
    ImgDims dims = {};
    EXPECT_TRUE(GrTextureGetDims(odd, &dims));
    EXPECT_EQ(dims, (ImgDims{1, 1}));
    EXPECT_EQ(GrTextureGetFormat(odd), unsigned(GR_FORMAT_RGB_888));
    GrTextureRelease(volume);
    GrTextureRelease(odd);
}

// Holds the one thread of the File pool until released, so that reads
// stay queued.
class CGrTexCubeTestFileGate {
public:
    // Returns true once the pool's thread is known to be inside Hold; until then a read could
    // still slip past the gate.
    bool Close() {
        return ThreadPoolPostCallbackTo(THREAD_POOL_FILE, Hold, this) && m_held.Wait(kGrTexCubeTestWaitMs);
    }
    void Open() { m_open.Signal(); }
    // Lets the thread go when a test returns early without calling Open.
    ~CGrTexCubeTestFileGate() { m_open.Signal(); }

private:
    static void Hold(void* gate) {
        auto* self = static_cast<CGrTexCubeTestFileGate*>(gate);
        // Signals first, so that Close can return, and then blocks the thread until the gate opens
        // or the wait runs out.
        self->m_held.Signal();
        self->m_open.Wait(kGrTexCubeTestWaitMs);
    }

    CEvent m_held{false, false};
    CEvent m_open{false, false};
};

// Waits until the file's read has finished, through a handle of its own.
bool GrTexCubeTestWaitForRead(const char16_t* path) {
    unsigned error = 0;
    File::CFileHandle* handle = FileOpen(path, FILE_OPEN_READ, &error);
    if (!handle)
        return false;
    uint32_t bytes = 0;
    // Called without asking FileIsReady first, so this is the call that waits for the bytes.
    const void* data = FileGetData(handle, &bytes);
    FileReleaseData(handle, data);
    HandleRelease(handle);
    return data != nullptr;
}

bool GrTexCubeTestFilled(const CIGrTexture* texture) {
    // The format stays at GR_FORMATS until the decoded image is set. GrTextureIsReady is of no use
    // here, because data is marked ready only with a device texture.
    return GrTextureGetFormat(texture) != GR_FORMATS;
}

// With both files read before a frame, the frame decodes the first (more
// than 64 KiB) and leaves the second to the next one. A record deleted while
// its read waits goes without harm. In a process of its own whose File pool
// has one thread, held while the textures are asked for; no device, so a
// decoded texture shows as data with a format.
bool GrTexCubeTestBudgetBody() {
    // With a single thread, the one callback of the gate is enough to hold back all file reads.
    ThreadPoolSetThreadPoolCount(THREAD_POOL_FILE, 1);
    CGrTexCubeTestFolder folder;
    // 64 x 64 texels of 4 bytes are 16384 bytes a face and 98304 for six, so one file alone passes
    // the limit of 65536 and ends the frame's step.
    const ImgDims dims = {64, 64};  // 96 KiB of faces
    GrTexCubeTestWrite("a.dds", GrTexCubeTestFile(dims, 0xFF000000));
    GrTexCubeTestWrite("b.dds", GrTexCubeTestFile(dims, 0xFF000000));
    GrTexCubeTestWrite("c.dds", GrTexCubeTestFile(dims, 0xFF000000));
    CGrTexCubeTestFileGate gate;
    if (!gate.Close())
        return false;
    const unsigned live = GrTextureCubeGetLiveCount();
    CIGrTexture* first = GrTextureCubeCreateFromFile(u"a.dds", 0, GR_TEXTURE_MEM_CATEGORY);
    CIGrTexture* second = GrTextureCubeCreateFromFile(u"b.dds", 0, GR_TEXTURE_MEM_CATEGORY);
    // Released at once, while its read is still held back: the record is deleted with its open
    // handle and must leave the pending list.
    GrTextureRelease(GrTextureCubeCreateFromFile(u"c.dds", 0, GR_TEXTURE_MEM_CATEGORY));
    // While the gate is shut, the creation calls must return without having decoded anything.
    const bool queued = !GrTexCubeTestFilled(first) && !GrTexCubeTestFilled(second);
    gate.Open();
    // Both reads have to be over before the first frame. Otherwise the second texture could be
    // empty because of a slow read and not because of the limit.
    if (!queued || !GrTexCubeTestWaitForRead(u"a.dds") || !GrTexCubeTestWaitForRead(u"b.dds"))
        return false;
    GrTextureCheckPending();
    // Records are visited in the order they were asked for, so the first file uses up this frame
    // and the second is not reached.
    const bool firstFrame = GrTexCubeTestFilled(first) && !GrTexCubeTestFilled(second);
    GrTextureCheckPending();
    const bool secondFrame = GrTexCubeTestFilled(second);
    GrTextureRelease(first);
    GrTextureRelease(second);
    // The count also covers the third texture, whose data must be gone although its read was never
    // used.
    return firstFrame && secondFrame && GrTextureCubeGetLiveCount() == live;
}

TEST(GrTextureCubeFrameTest, AFrameReadsFilesUntil64KiB) {
    // This style starts the test program anew for the child, so no pool threads from earlier tests
    // exist when the thread count is set.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The body's result becomes the exit code, and _exit ends the child without running exit
    // handlers or destructors of static objects.
    EXPECT_EXIT(_exit(GrTexCubeTestBudgetBody() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

}  // namespace
