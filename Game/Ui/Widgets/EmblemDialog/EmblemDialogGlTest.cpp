// The emblem editor on EGL, through the capture-mode harness: a guild's
// emblem open in the editor, with the background grid's second image
// chosen, the colour picker on its second slot and a flip toggled. The test
// source draws each picture in one colour made of its image and dye; the
// texts show the test decoder's "En <id>".

#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Game/Ui/Widgets/EmblemDialog/EmblemDialogTestUtil.h"
#include "Tests/TestPicture.h"

#include <string>
#include <utility>

namespace {

using namespace Ui::EmblemDialog;

constexpr Vec2 EMBLEM_GL_POS = {60, 40};
// The advances replayed; the last one's frame is compared.
constexpr uint32_t EMBLEM_GL_STEPS = 60;

class EmblemDialogGlTest : public CCtlReplayGameTest {
protected:
    void ReleaseResources() override {
        if (m_screen)
            FrameDestroy(std::exchange(m_screen, 0));
        EmblemDialogSourceSet(nullptr);
        PrefReinit();
        if (m_player) {
            CharClientContext()->SetControlledPlayer(nullptr);
            CharClientContext()->DestroyPlayer(std::exchange(m_player, nullptr));
        }
        CCtlReplayGameTest::ReleaseResources();
    }

    CContentTestThreadContext m_thread;
    CContentTestPacks m_packs;
    CEmblemDialogTestSource m_source;
    CharClient::CPlayer* m_player = nullptr;
};

TEST_F(EmblemDialogGlTest, TheEditorWithAGuildsEmblem) {
    StartGame(std::vector<FrameReplayTestStep>(EMBLEM_GL_STEPS));
    PrefReinit();
    m_packs.Write(EmblemTestContent());
    ASSERT_TRUE(ContentLoadContent(0, nullptr));
    const uint8_t guid[16] = {9};
    m_player = CharClientContext()->CreatePlayer(5, u"Alda", guid);
    CharClientContext()->SetControlledPlayer(m_player);
    m_source.drawPictures = true;
    m_source.guildState = EMBLEM_DIALOG_GUILD_EMBLEM;
    const auto color = [](uint32_t n) { return CnContextGet()->GetColor(kEmblemTestFirstColorId + n); };
    m_source.guildEmblem = {0, 2, {color(2), color(4), color(1)}, 0};
    EmblemDialogSourceSet(&m_source);
    const uint32_t dialog = CtlDialogCreate(m_screen, 0x904, 1, 0, EmblemDialogProc, nullptr);
    ASSERT_NE(dialog, 0u);
    FrameSetPosAndSize(dialog, EMBLEM_GL_POS, FrameGetNativeSize(dialog));
    const uint32_t page = CtlDialogGetPage(dialog);
    auto* editor = static_cast<CEmblemDialogFrame*>(CtlInstanceFromFrame<IEmblemDialogFrame>(page));
    auto* grid = static_cast<CEmblemGrid*>(
        CtlInstanceFromFrame<IEmblemGrid>(FrameGetChild(page, EMBLEM_DIALOG_CHILD_BACKGROUND_GRID)));
    grid->OnButtonClicked(FrameGetChildCode(grid->Buttons()[1]));
    auto* picker = static_cast<CEmblemColorPicker*>(
        CtlInstanceFromFrame<IEmblemColorPicker>(FrameGetChild(page, EMBLEM_DIALOG_CHILD_COLOR_PICKER)));
    picker->OnColorSelected(CtlInstanceFromFrame<Ui::ICtlColorSwatch>(
        FrameGetChild(picker->ThisFrame(), EMBLEM_PICKER_CHILD_SLOT0 + 1)));
    editor->OnFlagToggled(1);
    EXPECT_EQ(editor->GetEmblem().background, 1u);
    EXPECT_EQ(picker->GetActiveSlot(), 1u);
    EXPECT_TRUE(FrameIsEnabled(FrameGetChild(page, EMBLEM_DIALOG_CHILD_APPLY)));
    RunReplay();
    const std::string picture = Capture(EMBLEM_GL_STEPS - 1);
    ASSERT_FALSE(picture.empty());
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) +
                                       "/Game/Ui/Widgets/EmblemDialog/Pictures/EmblemEditor.ppm",
                                   FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
}

}  // namespace
