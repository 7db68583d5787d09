// The line models of the layout, built on the recording device: one model
// per line, in the font's material or the caller's.

#include "Engine/Frame/FrameTextInt.h"

#include "Engine/Frame/FrameTextTestUtil.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrTextureTestUtil.h"

#include <string>

namespace {

class FrameTextModelTest : public CGrTextureDeviceTest {
protected:
    void SetUp() override {
        CGrTextureDeviceTest::SetUp();
        if (!m_device)
            return;
        FrameTextLayoutStart();
        m_font = FrameTextTestBoxFont();
    }
    void TearDown() override {
        if (m_device) {
            for (CIGrModel* model : m_models)
                GrModelRelease(model);
            m_models.Free();
            m_font.reset();
            FrameTextLayoutStop();
        }
        CGrTextureDeviceTest::TearDown();
    }
    uint32_t Build(const char16_t* text, const FrameTextParams* params) {
        const uint32_t length = uint32_t(std::char_traits<char16_t>::length(text));
        return FrameTextLayout({text, length, {0, 0, 40, 64}, 0, params}, {m_font.get(), 16, 0, 0xFFFFFFFF},
                               &m_models);
    }

    FrameTextFontPtr m_font;
    TFArray<CIGrModel*> m_models;
};

}  // namespace

TEST_F(FrameTextModelTest, EveryLineGetsAModel) {
    // "AAAA", "BBBB", "CC"; four lines would fit.
    EXPECT_EQ(Build(u"AAAA BBBB\nCC", nullptr), 3u);
    ASSERT_EQ(m_models.Count(), 3u);
    for (CIGrModel* model : m_models)
        EXPECT_EQ(GrModelGetSubmodelCount(model), 1u);
    EXPECT_EQ(m_asserts.Count(), 0u);
}

TEST_F(FrameTextModelTest, LinesBeyondTheLimitAreNotBuilt) {
    // Five words, four lines.
    EXPECT_EQ(Build(u"AAAA AAAA AAAA AAAA AAAA", nullptr), 4u);
    EXPECT_EQ(m_models.Count(), 4u);
}

TEST_F(FrameTextModelTest, TheCallersMaterialGoesOnEveryModel) {
    const GrMaterialPackBytes pack = GrMaterialGetBuiltinPack(GR_MATERIAL_BUILTIN_PLAIN);
    const FrameTextParams params = {FRAME_TEXT_PARAM_MATERIAL | FRAME_TEXT_PARAM_SCALAR, nullptr, nullptr, nullptr,
                                    pack.data, pack.bytes, nullptr, 0.5f};
    EXPECT_EQ(Build(u"AAAA BBBB", &params), 2u);
    ASSERT_EQ(m_models.Count(), 2u);
    for (CIGrModel* model : m_models) {
        CIGrMaterial* material = GrModelGetSubmodelMaterial(model, 0);
        EXPECT_NE(material, nullptr);
        GrMaterialRelease(material);
    }
    EXPECT_EQ(m_asserts.Count(), 0u);
}

TEST_F(FrameTextModelTest, AMaterialWithoutBytesIsAssertedAndTheFontsIsUsed) {
    const FrameTextParams params = {FRAME_TEXT_PARAM_MATERIAL, nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0};
    EXPECT_EQ(Build(u"AAAA", &params), 1u);
    EXPECT_EQ(m_models.Count(), 1u);
    EXPECT_TRUE(m_asserts.Saw("params->materialData"));
}
