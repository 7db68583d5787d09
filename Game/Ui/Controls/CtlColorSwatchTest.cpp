// The colour swatch: the colour a dye shows on its base, one look per
// colour, the overlays' place, the click with its sound for any button,
// the hover and selection wipes running apart, and its three layers.

#include "Game/Ui/Controls/CtlColorSwatch.h"

#include "Game/Ui/Controls/CtlColorSwatchTestUtil.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The owner: the swatches it heard, and the sounds played before each.
class CColorSwatchTestOwner final : public Ui::ICtlColorSwatchNotify {
public:
    explicit CColorSwatchTestOwner(CCtlDialogTestSounds* sounds) : m_sounds(sounds) {}
    void OnColorSelected(Ui::ICtlColorSwatch* swatch) override {
        m_heard.push_back(swatch);
        m_soundsBefore.push_back(m_sounds->m_sounds.size());
    }

    CCtlDialogTestSounds* m_sounds;
    std::vector<Ui::ICtlColorSwatch*> m_heard;
    std::vector<size_t> m_soundsBefore;
};

class CtlColorSwatchTest : public CCtlColorSwatchTestBase {
protected:
    uint32_t MakeSwatch(Vec2 pos, uint32_t style = 0) {
        const uint32_t id = FrameCreate(m_parent, style | FRAME_STYLE_NOTIFY, 9, CtlColorSwatchProc,
                                        static_cast<Ui::ICtlColorSwatchNotify*>(&m_owner));
        FrameSetPosAndSize(id, pos, {40, 40});
        Advance();
        return id;
    }
    static Ui::CCtlColorSwatch* Swatch(uint32_t id) {
        return static_cast<Ui::CCtlColorSwatch*>(CtlInstanceFromFrame<Ui::ICtlColorSwatch>(id));
    }
    static void AdvanceFor(float seconds) {
        for (int step = 0; step < int(seconds * 100 + 0.5f); ++step)
            FrameSystemAdvance(0.01f, 0.01f, 0.01f);
    }

    CColorSwatchTestOwner m_owner{&m_sounds};
};

}  // namespace

// Colours: the dye's cloth colour applied to the base, alpha 255; no dye
// shows the base. The seed is the sum of the colour's bytes, bit 0 the dab,
// bits 1-2 the quarter turns.
TEST_F(CtlColorSwatchTest, ADyeShowsItsColourOnTheBase) {
    const CtlColorSwatchRgba none = CtlColorSwatchColorOf(nullptr, kSwatchTestBase);
    EXPECT_EQ(std::vector<uint8_t>(none.bytes, none.bytes + 4), (std::vector<uint8_t>{100, 120, 140, 255}));
    const CtlColorSwatchRgba plain = CtlColorSwatchColorOf(Color(0), kSwatchTestBase);
    EXPECT_EQ(std::vector<uint8_t>(plain.bytes, plain.bytes + 4), (std::vector<uint8_t>{100, 120, 140, 255}));
    const CtlColorSwatchRgba bright = CtlColorSwatchColorOf(Color(1), kSwatchTestBase);
    const CtlColorSwatchRgba dark = CtlColorSwatchColorOf(Color(2), kSwatchTestBase);
    for (int channel = 0; channel < 3; ++channel) {
        EXPECT_GT(bright.bytes[channel], plain.bytes[channel]) << channel;
        EXPECT_LT(dark.bytes[channel], plain.bytes[channel]) << channel;
    }
    EXPECT_EQ(CtlColorSwatchSeedOf(plain), 360u);
    struct Case {
        uint32_t seed, art, turns;
    };
    const Case cases[] = {{360, CTL_COLOR_SWATCH_ART_DAB_EVEN, 0}, {361, CTL_COLOR_SWATCH_ART_DAB_ODD, 0},
                          {362, CTL_COLOR_SWATCH_ART_DAB_EVEN, 1}, {7, CTL_COLOR_SWATCH_ART_DAB_ODD, 3}};
    for (const Case& c : cases) {
        EXPECT_EQ(CtlColorSwatchDabArt(c.seed), c.art) << c.seed;
        EXPECT_EQ(CtlColorSwatchQuarterTurns(c.seed), c.turns) << c.seed;
    }
}

// The overlays move right and down by 3/32 of the size, unless centred.
TEST(CtlColorSwatchOverlay, ShiftedUnlessCentred) {
    const FrameRect frame = {10, 20, 42, 52};
    const FrameRect shifted = CtlColorSwatchOverlayRect(frame, false);
    EXPECT_FLOAT_EQ(shifted.x0, 13);
    EXPECT_FLOAT_EQ(shifted.y0, 17);
    EXPECT_FLOAT_EQ(shifted.x1, 45);
    EXPECT_FLOAT_EQ(shifted.y1, 49);
    const FrameRect centred = CtlColorSwatchOverlayRect(frame, true);
    EXPECT_EQ(centred.x0, frame.x0);
    EXPECT_EQ(centred.y1, frame.y1);
}

