// The appearance editor as frames over a small creation configuration of
// the human female: one bar per main group and the first sub-group's rows
// (a colour picker, a doll grid and a slider), switching main groups and
// sub-groups, dye mode through the dye bar with one row per dye channel,
// the bytes the option changes write, and the content the editor refuses
// quietly (an adjustment or control kind it does not know, a piece without
// composite data or of an unknown part type, no configuration).

#include "Game/Content/ContentInterfaces.h"
#include "Game/Ui/Controls/CtlDialogTestUtil.h"
#include "Game/Ui/Widgets/CharAppearance/CharAppearanceSettingsRow.h"
#include "Game/Ui/Widgets/CharAppearance/CharAppearanceSettingsTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace UiCa = Ui::CharAppearance;
using EditorCalls = std::vector<std::string>;

class CEditorTestOption final : public Content::ICharCreateConfigOption {
public:
    CEditorTestOption(uint32_t adjustment, uint32_t type) : m_adjustment(adjustment), m_type(type) {}
    uint32_t GetAdjustmentType() const override { return m_adjustment; }
    uint32_t GetTextOptionName() const override { return 0; }
    uint32_t GetType() const override { return m_type; }
    const Content::ICharCreateConfigControlColor* GetCharCreateConfigControlColor() const override { return nullptr; }
    const Content::ICharCreateConfigControlDollButton* GetCharCreateConfigControlDollButton() const override {
        return nullptr;
    }
    const Content::ICharCreateConfigControlSlider* GetCharCreateConfigControlSlider() const override {
        return nullptr;
    }

private:
    uint32_t m_adjustment;
    uint32_t m_type;
};

class CharAppearanceEditorTest : public CCtlDialogTestBase {
protected:
    void SetUp() override {
        CCtlDialogTestBase::SetUp();
        m_packs.Write(EditorTestContent());
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        ASSERT_TRUE(EditorTestLoadCompositeData());
        m_config = ConstCharCreateConfigGet(kEditorTestRace, kEditorTestSex);
        ASSERT_NE(m_config, nullptr);
        ASSERT_EQ(m_config->GetMainGroupCount(), 2u);
        m_started = true;
    }
    void TearDown() override {
        if (m_started)
            CpsDataUnload();
        CCtlDialogTestBase::TearDown();
    }
    UiCa::CCharAppearance* MakeEditor() {
        m_editorFrame = FrameCreate(m_parent, 144, 1, CharAppearanceProc, static_cast<Ui::ICharAppearanceNotify*>(&m_owner));
        FrameSetPosAndSize(m_editorFrame, {0, 0}, m_screen);
        AdvanceBy(1);
        return static_cast<UiCa::CCharAppearance*>(CtlInstanceFromFrame<Ui::ICharAppearance>(m_editorFrame));
    }
    const Content::ICharCreateConfigOptionGroup* Main(uint32_t index) const { return m_config->GetMainGroup(index); }
    const Content::ICharCreateConfigOptionGroup* Sub(uint32_t main, uint32_t index) const {
        return Main(main)->GetSubMenu()->GetOptionGroup(index);
    }
    uint32_t BarFrame(uint32_t index) const {
        return FrameGetChild(m_editorFrame, UiCa::CHAR_APPEARANCE_CHILD_FIRST_BAR + index);
    }
    UiCa::CCharAppearanceGroupBar* Bar(uint32_t index) const {
        return static_cast<UiCa::CCharAppearanceGroupBar*>(
            CtlInstanceFromFrame<UiCa::ICharAppearanceGroupBar>(BarFrame(index)));
    }
    UiCa::CCharAppearanceGroupButton* GroupButton(uint32_t bar, uint32_t code) const {
        return static_cast<UiCa::CCharAppearanceGroupButton*>(
            CtlInstanceFromFrame<UiCa::ICharAppearanceGroupButton>(FrameGetChild(BarFrame(bar), code)));
    }
    uint32_t DyeBarFrame() const { return FrameGetChild(m_editorFrame, UiCa::CHAR_APPEARANCE_CHILD_DYE_BAR); }
    UiCa::CCharAppearanceDyeBar* DyeBar() const {
        return static_cast<UiCa::CCharAppearanceDyeBar*>(CtlInstanceFromFrame<UiCa::ICharAppearanceDyeBar>(DyeBarFrame()));
    }
    uint32_t PanelFrame() const { return FrameGetChild(m_editorFrame, UiCa::CHAR_APPEARANCE_CHILD_SETTINGS); }
    UiCa::CCharAppearanceSettings* Panel() const {
        return static_cast<UiCa::CCharAppearanceSettings*>(
            CtlInstanceFromFrame<UiCa::ICharAppearanceSettings>(PanelFrame()));
    }
    UiCa::CCharAppearanceOptionControl* Row(uint32_t index) const {
        const uint32_t row = FrameGetChild(PanelFrame(), UiCa::CHAR_APPEARANCE_SETTINGS_FIRST_ROW + index);
        return row ? static_cast<UiCa::CCharAppearanceOptionControl*>(
                         CtlInstanceFromFrame<UiCa::ICharAppearanceOptionControl>(row))
                   : nullptr;
    }
    // A click in the middle of the frame, then the glides settle.
    void ClickOn(uint32_t frameId) {
        const FrameRect r = FrameGetRect(frameId);
        Click({(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2});
        AdvanceBy(1);
    }
    void ClickGroup(uint32_t bar, uint32_t code) { ClickOn(FrameGetChild(BarFrame(bar), code)); }
    void ClickDye(uint32_t code) { ClickOn(FrameGetChild(DyeBarFrame(), code)); }

    CContentTestThreadContext m_thread;
    CContentTestPacks m_packs;
    CEditorTestOwner m_owner;
    const Content::ICharCreateConfigDef* m_config = nullptr;
    uint32_t m_editorFrame = 0;
    bool m_started = false;
};

}  // namespace

