// The editor's parts on their own, each under a test owner: the image
// grid's buttons, selection and hover fades; the colour picker's slots,
// sorted grid and marks; the preview's models and turning; and the
// arithmetic they share.

#include "Game/Ui/Widgets/EmblemDialog/EmblemDialogTestUtil.h"

#include "Engine/Controls/CtlDropList.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Event/EvtOs.h"
#include "Engine/Gr/GrTexture.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace Ui::EmblemDialog;

// Hands out its colours and records what the parts report.
class CEmblemTestOwner final : public IEmblemGridNotify, public IEmblemColorPickerNotify {
public:
    // Copies at most EMBLEM_COLOR_SLOTS pointers, whatever count asks for; entries beyond that are
    // left as the caller set them.
    void GetColors(const Content::IColorDef** out, uint32_t count) override {
        std::copy_n(colors, std::min<uint32_t>(count, EMBLEM_COLOR_SLOTS), out);
    }
    // Reports are appended, not overwritten, so a test can look at the latest one with back() or
    // compare the whole vector to prove that nothing else was reported.
    void OnImageSelected(bool background, uint32_t index) override { images.push_back({background, index}); }
    void OnColorSelected(const Content::IColorDef* color, uint32_t slot) override { picked.push_back({color, slot}); }

    struct Image {
        bool background;
        uint32_t index;
        bool operator==(const Image&) const = default;
    };
    struct Pick {
        const Content::IColorDef* color;
        uint32_t slot;
        // Compares the colour by pointer, so a match means the very same definition, not one that
        // looks alike.
        bool operator==(const Pick&) const = default;
    };
    const Content::IColorDef* colors[EMBLEM_COLOR_SLOTS] = {};
    std::vector<Image> images;
    std::vector<Pick> picked;
};

// Counts a fade as marked from the moment it starts in and as unmarked from the moment it starts
// out. Tests can therefore check right after a click, without advancing through the fade.
bool Marked(const WipeTransition& fade) {
    return fade.m_state == WIPE_STATE_WIPING_IN || fade.m_state == WIPE_STATE_SHOWN;
}

