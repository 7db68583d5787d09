// The text control's painting on the recording device: the text outside
// links as glyph models on content layer 0, the custom material and what
// goes to the layer after painting.

#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlTextBtnTestUtil.h"

#include "Core/Common/Prop.h"
#include "Engine/Font/FontMgr.h"
#include "Engine/Controls/CtlImg.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameInt.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrMaterialInt.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrModelInt.h"
#include "Engine/Frame/FrameDeviceTestUtil.h"
#include "Engine/Gr/Model/Windows/GrSubmodelWin.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Drives one text control and reads the models its paint pass leaves in the frame's content
// layers, so the checks are on model counts, shaders and constants, not on pixels.
class CtlTextPaintTest : public CFrameDeviceTest {
protected:
    CtlTextPaintTest() : CFrameDeviceTest(0) {}
    void SetUp() override {
        CFrameDeviceTest::SetUp();
        // Without a device nothing more is set up and m_id stays 0; TearDown tests the same
        // pointer before it takes the decoder back.
        if (!m_device)
            return;
        TextSetDecoder(&m_decoder);
        m_id = FrameCreate(0, 0, 0, CtlTextFrameProc, nullptr);
        FrameSetPosAndSize(m_id, {100, 100}, {400, 200});
    }
    void TearDown() override {
        // The decoder is a member of this fixture, so it is unregistered before the object goes.
        if (m_device)
            TextSetDecoder(nullptr);
        CFrameDeviceTest::TearDown();
    }
    ICtlText* Text() const { return CtlInstanceFromFrame<ICtlText>(m_id); }
    // The layout, then the paint pass.
    static void Paint() {
        FrameSystemAdvance(0, 0, 0);
        FrameContentPaint(1, 2);
    }
    const std::vector<FrameLayerEntry>& Layer(uint32_t layer) const { return LayerOf(m_id, layer); }
    static const std::vector<FrameLayerEntry>& LayerOf(uint32_t frameId, uint32_t layer) {
        // A frame's content may hold fewer layers than the one asked for. The static empty vector
        // gives such a layer something to return by reference, and it reads as having no entries.
        static const std::vector<FrameLayerEntry> s_none;
        const auto& layers = FrameIdGet(frameId)->content.layers;
        return layer < layers.size() ? layers[layer] : s_none;
    }
    // The shader of the model's glyphs: the pack's, whatever the glyph sheet.
    static const CIGrShader* Shader(const FrameLayerEntry& entry) {
        // The getter's reference is given back before returning, so the shader pointer serves for
        // comparison only; a test that compares it later has to keep a material alive.
        CIGrMaterial* material = GrModelGetSubmodelMaterial(entry.model, 0);
        const CIGrShader* shader = material ? material->Shader() : nullptr;
        GrMaterialRelease(material);
        return shader;
    }
    static std::optional<GrVec4A> Constant(const FrameLayerEntry& entry, uint32_t id) {
        uint32_t count = 0;
        const uint32_t* tokens = nullptr;
        const GrVec4A* values = nullptr;
        // Tokens and values are parallel arrays: the index of the matching token picks the value.
        // Finding nothing gives nullopt, which keeps an absent constant apart from one set to
        // zero.
        GrSubmodelGetConstants(entry.model->m_submodel[0].renderData, &count, &tokens, &values);
        for (uint32_t i = 0; i < count; ++i) {
            if (tokens[i] == id)
                return values[i];
        }
        return std::nullopt;
    }

    CCtlTextTestDecoder m_decoder;
    uint32_t m_id = 0;
};

}  // namespace

TEST_F(CtlTextPaintTest, EachLineOfTextOutsideLinksIsOneModelOnLayerZero) {
    // Two breaks make three lines and so three models; a link splits its line into the text before
    // it and the text after it, which makes two.
    const struct {
        const char16_t* text;
        size_t models;
    } cases[] = {
        {u"Plain words", 1},
        {u"one<br>two<br>three", 3},
        {u"<a=1>link</a>", 0},  // its button draws it
        {u"before <a=1>link</a> after", 2},
        {u"shown<pg>not shown", 1},
        {u"<img=0 size=(16,16)>", 0},
    };
    for (const auto& c : cases) {
        CtlTextSetRawText(m_id, c.text);
        Paint();
        // The label takes the first five characters, so each case's text needs at least five.
        EXPECT_EQ(Layer(0).size(), c.models) << std::string(c.text, c.text + 5);
        for (uint32_t layer = 1; layer < FRAME_CONTENT_LAYERS; ++layer)
            EXPECT_TRUE(Layer(layer).empty());
    }
}