// One bar per main group (its button and one per sub-group), the dye bar
// with the dyeable pieces, and the first sub-group's rows, a control each.
TEST_F(CharAppearanceEditorTest, RebuildShowsTheFirstMainGroup) {
    UiCa::CCharAppearance* editor = MakeEditor();
    EXPECT_EQ(m_owner.Take(), (EditorCalls{"SetOptionsShown 1", "UpdateFaceCamera"}));
    ASSERT_EQ(editor->GetBarCount(), 2u);
    for (uint32_t bar = 0; bar < 2; ++bar) {
        SCOPED_TRACE(bar);
        EXPECT_EQ(editor->GetBarCode(Main(bar)), UiCa::CHAR_APPEARANCE_CHILD_FIRST_BAR + bar);
        EXPECT_EQ(Bar(bar)->GetButtonCount(), 3u);
        EXPECT_EQ(GroupButton(bar, 256)->GetOptionGroup(), Main(bar));
        EXPECT_TRUE(GroupButton(bar, 256)->HasSubMenu());
        EXPECT_EQ(GroupButton(bar, 257)->GetOptionGroup(), Sub(bar, 0));
        EXPECT_EQ(GroupButton(bar, 258)->GetOptionGroup(), Sub(bar, 1));
        EXPECT_EQ(Bar(bar)->GetExpansionTarget(), bar == 0 ? 1 : 0);
        EXPECT_EQ(GroupButton(bar, 256)->IsSelected(), bar == 0);
        EXPECT_TRUE(GroupButton(bar, 257)->IsSelected());
    }
    EXPECT_EQ(editor->GetCurrentMainGroup(), Main(0));
    EXPECT_FALSE(editor->IsDyeMode());
    EXPECT_FALSE(editor->IsFaceCameraWanted());

    // All dyes, the coat and the boots; the gloves have no dye mask, the
    // odd piece no known part type, the lost piece no composite data.
    EXPECT_EQ(DyeBar()->GetButtonCount(), 3u);
    EXPECT_EQ(DyeBar()->GetSelectedToken(), EditorTestCoat());
    EXPECT_EQ(DyeBar()->GetExpansionTarget(), 0);

    EXPECT_EQ(Panel()->GetOptionGroup(), Sub(0, 0));
    EXPECT_TRUE(Panel()->HasBackground());
    ASSERT_EQ(Panel()->GetRowCount(), 3u);
    const uint32_t expectedTypes[] = {UiCa::CHAR_APPEARANCE_CONTROL_COLOR_PICKER,
                                      UiCa::CHAR_APPEARANCE_CONTROL_DOLL_BUTTON, UiCa::CHAR_APPEARANCE_CONTROL_SLIDER};
    for (uint32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(Row(i), nullptr);
        EXPECT_EQ(Row(i)->GetOption(), Sub(0, 0)->GetOption(i));
        EXPECT_EQ(Row(i)->GetOption()->GetType(), expectedTypes[i]);
        EXPECT_NE(FrameGetChild(FrameGetChild(PanelFrame(), 256 + i), UiCa::CHAR_APPEARANCE_ROW_CHILD_CONTROL), 0u);
    }
    EXPECT_FALSE(CtlInstanceFromFrame<UiCa::ICharAppearanceSlider>(
                     FrameGetChild(FrameGetChild(PanelFrame(), 258), UiCa::CHAR_APPEARANCE_ROW_CHILD_CONTROL))
                     ->IsScaleSlider());
    // Bars left, the panel right of the widest of them; the editor as wide
    // as both with the gap, as high as the group bars.
    const Vec2 bar = UiCa::CharAppearanceArcNativeSize(true);
    EXPECT_NEAR(FrameGetRect(PanelFrame()).x0, FrameGetRect(m_editorFrame).x0 + bar.x + 25, 0.5f);
    const Vec2 native = FrameGetNativeSize(m_editorFrame);
    EXPECT_NEAR(native.x, FrameGetNativeSize(PanelFrame()).x + bar.x + 25, 0.5f);
    EXPECT_NEAR(native.y, bar.y, 0.5f);
}

