// The sky box and the star dome inside the environment context, on the
// recording device: the faces and the star model made on the first frame,
// the show switch, the fallback for missing textures, the star file read
// again on request.
#include "Engine/Map/Environment/EnvContext.h"

#include "Apps/MapPack/MapPackStars.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Map/Environment/EnvTestMap.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestFiles.h"
#include "Tests/TestFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr Vec3 kSkyCtxCamera = {300.0f, -200.0f, -50.0f};

bool SkyCtxEnabled(const CIGrModel* model) {
    return (model->m_submodel[0].flags & GrSubmodel::ENABLED) != 0;
}

class EnvSkyContextTest : public CEnvContextDeviceTest {
protected:
    void Frame() { m_context->Update(0.1f, kSkyCtxCamera, {1.0f, 0.0f, 0.0f}, kSkyCtxCamera, nullptr); }
    // The star file of count generated stars in the test's folder, named as
    // the global environment's star file.
    void UseStars(uint32_t count) {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(MapPackStarsFile(0.001f, MapPackStarsGenerate(count, 3), u"stars.dds", &bytes));
        TestWriteFile(m_folder.Path("sky.star"), bytes);
        const std::string path = m_folder.Path("sky.star");
        m_starFile.assign(path.begin(), path.end());
        NMap::IEnv::EnvSkyModeTextures textures = {};
        textures.starFile = m_starFile.c_str();
        m_context->SetSkyModeTextures(textures);
    }

    CTestFolder m_folder{"envsky"};
    std::u16string m_starFile;
};

TEST_F(EnvSkyContextTest, TheFirstFrameBuildsFiveFacesAroundTheCamera) {
    CLogCatcher log;
    const NMap::IEnv::CEnvSkybox& skybox = m_context->GetSkybox();
    EXPECT_FLOAT_EQ(skybox.GetSize(), 2000.0f);
    EXPECT_FLOAT_EQ(m_context->GetStars().GetRadius(), 2500.0f);
    // Shown off before the faces exist: they are made hidden.
    m_context->ShowSkybox(false);
    EXPECT_FALSE(skybox.IsCreated());
    Frame();
    ASSERT_TRUE(skybox.IsCreated());
    for (uint32_t face = 0; face < NMap::IEnv::ENV_SKYBOX_FACES; ++face) {
        SCOPED_TRACE(face);
        const CIGrModel* model = skybox.GetFace(face);
        ASSERT_TRUE(model);
        EXPECT_EQ(model->Group(), NMap::IEnv::ENV_SKY_DRAW_GROUP);
        EXPECT_EQ(model->m_submodel[0].flags & GrSubmodel::PASS_FLAG_MASK, NMap::IEnv::ENV_SKY_PASS_FLAGS);
        EXPECT_TRUE(model->m_submodel[0].material);
        EXPECT_FALSE(SkyCtxEnabled(model));
        Transform* palette = nullptr;
        ASSERT_EQ(GrModelGetTransforms(const_cast<CIGrModel*>(model), &palette), 1u);
        // Translated to the camera's ground point (vertical offset 0) and
        // scaled by 100.
        const Vec3 origin = {0.0f, 0.0f, 0.0f};
        const Vec3 placed = MathTransformPoint(*palette, origin);
        EXPECT_FLOAT_EQ(placed.x, kSkyCtxCamera.x);
        EXPECT_FLOAT_EQ(placed.y, kSkyCtxCamera.y);
        EXPECT_FLOAT_EQ(placed.z, 0.0f);
        const Vec3 unit = MathTransformPoint(*palette, {1.0f, 0.0f, 0.0f});
        EXPECT_FLOAT_EQ(unit.x - placed.x, 100.0f);
    }
    m_context->ShowSkybox(true);
    for (uint32_t face = 0; face < NMap::IEnv::ENV_SKYBOX_FACES; ++face)
        EXPECT_TRUE(SkyCtxEnabled(skybox.GetFace(face)));
    // No textures named: the invalid texture, with a throttled line (an
    // earlier test of the process may have used up its ten seconds).
    const auto invalidLines = [&log] {
        size_t invalid = 0;
        for (const std::u16string& text : log.Texts(LOG_SEVERITY_ERROR))
            invalid += text == u"Invalid skybox texture";
        return invalid;
    };
    Frame();
    const size_t first = invalidLines();
    EXPECT_LE(first, 1u);
    Frame();
    EXPECT_EQ(invalidLines(), first);
}

TEST_F(EnvSkyContextTest, StarsShowByTheNightDensityAndReloadOnRequest) {
    UseStars(6);
    // By day the default sky's star density is 0: the model is made hidden.
    Frame();
    const NMap::IEnv::CEnvStars& stars = m_context->GetStars();
    ASSERT_TRUE(stars.GetModel());
    EXPECT_FALSE(stars.IsShown());
    EXPECT_FALSE(SkyCtxEnabled(stars.GetModel()));
    EXPECT_EQ(GrGeoGetVertexCount(stars.GetModel()->m_submodel[0].pointer.geoset.base), 24u);
    m_context->SetTimeOfDay(0.0f);
    Frame();
    EXPECT_TRUE(stars.IsShown());
    EXPECT_TRUE(SkyCtxEnabled(stars.GetModel()));
    EXPECT_EQ(stars.GetLastTime(), 0.0f);
    // The same name with other stars: read again only when asked.
    UseStars(2);
    Frame();
    EXPECT_EQ(GrGeoGetVertexCount(stars.GetModel()->m_submodel[0].pointer.geoset.base), 24u);
    m_context->ReloadStars();
    Frame();
    ASSERT_TRUE(stars.GetModel());
    EXPECT_EQ(GrGeoGetVertexCount(stars.GetModel()->m_submodel[0].pointer.geoset.base), 8u);
}

TEST_F(EnvSkyContextTest, AStarFileWithoutTheChunkLeavesNoModelAndNoError) {
    IPackFile* empty = PackFileCreateEmpty(NMap::IEnv::ENV_STAR_FOURCC);
    TFArray<uint8_t> saved;
    empty->Save(&saved);
    empty->Release();
    TestWriteFile(m_folder.Path("empty.star"), std::vector<uint8_t>(saved.begin(), saved.end()));
    const std::string path = m_folder.Path("empty.star");
    m_starFile.assign(path.begin(), path.end());
    NMap::IEnv::EnvSkyModeTextures textures = {};
    textures.starFile = m_starFile.c_str();
    m_context->SetSkyModeTextures(textures);
    CLogCatcher log;
    m_context->SetTimeOfDay(0.0f);
    Frame();
    EXPECT_FALSE(m_context->GetStars().GetModel());
    for (const std::u16string& text : log.Texts(LOG_SEVERITY_ERROR))
        EXPECT_EQ(text, u"Invalid skybox texture");
}

}  // namespace
