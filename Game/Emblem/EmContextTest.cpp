// Emblem textures: composed over frames from the content's image lists,
// compared with expected pictures; shared through the cache by their
// parameters and purged when nobody holds them; images looked up by id;
// emblems whose images are missing drawn as the empty texture.

#include "Game/Emblem/EmContextTestUtil.h"
#include "Engine/Gr/GrBuild.h"
#include "Tests/TestPicture.h"

#include <gtest/gtest.h>

namespace {

// Composes emblem textures from small test content and checks their identity, their life in the
// cache and their texels. Asking the context for an emblem starts a composition job; Finish then
// runs frames of zero time until no job is left, and only after that are texels read back and
// compared. The tests own the references they are given and must release them, because the purge
// spares a texture that is still held. Those built on the fixture return early without a device,
// since the context pointer is set only when there is one.
class EmContextTest : public CEmTest {
protected:
    // Turns ids into the objects the context wants. An unknown image id falls back to the first of
    // its list, so a null image reaches GetEmblemTexture only when a list is empty. The caller
    // must release the result.
    CIGrTexture* Emblem(uint32_t background, uint32_t foreground, const uint32_t colors[3], uint32_t flags) {
        const Content::IColorDef* defs[3] = {Color(colors[0]), Color(colors[1]), Color(colors[2])};
        return m_context->GetEmblemTexture(m_context->GetBackgroundImage(background),
                                           m_context->GetForegroundImage(foreground), defs, flags);
    }
    // EmblemGetEmptyTexture hands out a reference, which is given back here before returning. The
    // argument stays the caller's to release.
    static bool IsEmpty(CIGrTexture* texture) {
        CIGrTexture* empty = EmblemGetEmptyTexture();
        const bool same = GrTextureSameData(texture, empty);
        GrTextureRelease(empty);
        return same;
    }
    // The picture of the texels as RGB bytes.
    static std::string Rgb(const std::vector<uint32_t>& texels) {
        std::string rgb;
        for (uint32_t texel : texels) {
            // The texels are 0xAARRGGBB, so red is shifted down by 16 and alpha is dropped:
            // 0xFF204060 adds the bytes 0x20, 0x40, 0x60.
            rgb += char((texel >> 16) & 0xFF);
            rgb += char((texel >> 8) & 0xFF);
            rgb += char(texel & 0xFF);
        }
        return rgb;
    }
    // The name of a case is also its file name: "corner-plain" is read from
    // Game/Emblem/TestData/corner-plain.ppm under the source directory.
    static std::string Expected(const char* name) {
        return std::string(KX_SOURCE_DIR) + "/Game/Emblem/TestData/" + name + ".ppm";
    }
};

// Data ids of the red, green and blue test colours. Position matters: the first dyes the
// background, the second and third the parts of the foreground under its two dye masks.
constexpr uint32_t kRgb[3] = {11, 12, 13};

// Background 7 is in no list and gives sequence id 2, the first entry. So does 0x10001, which
// would find image 1 if the id were cut to 16 bits. Foreground 0 gives 5 in the same way.
TEST_F(EmContextTest, ImagesAreFoundByTheirIdsAndAnUnknownIdGivesTheFirst) {
    if (!m_device)
        return;
    struct Case {
        bool foreground;
        uint32_t id;
        int sequenceId;
    };
    // The background list holds 2 before 1: the lookup is by id, not place.
    const Case cases[] = {{false, 1, 1}, {false, 2, 2}, {false, 7, 2}, {false, 0x10001, 2},
                          {true, 5, 5},  {true, 6, 6},  {true, 0, 5}};
    for (const Case& c : cases) {
        const Content::IEmblemImage* image =
            c.foreground ? m_context->GetForegroundImage(c.id) : m_context->GetBackgroundImage(c.id);
        ASSERT_NE(image, nullptr) << c.id;
        EXPECT_EQ(image->GetSequenceId(), c.sequenceId) << c.foreground << " " << c.id;
    }
    ASSERT_NE(m_context->GetColorPaletteDef(), nullptr);
    EXPECT_EQ(m_context->GetColorPaletteDef()->GetColorCount(), 3u);
}

TEST_F(EmContextTest, EqualParametersShareOneCachedTexture) {
    if (!m_device)
        return;
    CIGrTexture* first = Emblem(1, 5, kRgb, 0x1);
    // Flag bits above 15 are not part of the emblem.
    CIGrTexture* again = Emblem(1, 5, kRgb, 0x70001);
    // Cut to its low 16 bits, 0x70001 is 0x1, so both calls have the same key. The second call
    // adds a reference but neither an entry nor a job.
    EXPECT_EQ(first, again);
    EXPECT_EQ(m_context->GetCacheCount(), 1u);
    EXPECT_EQ(m_context->GetJobCount(), 1u);
    // No frame has run since the request, so the shared texture exists before its picture does.
    EXPECT_FALSE(GrTextureIsReady(first)) << "composing";

    struct Case {
        uint32_t background, foreground;
        uint32_t colors[3];
        uint32_t flags;
    };
    // Each case differs from the first emblem in exactly one parameter, so a key that left one out
    // would return the first texture and fail. The last sets bit 15, the highest flag bit that
    // still counts.
    const Case others[] = {
        {2, 5, {11, 12, 13}, 0x1}, {1, 6, {11, 12, 13}, 0x1}, {1, 5, {12, 12, 13}, 0x1},
        {1, 5, {11, 11, 13}, 0x1}, {1, 5, {11, 12, 11}, 0x1}, {1, 5, {11, 12, 13}, 0x8001},
    };
    std::vector<CIGrTexture*> textures;
    for (const Case& c : others) {
        textures.push_back(Emblem(c.background, c.foreground, c.colors, c.flags));
        EXPECT_NE(textures.back(), first);
    }
    // The first emblem and the six variants make seven entries.
    EXPECT_EQ(m_context->GetCacheCount(), 1u + std::size(others));
    ASSERT_TRUE(Finish());
    EXPECT_TRUE(GrTextureIsReady(first));
    // Done and still cached: the same texture again, without a new job.
    CIGrTexture* later = Emblem(1, 5, kRgb, 0x1);
    EXPECT_EQ(later, first);
    EXPECT_EQ(m_context->GetJobCount(), 0u);
    for (CIGrTexture* texture : textures)
        GrTextureRelease(texture);
    // These three pointers are one texture with three references, one for each request, so it is
    // released three times.
    for (CIGrTexture* texture : {first, again, later})
        GrTextureRelease(texture);
}

TEST_F(EmContextTest, UnheldTexturesGoAtThePurgeAfterFiveMinutesOfFrames) {
    if (!m_device)
        return;
    // This reference is kept across the first purge, while the other texture is released as soon
    // as it is requested and stays only in the cache.
    CIGrTexture* held = Emblem(1, 5, kRgb, 0);
    GrTextureRelease(Emblem(2, 5, kRgb, 0));
    // Finishing first leaves no job under way when the purge comes. Its frames last 0 ms, so they
    // use up none of the countdown.
    ASSERT_TRUE(Finish());
    EXPECT_EQ(m_context->GetCacheCount(), 2u);
    m_context->Advance(Emblem::EMBLEM_PURGE_MS - 1000);
    EXPECT_EQ(m_context->GetCacheCount(), 2u) << "too early";
    // The two steps add up to exactly EMBLEM_PURGE_MS, and the purge falls on the frame that
    // reaches it.
    m_context->Advance(1000);
    EXPECT_EQ(m_context->GetCacheCount(), 1u) << "the unheld one goes";
    // The countdown starts again: the held one, now let go, waits for the next purge.
    GrTextureRelease(held);
    // Stopping 1 ms short and then adding 1 ms shows that the new countdown began at the last
    // purge with nothing carried over, and that releasing a texture does not remove it by itself.
    m_context->Advance(Emblem::EMBLEM_PURGE_MS - 1);
    EXPECT_EQ(m_context->GetCacheCount(), 1u);
    m_context->Advance(1);
    EXPECT_EQ(m_context->GetCacheCount(), 0u);
}

TEST_F(EmContextTest, AHeldTextureOutlivesTheClearedCache) {
    if (!m_device)
        return;
    CIGrTexture* texture = Emblem(1, 5, kRgb, 0);
    // No Finish comes before this, so the clearing meets a composition still under way and has to
    // drop its job too.
    m_context->ClearCache();
    EXPECT_EQ(m_context->GetCacheCount(), 0u);
    EXPECT_EQ(m_context->GetJobCount(), 0u);
    // The one reference left is the test's own: neither the cache nor the dropped job still holds
    // the texture.
    EXPECT_EQ(texture->GetRefCount(), 1u);
    GrTextureRelease(texture);
}

TEST_F(EmContextTest, MissingImagesOrColoursGiveTheEmptyTexture) {
    if (!m_device)
        return;
    const Content::IColorDef* rgb[3] = {Color(11), Color(12), Color(13)};
    const Content::IColorDef* noBackgroundColor[3] = {nullptr, Color(12), Color(13)};
    const Content::IColorDef* noForegroundColor[3] = {Color(11), nullptr, Color(13)};
    const Content::IEmblemImage* background = m_context->GetBackgroundImage(1);
    const Content::IEmblemImage* foreground = m_context->GetForegroundImage(5);
    // Each call lacks one thing it needs: an image, the background's colour or the foreground's
    // first colour. The last two go through the uncached render calls, which must fall back in the
    // same way.
    CIGrTexture* textures[] = {
        m_context->GetEmblemTexture(nullptr, foreground, rgb, 0),
        m_context->GetEmblemTexture(background, nullptr, rgb, 0),
        m_context->GetEmblemTexture(background, foreground, noBackgroundColor, 0),
        m_context->GetEmblemTexture(background, foreground, noForegroundColor, 0),
        m_context->RenderBackground(nullptr, rgb, 0, false),
        m_context->RenderForegroundOnImage(nullptr, rgb, 0),
    };
    for (CIGrTexture* texture : textures) {
        EXPECT_TRUE(IsEmpty(texture));
        GrTextureRelease(texture);
    }
    // The empty texture is returned without making a cache entry or a job, and a missing part is
    // an ordinary case that raises no assertion.
    EXPECT_EQ(m_context->GetCacheCount(), 0u);
    EXPECT_EQ(m_context->GetJobCount(), 0u);
    EXPECT_TRUE(m_asserts.Texts().empty());
}

// Lists without images: no image for any id, and no assertion.
class EmEmptyListsTest : public EmContextTest {
protected:
    // The fixture's SetUp calls this while it builds the content, so the override takes effect
    // before the context is first used.
    const char* Lists() const override {
        return "<EmblemImageListDef Name='EmblemImageList Background'/>"
               "<EmblemImageListDef Name='EmblemImageList Foreground'/>";
    }
};

TEST_F(EmEmptyListsTest, AnEmblemOfImagesTheListsLackIsTheEmptyTexture) {
    if (!m_device)
        return;
    // The fallback to the first image has nothing to fall back to in an empty list, so the lookup
    // gives null and the emblem becomes the empty texture.
    EXPECT_EQ(m_context->GetBackgroundImage(1), nullptr);
    EXPECT_EQ(m_context->GetForegroundImage(5), nullptr);
    CIGrTexture* texture = Emblem(1, 5, kRgb, 0);
    EXPECT_TRUE(IsEmpty(texture));
    GrTextureRelease(texture);
    EXPECT_EQ(m_context->GetCacheCount(), 0u);
    EXPECT_TRUE(m_asserts.Texts().empty());
}

// The second flip turns the background together with the foreground, so the first has to make up
// for it: it is the background's mode XOR the foreground's. For 0x6 the background has 2 and the
// foreground 1, so the first flip is 2 ^ 1 = 3 and the second is 1. For 0xF both have 3, so the
// first is 0.
TEST(EmFlipTest, TheBackgroundFlipsTwiceAndTheForegroundOnce) {
    struct Case {
        uint32_t flags, first, second;
    };
    // H = 1, V = 2; background bits 0-1, foreground bits 2-3.
    const Case cases[] = {
        {0x0, 0, 0}, {0x1, 1, 0}, {0x2, 2, 0}, {0x3, 3, 0}, {0x4, 1, 1},
        {0x8, 2, 2}, {0x5, 0, 1}, {0xA, 0, 2}, {0x6, 3, 1}, {0xF, 0, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Emblem::EmFirstFlip(c.flags), c.first) << c.flags;
        EXPECT_EQ(Emblem::EmSecondFlip(c.flags), c.second) << c.flags;
        // Both flips together leave the background with its own mode.
        EXPECT_EQ(Emblem::EmFirstFlip(c.flags) ^ Emblem::EmSecondFlip(c.flags), c.flags & Emblem::EMBLEM_FLAGS_FLIP_BACKGROUND) << c.flags;
    }
}

// The name picks the expected picture and labels a failure; the other fields go unchanged to the
// Emblem helper.
struct EmPictureCase {
    const char* name;
    uint32_t background, foreground;
    uint32_t colors[3];
    uint32_t flags;
};

TEST_F(EmContextTest, ComposedEmblemsMatchTheirPictures) {
    if (!m_device)
        return;
    // The blue stripes under a cross dyed green above and red below, a
    // square at its centre cut; flipped: the stripes mirrored left to right,
    // the cross upside down; the green corner under a foreground without
    // masks, which leaves the background as it is.
    const EmPictureCase cases[] = {
        {"stripes-cross", 1, 5, {13, 12, 11}, 0},
        {"stripes-cross-flipped", 1, 5, {13, 12, 11}, 0x1 | 0x8},
        {"corner-plain", 2, 6, {12, 11, 13}, 0},
    };
    // In the flipped case, 0x1 | 0x8 gives the background mode 1 and the foreground mode 2. The
    // first flip is therefore 1 ^ 2 = 3 and the second 2, which leaves the stripes mirrored only
    // left to right.
    for (const EmPictureCase& c : cases) {
        CIGrTexture* texture = Emblem(c.background, c.foreground, c.colors, c.flags);
        // The texels may be read only after this: until the job is done the texture does not hold
        // its picture.
        ASSERT_TRUE(Finish()) << c.name;
        ASSERT_TRUE(GrTextureIsReady(texture));
        const unsigned size = Emblem::EMBLEM_TEXTURE_SIZE;
        EXPECT_TRUE(TestComparePicture(Expected(c.name), size, size, Rgb(Texels(texture)), 12, 64)) << c.name;
        GrTextureRelease(texture);
    }
}

TEST_F(EmContextTest, TheGridsBackgroundsAndForegroundsMatchTheirPictures) {
    if (!m_device)
        return;
    const Content::IColorDef* colors[3] = {Color(11), Color(12), Color(13)};
    struct Case {
        const char* name;
        CIGrTexture* texture;
    };
    const Case cases[] = {
        {"background", m_context->RenderBackground(m_context->GetBackgroundImage(1), colors, 0, false)},
        {"background-highlight", m_context->RenderBackground(m_context->GetBackgroundImage(1), colors, 0, true)},
        {"foreground-on-image", m_context->RenderForegroundOnImage(m_context->GetForegroundImage(5), colors, 0)},
    };
    // These render calls start jobs but leave no cache entry, so equal calls are not shared
    // through the cache.
    EXPECT_EQ(m_context->GetCacheCount(), 0u) << "never cached";
    // All three jobs were started while the table was filled, so one wait covers them.
    ASSERT_TRUE(Finish());
    // The pictures are kept beyond the loop so that the plain and the highlighted background, at 0
    // and 1, can be compared with each other.
    std::string pictures[3];
    for (unsigned i = 0; i < std::size(cases); ++i) {
        pictures[i] = Rgb(Texels(cases[i].texture));
        const unsigned size = Emblem::EMBLEM_TEXTURE_SIZE;
        EXPECT_TRUE(TestComparePicture(Expected(cases[i].name), size, size, pictures[i], 12, 64)) << cases[i].name;
        GrTextureRelease(cases[i].texture);
    }
    EXPECT_GT(TestCountDifferingPixels(pictures[0], pictures[1], 12), 1000u) << "the highlight is brighter";
}

}  // namespace