class EmblemPartsTest : public CEmblemDialogTestBase {
protected:
    void SetUp() override {
        CEmblemDialogTestBase::SetUp();
        // A skip in the base set-up merely returns from that function, so it has to be tested here
        // before the fixture's data is used.
        if (IsSkipped())
            return;
        // Slot n starts with colour n, which lets the tests name a slot's expected colour by its
        // number.
        m_owner.colors[0] = Color(0);
        m_owner.colors[1] = Color(1);
        m_owner.colors[2] = Color(2);
    }
    // Makes a part under the fixture's parent with the owner passed as the creation parameter,
    // which FRAME_STYLE_NOTIFY goes with. Every part gets the same child code and position, so a
    // second part made in one test lies over the first unless that one is destroyed.
    uint32_t Make(FFrameProc proc, uint32_t style, void* notify, Vec2 size) {
        const uint32_t id = FrameCreate(m_parent, style | FRAME_STYLE_NOTIFY, 4, proc, notify);
        FrameSetPosAndSize(id, {20, 20}, size);
        // The selection grids place their buttons as they advance.
        AdvanceBy(0.5f);
        return id;
    }
    // The owner has two interface bases at different addresses, and notify is a void pointer. The
    // cast to IEmblemGridNotify must therefore come before the conversion; passing &m_owner
    // directly could hand over the wrong base.
    CEmblemGrid* MakeGrid(bool background) {
        const uint32_t id = Make(EmblemGridProc, background ? uint32_t(EMBLEM_GRID_STYLE_BACKGROUND) : 0u,
                                 static_cast<IEmblemGridNotify*>(&m_owner), {360, 225});
        return static_cast<CEmblemGrid*>(CtlInstanceFromFrame<IEmblemGrid>(id));
    }
    // As in MakeGrid, the owner is cast to the interface this part reports to before it becomes a
    // void pointer.
    CEmblemColorPicker* MakePicker() {
        const uint32_t id = Make(EmblemColorPickerProc, 0, static_cast<IEmblemColorPickerNotify*>(&m_owner),
                                 {360, 200});
        return static_cast<CEmblemColorPicker*>(CtlInstanceFromFrame<IEmblemColorPicker>(id));
    }
    static CEmblemButton* Button(uint32_t id) {
        return static_cast<CEmblemButton*>(CtlInstanceFromFrame<IEmblemButton>(id));
    }
    static Ui::CCtlColorSwatch* Swatch(uint32_t id) {
        return static_cast<Ui::CCtlColorSwatch*>(CtlInstanceFromFrame<Ui::ICtlColorSwatch>(id));
    }
    // The slot swatches have consecutive child codes from EMBLEM_PICKER_CHILD_SLOT0, so the slot
    // number is simply added.
    static Ui::CCtlColorSwatch* SlotSwatch(CEmblemColorPicker* picker, uint32_t slot) {
        return Swatch(FrameGetChild(picker->ThisFrame(), EMBLEM_PICKER_CHILD_SLOT0 + slot));
    }
    static CColorPickerGrid* ColorGrid(CEmblemColorPicker* picker) {
        return static_cast<CColorPickerGrid*>(picker->Grid());
    }
    // Finds the swatches by child code, with n running over the grid's entries. Position n in the
    // result therefore belongs to GetEntries()[n], which the order and mark tests rely on.
    static std::vector<uint32_t> GridSwatches(CColorPickerGrid* grid) {
        std::vector<uint32_t> swatches;
        for (uint32_t n = 0; n < grid->GetEntries().size(); ++n)
            swatches.push_back(FrameGetChild(grid->ThisFrame(), EMBLEM_COLOR_GRID_CHILD_SWATCH + n));
        return swatches;
    }
    // Which grid swatches are marked, in display order.
    static std::vector<bool> GridMarks(CColorPickerGrid* grid) {
        std::vector<bool> marks;
        for (const uint32_t swatch : GridSwatches(grid))
            marks.push_back(Marked(Swatch(swatch)->GetSelectionWipe()));
        return marks;
    }
    // A click of button 0 at the frame's centre.
    void MouseDown(uint32_t frameId) const {
        const Vec2 centre = Centre(frameId);
        // The pointer is moved there before the press, so clicking a grid button starts its hover
        // fade as well as its selection fade.
        Move(centre);
        Down(0, centre, 1);
        Up(0, centre, 0);
    }

    CEmblemTestOwner m_owner;
};

// ---- Image grid ----

TEST_F(EmblemPartsTest, EachGridHoldsOneButtonPerImageOfItsList) {
    for (const bool background : {true, false}) {
        SCOPED_TRACE(background);
        CEmblemGrid* grid = MakeGrid(background);
        EXPECT_EQ(grid->IsBackground(), background);
        const std::vector<uint32_t> buttons = grid->Buttons();
        EXPECT_EQ(buttons.size(), background ? kEmblemTestBackgrounds : kEmblemTestForegrounds);
        const Content::IEmblemImageListDef* list = m_source.GetImageList(background);
        // The buttons exist before this call but have no image yet; Populate gives button n the
        // list's image n.
        grid->Populate();
        for (uint32_t n = 0; n < buttons.size(); ++n) {
            EXPECT_EQ(Button(buttons[n])->GetImage(), list->GetEmblemImage(n)) << n;
            EXPECT_FALSE(Marked(Button(buttons[n])->GetSelectionFade())) << "nothing is selected at first";
        }
    }
}