// Two swatches of one colour look alike; a swatch without a dye keeps the
// look it was made with.
TEST_F(CtlColorSwatchTest, OneColourOneLook) {
    Ui::CCtlColorSwatch* a = Swatch(MakeSwatch({100, 100}));
    Ui::CCtlColorSwatch* b = Swatch(MakeSwatch({200, 100}));
    Ui::CCtlColorSwatch* bare = Swatch(MakeSwatch({300, 100}));
    const uint32_t bareSeed = bare->GetSeed();
    a->SetDye(Color(1), kSwatchTestBase);
    b->SetDye(Color(1), kSwatchTestBase);
    EXPECT_EQ(a->GetSeed(), b->GetSeed());
    EXPECT_EQ(a->GetSeed(), CtlColorSwatchSeedOf(a->GetColor()));
    EXPECT_EQ(a->GetDye(), Color(1));
    EXPECT_EQ(bare->GetDye(), nullptr);
    bare->SetSelected(true);
    AdvanceFor(0.5f);
    EXPECT_EQ(bare->GetSeed(), bareSeed);
}

// Any button clicks: the sound plays, then the owner hears the swatch.
TEST_F(CtlColorSwatchTest, AnyButtonClicksWithTheSoundFirst) {
    const uint32_t id = MakeSwatch({100, 100});
    Ui::ICtlColorSwatch* swatch = CtlInstanceFromFrame<Ui::ICtlColorSwatch>(id);
    const uint32_t buttons[] = {0, 1, 2};
    for (const uint32_t button : buttons) {
        m_sounds.Take();
        m_owner.m_heard.clear();
        m_owner.m_soundsBefore.clear();
        Move(Centre(id));
        Down(button, Centre(id), 1u << button);
        Up(button, Centre(id), 0);
        EXPECT_EQ(m_owner.m_heard, (std::vector<Ui::ICtlColorSwatch*>{swatch})) << button;
        EXPECT_EQ(m_owner.m_soundsBefore, (std::vector<size_t>{1})) << button;
        EXPECT_EQ(m_sounds.Take(), (std::vector<uint32_t>{CTL_COLOR_SWATCH_CLICK_SOUND})) << button;
    }
}

// Hovering and selecting each wipe in and out over 0.3 s, apart.
TEST_F(CtlColorSwatchTest, HoverAndSelectionWipeApart) {
    const uint32_t id = MakeSwatch({100, 100});
    Ui::CCtlColorSwatch* swatch = Swatch(id);
    Move({10, 10});
    AdvanceFor(0.1f);
    EXPECT_EQ(swatch->GetHoverWipe().m_state, WIPE_STATE_HIDDEN);
    EXPECT_EQ(swatch->GetSelectionWipe().m_state, WIPE_STATE_HIDDEN);
    Move(Centre(id));
    EXPECT_EQ(swatch->GetHoverWipe().m_state, WIPE_STATE_WIPING_IN);
    AdvanceFor(0.15f);
    EXPECT_NEAR(swatch->GetHoverWipe().m_wipeInTween, 0.5f, 0.05f);
    swatch->SetSelected(true);
    AdvanceFor(0.2f);
    EXPECT_EQ(swatch->GetHoverWipe().m_state, WIPE_STATE_SHOWN);
    EXPECT_EQ(swatch->GetSelectionWipe().m_state, WIPE_STATE_WIPING_IN);
    Move({10, 10});
    AdvanceFor(0.15f);
    EXPECT_EQ(swatch->GetHoverWipe().m_state, WIPE_STATE_WIPING_OUT);
    EXPECT_EQ(swatch->GetSelectionWipe().m_state, WIPE_STATE_SHOWN);
    swatch->SetSelected(false);
    AdvanceFor(0.35f);
    EXPECT_EQ(swatch->GetHoverWipe().m_state, WIPE_STATE_HIDDEN);
    EXPECT_EQ(swatch->GetSelectionWipe().m_state, WIPE_STATE_HIDDEN);
}

// 32 x 32 by nature; the dab on layer 0, the selection and the hover on
// layers 1 and 2 while their wipes show them, centred or not.
TEST_F(CtlColorSwatchTest, DrawsTheDabAndTheOverlaysShown) {
    for (const uint32_t style : {0u, CTL_COLOR_SWATCH_STYLE_CENTRED}) {
        const uint32_t id = MakeSwatch({100, 100}, style);
        Move({10, 10});
        AdvanceFor(0.4f);
        Swatch(id)->SetDye(Color(3), kSwatchTestBase);
        Paint();
        EXPECT_EQ(FrameGetNativeSize(id).x, CTL_COLOR_SWATCH_NATIVE_SIZE);
        EXPECT_EQ(FrameGetNativeSize(id).y, CTL_COLOR_SWATCH_NATIVE_SIZE);
        EXPECT_EQ(Drawn(id, CTL_COLOR_SWATCH_LAYER_DAB), 1u) << style;
        EXPECT_EQ(Drawn(id, CTL_COLOR_SWATCH_LAYER_SELECTION), 0u) << style;
        EXPECT_EQ(Drawn(id, CTL_COLOR_SWATCH_LAYER_HOVER), 0u) << style;
        Swatch(id)->SetSelected(true);
        Move(Centre(id));
        Paint();
        EXPECT_EQ(Drawn(id, CTL_COLOR_SWATCH_LAYER_SELECTION), 1u) << style;
        EXPECT_EQ(Drawn(id, CTL_COLOR_SWATCH_LAYER_HOVER), 1u) << style;
        FrameDestroy(id);
    }
}
