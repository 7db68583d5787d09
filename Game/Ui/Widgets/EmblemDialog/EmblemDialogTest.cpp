// The emblem editor over the test content and source: when it opens, the
// emblem it opens with, how changes enable apply and OK, what apply, OK and
// close send and do, and how a colour change renders the grids anew.

#include "Game/Ui/Widgets/EmblemDialog/EmblemDialogTestUtil.h"

#include "Core/Common/Random.h"
#include "Engine/Controls/CtlBtn.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Services/DialogManager/DialogManagerTestUtil.h"
#include "Tests/LogCatcher.h"

#include <algorithm>
#include <functional>

namespace {

using namespace Ui::EmblemDialog;

// Runs the editor in a real dialog frame against a recording source and checks what it shows,
// sends and closes. A test first sets the guild state and emblem in m_source, because the editor
// reads them while it opens, then calls Open and drives the page through button notifications,
// mouse input or direct calls to its handlers. Results are read back from the editor's emblem, the
// enabled state of its buttons, the lists in m_source and the commands caught by m_command. Tests
// that open several editors destroy each one before the next.
class EmblemDialogTest : public CEmblemDialogTestBase {
protected:
    void SetUp() override {
        CEmblemDialogTestBase::SetUp();
        // A skip in the base only returns from the base, so it is asked for again here. m_player
        // then stays null, which tells TearDown that there is nothing to undo.
        if (IsSkipped())
            return;
        const uint8_t guid[16] = {9};
        m_player = CharClientContext()->CreatePlayer(5, u"Alda", guid);
        CharClientContext()->SetControlledPlayer(m_player);
        m_previousCommand = UiDialogMgr()->SetCommand(&m_command);
    }
    void TearDown() override {
        if (m_player) {
            // The test may have closed or destroyed the dialog already, which leaves an old id in
            // m_dialog. A living dialog goes first, while the player, the command and the source
            // it uses still exist.
            if (FrameIsValid(m_dialog))
                FrameDestroy(m_dialog);
            // m_command is a member of the fixture, so the manager must get its former command
            // back before the fixture is gone.
            UiDialogMgr()->SetCommand(m_previousCommand);
            m_command.EndDialogs();
            // The player stops being the controlled one before it is destroyed, so the context is
            // not left pointing at it.
            CharClientContext()->SetControlledPlayer(nullptr);
            CharClientContext()->DestroyPlayer(m_player);
        }
        CEmblemDialogTestBase::TearDown();
    }
    void Open() {
        m_dialog = CtlDialogCreate(m_parent, 0x904, 1, 0, EmblemDialogProc, nullptr);
        // A failed assertion leaves only Open, not the test that called it.
        ASSERT_NE(m_dialog, 0u);
        FrameSetPosAndSize(m_dialog, {10, 10}, {700, 640});
        // The selection grids place their buttons as they advance.
        AdvanceBy(0.5f);
    }
    uint32_t Page() const { return CtlDialogGetPage(m_dialog); }
    uint32_t Child(uint32_t code) const { return FrameGetChild(Page(), code); }
    const EmblemDialogEmblem& Emblem() const {
        return CtlInstanceFromFrame<IEmblemDialogFrame>(Page())->GetEmblem();
    }
    // The concrete class lets tests call the handlers directly, without going through the child
    // widgets. The cast holds because the page is created by EmblemDialogProc.
    CEmblemDialogFrame* Editor() const {
        return static_cast<CEmblemDialogFrame*>(CtlInstanceFromFrame<IEmblemDialogFrame>(Page()));
    }
    CEmblemGrid* Grid(uint32_t code) const {
        return static_cast<CEmblemGrid*>(CtlInstanceFromFrame<IEmblemGrid>(Child(code)));
    }
    CEmblemColorPicker* Picker() const {
        return static_cast<CEmblemColorPicker*>(
            CtlInstanceFromFrame<IEmblemColorPicker>(Child(EMBLEM_DIALOG_CHILD_COLOR_PICKER)));
    }
    bool Enabled(uint32_t code) const { return FrameIsEnabled(Child(code)); }
    // Notifies the button's frame directly, so neither the pointer nor the layout matters.
    void Press(uint32_t code) const { FrameNotify(Child(code), CTL_BTN_NOTIFY_CLICKED, 0, nullptr); }
    // A click of button 0 at the frame's centre.
    void MouseDown(uint32_t frameId) const {
        const Vec2 centre = Centre(frameId);
        Move(centre);
        Down(0, centre, 1);
        Up(0, centre, 0);
    }
    // Whether the editor's dialog frame is gone once its close has run.
    bool Closed() {
        // A dialog may take some time to go away. The second that passes here also gives a wrongly
        // started close time to finish, so a false result is meaningful.
        AdvanceBy(1.0f);
        return !FrameIsValid(m_dialog);
    }