// A click marks exactly the clicked button, plays the sound and reports
// its position; populating again keeps the mark.
TEST_F(EmblemPartsTest, AClickSelectsOneButtonAndReportsItsPosition) {
    CEmblemGrid* grid = MakeGrid(false);
    const std::vector<uint32_t> buttons = grid->Buttons();
    // The order goes down and up again, so a mark has to leave a button on either side of the new
    // one. Position 0 is not the first click, so its report cannot be mistaken for an untouched
    // start value.
    for (const uint32_t clicked : {2u, 0u, 3u}) {
        SCOPED_TRACE(clicked);
        // Empties the recorded sounds, so that the next Take holds what this one click played.
        m_sounds.Take();
        MouseDown(buttons[clicked]);
        EXPECT_EQ(m_sounds.Take(), std::vector<uint32_t>{145});
        EXPECT_EQ(m_owner.images.back(), (CEmblemTestOwner::Image{false, clicked}));
        for (uint32_t n = 0; n < buttons.size(); ++n)
            EXPECT_EQ(Marked(Button(buttons[n])->GetSelectionFade()), n == clicked) << n;
    }
    // Rendering the pictures again goes through SetImage, which does not touch the selection fade;
    // button 3, the last one clicked, must still be marked.
    grid->Populate();
    EXPECT_TRUE(Marked(Button(buttons[3])->GetSelectionFade()));
    // Both grids are made at the same place, so the first must go before a click can reach the
    // second.
    FrameDestroy(grid->ThisFrame());
    MouseDown(MakeGrid(true)->Buttons()[1]);
    EXPECT_EQ(m_owner.images.back(), (CEmblemTestOwner::Image{true, 1}));
}

TEST_F(EmblemPartsTest, TheHoverFrameFadesInAndOutOverAThirdOfASecond) {
    const uint32_t button = MakeGrid(true)->Buttons()[0];
    const WipeTransition& hover = Button(button)->GetHoverFade();
    Move(Centre(button));
    EXPECT_EQ(hover.m_state, WIPE_STATE_WIPING_IN);
    // The fade lasts 0.3 seconds: at 0.25 it is still under way, and the next 0.1 brings it to
    // 0.35 and past the end. On the way out a single step of 0.35 is enough.
    AdvanceBy(0.25f);
    EXPECT_EQ(hover.m_state, WIPE_STATE_WIPING_IN);
    AdvanceBy(0.1f);
    EXPECT_EQ(hover.m_state, WIPE_STATE_SHOWN);
    Move({1, 1});
    EXPECT_EQ(hover.m_state, WIPE_STATE_WIPING_OUT);
    AdvanceBy(0.35f);
    EXPECT_EQ(hover.m_state, WIPE_STATE_HIDDEN);
}

// ---- Colour picker ----

TEST_F(EmblemPartsTest, ThePickerStartsOnSlotZeroAndShowsTheOwnersColours) {
    CEmblemColorPicker* picker = MakePicker();
    // Checked before Populate, so slot 0 is active from creation and not as a result of filling in
    // the colours.
    EXPECT_EQ(picker->GetActiveSlot(), 0u);
    picker->Populate();
    for (uint32_t slot = 0; slot < EMBLEM_COLOR_SLOTS; ++slot) {
        // The dye is compared by pointer with what the owner handed out.
        EXPECT_EQ(SlotSwatch(picker, slot)->GetDye(), m_owner.colors[slot]) << slot;
        EXPECT_EQ(Marked(SlotSwatch(picker, slot)->GetSelectionWipe()), slot == 0) << slot;
    }
    // Colour 0 is the third entry in category order.
    EXPECT_EQ(GridMarks(ColorGrid(picker)), (std::vector<bool>{false, false, true, false, false, false, false}));
}

// The grid's entries in ascending category order, each swatch showing its
// entry's colour.
TEST_F(EmblemPartsTest, TheGridShowsTheDyeSetInCategoryOrder) {
    CColorPickerGrid* grid = ColorGrid(MakePicker());
    // An ASSERT, because the loop below indexes the entries, the swatches and the seven values of
    // order without further checks.
    ASSERT_EQ(grid->GetEntries().size(), kEmblemTestDyeCount);
    // Colour 1 appears twice, first and last. The mark tests use this to tell marking a colour
    // from marking one swatch.
    const uint32_t order[] = {1, 3, 0, 4, 2, 5, 1};
    const std::vector<uint32_t> swatches = GridSwatches(grid);
    for (uint32_t n = 0; n < kEmblemTestDyeCount; ++n) {
        EXPECT_EQ(grid->GetEntries()[n]->GetName(), Color(order[n])) << n;
        EXPECT_EQ(Swatch(swatches[n])->GetDye(), Color(order[n])) << n;
    }
}