TEST_F(CtlTextPaintTest, ACustomMaterialDrawsTheGlyphsAndTakesItsConstantAndTheScalar) {
    CtlTextSetRawText(m_id, u"one<br>two");
    Paint();
    ASSERT_EQ(Layer(0).size(), 2u);
    // Held, so that its shader stays the dictionary's.
    CIGrMaterial* plainMaterial = GrModelGetSubmodelMaterial(Layer(0)[0].model, 0);
    const CIGrShader* plain = plainMaterial->Shader();
    EXPECT_FALSE(Constant(Layer(0)[0], FRAME_CONTENT_INSET_CONSTANT));
    EXPECT_FALSE(Constant(Layer(0)[0], GR_MODEL_CONSTANT_SCALAR));

    const GrMaterialPackBytes pack = GrMaterialGetBuiltinPack(GR_MATERIAL_BUILTIN_OPAQUE);
    const float constant[4] = {1, 2, 3, 4};
    CtlTextSetMaterial(m_id, pack.data, pack.bytes, constant);
    // The scalar is expected in the fourth component of its constant, v[3], while the material's
    // constant fills all four.
    CtlTextSetScalar(m_id, 0.5f);
    Paint();
    ASSERT_EQ(Layer(0).size(), 2u);
    // Each line is a model of its own, so the material and both constants must reach every entry,
    // not just the first.
    for (const FrameLayerEntry& entry : Layer(0)) {
        EXPECT_NE(Shader(entry), plain);
        const std::optional<GrVec4A> inset = Constant(entry, FRAME_CONTENT_INSET_CONSTANT);
        ASSERT_TRUE(inset);
        EXPECT_EQ(std::vector<float>(inset->v, inset->v + 4), (std::vector<float>{1, 2, 3, 4}));
        const std::optional<GrVec4A> scalar = Constant(entry, GR_MODEL_CONSTANT_SCALAR);
        ASSERT_TRUE(scalar);
        EXPECT_EQ(scalar->v[3], 0.5f);
    }
    // Back to the style's material without a scalar; the constant goes with
    // the material.
    CtlTextSetMaterial(m_id, nullptr, 0, constant);
    // A scalar of 0 takes the constant off the model: the checks below expect none at all, not one
    // that holds 0.
    CtlTextSetScalar(m_id, 0);
    Paint();
    ASSERT_EQ(Layer(0).size(), 2u);
    EXPECT_EQ(Shader(Layer(0)[0]), plain);
    EXPECT_FALSE(Constant(Layer(0)[0], FRAME_CONTENT_INSET_CONSTANT));
    EXPECT_FALSE(Constant(Layer(0)[0], GR_MODEL_CONSTANT_SCALAR));
    GrMaterialRelease(plainMaterial);
}

// A missing name keeps the place of the later images; every material goes
// with the text (the fixture counts the live textures).
TEST_F(CtlTextPaintTest, ImagesDrawTheirFilesAndAMissingNameKeepsTheOthersInPlace) {
    // The coded strings below hold no tags, so the image markup comes from the decoder's prefix:
    // image 0 at 20 by 30 and image 1 at 10 by 10.
    m_decoder.m_atOnce = true;
    m_decoder.m_prefix = u"<img=0 size=(20,30)><img=1 size=(10,10)>";
    const char16_t* names[] = {nullptr, u"one.tex"};
    CAssertCatcher asserts;
    Text()->SetCodedTextWithImages(u"\x0101", 2, names);
    // The null name raises exactly one assertion, and the call still goes on to the second name.
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"filename"});
    Paint();
    const uint32_t first = FrameGetRelated(m_id, FRAME_REL_FIRST_CHILD, 0);
    ASSERT_TRUE(first);
    // Image 0 has its child frame although it has no file, so the next child is still image 1 and
    // finds its own name.
    EXPECT_TRUE(LayerOf(first, CTL_IMG_CONTENT_LAYER).empty());
    EXPECT_EQ(LayerOf(FrameGetRelated(m_id, FRAME_REL_NEXT_CHILD, first), CTL_IMG_CONTENT_LAYER).size(), 1u);
    CtlTextSetCodedText(m_id, u"\x0102");  // new text, no images
    Paint();
    EXPECT_TRUE(LayerOf(FrameGetRelated(m_id, FRAME_REL_LAST_CHILD, 0), CTL_IMG_CONTENT_LAYER).empty());
    Text()->SetCodedTextWithImages(u"\x0101", 1, names + 1);
    // The frame goes while an image has a file, so the release has to come from its destruction
    // and not from a later text.
    FrameDestroy(m_id);
}