// A main button moves the expanded bar, the face camera and the mode
// flags; a sub-group button changes only the panel.
TEST_F(CharAppearanceEditorTest, MainAndSubGroupButtonsSwitchTheGroup) {
    UiCa::CCharAppearance* editor = MakeEditor();
    m_owner.Take();
    const struct {
        const char* what;
        uint32_t bar;
        uint32_t code;
        EditorCalls calls;
        const Content::ICharCreateConfigOptionGroup* shown;
        uint32_t expandedBar;
        bool faceCamera;
        bool background;
    } steps[] = {
        {"the head group", 1, 256, {"UpdateFaceCamera", "SetOptionsShown 1", "SetDyesShown 0"}, Sub(1, 0), 1, true,
         false},
        {"its jaw sub-group", 1, 258, {}, Sub(1, 1), 1, true, false},
        {"the body group again", 0, 256, {"UpdateFaceCamera", "SetOptionsShown 1", "SetDyesShown 0"}, Sub(0, 0), 0,
         false, true},
        {"its shape sub-group", 0, 258, {}, Sub(0, 1), 0, false, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        ClickGroup(step.bar, step.code);
        EXPECT_EQ(m_owner.Take(), step.calls);
        EXPECT_EQ(Panel()->GetOptionGroup(), step.shown);
        EXPECT_EQ(editor->GetCurrentMainGroup(), Main(step.expandedBar));
        EXPECT_EQ(editor->IsFaceCameraWanted(), step.faceCamera);
        EXPECT_EQ(Panel()->HasBackground(), step.background);
        for (uint32_t bar = 0; bar < 2; ++bar)
            EXPECT_EQ(Bar(bar)->GetExpansionTarget(), bar == step.expandedBar ? 1 : 0) << bar;
        if (step.code != 256) {
            EXPECT_TRUE(GroupButton(step.bar, step.code)->IsSelected());
            EXPECT_FALSE(GroupButton(step.bar, 257)->IsSelected());
        }
    }
}

// The all-dyes button enters dye mode on the first piece (a row per dye
// channel, ordinals counting the rows); a second press changes nothing;
// a piece button shows that piece; a main group button leaves.
TEST_F(CharAppearanceEditorTest, TheDyeBarShowsThePiecesChannels) {
    UiCa::CCharAppearance* editor = MakeEditor();
    m_owner.Take();
    ClickDye(UiCa::CHAR_APPEARANCE_DYE_ALL_BUTTON);
    EXPECT_EQ(m_owner.Take(), (EditorCalls{"UpdateFaceCamera", "SetOptionsShown 0", "SetDyesShown 1"}));
    EXPECT_TRUE(editor->IsDyeMode());
    EXPECT_EQ(DyeBar()->GetExpansionTarget(), 1);
    EXPECT_EQ(Bar(0)->GetExpansionTarget(), 0);
    EXPECT_EQ(Panel()->GetCompositeToken(), EditorTestCoat());
    EXPECT_EQ(Panel()->GetOptionGroup(), nullptr);
    auto channels = [this] {
        std::vector<uint32_t> slots;
        for (uint32_t i = 0; i < Panel()->GetRowCount(); ++i) {
            EXPECT_TRUE(Row(i)->IsDyeChannel());
            EXPECT_EQ(Row(i)->GetToken(), Panel()->GetCompositeToken());
            slots.push_back(Row(i)->GetColorSlot());
        }
        return slots;
    };
    EXPECT_EQ(channels(), (std::vector<uint32_t>{0, 2}));
    const uint32_t firstRow = FrameGetChild(PanelFrame(), 256);

    ClickDye(UiCa::CHAR_APPEARANCE_DYE_ALL_BUTTON);
    EXPECT_EQ(m_owner.Take(), EditorCalls{});
    EXPECT_EQ(FrameGetChild(PanelFrame(), 256), firstRow) << "not rebuilt";

    ClickDye(UiCa::CHAR_APPEARANCE_DYE_FIRST_PIECE_BUTTON + 1);
    EXPECT_EQ(Panel()->GetCompositeToken(), EditorTestBoots());
    EXPECT_EQ(DyeBar()->GetSelectedToken(), EditorTestBoots());
    EXPECT_EQ(channels(), (std::vector<uint32_t>{1}));
    // All dyes again: the bar goes back to the first piece, the editor
    // stays as it is.
    ClickDye(UiCa::CHAR_APPEARANCE_DYE_ALL_BUTTON);
    EXPECT_EQ(DyeBar()->GetSelectedToken(), EditorTestCoat());
    EXPECT_EQ(Panel()->GetCompositeToken(), EditorTestBoots());
    EXPECT_EQ(m_owner.Take(), EditorCalls{});

    ClickGroup(1, 256);
    EXPECT_EQ(m_owner.Take(), (EditorCalls{"UpdateFaceCamera", "SetOptionsShown 1", "SetDyesShown 0"}));
    EXPECT_FALSE(editor->IsDyeMode());
    EXPECT_EQ(DyeBar()->GetExpansionTarget(), 0);
    EXPECT_EQ(DyeBar()->GetSelectedToken(), EditorTestCoat()) << "survives collapsing";
    EXPECT_EQ(Panel()->GetOptionGroup(), Sub(1, 0));
}

// What an option's change writes: the value's byte, and the variation's
// where the adjustment has one; an adjustment past the table writes
// nothing and says so.
TEST_F(CharAppearanceEditorTest, OptionChangesWriteTheirBytes) {
    MakeEditor();
    m_owner.Take();
    const struct {
        const char* what;
        uint32_t adjustment;
        bool pair;
        uint32_t value;
        uint32_t variation;
        EditorCalls calls;
    } cases[] = {
        {"face with variation", Ui::CHAR_APPEARANCE_ADJUST_FACE, true, 3, 2, {"SetAppearance 12 3", "SetAppearance 13 2"}},
        {"eye size slider", 14, false, 7, 0, {"SetAppearance 10 7"}},
        {"body type has no variation", 1, true, 1, 5, {"SetAppearance 2 1"}},
        {"beard", 0, true, 4, 1, {"SetAppearance 0 4", "SetAppearance 1 1"}},
        {"past the table", 39, true, 1, 1, {}},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        const CEditorTestOption option(item.adjustment, UiCa::CHAR_APPEARANCE_CONTROL_SLIDER);
        CLogCatcher log;
        if (item.pair)
            Panel()->OnOptionValuePair(&option, item.value, item.variation);
        else
            Panel()->OnOptionValue(&option, item.value);
        EXPECT_EQ(m_owner.Take(), item.calls);
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), item.calls.empty() ? 1u : 0u);
    }
}

