/*
 * Makes the player retype a character's name before its deletion can be confirmed. Creation stores
 * the name, builds the prompt text, the entry and the two buttons, and sets the Delete button's
 * first state. After that the entry's notifications drive everything: a change compares the text
 * again, while Enter and Escape are turned into button clicks. The clicks come back as
 * notifications of their own, and those are what reach the parent. The sizing and native-size
 * handlers describe the same layout twice, so a change to one needs the matching change in the
 * other.
 */
#include "Game/Ui/Widgets/CharSelect/CharSelectDeletePrompt.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameText.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlEditBox.h"
#include "Game/Ui/Controls/CtlTextButton.h"

#include <cstring>

namespace Ui {

namespace {

constexpr uint32_t CHAR_SELECT_DELETE_PROMPT_STYLE = 0x30;
// The entry keeps the case the player types (CTL_EDIT_STYLE_UPPERCASE and
// LOWERCASE would capitalise each word, and a name such as "abc" could
// then never be typed).
constexpr uint32_t CHAR_SELECT_DELETE_ENTRY_STYLE =
    0x49730 & ~uint32_t(CTL_EDIT_STYLE_UPPERCASE | CTL_EDIT_STYLE_LOWERCASE);
constexpr uint32_t CHAR_SELECT_DELETE_BUTTON_STYLE = 0x30;
// The prompt and the entry, one under the other, across the whole width.
constexpr uint32_t CHAR_SELECT_DELETE_PLACE_ROW =
    FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_FILL_X | FRAME_MARGINS_CONSUME_Y;
// The buttons from the bottom right leftwards.
constexpr uint32_t CHAR_SELECT_DELETE_PLACE_BUTTON =
    FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_CONSUME_X;

float CharSelectDeleteLineHeight() {
    return FrameGetTextLineHeight(FRAME_TEXT_STYLE_DEFAULT);
}

// The margins call takes the room a child uses out of area, so the order of calls decides the
// layout. A missing child takes no room.
void CharSelectDeletePlace(uint32_t child, uint32_t flags, FrameRect* area) {
    if (child)
        FrameSetMargins(child, flags, area, nullptr);
}

// Fixes the width and leaves the height open, so wrapped text reports all the lines it needs.
float CharSelectDeleteHeightAt(uint32_t child, float width) {
    return child ? FrameGetNativeSizeFit(child, {width, SIZE_LIMIT}).y : 0;
}

}  // namespace

// With a null name no children are made; the layout and height helpers skip children that are
// missing.
void CCharSelectionDeletePrompt::OnCreate(const char16_t* name) {
    ASSERTMSG(name, "charName");
    if (!name)
        return;
    // This copy is what the entry is compared with and what the parent receives on confirmation.
    // It has the same capacity as the buffer in CheckEntry.
    StrCopy(m_name, name, GC_CHAR_NAME_CHARS);
    const uint32_t self = ThisFrame();
    const CtlTextRecord prompt{
        TextFormat(CHAR_SELECT_TEXT_DELETE_PROMPT, TEXT_PARAM_LITERAL1, m_name, TEXT_PARAM_END)};
    FrameCreate(self, CHAR_SELECT_DELETE_PROMPT_STYLE, CHAR_SELECT_DELETE_CHILD_PROMPT, CtlTextFrameProc,
                const_cast<CtlTextRecord*>(&prompt));
    const uint32_t entry =
        FrameCreate(self, CHAR_SELECT_DELETE_ENTRY_STYLE, CHAR_SELECT_DELETE_CHILD_ENTRY, CtlEditBoxProc, nullptr);
    if (entry) {
        // Gives the entry the keyboard at once, so the player can type without clicking it.
        FrameSetFocus(entry);
        uint32_t maxChars = GC_CHAR_NAME_CHARS;
        FrameSendMsg(entry, CTL_EDIT_MSG_SET_MAX_CHARS, &maxChars, nullptr);
    }
    CtlBtnCreate(self, CHAR_SELECT_DELETE_BUTTON_STYLE, CHAR_SELECT_DELETE_CHILD_DELETE, UiTextButtonProc,
                 TextGetCoded(CHAR_SELECT_TEXT_DELETE_BUTTON));
    CtlBtnCreate(self, CHAR_SELECT_DELETE_BUTTON_STYLE, CHAR_SELECT_DELETE_CHILD_CANCEL, UiTextButtonProc,
                 TextGetCoded(CHAR_SELECT_TEXT_CANCEL_BUTTON));
    // Must come after the entry and the button exist. The entry is still empty, so Delete starts
    // disabled for any name that is not empty.
    CheckEntry();
}

void CCharSelectionDeletePrompt::CheckEntry() {
    const uint32_t entry = GetChildFrame(CHAR_SELECT_DELETE_CHILD_ENTRY);
    const uint32_t button = GetChildFrame(CHAR_SELECT_DELETE_CHILD_DELETE);
    if (!button)
        return;
    char16_t typed[GC_CHAR_NAME_CHARS] = {};
    if (entry) {
        uint32_t capacity = GC_CHAR_NAME_CHARS;
        FrameSendMsg(entry, CTL_EDIT_MSG_GET_TEXT, &capacity, typed);
        // Ends the text within the buffer whatever the control wrote, so the comparison cannot run
        // past it.
        typed[GC_CHAR_NAME_CHARS - 1] = 0;
    }
    // Only the whole name matches: for "Abc", typing "Ab" leaves Delete disabled, "Abc" enables it
    // and "Abcd" disables it again.
    FrameEnable(button, StrCmp(typed, m_name) == 0);
}

void CCharSelectionDeletePrompt::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameNotifyMsg*>(param);
    switch (msg->childCode) {
    case CHAR_SELECT_DELETE_CHILD_ENTRY:
        // The keys click the buttons instead of telling the parent directly, so the button cases
        // below remain the one place where the parent is notified.
        if (msg->notifyId == CTL_EDIT_NOTIFY_CHANGED)
            CheckEntry();
        else if (msg->notifyId == CTL_EDIT_NOTIFY_ENTER)
            CtlBtnClick(GetChildFrame(CHAR_SELECT_DELETE_CHILD_DELETE));
        else if (msg->notifyId == CTL_EDIT_NOTIFY_ESCAPE)
            CtlBtnClick(GetChildFrame(CHAR_SELECT_DELETE_CHILD_CANCEL));
        return;
    case CHAR_SELECT_DELETE_CHILD_DELETE:
        // Delete is enabled only on a match, so the stored name equals what was typed. The data
        // points into this object and is valid only as long as the prompt exists.
        if (msg->notifyId == CTL_BTN_NOTIFY_CLICKED)
            NotifyParent(CHAR_SELECT_DELETE_NOTIFY_CONFIRM, 0, m_name);
        return;
    case CHAR_SELECT_DELETE_CHILD_CANCEL:
        if (msg->notifyId == CTL_BTN_NOTIFY_CLICKED)
            NotifyParent(CHAR_SELECT_DELETE_NOTIFY_CANCEL, 0, nullptr);
        return;
    default:
        return;
    }
}