// A slot swatch makes its slot active and the grid marks that slot's
// colour, in every entry that has it.
TEST_F(EmblemPartsTest, ASlotClickMakesItsSlotActive) {
    CEmblemColorPicker* picker = MakePicker();
    picker->Populate();
    MouseDown(SlotSwatch(picker, 1)->ThisFrame());
    EXPECT_EQ(picker->GetActiveSlot(), 1u);
    for (uint32_t slot = 0; slot < EMBLEM_COLOR_SLOTS; ++slot)
        EXPECT_EQ(Marked(SlotSwatch(picker, slot)->GetSelectionWipe()), slot == 1) << slot;
    // Slot 1 holds colour 1, which sits at positions 0 and 6 of the grid, so both are marked.
    EXPECT_EQ(GridMarks(ColorGrid(picker)), (std::vector<bool>{true, false, false, false, false, false, true}));
}

// A grid colour goes to the active slot's swatch only and to the owner;
// the click marks only the clicked swatch.
TEST_F(EmblemPartsTest, AGridColourGoesToTheActiveSlot) {
    CEmblemColorPicker* picker = MakePicker();
    picker->Populate();
    MouseDown(SlotSwatch(picker, 2)->ThisFrame());
    CColorPickerGrid* grid = ColorGrid(picker);
    // Position 6 is the second entry for colour 1, while slot 2 holds colour 2 until now.
    MouseDown(GridSwatches(grid)[6]);
    // The whole vector is compared: one report for the grid click, and none for the slot click
    // before it.
    EXPECT_EQ(m_owner.picked, (std::vector<CEmblemTestOwner::Pick>{{Color(1), 2}}));
    EXPECT_EQ(SlotSwatch(picker, 0)->GetDye(), Color(0));
    EXPECT_EQ(SlotSwatch(picker, 1)->GetDye(), Color(1));
    EXPECT_EQ(SlotSwatch(picker, 2)->GetDye(), Color(1));
    // Position 0 has the same colour but stays unmarked. A click in the grid marks one swatch,
    // unlike a slot click, which marks every entry with the slot's colour.
    EXPECT_EQ(GridMarks(grid), (std::vector<bool>{false, false, false, false, false, false, true}));
}

// Swatches per row and their places: the block centred, row 0 at the top.
TEST_F(EmblemPartsTest, TheColourGridLaysOutRowsFromTheTop) {
    struct Case {
        float width;
        uint32_t columns;
    };
    // Swatches are 32 wide, and a width that is an exact multiple of 32 gets one column fewer: 320
    // gives 9 and 321 gives 10. Widths up to 64 give 0, which stands for no layout.
    const Case cases[] = {{64, 0}, {40, 0}, {65, 2}, {100, 3}, {320, 9}, {321, 10}};
    for (const Case& c : cases)
        EXPECT_EQ(EmblemColorGridColumns(c.width), c.columns) << c.width;
    // Three columns take 96 of the 100, so the block starts at (100 - 96) / 2 = 2. Y grows upward,
    // hence the first row ends at the full height of 200.
    const FrameRect first = EmblemColorGridSwatchRect(0, 3, 100, 200);
    EXPECT_EQ(first.x0, 2);
    EXPECT_EQ(first.y1, 200);
    // Index 3 is row 1, column 0: the same x as the first swatch, and a top edge of 200 - 32 =
    // 168.
    const FrameRect fourth = EmblemColorGridSwatchRect(3, 3, 100, 200);
    EXPECT_EQ(fourth.x0, 2);
    EXPECT_EQ(fourth.y1, 168);
    // Index 5 is row 1, column 2, so x runs from 2 + 2 * 32 = 66 to 98.
    const FrameRect sixth = EmblemColorGridSwatchRect(5, 3, 100, 200);
    EXPECT_EQ(sixth.x0, 66);
    EXPECT_EQ(sixth.x1, 98);
}