// The panel's group: a main group stands for its first sub-group and the
// sameness test takes the group as given; rows of an unknown control kind
// stay empty; no group and no piece: no size.
TEST_F(CharAppearanceEditorTest, ThePanelRebuildsOnlyForAnotherGroup) {
    MakeEditor();
    UiCa::CCharAppearanceSettings* panel = Panel();
    auto firstRow = [this] { return FrameGetChild(PanelFrame(), 256); };
    panel->SetOptionGroup(Main(0));
    EXPECT_EQ(panel->GetOptionGroup(), Sub(0, 0));
    const uint32_t row = firstRow();
    panel->SetOptionGroup(Main(0));
    EXPECT_EQ(firstRow(), row) << "the same group again";
    panel->SetOptionGroup(Sub(0, 0));
    EXPECT_NE(firstRow(), row) << "the sub-group as given differs";
    EXPECT_EQ(panel->GetRowCount(), 3u);
    // At least 390 x 600; the background adds 29 to the height.
    const Vec2 withBackground = FrameGetNativeSize(PanelFrame());
    panel->SetBackground(false);
    const Vec2 plain = FrameGetNativeSize(PanelFrame());
    EXPECT_GE(plain.x, 390);
    EXPECT_GE(plain.y, 600);
    EXPECT_EQ(withBackground.x, plain.x);
    EXPECT_EQ(withBackground.y, plain.y + 29);

    const uint32_t lone = FrameCreate(m_parent, 176, 9, CharAppearanceSettingsProc,
                                      static_cast<UiCa::ICharAppearanceSettingsNotify*>(nullptr));
    Advance();
    EXPECT_EQ(FrameGetNativeSize(lone).x, 0);
    EXPECT_EQ(FrameGetNativeSize(lone).y, 0);

    const uint32_t rowFrame = FrameCreate(lone, 176, 256, CharAppearanceOptionControlProc,
                                          static_cast<UiCa::ICharAppearanceOptionControlNotify*>(panel));
    auto* control = CtlInstanceFromFrame<UiCa::ICharAppearanceOptionControl>(rowFrame);
    const CEditorTestOption unknown(Ui::CHAR_APPEARANCE_ADJUST_FACE, 7);
    CLogCatcher log;
    control->SetOption(&unknown);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
    EXPECT_EQ(FrameGetChild(rowFrame, UiCa::CHAR_APPEARANCE_ROW_CHILD_CONTROL), 0u);
    EXPECT_EQ(FrameGetNativeSize(rowFrame).x, 0);
    uint32_t equipSlot = CHAR_APPEARANCE_NO_EQUIP_SLOT;
    uint32_t colorSlot = CHAR_APPEARANCE_NO_COLOR_SLOT;
    uint32_t colorId = 0;
    control->GetDyeSelection(&equipSlot, &colorSlot, &colorId);
    EXPECT_EQ(equipSlot, CHAR_APPEARANCE_NO_EQUIP_SLOT);
    EXPECT_EQ(colorSlot, CHAR_APPEARANCE_NO_COLOR_SLOT);
    // A slider asking past the record reads 0.
    auto* emptyRow = static_cast<UiCa::CCharAppearanceOptionControl*>(control);
    EXPECT_EQ(emptyRow->GetAppearanceValue(CHAR_APPEARANCE_RACE), kEditorTestRace);
    CAssertCatcher asserts;
    EXPECT_EQ(emptyRow->GetAppearanceValue(CHAR_APPEARANCES), 0);
    EXPECT_TRUE(asserts.Saw("appearance < CHAR_APPEARANCES"));
    FrameDestroy(lone);
}

