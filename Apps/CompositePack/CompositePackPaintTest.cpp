// The writer's data built by the composite builder: the parts' textures
// read from the test archive and painted into the character's colour
// texture, region by region, and dyed where the masks cover; the skeleton
// and the parts' meshes loaded and merged into its model.

#include "Apps/CompositePack/CompositePack.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrTextureInt.h"
#include "Engine/Gr/Img/ImgBlt.h"
#include "Engine/Model/IModel.h"
#include "Engine/Model/ModelFileManager.h"
#include "Engine/Model/ModelFileTestUtil.h"
#include "Game/Char/CompositeInt.h"
#include "Game/Char/CompositeTexture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace {

// Skin, a hair style, a helm hiding the hair, a chest piece with two dyes;
// the second variant dyes channel 0 brighter.
constexpr const char* kCpkPaintParts =
    "race humanmale Human\n"
    "part 0 skinbc FFC08060\n"
    "part 1 skinbf FFC08060\n"
    "part 2 skinbh FFC08060\n"
    "part 3 skinbl FFC08060\n"
    "part 5 faceone FFB07050\n"
    "part 6 hairone FF402010\n"
    "part 11 helmone FF808080 hide 1024\n"
    "part 9 chestone FF2040A0 dyes 2\n"
    "variant bare chestone\n"
    "variant guard chestone helmone\n";
const std::string kCpkPaintText = std::string("ids 300000\n") + kCpkPaintParts;
// The same parts on the ground the dye palette colours its swatches from;
// files of their own, as the texture cache knows files by id.
const std::string kCpkGroundText = std::string("ids 310000\ndyeground FF801A2B\n") + kCpkPaintParts;

struct CpkPaintSample {
    unsigned region;  // its cell of the grid
    uint32_t x, y;    // inside the cell
};

class CompositePackPaintTest : public CModelFileTest {
protected:
    void SetUp() override {
        CModelFileTest::SetUp();
        if (!m_device)
            return;
        SCompositePackDesc desc;
        std::string error;
        ASSERT_TRUE(CompositePackParse(Text(), &desc, &error)) << error;
        std::vector<SCompositePackFile> files;
        ASSERT_TRUE(CompositePackBuild(desc, COMPOSITE_PACK_VERSION, &files, &error)) << error;
        for (const SCompositePackFile& file : files)
            Store(file.fileId, file.bytes);
        // The parts' material pack, which draws as the built-in opaque one.
        const GrMaterialPackBytes opaque = GrMaterialGetBuiltinPack(GR_MATERIAL_BUILTIN_OPAQUE);
        const auto* opaqueBytes = static_cast<const uint8_t*>(opaque.data);
        Store(COMPOSITE_PACK_PART_MATERIAL_FILE_ID, std::vector<uint8_t>(opaqueBytes, opaqueBytes + opaque.bytes));
        ASSERT_TRUE(CpsDataLoadImage(uint32_t(files[0].bytes.size()), files[0].bytes.data()));
    }
    void TearDown() override {
        if (m_device) {
            CompositeShutdown();
            GrTextureDiscardPendingOps();
        }
        CModelFileTest::TearDown();
    }

    virtual std::string Text() const { return kCpkPaintText; }

    // A composite of a neutral appearance, wearing nothing yet.
    static IComposite* NeutralComposite() {
        CompositeAppearance appearance;
        appearance.m_raceSexToken = Token64FromStr("humanmale");
        appearance.m_eyeColor = appearance.m_hairColor = appearance.m_hairColor2 = COMPOSITE_COLOR_NEUTRAL;
        appearance.m_skinColor = appearance.m_skinPatternColor = COMPOSITE_COLOR_NEUTRAL;
        return CompositeCreateFromAppearance(appearance, 0, nullptr, 0);
    }

    // The finished colour texture of a composite of a variant, decoded.
    std::vector<uint32_t> Paint(const char* variant) {
        IComposite* composite =
            CompositeCreate(Token64FromStr("humanmale"), Token64FromStr(variant), COMPOSITE_FLAG_NO_SHARING, 0, nullptr);
        std::vector<uint32_t> pixels = Finish(composite);
        composite->Release();
        return pixels;
    }