// A grid 64 wide or narrower leaves its swatches where they were.
TEST_F(EmblemPartsTest, ANarrowGridKeepsItsSwatchesInPlace) {
    CColorPickerGrid* grid = ColorGrid(MakePicker());
    // A width of 200 gives six columns, so swatch 4 sits in the first row at x 4 + 4 * 32 = 132, a
    // place that a grid 64 wide could not give it.
    FrameSetPosAndSize(grid->ThisFrame(), FrameGetPosition(grid->ThisFrame()), {200, 100});
    AdvanceBy(0.01f);
    const uint32_t swatch = GridSwatches(grid)[4];
    const Vec2 before = FrameGetPosition(swatch);
    FrameSetPosAndSize(grid->ThisFrame(), FrameGetPosition(grid->ThisFrame()), {64, 100});
    // Time passes after the resize as it did after the first one, so a delayed layout would also
    // be caught.
    AdvanceBy(0.01f);
    EXPECT_EQ(FrameGetPosition(swatch).x, before.x);
    EXPECT_EQ(FrameGetPosition(swatch).y, before.y);
}

// ---- Preview ----

class EmblemPreviewTest : public EmblemPartsTest {
protected:
    void SetUp() override {
        EmblemPartsTest::SetUp();
        // The parent's early return does not end this function, so the skip is tested once more.
        if (IsSkipped())
            return;
        // The preview has no owner here, so the tests read the state of the picture itself.
        m_preview = Make(EmblemPreviewProc, 0, nullptr, {233, 320});
        m_image = FrameGetChild(m_preview, EMBLEM_PREVIEW_CHILD_IMAGE);
    }
    CEmblemPreviewImg* Image() const {
        return static_cast<CEmblemPreviewImg*>(CtlInstanceFromFrame<IEmblemPreviewImg>(m_image));
    }
    // Presses on the picture, moves right by dx pixels of an 800 x 600
    // window and, unless held, lets go.
    void Drag(float dx, bool hold = false) const {
        const Vec2 centre = Centre(m_image);
        Move(centre);
        Down(0, centre, 1);
        const uint32_t window[2] = {800, 600};
        EvtOsUpdateDispatched(EVENT_WINDOW_SIZED, window);
        // The motion is sent in the fixture's screen units, scaled so that the picture receives
        // dx: a drag of 100 sends an eighth of the screen width and has to turn the model by 1.
        Mouse(EVENT_OS_MOUSE_RELATIVE, EVT_OS_MOUSE_MOTION, {dx / 800 * m_screen.x, 0}, 1);
        EvtOsReset();
        if (!hold)
            Up(0, centre, 0);
    }

    uint32_t m_preview = 0;
    uint32_t m_image = 0;
};

TEST_F(EmblemPreviewTest, OpensFlatAndSelectsModelsFromItsList) {
    // A start value that is not in the model list, so reading 0 afterwards proves that the call
    // filled it in.
    uint32_t value = 99;
    EXPECT_TRUE(CtlDropListGetSelection(FrameGetChild(m_preview, EMBLEM_PREVIEW_CHILD_MODELS), &value));
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(Image()->GetModel(), 0u);
    EXPECT_FALSE(Image()->HasTarget());
    Image()->SelectModel(3);
    EXPECT_EQ(Image()->GetModel(), 3u);
    EXPECT_TRUE(Image()->HasTarget());
    // Half a radian of turn, so that a reset would show. No time passes after the release, hence
    // no coasting is added to the 0.5.
    Drag(50);
    Image()->SelectModel(3);
    EXPECT_FLOAT_EQ(Image()->GetTurn(), 0.5f) << "the same model again changes nothing";
    Image()->SelectModel(4);
    EXPECT_EQ(Image()->GetTurn(), 0.0f) << "another model starts unturned";
    Image()->SelectModel(0);
    EXPECT_FALSE(Image()->HasTarget());
    // EMBLEM_PREVIEW_MODELS is the first value outside the table, the edge that the range check
    // must catch.
    Image()->SelectModel(EMBLEM_PREVIEW_MODELS);
    EXPECT_EQ(Image()->GetModel(), 0u) << "a value past the table is ignored";
}

