/*
 * Checks the simple image's arithmetic and its frame behaviour without comparing pixels. Two table
 * tests call the transform and natural size functions directly, with no frame system. The
 * remaining tests use a fixture that starts the frame system, creates one image frame and drives
 * it through ISimpleImageFrame. Refused values and unpaintable states are observed through an
 * assertion catcher, whose collected texts must match the asserted conditions word for word.
 */
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"

#include "Engine/Frame/FrameInt.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using Ui::ISimpleImageFrame;

// Where the quad's corners (0, 0) and (1, 1) land in the art: u0, v0, u1, v1.
std::array<float, 4> SimpleImageTestCorners(const Ui::SimpleImageMatrix& m) {
    // The corner (0, 0) leaves just the translation column, and (1, 1) adds the first two entries
    // of each row to it.
    return {m[3], m[7], m[0] + m[1] + m[3], m[4] + m[5] + m[7]};
}

// One row of the transform table. The uv rectangle counts y up from the bottom, whereas the
// expected corners are texture coordinates with v counting down from the top.
struct SimpleImageTransformCase {
    const char* name;
    uint32_t flags;
    Vec2 frameSize;
    std::array<float, 4> content;
    std::array<float, 4> uv;
    std::array<float, 4> corners;
};

}  // namespace

// The art's visible window: cut, not squeezed, on the trimmed side; the UV
// rectangle counts y up from the art's bottom edge.
TEST(SimpleImageTransform, TrimmingCutsTheSideNamedAndTheUvWindowPicksThePart) {
    const std::array<float, 4> whole = {0, 0, 1, 1};
    // The sides differ so that a mix-up of the axes changes the result.
    const std::array<float, 4> art = {0, 0, 64, 32};
    // In the case of trimming inside the UV window, 32 of 64 pixels fit, so the window is u from 0
    // to 0.5; the UV rectangle halves that to 0 to 0.25. Its lower half puts v between 0.5 and 1,
    // and no vertical flag changes that.
    const std::vector<SimpleImageTransformCase> cases = {
        {"no trim squeezes the whole art", 0, {32, 16}, art, whole, {0, 0, 1, 1}},
        {"trim right keeps the left", Ui::SIMPLE_IMAGE_FLAG_TRIM_RIGHT, {32, 32}, art, whole, {0, 0, 0.5f, 1}},
        {"trim left keeps the right", Ui::SIMPLE_IMAGE_FLAG_TRIM_LEFT, {16, 32}, art, whole, {0.75f, 0, 1, 1}},
        {"trim bottom keeps the top", Ui::SIMPLE_IMAGE_FLAG_TRIM_BOTTOM, {64, 8}, art, whole, {0, 0, 1, 0.25f}},
        {"trim top keeps the bottom", Ui::SIMPLE_IMAGE_FLAG_TRIM_TOP, {64, 8}, art, whole, {0, 0.75f, 1, 1}},
        {"both axes", Ui::SIMPLE_IMAGE_FLAG_TRIM_RIGHT | Ui::SIMPLE_IMAGE_FLAG_TRIM_TOP, {32, 16}, art, whole,
         {0, 0.5f, 0.5f, 1}},
        {"lower left quarter", 0, {64, 32}, art, {0, 0, 0.5f, 0.5f}, {0, 0.5f, 0.5f, 1}},
        {"trim inside the uv window", Ui::SIMPLE_IMAGE_FLAG_TRIM_RIGHT, {32, 32}, art, {0, 0, 0.5f, 0.5f},
         {0, 0.5f, 0.25f, 1}},
        {"a content of no width is shown whole", Ui::SIMPLE_IMAGE_FLAG_TRIM_RIGHT, {32, 32}, {5, 0, 5, 32}, whole,
         {0, 0, 1, 1}},
    };
    for (const SimpleImageTransformCase& c : cases) {
        const Ui::SimpleImageMatrix m = Ui::SimpleImageTextureTransform(
            c.flags, c.frameSize, c.content.data(), Ui::SimpleImageUvTransform(c.uv.data()));
        const std::array<float, 4> corners = SimpleImageTestCorners(m);
        for (unsigned i = 0; i < 4; ++i)
            EXPECT_NEAR(corners[i], c.corners[i], 1e-6f) << c.name << " [" << i << "]";
        // The third row must stay 0, 0, 1, 0 through the composition.
        EXPECT_FLOAT_EQ(m[10], 1) << c.name;
        // The corner helper adds the cross terms to the scale, so the corners alone could not tell
        // a skewed matrix from a straight one; both cross terms are checked separately.
        EXPECT_EQ(m[1], 0) << c.name;
        EXPECT_EQ(m[4], 0) << c.name;
    }
}

