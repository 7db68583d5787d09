// The trait icon's states: the picture it builds for each, the locked
// cross-fade, the count badge and its text, and a trait without an icon.

#include "Game/Ui/Widgets/TraitImage/TraitImage.h"

#include "Engine/Frame/FrameInt.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Widgets/HeroDialog/Traits/ChtrTestUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TraitImageTest : public ChtrTestWorld {
protected:
    void SetUp() override {
        ChtrTestWorld::SetUp();
        if (HasFatalFailure())
            return;
        m_frame = FrameCreate(0, TRAIT_IMAGE_STYLE, 1, TraitImageProc, nullptr);
        FrameSetRect(m_frame, {0, 0, 88, 100});
    }
    Ui::CTraitImage* Image() const {
        return static_cast<Ui::CTraitImage*>(CtlInstanceFromFrame<Ui::ITraitImage>(m_frame));
    }
    // The pictures drawn, by art file id ("named" for the trait's own icon).
    std::vector<uint32_t> Arts() const {
        Ui::TraitImagePicture picture;
        Image()->BuildPicture({0, 0, 88, 100}, &picture);
        std::vector<uint32_t> arts;
        for (uint32_t i = 0; i < picture.count; ++i)
            arts.push_back(picture.quads[i].namedArt ? 0 : picture.quads[i].art);
        return arts;
    }
    uint32_t m_frame = 0;
};

constexpr uint32_t NAMED = 0;

}  // namespace

TEST_F(TraitImageTest, EachStateDrawsItsPictures) {
    const struct {
        const char* what;
        uint32_t trait;
        bool locked, overlayOne, overlayTwo;
        uint32_t count;
        std::vector<uint32_t> arts;
    } cases[] = {
        {"no trait", 0, false, false, false, 0, {TRAIT_IMAGE_ART_DEFAULT, TRAIT_IMAGE_ART_FRAME}},
        {"a trait", CHTR_TEST_MINOR_FIRST, false, false, false, 0, {NAMED, TRAIT_IMAGE_ART_FRAME}},
        {"locked", CHTR_TEST_MINOR_FIRST, true, false, false, 0, {TRAIT_IMAGE_ART_LOCKED, TRAIT_IMAGE_ART_FRAME}},
        {"both overlays", CHTR_TEST_MINOR_FIRST, false, true, true, 0,
         {NAMED, TRAIT_IMAGE_ART_FRAME, TRAIT_IMAGE_ART_OVERLAY_TWO, TRAIT_IMAGE_ART_OVERLAY_ONE}},
        {"a count", 0, false, false, false, 5, {TRAIT_IMAGE_ART_DEFAULT, TRAIT_IMAGE_ART_FRAME, TRAIT_IMAGE_ART_BADGE}},
    };
    for (const auto& c : cases) {
        Ui::ITraitImage* image = Image();
        image->SetTrait(c.trait ? Trait(c.trait) : nullptr);
        image->SetLocked(c.locked);
        image->SetOverlayOne(c.overlayOne);
        image->SetOverlayTwo(c.overlayTwo);
        image->SetCount(c.count);
        EXPECT_EQ(Arts(), c.arts) << c.what;
    }
}

// Set before the first advance the locked look shows at once; later it
// cross-fades over the 0.15 s smooth time, the icon's alpha following.
TEST_F(TraitImageTest, TheLockedLookCrossFadesOnceTheIconAdvances) {
    Image()->SetTrait(Trait(CHTR_TEST_MINOR_FIRST));
    Image()->SetLocked(true);
    EXPECT_EQ(Image()->GetLockedValue(), 1.0f);
    Advance(0.016f);
    Image()->SetLocked(false);
    EXPECT_EQ(Image()->GetLockedValue(), 1.0f);
    Advance(0.05f);
    const float midway = Image()->GetLockedValue();
    EXPECT_GT(midway, 0.0f);
    EXPECT_LT(midway, 1.0f);
    Ui::TraitImagePicture picture;
    Image()->BuildPicture({0, 0, 88, 100}, &picture);
    ASSERT_EQ(picture.count, 3u);
    EXPECT_EQ(picture.quads[0].art, TRAIT_IMAGE_ART_LOCKED);
    EXPECT_EQ(picture.quads[1].color >> 24, uint32_t(std::lround((1 - midway) * 255)));
    for (int i = 0; i < 100; ++i)
        Advance(0.05f);
    EXPECT_EQ(Image()->GetLockedValue(), 0.0f);
}

// Overlay two draws the icon at 76% of the artwork rectangle, the overlay
// over the whole of it; the badge is 32 x 32 on the bottom edge.
TEST_F(TraitImageTest, OverlayTwoShrinksTheIconAndTheBadgeSitsOnTheBottomEdge) {
    Image()->SetOverlayTwo(true);
    Image()->SetCount(1);
    FrameRect art;
    Image()->GetImageRect(&art, {0, 0, 88, 100});
    EXPECT_FLOAT_EQ(art.x0, -20);
    EXPECT_FLOAT_EQ(art.x1, 108);
    Ui::TraitImagePicture picture;
    Image()->BuildPicture({0, 0, 88, 100}, &picture);
    ASSERT_EQ(picture.count, 4u);
    const FrameRect icon = picture.quads[0].rect;
    EXPECT_FLOAT_EQ(icon.x1 - icon.x0, 0.76f * 128);
    EXPECT_FLOAT_EQ(icon.y1 - icon.y0, 0.76f * 128);
    EXPECT_FLOAT_EQ(picture.quads[2].rect.x0, art.x0);
    const FrameRect badge = picture.quads[3].rect;
    EXPECT_FLOAT_EQ(badge.x0, 28);
    EXPECT_FLOAT_EQ(badge.y0, -15);
    EXPECT_FLOAT_EQ(badge.x1 - badge.x0, 32);
}

TEST_F(TraitImageTest, TheCountTextComesAndGoesWithTheCount) {
    Image()->SetCount(1);
    const uint32_t text = FrameGetChild(m_frame, TRAIT_IMAGE_CHILD_COUNT);
    ASSERT_NE(text, 0u);
    TFArray<char16_t> coded;
    CtlInstanceFromFrame<ICtlText>(text)->GetCodedText(&coded);
    EXPECT_EQ(std::u16string(coded.Ptr()),
              std::u16string(TextFormat(TRAIT_IMAGE_TEXT_COUNT, TEXT_PARAM_NUMERIC1, 1u, TEXT_PARAM_END)));
    Image()->SetCount(0);
    EXPECT_EQ(FrameGetChild(m_frame, TRAIT_IMAGE_CHILD_COUNT), 0u);
}

// A trait whose definition names no icon: the frame is drawn empty and a
// Warning line names the trait.
TEST_F(TraitImageTest, ATraitWithoutAnIconDrawsTheEmptyFrame) {
    CLogCatcher log;
    Image()->SetTrait(Trait(CHTR_TEST_MINOR_FIRST + 1));
    EXPECT_EQ(Arts(), std::vector<uint32_t>{TRAIT_IMAGE_ART_FRAME});
    const std::vector<std::u16string> lines = log.Texts(LOG_SEVERITY_DEBUG);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(u"Warning: trait icon: trait 22 has no icon"), std::u16string::npos);
}
