// A sequence's environment cube: read from its image file at once, at most
// 2,048 texels a side (larger levels left out), and "Error loading image
// '%S'." with the name when there is none to be had.

#include "Engine/Cinema/CinTestUtil.h"
#include "Engine/Cinema/CinSequence.h"
#include "Engine/Gr/GrImageTestUtil.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/GrTextureTestUtil.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace Cinema;

namespace {

// The fitting level has to exist: 8192 halves to 4096 and then 2048, so 4 levels give a skip of 2,
// while 2 levels end at 4096 and are refused. With no levels even 16 by 16 is refused, since the
// loop has nothing to try.
TEST(CinSequenceEnvironment, LevelsPastTheLimitAreLeftOut) {
    const struct {
        ImgDims dims;
        unsigned levels;
        uint32_t skip;
    } cases[] = {
        {{16, 16}, 1, 0},
        {{2048, 2048}, 1, 0},
        {{4096, 4096}, 1, CIN_ENVIRONMENT_TOO_LARGE},
        {{4096, 4096}, 3, 1},
        {{8192, 8192}, 2, CIN_ENVIRONMENT_TOO_LARGE},
        {{8192, 8192}, 4, 2},
        {{16, 16}, 0, CIN_ENVIRONMENT_TOO_LARGE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CinSequenceEnvironmentSkip(c.dims, c.levels), c.skip) << c.dims.x << " " << c.levels;
}

// Sequences on the recording device in a folder of their own, which is the
// current folder while the test runs.
class CinSequenceEnvironmentTest : public CGrTextureDeviceTest {
protected:
    void SetUp() override {
        CGrTextureDeviceTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // A writable array rather than a pointer to a literal, as mkdtemp puts the folder's real
        // name into it.
        char pattern[] = "/tmp/CinSequenceEnvironmentTest.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_folder);
    }
    void TearDown() override {
        // An empty m_folder means SetUp ended before it changed the current folder. Otherwise the
        // process goes back to the old folder before this one is deleted.
        if (!m_folder.empty()) {
            std::filesystem::current_path(m_previous);
            std::filesystem::remove_all(m_folder);
        }
        CGrTextureDeviceTest::TearDown();
    }

    static void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before a sequence reads it.
        std::ofstream(name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    std::filesystem::path m_folder;
    std::filesystem::path m_previous;
};

TEST_F(CinSequenceEnvironmentTest, TheCubeLoadsOrTheNameIsLogged) {
    Write("sky.dds", GrImageTestDdsFaces(GR_FORMAT_DXT1, {16, 16}, 3, 6, GR_IMAGE_TEST_DDS_CUBE, 0));
    Write("flat.dds", GrImageTestDdsFaces(GR_FORMAT_DXT1, {16, 16}, 1, 1, 0, 0));
    Write("junk.dds", std::vector<uint8_t>(300, 0x5A));
    // The same file loads under its relative name, so a failure here comes from the form of the
    // name, not from the bytes.
    const std::string absolute = (m_folder / "sky.dds").string();
    const struct {
        std::u16string name;
        bool loads;
    } cases[] = {
        {u"sky.dds", true},   {u"missing.dds", false}, {u"flat.dds", false},
        {u"junk.dds", false}, {u"sub/../sky.dds", false}, {std::u16string(absolute.begin(), absolute.end()), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
        // Declared before the sequence and so destroyed after it, since the sequence keeps a
        // pointer to the record in this heap.
        NPackFile::CRecordHeap heap;
        auto* data = CinTestNew<SequenceDataV33>(heap);
        data->name = 0x51;
        data->length = 10.0f;
        data->environmentMap.Set(heap.StrDup(c.name.c_str()));
        CLogCatcher log;
        CSequence sequence;
        // The zeroed record has no track groups and there is no scene, so the environment is all
        // that gets loaded.
        sequence.Initialize(nullptr, data);
        CIGrTexture* texture = sequence.GetEnvironmentTexture();
        EXPECT_EQ(texture != nullptr, c.loads);
        if (texture) {
            ImgDims dims = {};
            GrTextureGetDims(texture, &dims);
            EXPECT_EQ(dims, (ImgDims{16, 16}));
            EXPECT_EQ(log.Count(), 0u);
        } else {
            // After what the image decoder itself says of a bad file.
            const std::vector<std::u16string> errors = log.Texts(LOG_SEVERITY_ERROR);
            // Ends the test before back(), which is undefined on an empty vector.
            ASSERT_FALSE(errors.empty());
            EXPECT_EQ(errors.back(), u"Error loading image '" + c.name + u"'.");
        }
    }
}

}  // namespace
