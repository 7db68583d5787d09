// The line models of the layout, built on the recording device: one model
// per line, in the font's material or the caller's; and text set on frames.

#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameInt.h"
#include "Engine/Frame/FrameTextInt.h"
#include "Engine/Frame/FrameTextTestUtil.h"

#include "Engine/Font/FontMgr.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrTextureTestUtil.h"

#include <string>
#include <vector>

namespace {

// Owns the models and the box font, and releases them itself, so a test need not clean up after a
// failed check.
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
        // Without a device SetUp started nothing, so there is nothing to stop. Models and font go
        // first, while the layout and the device they were built on still run.
        if (m_device) {
            for (CIGrModel* model : m_models)
                GrModelRelease(model);
            m_models.Free();
            m_font.reset();
            FrameTextLayoutStop();
            FontMgrGetContext()->Shutdown();
        }
        CGrTextureDeviceTest::TearDown();
    }
    // The box is 40 wide and 64 high, at 16 a line: room for four lines. A word of four letters is
    // 28 wide, and two with a space are 28 + 4 + 28 = 60, so each such word takes its own line.
    // Returns the line count; the models land in m_models.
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

// Five lines of 16 would need 80 of the 64 units. The count returned is that of the lines built,
// not of those the text asks for.
TEST_F(FrameTextModelTest, LinesBeyondTheLimitAreNotBuilt) {
    // Five words, four lines.
    EXPECT_EQ(Build(u"AAAA AAAA AAAA AAAA AAAA", nullptr), 4u);
    EXPECT_EQ(m_models.Count(), 4u);
}

TEST_F(FrameTextModelTest, TheCallersMaterialGoesOnEveryModel) {
    const GrMaterialPackBytes pack = GrMaterialGetBuiltinPack(GR_MATERIAL_BUILTIN_PLAIN);
    // The flags say which fields count: here the material pack with its size, and the scalar 0.5.
    // The null pointers belong to parameters that are not flagged.
    const FrameTextParams params = {FRAME_TEXT_PARAM_MATERIAL | FRAME_TEXT_PARAM_SCALAR, nullptr, nullptr, nullptr,
                                    pack.data, pack.bytes, nullptr, 0.5f};
    EXPECT_EQ(Build(u"AAAA BBBB", &params), 2u);
    // Fatal on a wrong count, since the loop below would pass unnoticed over an empty list.
    ASSERT_EQ(m_models.Count(), 2u);
    for (CIGrModel* model : m_models) {
        CIGrMaterial* material = GrModelGetSubmodelMaterial(model, 0);
        EXPECT_NE(material, nullptr);
        // The reference got from the submodel is given back here; the model keeps its own until
        // TearDown.
        GrMaterialRelease(material);
    }
    EXPECT_EQ(m_asserts.Count(), 0u);
}

TEST_F(FrameTextModelTest, AMaterialWithoutBytesIsAssertedAndTheFontsIsUsed) {
    // The material flag is set, but with a null pack of 0 bytes. The assert does not stop the
    // layout: the line still gets its model.
    const FrameTextParams params = {FRAME_TEXT_PARAM_MATERIAL, nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0};
    EXPECT_EQ(Build(u"AAAA", &params), 1u);
    EXPECT_EQ(m_models.Count(), 1u);
    EXPECT_TRUE(m_asserts.Saw("params->materialData"));
}

namespace {

// Text set on a frame of the running frame system, in the font manager's
// built-in font.
class FrameSetTextTest : public FrameTextModelTest {
protected:
    void SetUp() override {
        FrameTextModelTest::SetUp();
        if (m_device)
            FrameSystemStart(3);
    }
    void TearDown() override {
        // Reverse order of SetUp: the frames go before the layout, the font manager and the device
        // their content uses.
        if (m_device)
            FrameSystemStop();
        FrameTextModelTest::TearDown();
    }
    // Returns a copy, and an empty one for a layer past the end, so a layer never filled reads
    // like a cleared one. The id must be of a live frame, as the lookup is not checked.
    static std::vector<FrameLayerEntry> Layer(uint32_t frameId, uint32_t layer) {
        const auto& layers = FrameIdGet(frameId)->content.layers;
        return layer < layers.size() ? layers[layer] : std::vector<FrameLayerEntry>{};
    }
};

}  // namespace

TEST_F(FrameSetTextTest, TheLineModelsJoinTheFramesContentLayer) {
    const uint32_t id = FrameCreate(0, 0, 0, FrameDefProc, nullptr);
    EXPECT_EQ(FrameSetText(id, u"AAAA\nBB", 7, {0, 0, 500, 100}, 0, FRAME_TEXT_STYLE_DEFAULT, 0, 0, nullptr, 2), 2u);
    const std::vector<FrameLayerEntry> entries = Layer(id, 2);
    ASSERT_EQ(entries.size(), 2u);
    for (const FrameLayerEntry& entry : entries) {
        EXPECT_NE(entry.model, nullptr);
        EXPECT_EQ(entry.kind, FRAME_LAYER_MODEL);
        EXPECT_EQ(entry.alpha, 255);
    }
    const FrameTextRecord record = {u"AAAA", 4, {0, 0, 500, 100}, 0, 0, 0, nullptr};
    // The line of a record lands on layer 6, though no 6 is passed in.
    EXPECT_EQ(FrameSetTextRecord(id, record), 1u);
    EXPECT_EQ(Layer(id, 6).size(), 1u);
    EXPECT_EQ(m_asserts.Count(), 0u);
}

TEST_F(FrameSetTextTest, NoFrameOrNoLayerBuildsNothing) {
    const uint32_t id = FrameCreate(0, 0, 0, FrameDefProc, nullptr);
    // FRAME_CONTENT_LAYERS is the first index past the last layer, so this checks the limit
    // itself.
    EXPECT_EQ(FrameSetText(id, u"AAAA", 4, {0, 0, 500, 100}, 0, 0, 0, 0, nullptr, FRAME_CONTENT_LAYERS), 0u);
    EXPECT_TRUE(m_asserts.Saw("layer < FRAME_CONTENT_LAYERS"));
    EXPECT_EQ(FrameSetText(id, u"", 0, {0, 0, 500, 100}, 0, 0, 0, 0, nullptr, 2), 0u);
    // Asked before the frame is destroyed, because Layer reads through the frame.
    EXPECT_TRUE(Layer(id, 2).empty());
    FrameDestroy(id);
    EXPECT_EQ(FrameSetText(id, u"AAAA", 4, {0, 0, 500, 100}, 0, 0, 0, 0, nullptr, 2), 0u);
    EXPECT_TRUE(m_asserts.Saw("Validate(id)"));
}
