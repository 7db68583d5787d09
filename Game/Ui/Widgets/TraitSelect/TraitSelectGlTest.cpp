// The trait selection grid on EGL, through the capture-mode harness: a
// strip of four entries (an available one, highlighted; an unavailable one,
// greyed and shrunk; the current choice; another available one) unfolded
// from its anchor, drawn with the demonstration set's grid art. The trait
// icon's pictures the demonstration set lacks are the test's own: a grey
// default picture, a white mask, a ring for the frame and the overlays.

#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Gr/Img/ImgQtex.h"
#include "Engine/Gr/Img/ImgSize.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Art/UiArtGlTestUtil.h"
#include "Game/Ui/Services/MaterialCache/McShaders.h"
#include "Game/Ui/Widgets/Common/GridSelect.h"
#include "Game/Ui/Widgets/TraitImage/TraitImage.h"
#include "Game/Ui/Widgets/TraitSelect/TraitSelect.h"
#include "Tests/TestPicture.h"

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// Sets the length of the replay, and the test also derives the captured step from it: index 20 - 1
// = 19, the last one.
constexpr uint32_t TRAIT_SELECT_GL_TEST_STEPS = 20;
constexpr FrameRect TRAIT_SELECT_GL_TEST_ANCHOR = {480, 560, 530, 610};

// A 128 x 128 texture file whose texel at (x, y) is colorAt(x, y) (ARGB).
std::vector<uint8_t> TraitSelectGlTestQtex(const std::function<uint32_t(unsigned, unsigned)>& colorAt) {
    // A single mip level is allocated, so only bits[0] is written. Rows are packed without padding
    // at 4 bytes a texel: texel (2, 1) starts at byte 4 * (1 * 128 + 2) = 520.
    const ImgDims dims = {128, 128};
    uint8_t** bits = ImgMemAlloc(GR_FORMAT_ARGB_8888, dims, 1, GR_TEXTURE_MEM_CATEGORY_BITS, MEM_ARENA_DEFAULT, false);
    for (unsigned y = 0; y < 128; ++y) {
        for (unsigned x = 0; x < 128; ++x) {
            const uint32_t color = colorAt(x, y);
            memcpy(bits[0] + 4 * (y * 128 + x), &color, 4);
        }
    }
    TFArray<uint8_t> file;
    const bool saved = ImgQtexSave(bits, GR_FORMAT_ARGB_8888, dims, 1, &file, TARGET_PLATFORM_WIN32, 0);
    // The pixels are freed before the result is checked, so a failed save does not leak them. The
    // check is the non-fatal kind because a fatal one cannot be used in a function that returns a
    // value.
    ImgMemFree(bits);
    EXPECT_TRUE(saved);
    return std::vector<uint8_t>(file.begin(), file.end());
}

// Opaque within the ring from inset to inset + width, clear elsewhere.
std::function<uint32_t(unsigned, unsigned)> TraitSelectGlTestRing(unsigned inset, unsigned width, uint32_t color) {
    // The captures are copies, since the returned function outlives this call. The distance to the
    // nearest border is 0 on the outermost texels; with inset 20 and width 6, (22, 64) gives 22
    // and is coloured, while (26, 64) gives 26 and is clear. Coordinates must stay below 128 or
    // the unsigned subtractions wrap.
    return [=](unsigned x, unsigned y) {
        const unsigned edge = std::min({x, y, 127 - x, 127 - y});
        return edge >= inset && edge < inset + width ? color : 0u;
    };
}