// Dye selections go to the owner only from rows with a dye channel: the
// option rows of the panel send nothing.
TEST_F(CharAppearanceEditorTest, ApplyDyesSendsOnlyDyeChannels) {
    MakeEditor();
    m_owner.Take();
    Panel()->ApplyDyes();
    EXPECT_EQ(m_owner.Take(), EditorCalls{}) << "option rows";
    ClickDye(UiCa::CHAR_APPEARANCE_DYE_ALL_BUTTON);
    m_owner.Take();
    Panel()->ApplyDyes();
    const EditorCalls calls = m_owner.Take();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].substr(calls[0].rfind(' ')), " 0");
    EXPECT_EQ(calls[1].substr(calls[1].rfind(' ')), " 2");
}

// A race and sex without configuration: no bars, no dye bar, and the
// owner still hears that options are shown.
TEST_F(CharAppearanceEditorTest, NoConfigurationLeavesTheEditorEmpty) {
    m_owner.m_record.m_bytes[CHAR_APPEARANCE_RACE] = CHAR_RACE_HUMAN;
    m_owner.m_record.m_bytes[CHAR_APPEARANCE_SEX] = CHAR_SEX_MALE;
    CAssertCatcher asserts;
    UiCa::CCharAppearance* editor = MakeEditor();
    EXPECT_EQ(m_owner.Take(), (EditorCalls{"SetOptionsShown 1", "UpdateFaceCamera"}));
    EXPECT_EQ(editor->GetBarCount(), 0u);
    EXPECT_EQ(DyeBarFrame(), 0u);
    EXPECT_EQ(editor->GetCurrentMainGroup(), nullptr);
    EXPECT_EQ(Panel()->GetRowCount(), 0u);
}