    // Frames until the composite's work is done; its colour texture, decoded.
    std::vector<uint32_t> Finish(IComposite* composite) {
        const bool done = TestPumpUntil(
            "the composite", [] { return CompositeGetQueue().Count() == 0; },
            [](int) {
                CompositeAdvance(0.016f);
                GrTextureCheckPending();
                std::this_thread::yield();
            });
        EXPECT_TRUE(done);
        std::vector<uint32_t> pixels(size_t(CPS_TEX_SIZE) * CPS_TEX_SIZE);
        CIGrTexture* result = static_cast<Composite::CComposite*>(composite)->m_resultColor;
        CIGrTexture* copy = GrTextureCreateEmptyCpu(GR_FORMAT_DXT5, {CPS_TEX_SIZE, CPS_TEX_SIZE}, 1,
                                                    GR_TEXTURE_CPU_ONLY | GR_TEXTURE_FORCE_MIP_LEVELS,
                                                    CPS_TEX_MEM_CATEGORY, MEM_ARENA_DEFAULT);
        if (done && result && copy) {
            GrTextureBltDeviceToCpu(copy, result, 1);
            uint8_t* dest[1] = {reinterpret_cast<uint8_t*>(pixels.data())};
            const uint8_t* source[1] = {GrTexture2dDataOf(copy)->m_bits[0]};
            ImgBltFull(dest, GR_FORMAT_ARGB_8888, nullptr, source, GR_FORMAT_DXT5, nullptr,
                       {CPS_TEX_SIZE, CPS_TEX_SIZE}, 1, 0, nullptr);
        }
        GrTextureRelease(copy);
        return pixels;
    }

    static uint32_t At(const std::vector<uint32_t>& pixels, const CpkPaintSample& sample) {
        const uint32_t x = (sample.region % 4) * COMPOSITE_PACK_CELL + sample.x;
        const uint32_t y = (sample.region / 4) * COMPOSITE_PACK_CELL + sample.y;
        return pixels[size_t(y) * CPS_TEX_SIZE + x];
    }

    // Each colour channel within DXT rounding.
    static ::testing::AssertionResult Near(uint32_t got, uint32_t expected) {
        for (unsigned shift = 0; shift < 24; shift += 8)
            if (std::abs(int((got >> shift) & 0xFF) - int((expected >> shift) & 0xFF)) > 10)
                return ::testing::AssertionFailure() << std::hex << got << " is not near " << expected;
        return ::testing::AssertionSuccess();
    }
};

TEST_F(CompositePackPaintTest, EveryPartPaintsItsRegionsAndTheDyesTintWhereTheMasksCover) {
    if (!m_device)
        return;
    const std::vector<uint32_t> bare = Paint("bare");
    const std::vector<uint32_t> guard = Paint("guard");
    struct Case {
        const char* what;
        CpkPaintSample sample;
        uint32_t bare;   // kCpkUnpainted: nothing painted it
        uint32_t guard;
    };
    constexpr uint32_t kCpkUnpainted = 0xFFFFFFFFu;
    // Regions: skin chest 12, feet 13, hands 14, legs 15, face 9, hair 10,
    // helm 6, chest piece 0. The samples sit in each part's ground colour.
    // The hair multiplies over the face it covers and over its own copy;
    // the helm hides the hair and paints the hair's region itself. The
    // chest piece's first mask covers its top rows (channel 0: +48 in the
    // guard), the second the next rows (channel 1: unchanged).
    const Case cases[] = {
        {"skin chest", {12, 120, 120}, 0xC08060, 0xC08060},
        {"skin feet", {13, 120, 120}, 0xC08060, 0xC08060},
        {"skin hands", {14, 120, 120}, 0xC08060, 0xC08060},
        {"skin legs", {15, 120, 120}, 0xC08060, 0xC08060},
        {"face", {9, 120, 120}, 0x2C0E05, 0xB07050},
        {"hair", {10, 120, 120}, 0x100401, 0x808080},
        {"helm", {6, 120, 120}, kCpkUnpainted, 0x808080},
        {"chest piece undyed rows", {0, 120, 120}, 0x2040A0, 0x2040A0},
        {"chest piece first mask", {0, 120, 4}, 0x2040A0, 0x5070D0},
        {"chest piece second mask", {0, 120, 40}, 0x2040A0, 0x2040A0},
    };
    for (const Case& c : cases) {
        if (c.bare != kCpkUnpainted)
            EXPECT_TRUE(Near(At(bare, c.sample), c.bare)) << c.what << " bare";
        else
            EXPECT_FALSE(Near(At(bare, c.sample), c.guard)) << c.what << " bare";
        EXPECT_TRUE(Near(At(guard, c.sample), c.guard)) << c.what << " guard";
    }
    EXPECT_EQ(m_asserts.Count(), 0u) << (m_asserts.Count() ? m_asserts.Texts()[0] : "");
}

class CompositePackDyeGroundTest : public CompositePackPaintTest {
protected:
    std::string Text() const override { return kCpkGroundText; }
};

