// The message box's class: it builds its children when created, forwards
// its messages to them, turns their notifications into its own and closes,
// copies the text on Ctrl+C, and keeps the module's icon list.

#include "Engine/Controls/CtlMessageBox.h"

#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlImg.h"
#include "Engine/Controls/CtlMessageBoxInt.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Event/Evt.h"
#include "Engine/Event/EvtOs.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameKey.h"
#include "Engine/Gr/GrMaterial.h"
#include "Services/Clipboard/Clipboard.h"

#include <utility>

namespace {

// The children's natural sizes and coming and going lay the box out again.
constexpr uint32_t CTL_MESSAGE_BOX_CHILD_STYLE = FRAME_STYLE_SIZE_TO_PARENT | FRAME_STYLE_NATIVE_TO_PARENT;
// These flags serve only the registration of the copy key. The key handler tests the modifiers
// again for exactly Ctrl, so Ctrl with another modifier copies nothing.
constexpr uint32_t CTL_MESSAGE_BOX_KEY_COPY_FLAGS = FRAME_KEY_PRIORITY | FRAME_KEY_CTRL;
// Mask of the three push buttons. The check box style is left out, because it goes with every
// combination and is handled apart from the table.
constexpr uint32_t CTL_MESSAGE_BOX_STYLE_BUTTONS =
    CTL_MESSAGE_BOX_STYLE_BTN_ACCEPT | CTL_MESSAGE_BOX_STYLE_BTN_CANCEL | CTL_MESSAGE_BOX_STYLE_BTN_THIRD;
constexpr uint32_t CTL_MESSAGE_BOX_BOTH_KEYS = CTL_BTN_STYLE_ENTER_KEY | CTL_BTN_STYLE_ESCAPE_KEY;

// Shared by all boxes, with one reference held while it is not null. It is read only while a box
// builds, so a new list does not change the icons of boxes already made.
IFrame::CImgList* s_ctlMessageBoxImageList = nullptr;

struct CtlMessageBoxButton {
    uint32_t childCode;
    uint32_t keys;  // the button's key styles
};

// The buttons of each supported combination, in creation order: a lone
// button takes Enter and Escape, else accept takes Enter and cancel Escape.
struct CtlMessageBoxButtons {
    uint32_t styles;
    uint32_t count;
    // Entries past count are zero, which is also the icon's child code, so loops must stop at
    // count.
    CtlMessageBoxButton buttons[3];
};
// The masks are compared for equality, so the order of the rows does not matter. The third button
// appears only together with both others; no row has it alone or with just one of them.
constexpr CtlMessageBoxButtons CTL_MESSAGE_BOX_BUTTON_SETS[] = {
    {CTL_MESSAGE_BOX_STYLE_BTN_ACCEPT, 1, {{CTL_MESSAGE_BOX_CHILD_ACCEPT, CTL_MESSAGE_BOX_BOTH_KEYS}}},
    {CTL_MESSAGE_BOX_STYLE_BTN_CANCEL, 1, {{CTL_MESSAGE_BOX_CHILD_CANCEL, CTL_MESSAGE_BOX_BOTH_KEYS}}},
    {CTL_MESSAGE_BOX_STYLE_BTN_ACCEPT | CTL_MESSAGE_BOX_STYLE_BTN_CANCEL,
     2,
     {{CTL_MESSAGE_BOX_CHILD_ACCEPT, CTL_BTN_STYLE_ENTER_KEY},
      {CTL_MESSAGE_BOX_CHILD_CANCEL, CTL_BTN_STYLE_ESCAPE_KEY}}},
    {CTL_MESSAGE_BOX_STYLE_BUTTONS,
     3,
     {{CTL_MESSAGE_BOX_CHILD_ACCEPT, CTL_BTN_STYLE_ENTER_KEY},
      {CTL_MESSAGE_BOX_CHILD_THIRD, 0},
      {CTL_MESSAGE_BOX_CHILD_CANCEL, CTL_BTN_STYLE_ESCAPE_KEY}}},
};

// What a child's notification becomes: the box's notification with its
// param, and whether the box then closes.
struct CtlMessageBoxNotice {
    uint32_t childCode;
    uint32_t childNotify;
    uint32_t boxNotify;
    uint32_t param;
    bool closes;
};
// A row matches on child and notification together. The two check box rows send the same box
// notification and differ only in param, and they alone leave the box open.
constexpr CtlMessageBoxNotice CTL_MESSAGE_BOX_NOTICES[] = {
    {CTL_MESSAGE_BOX_CHILD_ACCEPT, CTL_BTN_NOTIFY_CLICKED, CTL_MESSAGE_BOX_NOTIFY_ACCEPT, 0, true},
    {CTL_MESSAGE_BOX_CHILD_CANCEL, CTL_BTN_NOTIFY_CLICKED, CTL_MESSAGE_BOX_NOTIFY_CANCEL, 0, true},
    {CTL_MESSAGE_BOX_CHILD_THIRD, CTL_BTN_NOTIFY_CLICKED, CTL_MESSAGE_BOX_NOTIFY_THIRD, 0, true},
    {CTL_MESSAGE_BOX_CHILD_CHECK, CTL_BTN_NOTIFY_CHECKED, CTL_MESSAGE_BOX_NOTIFY_CHECKED, 1, false},
    {CTL_MESSAGE_BOX_CHILD_CHECK, CTL_BTN_NOTIFY_UNCHECKED, CTL_MESSAGE_BOX_NOTIFY_CHECKED, 0, false},
    {CTL_MESSAGE_BOX_CHILD_TEXT, CTL_TEXT_NOTIFY_MOUSE, CTL_MESSAGE_BOX_NOTIFY_LINK, 0, true},
};

// The button whose label a message sets.
uint32_t CtlMessageBoxLabelChild(uint32_t msgId) {
    // The caller passes only the four label messages, so the default stands for the third
    // button's. A new label message needs its own case here, or it would set the third button's
    // label.
    switch (msgId) {
    case CTL_MESSAGE_BOX_MSG_SET_ACCEPT_LABEL: return CTL_MESSAGE_BOX_CHILD_ACCEPT;
    case CTL_MESSAGE_BOX_MSG_SET_CANCEL_LABEL: return CTL_MESSAGE_BOX_CHILD_CANCEL;
    case CTL_MESSAGE_BOX_MSG_SET_CHECK_LABEL: return CTL_MESSAGE_BOX_CHILD_CHECK;
    default: return CTL_MESSAGE_BOX_CHILD_THIRD;
    }
}

// Masks out the unrelated styles before comparing: 0x2300 (image 2, accept, cancel) becomes 0x300
// and finds the row of two buttons.
const CtlMessageBoxButtons* CtlMessageBoxButtonSet(uint32_t style) {
    for (const CtlMessageBoxButtons& set : CTL_MESSAGE_BOX_BUTTON_SETS) {
        if ((style & CTL_MESSAGE_BOX_STYLE_BUTTONS) == set.styles)
            return &set;
    }
    // Reached with no button style at all, or with a mix such as 0x900 (accept and third); the
    // caller has to handle null.
    return nullptr;
}

// The order of the tests decides when several icon styles are set: 0xA000 gives image 2, 0xC000
// gives image 0, and only 0x4000 alone gives image 1.
uint32_t CtlMessageBoxIconIndex(uint32_t style) {
    if (style & CTL_MESSAGE_BOX_STYLE_ICON_IMAGE2)
        return 2;
    return (style & CTL_MESSAGE_BOX_STYLE_ICON_IMAGE0) ? 0 : 1;
}

// False when the child's creation ended the box.
bool CtlMessageBoxMake(uint32_t boxId, uint32_t style, uint32_t childCode, FFrameProc proc, void* record) {
    // The new child's id is not kept, since what matters to the caller is whether the box outlived
    // the call. Children are looked up later by their child code.
    FrameCreate(boxId, style, childCode, proc, record);
    return FrameIsValid(boxId);
}

// The list's image of the box's icon style; the icon stays empty without a
// list, or when the list lacks the image.
void CtlMessageBoxShowIcon(uint32_t boxId, uint32_t style) {
    IFrame::CImgList* list = s_ctlMessageBoxImageList;
    const uint32_t icon = FrameGetChild(boxId, CTL_MESSAGE_BOX_CHILD_ICON);
    // A box built without an icon style has no icon child, and ends here too.
    if (!list || !icon)
        return;
    // The natural size is that of one image of the list, not of the whole texture, so the layout
    // reserves room for a single icon.
    CtlImgRecord record = {nullptr, {0, 0}, {0, 0}, FrameImgListGetImageDims(list)};
    record.material = FrameImgListGetImage(list, CtlMessageBoxIconIndex(style), &record.uvSize, &record.uvOrigin);
    if (!record.material)
        return;
    FrameSendMsg(icon, CTL_IMG_MSG_SET_IMAGE, &record, nullptr);
    // Gives back the reference that came with the image lookup. It must follow the send, because
    // the record carries the material's pointer.
    GrMaterialRelease(record.material);
}

// Runs once, on the box's created message. Each step that can run other code may destroy the box,
// so its id is checked again before the next step and the build stops once it is gone.
void CtlMessageBoxBuild(uint32_t boxId, uint32_t style) {
    CtlMessageBoxProcs procs = {};
    // The record starts zeroed and the box's own class leaves it untouched, so a box with nothing
    // stacked on it gets the three defaults below.
    FrameSendMsg(boxId, CTL_MESSAGE_BOX_MSG_GET_PROCS, nullptr, &procs);
    if (!FrameIsValid(boxId))
        return;
    if (!procs.button)
        procs.button = CtlBtnDefaultLookProc;
    if (!procs.image)
        procs.image = CtlImgFrameProc;
    if (!procs.text)
        procs.text = CtlTextFrameProc;
    // The icon is created without CTL_MESSAGE_BOX_CHILD_STYLE, unlike the other children.
    if ((style & CTL_MESSAGE_BOX_STYLE_ICONS) &&
        !CtlMessageBoxMake(boxId, 0, CTL_MESSAGE_BOX_CHILD_ICON, procs.image, nullptr))
        return;
    CtlTextRecord text;
    if (!CtlMessageBoxMake(boxId, CTL_MESSAGE_BOX_CHILD_STYLE, CTL_MESSAGE_BOX_CHILD_TEXT, procs.text, &text))
        return;
    CtlBtnRecord label;
    // With an unsupported combination the set is null: the assert reports it, and the loop's own
    // test of set keeps the pointer from being read, leaving the box without push buttons.
    const CtlMessageBoxButtons* set = CtlMessageBoxButtonSet(style);
    ASSERTMSG(set, "Button configuration not supported.");
    for (uint32_t i = 0; set && i < set->count; ++i) {
        const CtlMessageBoxButton& button = set->buttons[i];
        if (!CtlMessageBoxMake(boxId, button.keys | CTL_MESSAGE_BOX_CHILD_STYLE, button.childCode, procs.button,
                               &label))
            return;
    }
    // The check box is made by the same button class as the others, so a class named through the
    // procs message must handle the check box style as well.
    if ((style & CTL_MESSAGE_BOX_STYLE_BTN_CHECK) &&
        !CtlMessageBoxMake(boxId, CTL_BTN_STYLE_CHECK_BOX | CTL_MESSAGE_BOX_CHILD_STYLE, CTL_MESSAGE_BOX_CHILD_CHECK,
                           procs.button, &label))
        return;
    // The image is sent only after all children exist. That send can run a stacked image class,
    // hence the validity test before the key is registered.
    CtlMessageBoxShowIcon(boxId, style);
    if (FrameIsValid(boxId))
        FrameRegisterKey(boxId, CTL_MESSAGE_BOX_KEY_COPY, CTL_MESSAGE_BOX_KEY_COPY_FLAGS);
}

// Translates by table: at most one row applies, and a notification without a row is dropped. The
// parent hears of it before the box closes, so it can still query the box, for instance for the
// check box's state.
void CtlMessageBoxOnChildNotify(const FrameMsgHdr& hdr, const FrameNotifyMsg& msg) {
    for (const CtlMessageBoxNotice& notice : CTL_MESSAGE_BOX_NOTICES) {
        if (notice.childCode != msg.childCode || notice.childNotify != msg.notifyId)
            continue;
        const uint32_t boxId = hdr.frameId;
        // Only a link passes the child's data on; the buttons and the check box report with null.
        void* data = notice.boxNotify == CTL_MESSAGE_BOX_NOTIFY_LINK ? msg.data : nullptr;
        FrameNotify(boxId, notice.boxNotify, notice.param, data);
        // The parent may have ended the box.
        if (notice.closes && !(hdr.style & CTL_MESSAGE_BOX_STYLE_STAY_OPEN) && FrameIsValid(boxId))
            FrameClose(boxId);
        return;
    }
}

// Copies the plain text, without the markup codes. If the text comes back empty, the clipboard
// keeps what it had.
void CtlMessageBoxCopy(uint32_t boxId) {
    const uint32_t text = FrameGetChild(boxId, CTL_MESSAGE_BOX_CHILD_TEXT);
    if (!text)
        return;
    TFArray<char16_t> plain;
    CtlTextGetPlainText(text, &plain);
    if (plain.Count())
        ClipboardSetText(plain.Ptr());
}

// Called after a message to a child, whose handling may have ended the box.
void CtlMessageBoxRepaint(uint32_t boxId) {
    if (FrameIsValid(boxId))
        FrameInvalidate(boxId);
}

// The check box's messages need the style.
bool CtlMessageBoxHasCheck(uint32_t boxId) {
    const bool has = FrameTestStyles(boxId, CTL_MESSAGE_BOX_STYLE_BTN_CHECK) != 0;
    ASSERTMSG(has, "FrameTestStyles(frameId, CTL_MESSAGE_BOX_STYLE_BTN_CHECK)");
    return has;
}

// Missing children take no message: a box without that button, or whose
// child someone destroyed.
void CtlMessageBoxOnControlMsg(const FrameMsgHdr& hdr, void* param, void* out) {
    const uint32_t boxId = hdr.frameId;
    switch (hdr.msgId) {
    case CTL_MESSAGE_BOX_MSG_GET_CHECKED: {
        ASSERTMSG(out, "isChecked");
        const uint32_t check = FrameGetChild(boxId, CTL_MESSAGE_BOX_CHILD_CHECK);
        // The value is left unwritten when the style or the child is missing, so the caller should
        // set it beforehand.
        if (out && CtlMessageBoxHasCheck(boxId) && check)
            *static_cast<uint32_t*>(out) = CtlBtnIsChecked(check);
        break;
    }
    case CTL_MESSAGE_BOX_MSG_SET_TEXT:
        if (const uint32_t text = FrameGetChild(boxId, CTL_MESSAGE_BOX_CHILD_TEXT))
            CtlTextSetCodedText(text, static_cast<const char16_t*>(param));
        // The repaint follows even when the child was missing and nothing was set.
        CtlMessageBoxRepaint(boxId);
        break;
    case CTL_MESSAGE_BOX_MSG_SET_ACCEPT_LABEL:
    case CTL_MESSAGE_BOX_MSG_SET_CANCEL_LABEL:
    case CTL_MESSAGE_BOX_MSG_SET_CHECK_LABEL:
    case CTL_MESSAGE_BOX_MSG_SET_THIRD_LABEL:
        if (const uint32_t button = FrameGetChild(boxId, CtlMessageBoxLabelChild(hdr.msgId)))
            CtlBtnSetCodedLabel(button, static_cast<const char16_t*>(param));
        CtlMessageBoxRepaint(boxId);
        break;
    case CTL_MESSAGE_BOX_MSG_SET_CHECKED: {
        const uint32_t check = FrameGetChild(boxId, CTL_MESSAGE_BOX_CHILD_CHECK);
        // Null unchecks and any other pointer value checks; the pointer is never read.
        if (CtlMessageBoxHasCheck(boxId) && check)
            CtlBtnSetChecked(check, param != nullptr);
        break;
    }
    case CTL_MESSAGE_BOX_MSG_SET_ICON:
        if (const uint32_t icon = FrameGetChild(boxId, CTL_MESSAGE_BOX_CHILD_ICON))
            FrameSendMsg(icon, CTL_IMG_MSG_SET_IMAGE, param, nullptr);
        CtlMessageBoxRepaint(boxId);
        break;
    default: break;
    }
}

// The pointer is cleared before the reference is dropped, so boxes built after the closing event
// find no list and leave their icon empty.
void CtlMessageBoxOnClosing(const EvtRecord*, const void*) {
    FrameImgListRelease(std::exchange(s_ctlMessageBoxImageList, nullptr));
}

}  // namespace