// Hovering opens a tool-tip on sub-group and piece buttons (the group's
// tool-tip, the piece's name), none on the main and all-dyes buttons.
TEST_F(CharAppearanceEditorTest, SubGroupAndPieceButtonsHaveToolTips) {
    MakeEditor();
    ClickDye(UiCa::CHAR_APPEARANCE_DYE_ALL_BUTTON);
    ClickGroup(0, 256);
    const struct {
        const char* what;
        uint32_t parent;
        uint32_t code;
        bool tip;
    } cases[] = {
        {"main group", BarFrame(0), 256, false},
        {"sub-group", BarFrame(0), 257, true},
        {"all dyes", DyeBarFrame(), UiCa::CHAR_APPEARANCE_DYE_ALL_BUTTON, false},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        const uint32_t button = FrameGetChild(item.parent, item.code);
        const FrameRect r = FrameGetRect(button);
        Move({(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2});
        Advance();
        EXPECT_EQ(FrameGetChild(button, UiCa::CHAR_APPEARANCE_BUTTON_CHILD_TOOLTIP) != 0, item.tip);
        Move({m_screen.x - 2, 2});
        Advance();
    }
    auto* piece = static_cast<UiCa::CCharAppearanceDyeButton*>(CtlInstanceFromFrame<UiCa::ICharAppearanceDyeButton>(
        FrameGetChild(DyeBarFrame(), UiCa::CHAR_APPEARANCE_DYE_FIRST_PIECE_BUTTON)));
    EXPECT_EQ(piece->GetNameText(), 47650u) << "a coat";
}