void CCharSelectionDeletePrompt::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameSizedMsg*>(param);
    FrameRect area = {0, 0, msg->width, msg->height};
    CharSelectDeletePlace(GetChildFrame(CHAR_SELECT_DELETE_CHILD_PROMPT), CHAR_SELECT_DELETE_PLACE_ROW, &area);
    // Leaves one empty text line between the prompt and the entry; the native height starts from
    // the same line.
    FrameMarginsInset(FRAME_MARGINS_PLACE_TOP, &area, CharSelectDeleteLineHeight());
    CharSelectDeletePlace(GetChildFrame(CHAR_SELECT_DELETE_CHILD_ENTRY), CHAR_SELECT_DELETE_PLACE_ROW, &area);
    // Cancel goes first and takes the right corner. The buttons use up width but no height, so
    // Delete lands on the same row, to the left of Cancel.
    CharSelectDeletePlace(GetChildFrame(CHAR_SELECT_DELETE_CHILD_CANCEL), CHAR_SELECT_DELETE_PLACE_BUTTON, &area);
    CharSelectDeletePlace(GetChildFrame(CHAR_SELECT_DELETE_CHILD_DELETE), CHAR_SELECT_DELETE_PLACE_BUTTON, &area);
}

void CCharSelectionDeletePrompt::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    float height = CharSelectDeleteLineHeight();
    // Cancel is left out because it shares Delete's row. With a line of 16, a prompt of 32, an
    // entry of 24 and a button of 28, the height is 100.
    for (uint32_t code : {CHAR_SELECT_DELETE_CHILD_PROMPT, CHAR_SELECT_DELETE_CHILD_ENTRY,
                          CHAR_SELECT_DELETE_CHILD_DELETE})
        height += CharSelectDeleteHeightAt(GetChildFrame(code), CHAR_SELECT_DELETE_WIDTH);
    msg->answer[0] = CHAR_SELECT_DELETE_WIDTH;
    msg->answer[1] = height;
}

}  // namespace Ui

void CharSelectDeletePromptProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CCharSelectionDeletePrompt::FrameProc(hdr, param, out);
}