    CharClient::CPlayer* m_player = nullptr;
    CDialogMgrTestCommand m_command;
    Ui::IDialogMgrCommand* m_previousCommand = nullptr;
    uint32_t m_dialog = 0;
};

// The opener's check and the create step agree: without a player or a
// guild the client knows nothing opens.
TEST_F(EmblemDialogTest, OpensOnlyForAPlayerWhoseGuildIsKnown) {
    struct Case {
        const char* name;
        bool player;
        uint32_t guildState;
        bool opens;
    };
    const Case cases[] = {
        {"no player", false, EMBLEM_DIALOG_GUILD_NO_EMBLEM, false},
        {"unknown guild", true, EMBLEM_DIALOG_GUILD_NONE, false},
        {"guild without emblem", true, EMBLEM_DIALOG_GUILD_NO_EMBLEM, true},
        {"guild with emblem", true, EMBLEM_DIALOG_GUILD_EMBLEM, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so both the player and the guild state are set again for
        // each.
        CharClientContext()->SetControlledPlayer(c.player ? m_player : nullptr);
        m_source.guildState = c.guildState;
        // A new catcher for each case starts the count of errors at zero.
        CLogCatcher log;
        EXPECT_EQ(EmblemDialogCanOpen(), c.opens);
        Open();
        // The dialog frame itself is created in every case, as Open asserts. A refused editor
        // shows only in the missing preview child.
        EXPECT_EQ(Child(EMBLEM_DIALOG_CHILD_PREVIEW) != 0, c.opens);
        FrameDestroy(m_dialog);
        // A refusal logs exactly one error over the check, the opening and the destruction
        // together, so EmblemDialogCanOpen and the create step do not both report it.
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), c.opens ? 0u : 1u);
    }
}

// Random images and dye set colours, no flags; apply and OK wait for a
// change; the preview shows the emblem with the preview bit.
TEST_F(EmblemDialogTest, AGuildWithoutEmblemOpensWithARandomChoice) {
    const Content::IColorPaletteDef* dyes = m_source.GetDyeSet();
    ASSERT_TRUE(dyes);
    for (const uint32_t seed : {1u, 77u, 4242u}) {
        SCOPED_TRACE(seed);
        // The seed is set before opening because the choice is drawn then; a fixed seed makes a
        // failing choice repeatable.
        RandomSeed(seed);
        Open();
        const EmblemDialogEmblem& emblem = Emblem();
        EXPECT_LT(emblem.background, kEmblemTestBackgrounds);
        EXPECT_LT(emblem.foreground, kEmblemTestForegrounds);
        for (const Content::IColorDef* color : emblem.colors) {
            bool inSet = false;
            // A palette entry's GetName yields the colour definition itself, so this compares
            // pointers. One colour is in the set twice, which is why the loop asks for any match
            // and not for a single one.
            for (uint32_t n = 0; n < dyes->GetColorCount(); ++n)
                inSet |= dyes->GetColor(n)->GetName() == color;
            EXPECT_TRUE(inSet);
        }
        EXPECT_EQ(emblem.flags, 0u);
        EXPECT_FALSE(Enabled(EMBLEM_DIALOG_CHILD_APPLY));
        EXPECT_FALSE(Enabled(EMBLEM_DIALOG_CHILD_OK));
        EXPECT_TRUE(Enabled(EMBLEM_DIALOG_CHILD_CLOSE));
        // Guards the call to back() below, which needs at least one recorded picture.
        ASSERT_FALSE(m_source.rendered.empty());
        EXPECT_EQ(m_source.renderFlags.back(), EMBLEM_FLAG_PREVIEW);
        FrameDestroy(m_dialog);
    }
}

TEST_F(EmblemDialogTest, AGuildEmblemOpensWithItsChoicesAndNoFlags) {
    m_source.guildState = EMBLEM_DIALOG_GUILD_EMBLEM;
    // The images are the last of their lists and the three colours all differ, so a clamped
    // position or swapped slots would show. The flags are 5, that is bits 1 and 4, so that
    // dropping them can be seen.
    m_source.guildEmblem = {2, 3, {Color(4), Color(5), Color(0)}, 5};
    Open();
    const EmblemDialogEmblem& emblem = Emblem();
    EXPECT_EQ(emblem.background, 2u);
    EXPECT_EQ(emblem.foreground, 3u);
    EXPECT_EQ(emblem.colors[0], Color(4));
    EXPECT_EQ(emblem.colors[1], Color(5));
    EXPECT_EQ(emblem.colors[2], Color(0));
    EXPECT_EQ(emblem.flags, 0u);
    // The picker's swatches must start with the same colours in the same slots as the editor's
    // emblem.
    for (uint32_t slot = 0; slot < EMBLEM_COLOR_SLOTS; ++slot) {
        const uint32_t swatch =
            FrameGetChild(Child(EMBLEM_DIALOG_CHILD_COLOR_PICKER), EMBLEM_PICKER_CHILD_SLOT0 + slot);
        EXPECT_EQ(CtlInstanceFromFrame<Ui::ICtlColorSwatch>(swatch)->GetDye(), emblem.colors[slot]) << slot;
    }
}