// A drag of 100 turns by one radian; released with a speed the model
// coasts, slower each frame, until the damper comes to rest.
TEST_F(EmblemPreviewTest, DraggingTurnsAndTheTurnCoastsAfterRelease) {
    Image()->SelectModel(1);
    Drag(100, true);
    EXPECT_FLOAT_EQ(Image()->GetTurn(), 1.0f);
    // Time passes while the button is held: the damper runs, but its movement must not be added to
    // the turn.
    AdvanceBy(0.05f);
    EXPECT_FLOAT_EQ(Image()->GetTurn(), 1.0f) << "no coasting while held";
    Up(0, Centre(m_image), 0);
    float previous = Image()->GetTurn();
    // Larger than any first step, so the comparison in the loop passes on the first frame and real
    // steps are compared from then on.
    float step = 1e9f;
    uint32_t frames = 0;
    // The limit of 200 frames, ten seconds of coasting, keeps the test finite. The loop ends at
    // the first frame without movement, and frames then tells whether there was any coasting at
    // all.
    for (; frames < 200; ++frames) {
        AdvanceBy(0.05f);
        const float moved = Image()->GetTurn() - previous;
        previous = Image()->GetTurn();
        if (moved == 0)
            break;
        EXPECT_GT(moved, 0);
        EXPECT_LT(moved, step);
        step = moved;
    }
    EXPECT_GT(frames, 0u);
    EXPECT_LT(frames, 200u) << "the coasting ends";
}

// A model wears the emblem under the texture name "emblem" as soon as it
// is made, and a new emblem goes on it at once.
TEST_F(EmblemPreviewTest, AModelWearsTheCurrentEmblem) {
    // BindEmblem does nothing without a rendered texture, so the source has to draw for this test.
    m_source.drawPictures = true;
    auto* preview = static_cast<CEmblemPreview*>(CtlInstanceFromFrame<IEmblemPreview>(m_preview));
    preview->SetEmblem({1, 2, {Color(0), Color(1), Color(2)}, 0});
    Image()->SelectModel(2);
    IModel* model = Image()->GetPreviewModel();
    ASSERT_TRUE(model);
    const Token64 slot = Token64FromStr("emblem");
    EXPECT_EQ(model->FindBlitTexture(slot), nullptr) << "bound once loaded or on the next emblem";
    // The model exists by now, so SetEmblem binds the new texture itself without waiting for the
    // load notice.
    preview->SetEmblem({2, 3, {Color(4), Color(1), Color(2)}, 0});
    CIGrTexture* bound = model->FindBlitTexture(slot);
    EXPECT_NE(bound, nullptr);
    // The emblem's own flags are 0, so what reaches the source is the preview flag alone.
    EXPECT_EQ(m_source.renderFlags.back(), EMBLEM_FLAG_PREVIEW);
    // The texture that FindBlitTexture returned is released by the test.
    if (bound)
        GrTextureRelease(bound);
}

TEST_F(EmblemPreviewTest, TheTurnWrapsAtAFullCircle) {
    struct Case {
        float angle;
        float dx;
        float expected;
    };
    // The second and third cases cross a full circle in either direction: 6 + 0.3 = 6.3 becomes
    // about 0.017, and -6.3 becomes about -0.017. The others stay inside and must come back
    // unwrapped.
    const Case cases[] = {
        {0, 100, 1}, {6, 30, 6.3f - 6.2831855f}, {-6, -30, -6.3f + 6.2831855f}, {1, -50, 0.5f}, {0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(EmblemPreviewTurnBy(c.angle, c.dx), c.expected, 1e-5f) << c.angle << " " << c.dx;
}

// An image id the list no longer holds opens at position 0.
TEST_F(EmblemPartsTest, ImagePositionsAndIds) {
    const Content::IEmblemImageListDef* list = m_source.GetImageList(false);
    // Id 23 is at position 2 and id 24 at position 3 of the four foregrounds. Position 4 is thus
    // the first one past the end, where the id is 0.
    EXPECT_EQ(EmblemDialogImageIndexOf(list, 23), 2u);
    EXPECT_EQ(EmblemDialogImageIndexOf(list, 99), 0u);
    EXPECT_EQ(EmblemDialogImageIndexOf(nullptr, 23), 0u);
    EXPECT_EQ(EmblemDialogImageIdAt(list, 3), 24);
    EXPECT_EQ(EmblemDialogImageIdAt(list, 4), 0);
}

}  // namespace
