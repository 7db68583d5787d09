/*
 * Turns on the frame log when the environment asks for it and supplies what the log cannot know by
 * itself: the names of the control classes, the styles whose text is secret, and whether art is
 * still loading. The names and the loading check are handed over before the log is enabled, so the
 * first logged frame already has them.
 */
#include "Game/Ui/UiFrameLog.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlDropList.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlImageList.h"
#include "Engine/Controls/CtlImg.h"
#include "Engine/Controls/CtlMessageBox.h"
#include "Engine/Controls/CtlScroll.h"
#include "Engine/Controls/CtlSlider.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlTextBtn.h"
#include "Engine/Controls/CtlTextSelectable.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Frame/FrameLog.h"
#include "Game/Ui/Controls/CtlColorSwatch.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlDialogButton.h"
#include "Game/Ui/Controls/CtlEditBox.h"
#include "Game/Ui/Controls/CtlIconButton.h"
#include "Game/Ui/Controls/CtlMessageBox.h"
#include "Game/Ui/Controls/CtlProgress.h"
#include "Game/Ui/Controls/CtlScrollBar.h"
#include "Game/Ui/Controls/CtlSelectableEntry.h"
#include "Game/Ui/Controls/CtlSelectionGrid.h"
#include "Game/Ui/Controls/CtlSliderSkin.h"
#include "Game/Ui/Controls/CtlTextButton.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Controls/UiDropList.h"
#include "Game/Ui/Services/MaterialCache/McTexture.h"

#include "Core/Platform/Common/Env.h"

#include <cstdint>

namespace {

// One control class for the log, recognised by its frame procedure.
struct UiFrameLogClass {
    FFrameProc proc;
    const char* name;
    // The style bits that make a frame's text secret; 0 for a class without such a style.
    uint32_t secretStyles = 0;
};

// Bases first: a class stacked on another names the frame when both are
// in its chain.
constexpr UiFrameLogClass UI_FRAME_LOG_CLASSES[] = {
    {CtlTextFrameProc, "Text"},
    {CtlTextBtnFrameProc, "TextButton"},
    {CtlTextSelectableFrameProc, "TextRow"},
    {CtlEdit, "Edit", CTL_EDIT_STYLE_PASSWORD},
    {CtlBtnBaseProc, "Button"},
    {CtlImgFrameProc, "Image"},
    {CtlImageListFrameProc, "ImageList"},
    {CtlMessageBoxFrameProc, "MessageBox"},
    {CtlFrameListProc, "List"},
    {CtlScrollBaseProc, "ScrollBar"},
    {CtlSliderBaseProc, "Slider"},
    {CtlDropListBaseProc, "DropList"},
    {CtlViewBaseProc, "View"},
    {CtlDialogProc, "Dialog"},
    {CtlDialogButtonProc, "DialogButton"},
    {CtlEditBoxProc, "EditBox"},
    {CtlIconButtonProc, "IconButton"},
    {CtlMessageBoxPageProc, "MessageBoxPage"},
    {CtlProgressProc, "Progress"},
    {CtlScrollBarProc, "ScrollBar"},
    {CtlSelectableEntrySkin, "Entry"},
    {CtlSelectionGridProc, "SelectionGrid"},
    {CtlSliderSkinProc, "Slider"},
    {CtlColorSwatchProc, "ColorSwatch"},
    {UiTextButtonProc, "TextButton"},
    {UiDropListProc, "DropList"},
    {UiDropListFadingProc, "DropList"},
    {UiDropListPopupProc, "DropListPopup"},
    {UiDropListBasicEntryProc, "DropListEntry"},
    {UiDropListFilterEntryProc, "DropListEntry"},
    {CtlTooltipHostProc, "Tooltip"},
    {CtlTooltipTitledProc, "Tooltip"},
};

// Includes the terminator. Only the first two characters decide, so the rest of a longer value
// does not matter.
constexpr uint32_t UI_FRAME_LOG_SETTING_CHARS = 8;

// Without a texture cache nothing counts as loading, so the log does not wait for art that no
// cache would bring.
bool UiFrameLogArtLoading() {
    const Ui::ITextureCache* cache = UiTextureCacheGet();
    return cache && cache->IsLoading();
}

}  // namespace

void UiFrameLogStart() {
    char16_t setting[UI_FRAME_LOG_SETTING_CHARS];
    EnvGetVariable(u"KX_STAGE_FRAME_LOG", UI_FRAME_LOG_SETTING_CHARS, setting);
    // Off when unset, empty or exactly "0". The second character is looked at too, so "00" turns
    // the log on just as "1" or "yes" does.
    if (!setting[0] || (setting[0] == u'0' && !setting[1]))
        return;
    UiFrameLogNameClasses();
    FrameLogSetLoadingCheck(UiFrameLogArtLoading);
    FrameLogEnable(true);
}

// Registers in table order, which the rule of bases first depends on. It does not look at the
// setting, so a test can name the classes and enable the log itself.
void UiFrameLogNameClasses() {
    for (const UiFrameLogClass& entry : UI_FRAME_LOG_CLASSES)
        FrameLogNameClass(entry.proc, entry.name, entry.secretStyles);
}