// Every kind of change shows the new emblem and enables apply and OK;
// apply sends it, keeps the editor open and waits for the next change.
TEST_F(EmblemDialogTest, ChangesEnableApplyWhichSendsAndWaitsForTheNext) {
    m_source.guildState = EMBLEM_DIALOG_GUILD_EMBLEM;
    m_source.guildEmblem = {0, 0, {Color(0), Color(1), Color(2)}, 0};
    struct Case {
        const char* name;
        // Takes the editor as an argument because each case opens a new one.
        std::function<void(CEmblemDialogFrame*)> change;
        EmblemDialogEmblem expected;
    };
    const Case cases[] = {
        {"background", [](CEmblemDialogFrame* editor) { editor->OnImageSelected(true, 2); },
         {2, 0, {Color(0), Color(1), Color(2)}, 0}},
        {"foreground", [](CEmblemDialogFrame* editor) { editor->OnImageSelected(false, 3); },
         {0, 3, {Color(0), Color(1), Color(2)}, 0}},
        {"colour", [](CEmblemDialogFrame* editor) { editor->OnColorSelected(Color(5), 1); },
         {0, 0, {Color(0), Color(5), Color(2)}, 0}},
        {"flag", [](CEmblemDialogFrame* editor) { editor->OnFlagToggled(4); },
         {0, 0, {Color(0), Color(1), Color(2)}, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        c.change(Editor());
        const auto same = [](const EmblemDialogEmblem& a, const EmblemDialogEmblem& b) {
            return a.background == b.background && a.foreground == b.foreground && a.flags == b.flags &&
                   std::equal(a.colors, a.colors + EMBLEM_COLOR_SLOTS, b.colors);
        };
        EXPECT_TRUE(same(Emblem(), c.expected));
        // The preview bit travels in the separate flags argument, so the recorded emblem can be
        // compared with the expected one unchanged.
        EXPECT_TRUE(same(m_source.rendered.back(), c.expected)) << "the preview shows the change";
        EXPECT_TRUE(Enabled(EMBLEM_DIALOG_CHILD_APPLY));
        EXPECT_TRUE(Enabled(EMBLEM_DIALOG_CHILD_OK));
        Press(EMBLEM_DIALOG_CHILD_APPLY);
        ASSERT_EQ(m_source.sent.size(), 1u);
        EXPECT_TRUE(same(m_source.sent[0], c.expected));
        EXPECT_FALSE(Enabled(EMBLEM_DIALOG_CHILD_APPLY));
        // After apply, only the apply button waits for another change; OK can still be pressed to
        // finish.
        EXPECT_TRUE(Enabled(EMBLEM_DIALOG_CHILD_OK));
        EXPECT_FALSE(Closed());
        // Bit 1 is not set in any case's expected emblem, so this is a real change everywhere: the
        // flag case goes from 4 to 5, the others from 0 to 1.
        Editor()->OnFlagToggled(1);
        EXPECT_TRUE(Enabled(EMBLEM_DIALOG_CHILD_APPLY));
        // The source outlives the dialog, so its list is emptied to let the next case expect
        // exactly one entry again.
        m_source.sent.clear();
        FrameDestroy(m_dialog);
    }
}

TEST_F(EmblemDialogTest, OkSendsClosesAndOpensTheGuildWindow) {
    Open();
    Editor()->OnFlagToggled(8);
    // Drops the commands recorded so far, so that the comparison below sees only what OK causes.
    m_command.Take();
    Press(EMBLEM_DIALOG_CHILD_OK);
    ASSERT_EQ(m_source.sent.size(), 1u);
    EXPECT_EQ(m_source.sent[0].flags, 8u);
    EXPECT_EQ(m_command.Take(), std::vector<std::string>{"OpenGuild"});
    EXPECT_TRUE(Closed());
}

// The player no longer represents a guild: apply and OK send nothing and
// the editor stays as it was.
TEST_F(EmblemDialogTest, WithoutAGuildNothingIsSentAndNothingCloses) {
    Open();
    Editor()->OnFlagToggled(2);
    // Set after opening: the editor was allowed to open, and only the sending fails.
    m_source.representsGuild = false;
    m_command.Take();
    for (const uint32_t button : {EMBLEM_DIALOG_CHILD_APPLY, EMBLEM_DIALOG_CHILD_OK}) {
        SCOPED_TRACE(button);
        Press(button);
        EXPECT_TRUE(m_source.sent.empty());
        // Apply stays enabled because the change is still unsent, also after OK was pressed.
        EXPECT_TRUE(Enabled(EMBLEM_DIALOG_CHILD_APPLY));
        EXPECT_TRUE(m_command.Take().empty());
    }
    // One wait after both presses covers apply and OK together.
    EXPECT_FALSE(Closed());
}

TEST_F(EmblemDialogTest, CloseEndsTheEditorWithoutSending) {
    Open();
    // Leaves an unsent change, so the empty list at the end shows that closing discards it.
    Editor()->OnImageSelected(true, 1);
    Press(EMBLEM_DIALOG_CHILD_CLOSE);
    EXPECT_TRUE(Closed());
    EXPECT_TRUE(m_source.sent.empty());
}

// A colour change renders every picture of both grids with the new
// colours; the selection mark stays where it was.
TEST_F(EmblemDialogTest, AColourChangeRendersBothGridsAnew) {
    m_source.guildState = EMBLEM_DIALOG_GUILD_EMBLEM;
    m_source.guildEmblem = {0, 0, {Color(0), Color(1), Color(2)}, 0};
    Open();
    const std::vector<uint32_t> backgrounds = Grid(EMBLEM_DIALOG_CHILD_BACKGROUND_GRID)->Buttons();
    // Stops here on a wrong count, since the second button is used below.
    ASSERT_EQ(backgrounds.size(), kEmblemTestBackgrounds);
    // A real click, so that the grid sets its own selection mark as well as the editor's
    // background.
    MouseDown(backgrounds[1]);
    // Forgets the pictures rendered while opening and clicking; what follows belongs to the colour
    // change alone.
    m_source.backgroundRenders.clear();
    m_source.foregroundRenders.clear();
    // No swatch was chosen before, so the picked colour goes to slot 0.
    Picker()->OnColorPicked(Color(3));
    // Comparing whole vectors checks the number and the colour at once: three backgrounds and,
    // below, four foregrounds, each rendered once with colour 3 in slot 0.
    EXPECT_EQ(m_source.backgroundRenders, std::vector<const Content::IColorDef*>(kEmblemTestBackgrounds, Color(3)));
    EXPECT_EQ(m_source.foregroundRenders, std::vector<const Content::IColorDef*>(kEmblemTestForegrounds, Color(3)));
    EXPECT_EQ(Emblem().colors[0], Color(3));
    EXPECT_EQ(Emblem().background, 1u);
    // The frame id was taken before the colour change and must still lead to the marked button, so
    // the grid has to renew pictures without replacing its buttons.
    const auto* marked = static_cast<CEmblemButton*>(CtlInstanceFromFrame<IEmblemButton>(backgrounds[1]));
    EXPECT_EQ(marked->GetSelectionFade().m_state, WIPE_STATE_WIPING_IN);
}

// The preview's four buttons toggle bits 1, 2, 4 and 8 of the editor's
// emblem; a second press clears the bit again.
TEST_F(EmblemDialogTest, TheFlagButtonsToggleTheirBits) {
    Open();
    const uint32_t preview = Child(EMBLEM_DIALOG_CHILD_PREVIEW);
    // Written out as numbers, so the test does not depend on how the preview derives a bit from a
    // button.
    const uint32_t bits[EMBLEM_PREVIEW_FLAG_BUTTONS] = {1, 2, 4, 8};
    uint32_t expected = 0;
    for (uint32_t button = 0; button < EMBLEM_PREVIEW_FLAG_BUTTONS; ++button) {
        FrameNotify(FrameGetChild(preview, EMBLEM_PREVIEW_CHILD_FLAG0 + button), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
        // The bits add up over the presses to 1, 3, 7 and 15, which shows that a press leaves the
        // other bits alone.
        expected |= bits[button];
        EXPECT_EQ(Emblem().flags, expected) << button;
    }
    FrameNotify(FrameGetChild(preview, EMBLEM_PREVIEW_CHILD_FLAG0 + 2), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    // Button 2 holds bit 4, so the second press turns 15 into 11, which is 0xB.
    EXPECT_EQ(Emblem().flags, 0xBu);
}

}  // namespace