// The dyed rows start from the dye ground, so a dye turns them as it turns
// its swatch; the rest of the piece keeps its own colour.
TEST_F(CompositePackDyeGroundTest, DyedRowsArePaintedInTheGroundAndDyedFromIt) {
    if (!m_device)
        return;
    IComposite* composite = NeutralComposite();
    CompositeColor colors[4] = {COMPOSITE_COLOR_NEUTRAL, COMPOSITE_COLOR_NEUTRAL, COMPOSITE_COLOR_NEUTRAL,
                                COMPOSITE_COLOR_NEUTRAL};
    colors[0].m_brightness = 24.0f / 128.0f;  // +48 on each channel
    composite->SetItem(Token64FromStr("chestone"), colors);
    const std::vector<uint32_t> pixels = Finish(composite);
    const struct {
        const char* what;
        CpkPaintSample sample;
        uint32_t expected;
    } cases[] = {
        {"undyed rows", {0, 120, 120}, 0x2040A0},
        {"first mask, brightened", {0, 120, 4}, 0xB04A5B},
        {"second mask, neutral", {0, 120, 40}, 0x801A2B},
        {"skin chest", {12, 120, 120}, 0xC08060},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(Near(At(pixels, c.sample), c.expected)) << c.what;
    EXPECT_EQ(m_asserts.Count(), 0u) << (m_asserts.Count() ? m_asserts.Texts()[0] : "");
    composite->Release();
}

// A piece put on and dyed again repaints only itself: the rest comes from
// the finished texture.
TEST_F(CompositePackPaintTest, RedyeingAPieceRepaintsItOverTheFinishedTexture) {
    if (!m_device)
        return;
    IComposite* composite = NeutralComposite();
    auto* built = static_cast<Composite::CComposite*>(composite);
    const CompositeColor plain[4] = {COMPOSITE_COLOR_NEUTRAL, COMPOSITE_COLOR_NEUTRAL, COMPOSITE_COLOR_NEUTRAL,
                                     COMPOSITE_COLOR_NEUTRAL};
    composite->SetItem(Token64FromStr("chestone"), plain);
    std::vector<uint32_t> pixels = Finish(composite);
    EXPECT_TRUE(Near(At(pixels, {0, 120, 4}), 0x2040A0));
    EXPECT_TRUE(Near(At(pixels, {12, 120, 120}), 0xC08060));

    CompositeColor brighter[4] = {COMPOSITE_COLOR_NEUTRAL, COMPOSITE_COLOR_NEUTRAL, COMPOSITE_COLOR_NEUTRAL,
                                  COMPOSITE_COLOR_NEUTRAL};
    brighter[0].m_brightness = 24.0f / 128.0f;  // +48 on each channel
    // The model of the skeleton and the parts' meshes loads from the archive.
    EXPECT_TRUE(TestPumpUntil(
        "the model", [&] { return composite->IsReady(); },
        [](int) {
            NModel::ModelFileGetManager()->CheckPendingReads(NModel::MODEL_FILE_PENDING_BLOCKING);
            GrTextureCheckPending();
            std::this_thread::yield();
        }));
    IModel* model = composite->GetModel();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetBoneCount(), 24u);
    // The skeleton's bones, portrait points, equipment points and the paper
    // doll's weapon points, and the bound meshes merged onto them.
    for (const char* bone :
         {"Root", "Pelvis", "Chest", "Head", "bodycam", "bodyaim", "facecam", "faceaim", "portraitcaml", "portraitaiml",
          "attachback", "attachlong", "attachwide", "gripoff", "gripmain", "gripshield", "stowmain", "stowoff",
          "cholsterback", "lholsterback", "rholsterback", "lholsterhip", "rholsterhip", "righthand"})
        EXPECT_GE(model->GetBoneIndex(Token64FromStr(bone)), 0) << bone;
    EXPECT_GT(model->GetSubmodelCount(), 0u);
    // World-sized and standing on the world's axes: the head 63 units up
    // (z points down), the body's camera ahead of it (the character faces -y).
    model->AnimateNow();
    Vec3 head = {}, bodyEye = {};
    model->GetBoneWorldPosition(&head, uint32_t(model->GetBoneIndex(Token64FromStr("Head"))));
    model->GetBoneWorldPosition(&bodyEye, uint32_t(model->GetBoneIndex(Token64FromStr("bodycam"))));
    EXPECT_NEAR(head.z, -63.0f, 0.01f);
    EXPECT_NEAR(bodyEye.y, -180.0f, 0.01f);
    // Every file the writer made was read without a complaint.
    EXPECT_TRUE(m_logs.Texts(LOG_SEVERITY_ERROR).empty());
    model->Release();
    composite->SetItemColors(Token64FromStr("chestone"), brighter);
    EXPECT_EQ(built->m_componentTexInvalid, 1u << 9);
    pixels = Finish(composite);
    EXPECT_TRUE(Near(At(pixels, {0, 120, 4}), 0x5070D0));
    EXPECT_TRUE(Near(At(pixels, {0, 120, 120}), 0x2040A0));
    EXPECT_TRUE(Near(At(pixels, {12, 120, 120}), 0xC08060));
    EXPECT_TRUE(Near(At(pixels, {9, 120, 120}), 0x2C0E05));
    EXPECT_EQ(m_asserts.Count(), 0u) << (m_asserts.Count() ? m_asserts.Texts()[0] : "");
    composite->Release();
}

}  // namespace