// Without trim flags each axis is clamped alone; with one the picture
// shrinks with its aspect ratio kept, never grows.
TEST(SimpleImageNaturalSize, ClampedPerAxisOrScaledWithTheAspectKept) {
    struct Case {
        const char* name;
        uint32_t flags;
        std::array<float, 4> content;
        std::array<float, 4> uv;
        Vec2 max;
        Vec2 size;
    };
    // The UV case multiplies 64 by 0.5 and 32 by 0.25 to get 32 by 8. In the case that never grows
    // the ratios are 15.625 and 31.25, and the cap of 1 wins. The empty picture has limits of zero
    // too, which would be 0 / 0 without the early return.
    const std::vector<Case> cases = {
        {"fits", 0, {0, 0, 64, 32}, {0, 0, 1, 1}, {100, 100}, {64, 32}},
        {"clamped per axis", 0, {0, 0, 64, 32}, {0, 0, 1, 1}, {32, 100}, {32, 32}},
        {"uv window counts", 0, {0, 0, 64, 32}, {0, 0, 0.5f, 0.25f}, {100, 100}, {32, 8}},
        {"trim keeps the aspect", Ui::SIMPLE_IMAGE_FLAG_TRIM_RIGHT, {0, 0, 64, 32}, {0, 0, 1, 1}, {32, 100}, {32, 16}},
        {"trim never grows", Ui::SIMPLE_IMAGE_FLAG_TRIM_LEFT, {0, 0, 64, 32}, {0, 0, 1, 1}, {1000, 1000}, {64, 32}},
        {"trim of an empty picture", Ui::SIMPLE_IMAGE_FLAG_TRIM_TOP, {0, 0, 0, 0}, {0, 0, 1, 1}, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        const Vec2 size = Ui::SimpleImageNaturalSize(c.flags, c.content.data(), c.uv.data(), c.max);
        EXPECT_FLOAT_EQ(size.x, c.size.x) << c.name;
        EXPECT_FLOAT_EQ(size.y, c.size.y) << c.name;
    }
}

namespace {

// Gives each test a fresh frame system with one image frame in its initial state. Frames made by a
// test itself need no cleanup there, since TearDown stops the whole system.
class SimpleImageFrameTest : public testing::Test {
protected:
    void SetUp() override {
        // The system must run before Make can create a frame.
        FrameSystemStart(3);
        m_frame = Make();
    }
    void TearDown() override { FrameSystemStop(); }
    // Static and separate from SetUp so that a test can make a second image, as the copy test
    // does.
    static uint32_t Make() { return FrameCreate(0, 0, 0, SimpleImageFrameProc, nullptr); }
    static ISimpleImageFrame* Image(uint32_t frame) { return CtlInstanceFromFrame<ISimpleImageFrame>(frame); }
    ISimpleImageFrame* Image() const { return Image(m_frame); }
    static std::array<float, 4> Content(const ISimpleImageFrame* image) {
        std::array<float, 4> rect{};
        image->GetContentRect(rect.data());
        return rect;
    }
    // Calls the paint handler directly, so a test decides when painting happens and can catch what
    // it reports at that moment.
    void Paint() const {
        // The handler reads the frame's edges x0, y0, x1 and y1 from this message; the header next
        // to it is ignored and can stay empty.
        FramePaintMsg msg{32, 32, 0, 0, 32, 32, 0, 0};
        const FrameMsgHdr hdr{};
        // OnMsg is not part of the interface, hence the cast down. It holds because Make creates
        // the frame with SimpleImageFrameProc, whose instance is this class.
        static_cast<Ui::SimpleImage::CSimpleImageFrame*>(Image())->OnMsg(TCtlMsg<FRAME_MSG_PAINT>{}, hdr, &msg,
                                                                          nullptr);
    }

    uint32_t m_frame = 0;
};

}  // namespace

TEST_F(SimpleImageFrameTest, StartsWhiteUnrotatedWithTheWholeUvSquareAndNoName) {
    ISimpleImageFrame* image = Image();
    ASSERT_NE(image, nullptr);
    // The insets start at ones, so the later comparison with zeros proves that the getter wrote
    // them.
    std::array<float, 4> uv{}, insets{1, 1, 1, 1};
    image->GetUvRect(uv.data());
    image->GetInsets(insets.data());
    EXPECT_EQ(uv, (std::array<float, 4>{0, 0, 1, 1}));
    EXPECT_EQ(insets, (std::array<float, 4>{}));
    // All zeros is the unset state that lets the first SetArtworkSize fill in the whole artwork.
    EXPECT_EQ(Content(image), (std::array<float, 4>{}));
    EXPECT_EQ(image->GetImageName(), nullptr);
    EXPECT_EQ(image->GetColor(), Ui::SIMPLE_IMAGE_WHITE);
    EXPECT_EQ(image->GetShader(), Ui::SIMPLE_IMAGE_DEFAULT_SHADER);
    EXPECT_EQ(image->GetTrimFlags(), 0u);
    EXPECT_EQ(image->GetRotation(), 0.0f);
}

TEST_F(SimpleImageFrameTest, ArtworkSizeFillsOnlyAnEmptyContentRectangle) {
    ISimpleImageFrame* image = Image();
    const float size[2] = {64, 32};
    image->SetArtworkSize(size);
    EXPECT_EQ(Content(image), (std::array<float, 4>{0, 0, 64, 32}));
    const float part[4] = {8, 4, 24, 20};
    image->SetContentRect(part);
    // The rectangle is no longer all zeros, so this size must leave it alone, even though the
    // artwork has grown.
    const float larger[2] = {128, 128};
    image->SetArtworkSize(larger);
    EXPECT_EQ(Content(image), (std::array<float, 4>{8, 4, 24, 20}));
    // Unlike SetArtworkSize, this replaces a rectangle that was already set.
    image->SetImageFull(u"102400", larger);
    EXPECT_EQ(Content(image), (std::array<float, 4>{0, 0, 128, 128}));
    image->SetImage(u"102401", size, part);
    EXPECT_EQ(Content(image), (std::array<float, 4>{8, 4, 24, 20}));
    EXPECT_EQ(std::u16string(image->GetImageName()), u"102401");
    // An empty name and a null one are the same state, and the getter answers null for it.
    image->SetImageName(u"");
    EXPECT_EQ(image->GetImageName(), nullptr);
}

TEST_F(SimpleImageFrameTest, RefusedFlagsAndShadersAreReportedAndChangeNothing) {
    ISimpleImageFrame* image = Image();
    // LEFT and TOP lie on different axes and may be combined. These values differ from the
    // defaults, so a refusal that reset the image would be noticed as well as one that stored the
    // bad value.
    image->SetTrimFlags(Ui::SIMPLE_IMAGE_FLAG_TRIM_LEFT | Ui::SIMPLE_IMAGE_FLAG_TRIM_TOP);
    image->SetShader(39);
    struct Case {
        const char* name;
        uint32_t flags;
        uint32_t shader;
        const char* text;
    };
    // Each case pairs one bad value with one the image already holds, so exactly one report is
    // expected. Shader 39 is accepted and 40 is the first one refused.
    const std::vector<Case> cases = {
        {"left and right", Ui::SIMPLE_IMAGE_FLAG_TRIM_LEFT | Ui::SIMPLE_IMAGE_FLAG_TRIM_RIGHT, 39,
         "(flags & SIMPLE_IMAGE_FLAG_TRIM_LEFT | SIMPLE_IMAGE_FLAG_TRIM_RIGHT) && "
         "(!(flags & SIMPLE_IMAGE_FLAG_TRIM_LEFT) || !(flags & SIMPLE_IMAGE_FLAG_TRIM_RIGHT))"},
        {"bottom and top", Ui::SIMPLE_IMAGE_FLAG_TRIM_BOTTOM | Ui::SIMPLE_IMAGE_FLAG_TRIM_TOP, 39,
         "(flags & SIMPLE_IMAGE_FLAG_TRIM_BOTTOM | SIMPLE_IMAGE_FLAG_TRIM_TOP) && "
         "(!(flags & SIMPLE_IMAGE_FLAG_TRIM_BOTTOM) || !(flags & SIMPLE_IMAGE_FLAG_TRIM_TOP))"},
        {"shader 40", Ui::SIMPLE_IMAGE_FLAG_TRIM_LEFT | Ui::SIMPLE_IMAGE_FLAG_TRIM_TOP, 40,
         "shader < MATERIAL_SHADERS"},
    };
    for (const Case& c : cases) {
        // A new catcher for each case keeps the texts of earlier cases out of the comparison.
        CAssertCatcher catcher;
        image->SetTrimFlags(c.flags);
        image->SetShader(c.shader);
        EXPECT_EQ(catcher.Texts(), std::vector<std::string>{c.text}) << c.name;
        EXPECT_EQ(image->GetTrimFlags(), Ui::SIMPLE_IMAGE_FLAG_TRIM_LEFT | Ui::SIMPLE_IMAGE_FLAG_TRIM_TOP) << c.name;
        EXPECT_EQ(image->GetShader(), 39u) << c.name;
    }
}

TEST_F(SimpleImageFrameTest, CopyFromTakesEveryValue) {
    const uint32_t other = Make();
    ISimpleImageFrame* source = Image(other);
    // All the source's values differ from a new image's defaults, so a setting that CopyFrom
    // skipped would show up below.
    const float size[2] = {64, 32}, content[4] = {2, 3, 30, 31}, insets[4] = {1, 2, 3, 4},
                uv[4] = {0.25f, 0, 0.75f, 0.5f};
    source->SetImage(u"102402", size, content);
    source->SetTrimFlags(Ui::SIMPLE_IMAGE_FLAG_TRIM_BOTTOM);
    source->SetColor(0x80FF2010);
    source->SetRotation(0.5f);
    source->SetShader(7);
    source->SetInsets(insets);
    source->SetUvRect(uv);
    ISimpleImageFrame* image = Image();
    image->CopyFrom(source);
    std::array<float, 2> gotSize{};
    std::array<float, 4> gotInsets{}, gotUv{};
    image->GetArtworkSize(gotSize.data());
    image->GetInsets(gotInsets.data());
    image->GetUvRect(gotUv.data());
    // The size is checked apart from the content rectangle, because {2, 3, 30, 31} does not reveal
    // the artwork's 64 by 32.
    EXPECT_EQ(gotSize, (std::array<float, 2>{64, 32}));
    EXPECT_EQ(Content(image), (std::array<float, 4>{2, 3, 30, 31}));
    EXPECT_EQ(std::u16string(image->GetImageName()), u"102402");
    EXPECT_EQ(image->GetTrimFlags(), Ui::SIMPLE_IMAGE_FLAG_TRIM_BOTTOM);
    EXPECT_EQ(image->GetColor(), 0x80FF2010u);
    EXPECT_EQ(image->GetRotation(), 0.5f);
    EXPECT_EQ(image->GetShader(), 7u);
    EXPECT_EQ(gotInsets, (std::array<float, 4>{1, 2, 3, 4}));
    EXPECT_EQ(gotUv, (std::array<float, 4>{0.25f, 0, 0.75f, 0.5f}));
}

// The frame answers its natural size, and a new content rectangle is
// measured anew.
TEST_F(SimpleImageFrameTest, NativeSizeFollowsTheContentRectangle) {
    ISimpleImageFrame* image = Image();
    const float size[2] = {64, 32};
    image->SetImageFull(u"102403", size);
    // The limits exceed the picture, so the answer is its own size, unscaled.
    Vec2 native = FrameGetNativeSizeFit(m_frame, {100, 100});
    EXPECT_EQ(native.x, 64);
    EXPECT_EQ(native.y, 32);
    const float part[4] = {0, 0, 16, 8};
    image->SetContentRect(part);
    // Asking again with the same limits shows that SetContentRect made the frame system drop the
    // earlier 64 by 32 answer.
    native = FrameGetNativeSizeFit(m_frame, {100, 100});
    EXPECT_EQ(native.x, 16);
    EXPECT_EQ(native.y, 8);
    image->SetTrimFlags(Ui::SIMPLE_IMAGE_FLAG_TRIM_RIGHT);
    // The 16 by 8 content is limited to a width of 8, so the scale is 0.5 and the height falls to
    // 4; without the trim flag the height would have stayed 8.
    native = FrameGetNativeSizeFit(m_frame, {8, 100});
    EXPECT_EQ(native.x, 8);
    EXPECT_EQ(native.y, 4);
}

// A cleared name draws nothing and asks nothing; a named picture without
// an artwork size is reported and not drawn.
TEST_F(SimpleImageFrameTest, PaintingWithoutNameOrSize) {
    ISimpleImageFrame* image = Image();
    const float size[2] = {64, 32};
    image->SetImageFull(u"102404", size);
    // The size and content stay valid, so the missing name is the sole reason for not painting.
    image->SetImageName(nullptr);
    {
        // The block ends this catcher's life before the second one below starts collecting.
        CAssertCatcher catcher;
        Paint();
        EXPECT_EQ(catcher.Count(), 0u);
    }
    const float none[2] = {0, 0};
    image->SetImageName(u"102404");
    // The content rectangle keeps the 64 by 32 from SetImageFull and remains valid, so the size
    // check is the one that reports. The handler then returns before it asks the material cache
    // for anything.
    image->SetArtworkSize(none);
    CAssertCatcher catcher;
    Paint();
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"m_artworkDims.x != 0.0f && m_artworkDims.y != 0.0f"});
}
