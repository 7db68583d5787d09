/*
 * Runs a one-line box with an add button beside it, where the same text both filters a list and
 * names a friend to add. Each edit change is read back and passed through OnText, which tells the
 * notify target and switches the button. Enter and a button click both end in OnAdd, which hands
 * the text to the portal context. The text is kept only in the edit control, so handlers read it
 * afresh.
 */
#include "Game/Ui/Widgets/Contacts/CntOmni.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Text/Text.h"
#include "Game/Portal/Cli/PlCliContext.h"
#include "Game/Ui/Controls/CtlEditBox.h"
#include "Game/Ui/Controls/CtlIconButton.h"
#include "Game/Ui/Services/Art/UiArt.h"

#include <algorithm>

namespace Ui::Contacts {

namespace {

constexpr uint32_t OMNI_EDIT_STYLE = 0x1030;
constexpr uint32_t OMNI_ADD_STYLE = 0x30;
// The edit's notifications.
constexpr uint32_t OMNI_EDIT_CHANGED = 3;
constexpr uint32_t OMNI_EDIT_ENTER = 8;

// The add button's icons by their file ids; the names live as long as
// the object.
struct OmniAddIcons {
    CUiArtName normal{OMNI_ADD_ART_FIRST};
    CUiArtName hovered{OMNI_ADD_ART_FIRST + 1};
    CUiArtName pushed{OMNI_ADD_ART_FIRST + 2};
    CUiArtName disabled{OMNI_ADD_ART_FIRST + 3};

    CtlBtnIconSet Set() const {
        return {{32, 32}, {3, 3, 29, 29}, normal.Get(), hovered.Get(), pushed.Get(), disabled.Get()};
    }
};

struct OmniText {
    char16_t chars[OMNI_TEXT_READ_CHARS + 1];
};

OmniText OmniRead(uint32_t edit) {
    // Zeroed first, so the result is an empty string even if the call below writes nothing.
    OmniText text{};
    CtlEditGetText(edit, text.chars, OMNI_TEXT_READ_CHARS + 1);
    return text;
}

}  // namespace

void COmni::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    const uint32_t edit = FrameCreate(self, OMNI_EDIT_STYLE, OMNI_CHILD_EDIT, CtlEditBoxProc, nullptr);
    const uint32_t maxChars = OMNI_NAME_MAX_CHARS + 1;
    FrameSendMsg(edit, CTL_EDIT_MSG_SET_MAX_CHARS, const_cast<uint32_t*>(&maxChars), nullptr);
    FrameSendMsg(edit, CTL_EDIT_MSG_SET_HINT, const_cast<char16_t*>(TextGetCoded(OMNI_TEXT_HINT)), nullptr);
    // A named local, because iconSet takes its names from it and they must still be alive while
    // FrameCreate runs.
    const OmniAddIcons icons;
    CtlBtnIconSet iconSet = icons.Set();
    const uint32_t add = FrameCreate(self, OMNI_ADD_STYLE, OMNI_CHILD_ADD, CtlIconButtonProc, &iconSet);
    CtlBtnIconSetText(add, TextGetCoded(OMNI_TEXT_ADD));
    // The edit starts empty, so there is nobody to add until OnText sees a first character.
    FrameEnable(add, false);
}

void COmni::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameNotifyMsg*>(param);
    if (msg->childCode == OMNI_CHILD_EDIT && msg->notifyId == OMNI_EDIT_CHANGED)
        OnText(OmniRead(msg->childId).chars);
    else if (msg->childCode == OMNI_CHILD_EDIT && msg->notifyId == OMNI_EDIT_ENTER)
        CtlBtnClick(GetChildFrame(OMNI_CHILD_ADD));
    else if (msg->childCode == OMNI_CHILD_ADD && msg->notifyId == CTL_BTN_NOTIFY_CLICKED)
        OnAdd();
}

void COmni::OnText(const char16_t* text) {
    NotifyTarget(&IOmniNotify::OnFilterText, text);
    // Only the first character counts: "a" or a single blank enables the button, "" disables it.
    FrameEnable(GetChildFrame(OMNI_CHILD_ADD), text[0] != 0);
}

// The box empties first, so the list shows everyone again whatever the
// portal answers.
void COmni::OnAdd() {
    const uint32_t edit = GetChildFrame(OMNI_CHILD_EDIT);
    // Copied before the edit is cleared, since AddFriend below still needs the name.
    const OmniText text = OmniRead(edit);
    CtlEditSetText(edit, u"");
    OnText(u"");
    if (text.chars[0])
        PlCliContextGet()->AddFriend(text.chars);
}

// The button at the right, vertically centred; the edit takes the rest.
void COmni::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameSizedMsg*>(param);
    const uint32_t add = GetChildFrame(OMNI_CHILD_ADD);
    const Vec2 button = FrameGetNativeSize(add);
    FrameSetPosAndSize(add, {msg->width - button.x, (msg->height - button.y) / 2}, button);
    // For a 300 by 40 frame and a 32 by 32 button, the button sits at (268, 4) and the edit is 268
    // wide. In a frame narrower than the button the edit's width stops at 0 instead of going
    // negative.
    FrameSetPosAndSize(GetChildFrame(OMNI_CHILD_EDIT), {0, 0}, {std::max(0.0f, msg->width - button.x), msg->height});
}

void COmni::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const Vec2 edit = FrameGetNativeSize(GetChildFrame(OMNI_CHILD_EDIT));
    const Vec2 button = FrameGetNativeSize(GetChildFrame(OMNI_CHILD_ADD));
    // Widths add and the taller child sets the height, matching the side-by-side layout: a 200 by
    // 24 edit and a 32 by 32 button give 232 by 32.
    msg->answer[0] = edit.x + button.x;
    msg->answer[1] = std::max(edit.y, button.y);
}

}  // namespace Ui::Contacts

void ContactsOmniProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Contacts::COmni::FrameProc(hdr, param, out);
}