// Entry point for the box's messages. Frame messages not listed here are ignored, and those from
// FRAME_MSG_EX on go to the control messages.
void CtlMessageBoxFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (!hdr)
        return;
    switch (hdr->msgId) {
    case FRAME_MSG_CREATED: CtlMessageBoxBuild(hdr->frameId, hdr->style); break;
    case FRAME_MSG_KEY_DOWN: {
        const auto* key = static_cast<const FrameKeyMsg*>(param);
        if (key && key->key == CTL_MESSAGE_BOX_KEY_COPY && key->modifiers == EVT_OS_MOD_CTRL)
            CtlMessageBoxCopy(hdr->frameId);
        break;
    }
    case FRAME_MSG_CHILD_NOTIFY:
        if (param)
            CtlMessageBoxOnChildNotify(*hdr, *static_cast<const FrameNotifyMsg*>(param));
        break;
    case FRAME_MSG_SIZED:
        if (const auto* msg = static_cast<const FrameSizedMsg*>(param))
            CtlMessageBoxLayout(hdr->frameId, {msg->width, msg->height});
        break;
    case FRAME_MSG_GET_NATIVE_SIZE: {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        // Without a place for the answer nothing is measured; otherwise both of its elements are
        // written.
        if (!msg || !msg->answer)
            return;
        const Vec2 size = CtlMessageBoxMeasure(hdr->frameId, hdr->style, {msg->maxWidth, msg->maxHeight});
        msg->answer[0] = size.x;
        msg->answer[1] = size.y;
        break;
    }
    default:
        if (hdr->msgId >= FRAME_MSG_EX)
            CtlMessageBoxOnControlMsg(*hdr, param, out);
        break;
    }
}

// A null list is refused and the installed one stays; only the closing event clears it.
void CtlMessageBoxSetImageList(IFrame::CImgList* list) {
    ASSERTMSG(list, "imageList");
    if (!list)
        return;
    // The new reference first: the same list again stays alive.
    list->IncRef();
    FrameImgListRelease(std::exchange(s_ctlMessageBoxImageList, list));
    // Removing before adding keeps a single registration however often a list is installed, so the
    // closing event releases the list once.
    EvtRemoveHandler(EVENT_DESTROY, CtlMessageBoxOnClosing);
    EvtAddHandler(EVENT_DESTROY, CtlMessageBoxOnClosing, 0);
}