// Takes what it can from the demonstration set and then stores generated pictures for the icon
// files that set did not supply.
class TraitSelectGlTest : public CUiArtGlTest {
protected:
    void SetUp() override {
        const std::set<uint32_t> shaders = {Ui::MATERIAL_SHADER_TABLE[1].fileId, Ui::MATERIAL_SHADER_TABLE[2].fileId,
                                            Ui::MATERIAL_SHADER_TABLE[TRAIT_IMAGE_MATERIAL_MASKED].fileId};
        // The filter also has a side effect: it notes each trait icon file it is asked about,
        // which decides below which pictures are generated.
        SetUpArt([&](uint32_t baseId) {
            const bool grid = baseId >= 157147 && baseId <= 157149;
            const bool icon = baseId >= TRAIT_IMAGE_ART_DEFAULT && baseId <= TRAIT_IMAGE_ART_BADGE;
            if (icon)
                m_demoIcons.insert(baseId);
            return grid || icon || shaders.count(baseId) != 0;
        });
        // A skip or fatal failure inside SetUpArt returns only from that function, so it has to be
        // tested here before more files are stored.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The default picture is diagonal bands: (x + y) / 32 runs from 0 to 7, adding at most
        // 0x38 to each channel, so no channel carries into the next. The frame ring covers
        // distances 20 to 25 and the first overlay 14 to 19, so they touch without overlapping.
        const struct {
            uint32_t art;
            std::function<uint32_t(unsigned, unsigned)> colorAt;
        } own[] = {
            {TRAIT_IMAGE_ART_DEFAULT, [](unsigned x, unsigned y) { return 0xFF506070u + ((x + y) / 32) * 0x080808u; }},
            {TRAIT_IMAGE_ART_LOCKED, [](unsigned, unsigned) { return 0xFF303030u; }},
            {TRAIT_IMAGE_ART_MASK, [](unsigned, unsigned) { return 0xFFFFFFFFu; }},
            {TRAIT_IMAGE_ART_FRAME, TraitSelectGlTestRing(20, 6, 0xFFD0B060u)},
            {TRAIT_IMAGE_ART_OVERLAY_ONE, TraitSelectGlTestRing(14, 6, 0xFF60E0FFu)},
            {TRAIT_IMAGE_ART_OVERLAY_TWO, [](unsigned, unsigned) { return 0xA0202020u; }},
        };
        // Art from the demonstration set takes precedence; a generated picture only fills a gap.
        for (const auto& file : own)
            if (!m_demoIcons.count(file.art))
                m_files.Store(file.art, TraitSelectGlTestQtex(file.colorAt));
    }
    // Filled by the filter during SetUpArt and read once it has returned.
    std::set<uint32_t> m_demoIcons;
};

}  // namespace

TEST_F(TraitSelectGlTest, TheSelectorShowsItsEntriesStates) {
    StartGame(std::vector<FrameReplayTestStep>(TRAIT_SELECT_GL_TEST_STEPS));
    const uint32_t select = FrameCreate(m_screen, TRAIT_SELECT_STYLE, 1, TraitSelectProc, nullptr);
    FrameSetRect(select, TRAIT_SELECT_GL_TEST_ANCHOR);
    Ui::ITraitSelect* selector = CtlInstanceFromFrame<Ui::ITraitSelect>(select);
    // All four have a null trait and owner, so only the state flags can make them look different.
    selector->AddEntry(nullptr, nullptr, 0, true, false, false);
    selector->AddEntry(nullptr, nullptr, 1, false, true, false);
    selector->AddEntry(nullptr, nullptr, 2, true, false, true);
    selector->AddEntry(nullptr, nullptr, 3, true, false, false);
    FrameSystemAdvance(0.016f, 0.016f, 0.016f);

    std::vector<CIGrMaterial*> materials;
    for (uint32_t art = 157147; art <= 157149; ++art)
        materials.push_back(UiArtMaterial(art, 1));
    for (uint32_t art : {TRAIT_IMAGE_ART_FRAME, TRAIT_IMAGE_ART_OVERLAY_ONE, TRAIT_IMAGE_ART_OVERLAY_TWO})
        materials.push_back(UiArtMaterial(art, TRAIT_IMAGE_MATERIAL_PLAIN));
    const CUiArtName icon(TRAIT_IMAGE_ART_DEFAULT), mask(TRAIT_IMAGE_ART_MASK);
    // The icon and its mask are two files in one material, so they are requested as a pair, unlike
    // the single-file materials above.
    materials.push_back(UiMaterialCache()->GetFileMaterial2(icon.Get(), mask.Get(), TRAIT_IMAGE_MATERIAL_MASKED));
    ASSERT_TRUE(LoadMaterials(materials));

    RunReplay(TRAIT_SELECT_GL_TEST_STEPS + 10);
    const std::string picture = Capture(TRAIT_SELECT_GL_TEST_STEPS - 1);
    ASSERT_FALSE(picture.empty());
    // The alpha byte is masked off to compare plain RGB. Point (40, 40) is far from the anchor at
    // (480, 560) and must still show the background.
    const uint32_t ground = FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF;
    EXPECT_EQ(CtlReplayTestColourAt(picture, {40, 40}), ground);
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/TraitSelect/Pictures/Selector.ppm",
                                   FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
    FrameDestroy(select);
}
