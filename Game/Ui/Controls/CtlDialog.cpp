// The dialog frame: creation, the wipe and its opacity, closing, the
// look and wipe messages, the title, the window preference, destruction,
// and the senders of its messages.

#include "Game/Ui/Controls/CtlDialog.h"

#include "Core/Common/Assert.h"
#include "Core/Common/Random.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameKey.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Audio/AuContext.h"
#include "Game/Const/ConstKey.h"
#include "Game/Ui/Controls/CtlDialogArt.h"
#include "Game/Ui/Controls/CtlDialogInt.h"

#include <algorithm>
#include <cstring>

namespace {

// The titled dialog that last took the keyboard focus away.
uint32_t s_ctlDialogLastTitled;

// The page procedure's distance from the dialog's own in the program's
// image: the same for a procedure on every start, wherever the image lies.
uint32_t CtlDialogProcSeed(FFrameProc proc) {
    // The subtraction is done in unsigned 64 bits, so a page procedure that lies below the
    // dialog's wraps around instead of overflowing. Folding the upper half into the lower keeps
    // both in the seed: a distance of -16 is 0xFFFFFFFFFFFFFFF0, and 0xFFFFFFF0 ^ 0xFFFFFFFF gives
    // 0xF.
    const uint64_t distance = uint64_t(reinterpret_cast<uintptr_t>(proc)) -
                              uint64_t(reinterpret_cast<uintptr_t>(&CtlDialogProc));
    return uint32_t(distance) ^ uint32_t(distance >> 32);
}

// Reads the argument as a T without any check. The caller has to rule out null first and pick the
// T that the message id stands for.
template <class T>
const T& CtlDialogArg(const void* param) {
    return *static_cast<const T*>(param);
}

// The receiver gets the address of the sender's value, often a temporary, so a handler must copy
// whatever it wants to keep after the send. The const_cast only fits the untyped parameter;
// handlers are expected to read.
template <class T>
void CtlDialogSend(uint32_t dialogId, uint32_t msgId, const T& arg) {
    FrameSendMsg(dialogId, msgId, const_cast<T*>(&arg), nullptr);
}

// The answer starts zeroed, so a message that nobody answers yields 0 rather than garbage. The
// handler has to write it before the send returns.
template <class T>
T CtlDialogQuery(uint32_t dialogId, uint32_t msgId, void* param) {
    T answer{};
    FrameSendMsg(dialogId, msgId, param, &answer);
    return answer;
}

// The title texts' children: title, second line, key hint.
constexpr uint32_t CTL_DIALOG_TITLE_CHILDREN[] = {CHILD_TITLE, CHILD_TITLE_SECOND, CHILD_TITLE_KEY};
// Runs parallel to CTL_DIALOG_TITLE_CHILDREN: OnCreate indexes both with one counter bounded by
// the children's array, so a new child needs a style at the same position here.
constexpr int32_t CTL_DIALOG_TITLE_STYLES[] = {Ui::DIALOG_TEXT_STYLE_TITLE, Ui::DIALOG_TEXT_STYLE_TITLE_LINE,
                                               Ui::DIALOG_TEXT_STYLE_TITLE_LINE};
constexpr uint32_t CTL_DIALOG_TITLE_TEXT_STYLE = 0x430;  // one line, sized by the dialog

}  // namespace

namespace Ui {

// The look is random between pages but fixed for each page procedure, which seeds the generator.
// The draws share one sequence, so adding or reordering a draw changes the looks of existing
// dialogs. A null procedure still gives a valid seed, because only its address is used.
DialogLook DialogRandomLook(FFrameProc pageProc) {
    CRandom random(CtlDialogProcSeed(pageProc));
    DialogLook look;
    look.background = random.GetRange(1, 5);
    look.mask = random.GetRange(1, 4);
    look.mask2 = random.GetRange(1, 4);
    // Keeps the two masks different by stepping to the next one, with wrap-around: 2 becomes 3,
    // and 4 becomes 4 % 4 + 1 = 1.
    if (look.mask2 == look.mask)
        look.mask2 = look.mask2 % 4 + 1;
    look.wipe = random.GetRange(0, 1);
    look.border = random.GetRange(1, 1);
    return look;
}

// Turns the wipe's progress into the children's opacity, between minOpacity and 1. The fade in
// fills the last part of the width-scaled wipe and the fade out the first part. With width 512,
// both durations 0.4 and fade 0.1, the scaled length is 0.2, so the fade in runs from 0.1 to 0.2:
// tweenIn 0.375 is time 0.15 and gives 0.5.
float DialogWipeOpacity(const WipeTransition& wipe, float width, float fade, float minOpacity) {
    const float tweenIn = wipe.m_wipeInTween, tweenOut = wipe.m_wipeOutTween;
    float b;
    if (fade > 0) {
        // Narrower dialogs get a proportionally shorter time; from 1024 on, the full duration
        // counts. A width of 0 makes both lengths 0, which is why the divisions below are guarded
        // and fall back to a plain switch.
        const float g = std::min(width / 1024.0f, 1.0f);
        const float lengthIn = wipe.wipeInDuration * g;
        // The moment the fade in begins. If the fade is longer than the scaled wipe, this is 0 and
        // the fade takes the whole scaled length.
        const float h = std::max(0.0f, lengthIn - fade);
        const float l = std::min(fade, lengthIn - h);
        const float m = std::min(fade, g * wipe.wipeOutDuration);
        const float r = l > 0 ? std::clamp((tweenIn * wipe.wipeInDuration - h) / l, 0.0f, 1.0f)
                              : (tweenIn > 0 ? 1.0f : 0.0f);
        // With the numbers above, m is 0.1, so tweenOut 0.125 is time 0.05 and the fade out is
        // half done.
        const float u = m > 0 ? std::clamp(tweenOut * wipe.wipeOutDuration / m, 0.0f, 1.0f)
                              : (tweenOut > 0 ? 1.0f : 0.0f);
        // Multiplying lets a wipe out that begins during the fade in start from the opacity
        // reached so far instead of jumping to full.
        b = (1 - u) * r;
    } else {
        // Without a fade the children show only when fully wiped in. The exact comparisons depend
        // on the tweens being pinned to their end values when a wipe ends.
        b = tweenIn == 1 && tweenOut == 0 ? 1.0f : 0.0f;
    }
    // Scales the result into the allowed range: a minimum of 0.2 and a b of 0.5 give 0.2 + 0.8 *
    // 0.5 = 0.6.
    return minOpacity + (1 - minOpacity) * b;
}

// The subscription brings the preference changes to OnPrefFlagChanged. It holds a raw pointer to
// this object, so the destructor has to take it back.
CDialogFrame::CDialogFrame() {
    WipeTransitionInit(&m_wipe);
    PrefContextGet()->Subscribe(this);
}

CDialogFrame::~CDialogFrame() {
    // A stale id here would make a later dialog with the same id count as the last titled one, and
    // TakeFocusAway would then leave the focus alone.
    if (s_ctlDialogLastTitled == ThisFrame())
        s_ctlDialogLastTitled = 0;
    // Needs the frame's rectangle and the bound preference, so it comes before the rest is taken
    // down. A dialog without a bound preference stores nothing.
    SaveWindowPref();
    PrefContextGet()->Unsubscribe(this);
    // The wipe must not call back into this object once it is gone.
    WipeTransitionClearNotify(&m_wipe);
}

// Builds the dialog in a fixed order: wipe, look, title texts, page, then the steps that need the
// children to exist. Each child creation may end the dialog, so the method leaves at once when its
// own frame is no longer valid.
void CDialogFrame::OnCreate(const CtlDialogCreateParam* param) {
    const uint32_t self = ThisFrame();
    // Names this dialog as the one to notify, so it precedes the state change that starts the
    // opening.
    WipeTransitionSetup(&m_wipe, DIALOG_WIPE_SECONDS, DIALOG_WIPE_SECONDS, this);
    WipeTransitionSetState(&m_wipe, WIPE_STATE_WIPING_IN);
    ASSERTMSG(param, "msg.createParam");
    ASSERTMSG(!param || param->pageProc, "createParam.pageFrameProc");
    // A missing record is tolerated from here on: the look is then seeded with a null procedure
    // and no page is created. Look messages sent later replace these choices one by one.
    const DialogLook look = DialogRandomLook(param ? param->pageProc : nullptr);
    m_backgroundBase = CtlDialogArtFile(CTL_DIALOG_ART_BACKGROUND_BASE + look.background);
    m_backgroundMask = CtlDialogArtFile(CTL_DIALOG_ART_BACKGROUND_MASK + look.mask);
    m_backgroundMask2 = CtlDialogArtFile(CTL_DIALOG_ART_BACKGROUND_MASK + look.mask2);
    m_backgroundWipe = CtlDialogArtFile(CTL_DIALOG_ART_BACKGROUND_WIPE + look.wipe);
    m_borderType = look.border;
    if (IsTitled()) {
        for (size_t i = 0; i < std::size(CTL_DIALOG_TITLE_CHILDREN); ++i) {
            CtlTextRecord record;
            const uint32_t text =
                FrameCreate(self, CTL_DIALOG_TITLE_TEXT_STYLE, CTL_DIALOG_TITLE_CHILDREN[i], CtlTextFrameProc, &record);
            // The new child's code may have destroyed this dialog, and the object with it. No
            // member may be touched after a failed check.
            if (!FrameIsValid(self))
                return;
            CtlTextSetStyle(text, CTL_DIALOG_TITLE_STYLES[i]);
            FrameSetLayer(text, 0);
        }
        RefreshTitleTexts();
    }
    if (param && param->pageProc) {
        // The two size styles are added to whatever the caller asked for, so a page cannot opt out
        // of them.
        const uint32_t page = FrameCreate(self, param->pageStyle | FRAME_STYLE_SIZE_TO_PARENT |
                                                    FRAME_STYLE_NATIVE_TO_PARENT,
                                          CHILD_PAGE, param->pageProc, param->pageParam);
        if (!FrameIsValid(self))
            return;
        FrameSetLayer(page, 1);
    }
    // Reaches only children that already exist, hence after the titles and the page. Done earlier,
    // they would keep their own opacity until the wipe next moved.
    ApplyOpacity();
    UpdateCloseKey();
    FrameEnableMouse(self, DIALOG_MOUSE_BUTTONS);
    if (IsTitled())
        TakeFocusAway();
}

// The parameter is used as a flag, not as a pointer: null means the dialog is being deactivated,
// and then the focus stays where it is.
void CDialogFrame::OnMsg(TCtlMsg<FRAME_MSG_ACTIVATE>, const FrameMsgHdr&, void* param, void*) {
    if (param && IsTitled())
        TakeFocusAway();
}

// Closing never destroys at once: the wipe out runs first, and the advance
// destroys the dialog when it has ended.
void CDialogFrame::OnMsg(TCtlMsg<FRAME_MSG_CLOSE>, const FrameMsgHdr&, void*, void* out) {
    if (out)
        *static_cast<void**>(out) = this;
    StartWipeOut();
}

// Asks WantsCloseKey again at the press instead of relying on the registration alone. FrameClose
// leads to the close message, so the key starts the wipe out like any other close.
void CDialogFrame::OnMsg(TCtlMsg<FRAME_MSG_KEY_DOWN>, const FrameMsgHdr&, void* param, void*) {
    if (static_cast<const FrameKeyMsg*>(param)->key == DIALOG_CLOSE_KEY && WantsCloseKey())
        FrameClose(ThisFrame());
}

// Sorts the notifications by the child that sent them. Those of the title texts end here and do
// not reach the parent.
void CDialogFrame::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const FrameNotifyMsg& msg = *static_cast<const FrameNotifyMsg*>(param);
    switch (msg.childCode) {
    case CHILD_PAGE: OnPageNotify(msg); break;
    case CHILD_TABS: OnTabsNotify(msg); break;
    case CHILD_LIST_SIDEBAR: OnSidebarNotify(msg); break;
    default: break;
    }
}

// The dialog stands in for its page: a page that closes takes the dialog through the wipe out, a
// page that is destroyed takes it down at once, and other notifications go to the parent
// unchanged.
void CDialogFrame::OnPageNotify(const FrameNotifyMsg& msg) {
    if (msg.notifyId == FRAME_NOTIFY_CLOSE) {
        if (msg.data)
            *static_cast<void**>(msg.data) = this;
        FrameClose(ThisFrame());
    } else if (msg.notifyId == FRAME_NOTIFY_DESTROY) {
        // The page is also destroyed as part of the dialog's own destruction; without this test
        // that case would ask for the destruction a second time.
        if (!FrameIsDestroying(ThisFrame()))
            FrameDestroy(ThisFrame());
    } else {
        NotifyParent(msg.notifyId, msg.param, msg.data);
    }
}

void CDialogFrame::OnMsg(TCtlMsg<FRAME_MSG_MOVE_END>, const FrameMsgHdr&, void*, void*) {
    SaveWindowPref();
}

void CDialogFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZE_END>, const FrameMsgHdr&, void*, void*) {
    SaveWindowPref();
}

// Spends the opening delay first and gives the wipe only what is left of the step. With a delay of
// 0.25, a step of 0.1 leaves 0.15, and a following step of 0.2 moves the wipe by 0.05. The delay
// holds back a wipe out just as it does a wipe in.
void CDialogFrame::OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
    const float elapsed = static_cast<const FrameAdvanceMsg*>(param)->elapsed;
    if (elapsed <= m_openDelay) {
        m_openDelay -= elapsed;
    } else {
        const float step = elapsed - m_openDelay;
        m_openDelay = 0;
        WipeTransitionAdvance(&m_wipe, step);
    }
    // The end of every close that went through the wipe. The object may be gone after the call, so
    // nothing may follow it.
    if (m_wipe.m_state == WIPE_STATE_HIDDEN && FrameIsValid(ThisFrame()))
        FrameDestroy(ThisFrame());
}

// Ties sound, mouse and activation to the direction of the wipe, so closing, toggling and wiping
// in behave alike however they were requested.
void CDialogFrame::OnWipeStateChanged(uint32_t previousState) {
    const uint32_t self = ThisFrame();
    if (m_wipe.m_state == WIPE_STATE_WIPING_IN) {
        // A dialog called back while it was closing is activated again; one that starts from the
        // hidden state is not activated here.
        if (previousState != WIPE_STATE_HIDDEN)
            FrameActivate(self);
        FrameEnableMouse(self, DIALOG_MOUSE_BUTTONS);
        if (IsTitled())
            AuPlayUiSound(DIALOG_SOUND_OPEN);
    } else if (m_wipe.m_state == WIPE_STATE_WIPING_OUT) {
        // A closing dialog takes no more mouse input. The branch above turns it on again if the
        // wipe is reversed.
        FrameEnableMouse(self, 0);
        if (IsTitled())
            AuPlayUiSound(DIALOG_SOUND_CLOSE);
    }
    // Reaching the shown and hidden states pins the tweens.
    ApplyOpacity();
    FrameInvalidate(self);
}

void CDialogFrame::OnWipeTweenChanged(float, float) {
    ApplyOpacity();
    FrameInvalidate(ThisFrame());
}

// Lets a change of the option take effect on dialogs that are already open.
void CDialogFrame::OnPrefFlagChanged(uint32_t pref, int32_t) {
    if (pref == DIALOG_PREF_FLAG_NO_CLOSE_KEY)
        UpdateCloseKey();
}

bool CDialogFrame::WantsCloseKey() const {
    return FrameTestStyles(ThisFrame(), CTL_DIALOG_STYLE_CLOSE) && !PrefGetFlag(DIALOG_PREF_FLAG_NO_CLOSE_KEY);
}

// Also runs the unregistering branch for a dialog that never registered the key, such as one
// created without the close style, so that call has to tolerate an unknown key.
void CDialogFrame::UpdateCloseKey() {
    if (WantsCloseKey())
        FrameRegisterKey(ThisFrame(), DIALOG_CLOSE_KEY, DIALOG_CLOSE_KEY_FLAGS);
    else
        FrameUnregisterKey(ThisFrame(), DIALOG_CLOSE_KEY, DIALOG_CLOSE_KEY_FLAGS);
}

// Clears the focus only when a different titled dialog did so last. Activating the same dialog
// twice in a row therefore leaves a focused control in it alone, while going from one titled
// dialog to another clears the focus each time.
void CDialogFrame::TakeFocusAway() {
    const bool wasLast = s_ctlDialogLastTitled == ThisFrame();
    s_ctlDialogLastTitled = ThisFrame();
    if (!wasLast && FrameGetFocus())
        FrameClearFocusWithin(FrameGetFocus());
}

void CDialogFrame::ApplyOpacity() {
    const float opacity = Opacity();
    // Which of these children exist depends on the dialog's style and content; Child gives 0 for a
    // missing one and it is skipped.
    for (const uint32_t code : {CHILD_PAGE, CHILD_LIST_SIDEBAR, CHILD_TITLE, CHILD_TITLE_SECOND, CHILD_TITLE_KEY,
                                CHILD_TABS}) {
        if (const uint32_t child = Child(code))
            FrameSetOpacity(child, opacity);
    }
}

float CDialogFrame::Opacity() const {
    return DialogWipeOpacity(m_wipe, m_rect.x1 - m_rect.x0, m_fade, m_minOpacity);
}

void CDialogFrame::StartWipeOut() {
    WipeTransitionSetState(&m_wipe, WIPE_STATE_WIPING_OUT);
}

// Anything but a running wipe out is sent out, so a dialog that is still opening turns around too.
// A second call before the end brings it back in.
void CDialogFrame::Toggle() {
    WipeTransitionSetState(&m_wipe, m_wipe.m_state == WIPE_STATE_WIPING_OUT ? WIPE_STATE_WIPING_IN : WIPE_STATE_WIPING_OUT);
}

void CDialogFrame::OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out) {
    const uint32_t msgId = hdr.msgId;
    // The dialog's own range is tested first so that none of its messages leaks to the page. Other
    // messages from FRAME_MSG_EX up go to the page, which lets callers address the page through
    // the dialog's id; lower ones are dropped.
    if (msgId >= CTL_DIALOG_MSG_FIRST && msgId <= CTL_DIALOG_MSG_LAST) {
        OnDialogMsg(msgId, param, out);
        return;
    }
    if (msgId >= FRAME_MSG_EX)
        FrameSendMsg(Child(CHILD_PAGE), msgId, param, out);
}

void CDialogFrame::OnDialogMsg(uint32_t msgId, void* param, void* out) {
    // Each group returns true for a message it recognises, and only the rest reach the switch. A
    // message that no group and no case knows ends in the assertion.
    if (OnLookMsg(msgId, param) || OnTabMsg(msgId, param, out) || OnSidebarMsg(msgId, param, out))
        return;
    switch (msgId) {
    case CTL_DIALOG_MSG_GET_PAGE:
        ASSERTMSG(out, "pageFrameId");
        if (out)
            *static_cast<uint32_t*>(out) = Child(CHILD_PAGE);
        break;
    case CTL_DIALOG_MSG_GET_MARGINS:
        ASSERTMSG(out, "rect");
        // Copies the whole of m_margins, so the caller's buffer must have room for all of it.
        if (out)
            std::memcpy(out, m_margins, sizeof(m_margins));
        break;
    case CTL_DIALOG_MSG_SET_WIPE_TIMING: SetWipeTiming(static_cast<const CtlDialogWipeTiming*>(param)); break;
    case CTL_DIALOG_MSG_SET_MARGINS: SetMargins(static_cast<const float*>(param)); break;
    case CTL_DIALOG_MSG_SET_WINDOW_PREF:
        if (param)
            SetWindowPref(CtlDialogArg<uint32_t>(param));
        break;
    case CTL_DIALOG_MSG_SET_TITLE: SetTitle(static_cast<const CtlDialogTitle*>(param)); break;
    case CTL_DIALOG_MSG_TOGGLE: Toggle(); break;
    // Unlike the toggle, this asks for the wipe in whatever the current state is.
    case CTL_DIALOG_MSG_WIPE_IN: WipeTransitionSetState(&m_wipe, WIPE_STATE_WIPING_IN); break;
    default: ASSERT_SWITCH_DEFAULT(msgId); break;
    }
}

// The look messages: each type is checked against its table and redraws.
bool CDialogFrame::OnLookMsg(uint32_t msgId, const void* param) {
    // One row per message: the first art file of its kind, the number of types, and the member
    // that takes the file. A null member marks the border, which is kept as a number instead of a
    // file. Both masks draw on the same run of files.
    struct Table {
        uint32_t msgId;
        uint32_t first;
        uint32_t count;
        const char* assertion;
        const char16_t* CDialogFrame::*member;
    };
    static constexpr Table s_tables[] = {
        {CTL_DIALOG_MSG_SET_BACKGROUND, CTL_DIALOG_ART_BACKGROUND_BASE, DIALOG_BACKGROUND_BASE_TYPES,
         "type < DIALOG_BACKGROUND_BASE_TYPES", &CDialogFrame::m_backgroundBase},
        {CTL_DIALOG_MSG_SET_BACKGROUND_MASK, CTL_DIALOG_ART_BACKGROUND_MASK, DIALOG_BACKGROUND_MASK_TYPES,
         "type < DIALOG_BACKGROUND_MASK_TYPES", &CDialogFrame::m_backgroundMask},
        {CTL_DIALOG_MSG_SET_BACKGROUND_MASK2, CTL_DIALOG_ART_BACKGROUND_MASK, DIALOG_BACKGROUND_MASK_TYPES,
         "type < DIALOG_BACKGROUND_MASK_TYPES", &CDialogFrame::m_backgroundMask2},
        {CTL_DIALOG_MSG_SET_BACKGROUND_WIPE, CTL_DIALOG_ART_BACKGROUND_WIPE, DIALOG_BACKGROUND_WIPE_TYPES,
         "type < DIALOG_BACKGROUND_WIPE_TYPES", &CDialogFrame::m_backgroundWipe},
        {CTL_DIALOG_MSG_SET_BORDER, 0, DIALOG_BORDER_TYPES, "type < DIALOG_BORDER_TYPES", nullptr},
        {CTL_DIALOG_MSG_SET_CORNER_ICON, CTL_DIALOG_ART_CORNER_ICON, DIALOG_CORNER_ICON_TYPES,
         "type < DIALOG_CORNER_ICON_TYPES", &CDialogFrame::m_cornerIcon},
    };
    // Handled apart from the table because the parameter is the file name itself, not a pointer to
    // a type number.
    if (msgId == CTL_DIALOG_MSG_SET_BACKGROUND_FILE) {
        const auto* file = static_cast<const char16_t*>(param);
        ASSERTMSG(file, "backgroundFile");
        if (file) {
            m_backgroundFile.Set(file);
            // The background is a bare pointer into m_backgroundFile, so that string must stay
            // unchanged for as long as the pointer is in use.
            m_backgroundBase = m_backgroundFile.Str();
            FrameInvalidate(ThisFrame());
        }
        return true;
    }
    for (const Table& table : s_tables) {
        if (table.msgId != msgId)
            continue;
        // A missing parameter is turned into the first invalid type, so the range check below
        // rejects it along with numbers that are too large.
        const uint32_t type = param ? CtlDialogArg<uint32_t>(param) : table.count;
        ASSERTMSG(type < table.count, table.assertion);
        // A rejected type leaves the look as it was but still counts as handled; returning false
        // would pass the message on to the other groups.
        if (type >= table.count)
            return true;
        if (table.member)
            this->*table.member = CtlDialogArtFile(table.first + type);
        else
            m_borderType = type;
        FrameInvalidate(ThisFrame());
        return true;
    }
    return false;
}

// May come in the middle of a wipe. The fade and the minimum feed straight into the opacity, so
// the children are updated at once instead of at the next tween change.
void CDialogFrame::SetWipeTiming(const CtlDialogWipeTiming* timing) {
    ASSERTMSG(timing, "timing");
    if (!timing)
        return;
    WipeTransitionSetup(&m_wipe, timing->wipeIn, timing->wipeOut, this);
    m_openDelay = timing->delay;
    m_fade = timing->fade;
    m_minOpacity = timing->minOpacity;
    ApplyOpacity();
    FrameInvalidate(ThisFrame());
}

void CDialogFrame::SetMargins(const float* margins) {
    ASSERTMSG(margins, "margins");
    if (!margins)
        return;
    std::memcpy(m_margins, margins, sizeof(m_margins));
    // Margins change both the size the dialog asks for and the place of its children, so both are
    // recomputed.
    FrameInvalidateNativeSize(ThisFrame());
    FrameInvalidateLayout(ThisFrame());
}

void CDialogFrame::SetTitle(const CtlDialogTitle* title) {
    ASSERTMSG(FrameTestStyles(ThisFrame(), CTL_DIALOG_STYLE_TITLE), "FrameTestStyles(ThisFrame(), CTL_DIALOG_STYLE_TITLE)");
    ASSERTMSG(title, "title");
    if (!IsTitled() || !title)
        return;
    m_title.Set(title->codedText);
    // The title shows the first key the key map assigns to the game key.
    uint32_t index = 0, osKey = CTL_DIALOG_KEY_NONE;
    // A key without an assignment gets the none value, whatever the call left in osKey, and
    // RefreshTitleTexts then shows an empty hint.
    if (!FrameEnumOsKeys(title->key, &index, &osKey))
        osKey = CTL_DIALOG_KEY_NONE;
    // The resolved key is stored, and refreshing the texts does not ask the key map again. A key
    // assigned differently later shows once the title is set again.
    m_titleKey = osKey;
    RefreshTitleTexts();
}

// The line is the active tab's label, a coded text like the title.
void CDialogFrame::SetSecondTitleLine(const char16_t* codedText) {
    // Null and an empty string both mean that there is no second line.
    if (codedText && *codedText)
        m_titleSecond.Set(codedText);
    else
        m_titleSecond.Clear();
    RefreshTitleTexts();
}

// Writes all three texts again whichever one changed. Missing texts are replaced by the coded
// empty text, because the children expect coded strings. The array below has to keep the order of
// CTL_DIALOG_TITLE_CHILDREN.
void CDialogFrame::RefreshTitleTexts() {
    const char16_t* empty = TextGetCoded(DIALOG_TEXT_EMPTY);
    const char16_t* key = m_titleKey == CTL_DIALOG_KEY_NONE
                              ? empty
                              : TextFormat(DIALOG_TEXT_KEY_HINT, TEXT_PARAM_LITERAL1, ConstKeyGetName(m_titleKey), 0);
    const char16_t* texts[] = {m_title.Length() ? m_title.Str() : empty,
                               m_titleSecond.Length() ? m_titleSecond.Str() : empty, key};
    for (size_t i = 0; i < std::size(CTL_DIALOG_TITLE_CHILDREN); ++i) {
        if (const uint32_t child = Child(CTL_DIALOG_TITLE_CHILDREN[i]))
            CtlTextSetCodedText(child, texts[i]);
    }
    FrameInvalidateNativeSize(ThisFrame());
    FrameInvalidateLayout(ThisFrame());
}

// Binding saves the place under the old preference first; a preference
// that holds no place yet (no size) leaves the dialog where it is.
void CDialogFrame::SetWindowPref(uint32_t pref) {
    // The none value itself is accepted and ends the binding; only numbers above it are rejected.
    ASSERTMSG(pref <= CTL_DIALOG_WINDOW_PREF_NONE, "pref <= PREF_WINDOWS");
    if (pref > CTL_DIALOG_WINDOW_PREF_NONE)
        return;
    // Must run before m_windowPref changes, or the current place would overwrite the one stored
    // under the new preference before it is read.
    SaveWindowPref();
    m_windowPref = pref;
    if (pref == CTL_DIALOG_WINDOW_PREF_NONE)
        return;
    // Starts out without a size, which PlaceSaved takes as no stored place.
    PrefWindow window = {};
    PrefGetWindow(pref, &window);
    PlaceSaved(window);
}

void CDialogFrame::SaveWindowPref() const {
    if (m_windowPref == CTL_DIALOG_WINDOW_PREF_NONE)
        return;
    const FrameRect rect = FrameGetRect(ThisFrame());
    // An empty rectangle, for example when a dialog is destroyed before its first layout, would
    // otherwise replace a good stored place.
    if (!(rect.x1 > rect.x0 && rect.y1 > rect.y0))
        return;  // never laid out: nothing to keep
    const PrefWindow window = DialogWindowFromRect(rect);
    PrefSetWindow(m_windowPref, &window);
}

}  // namespace Ui

// Connects the frame system to the dialog's class. Its address is also the reference point of
// CtlDialogProcSeed.
void CtlDialogProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<Ui::CDialogFrame>::FrameProc(hdr, param, out);
}

// The record lives on this stack frame, so OnCreate has to use it up during FrameCreate and may
// not keep its address.
uint32_t CtlDialogCreate(uint32_t parentId, uint32_t dialogStyle, uint32_t childCode, uint32_t pageStyle,
                         FFrameProc pageProc, void* pageParam) {
    CtlDialogCreateParam param{pageStyle, pageProc, pageParam};
    return FrameCreate(parentId, dialogStyle, childCode, CtlDialogProc, &param);
}

// Makes one call enough for a key or button that opens and closes a dialog. While the child
// exists, even during its wipe out, it is only toggled and the style and page arguments are
// ignored; once it is destroyed, the next call creates a new one.
uint32_t CtlDialogCreateOrToggle(uint32_t parentId, uint32_t dialogStyle, uint32_t childCode, uint32_t pageStyle,
                                 FFrameProc pageProc, void* pageParam) {
    if (const uint32_t existing = FrameGetChild(parentId, childCode)) {
        CtlDialogToggle(existing);
        return existing;
    }
    return CtlDialogCreate(parentId, dialogStyle, childCode, pageStyle, pageProc, pageParam);
}

uint32_t CtlDialogGetSelectedTab(uint32_t dialogId) {
    return CtlDialogQuery<uint32_t>(dialogId, CTL_DIALOG_MSG_GET_SELECTED_TAB, nullptr);
}

uint32_t CtlDialogGetPage(uint32_t dialogId) {
    return CtlDialogQuery<uint32_t>(dialogId, CTL_DIALOG_MSG_GET_PAGE, nullptr);
}

void CtlDialogGetMargins(uint32_t dialogId, float out[4]) {
    FrameSendMsg(dialogId, CTL_DIALOG_MSG_GET_MARGINS, nullptr, out);
}

void CtlDialogSetBackground(uint32_t dialogId, uint32_t type) {
    CtlDialogSend(dialogId, CTL_DIALOG_MSG_SET_BACKGROUND, type);
}

// Sends the string's own address, not the address of a pointer to it, to match what OnLookMsg
// reads.
void CtlDialogSetBackgroundFile(uint32_t dialogId, const char16_t* artFile) {
    FrameSendMsg(dialogId, CTL_DIALOG_MSG_SET_BACKGROUND_FILE, const_cast<char16_t*>(artFile), nullptr);
}

void CtlDialogSetBackgroundMask(uint32_t dialogId, uint32_t type) {
    CtlDialogSend(dialogId, CTL_DIALOG_MSG_SET_BACKGROUND_MASK, type);
}

void CtlDialogSetBackgroundMask2(uint32_t dialogId, uint32_t type) {
    CtlDialogSend(dialogId, CTL_DIALOG_MSG_SET_BACKGROUND_MASK2, type);
}

void CtlDialogSetBackgroundWipe(uint32_t dialogId, uint32_t type) {
    CtlDialogSend(dialogId, CTL_DIALOG_MSG_SET_BACKGROUND_WIPE, type);
}

void CtlDialogSetBorder(uint32_t dialogId, uint32_t type) {
    CtlDialogSend(dialogId, CTL_DIALOG_MSG_SET_BORDER, type);
}

void CtlDialogSetCornerIcon(uint32_t dialogId, uint32_t type) {
    CtlDialogSend(dialogId, CTL_DIALOG_MSG_SET_CORNER_ICON, type);
}

void CtlDialogSetWipeTiming(uint32_t dialogId, float wipeIn, float wipeOut, float delay, float fade,
                            float minOpacity) {
    CtlDialogSend(dialogId, CTL_DIALOG_MSG_SET_WIPE_TIMING, CtlDialogWipeTiming{wipeIn, wipeOut, delay, fade, minOpacity});
}

void CtlDialogSetMargins(uint32_t dialogId, const float margins[4]) {
    FrameSendMsg(dialogId, CTL_DIALOG_MSG_SET_MARGINS, const_cast<float*>(margins), nullptr);
}

void CtlDialogSetWindowPref(uint32_t dialogId, uint32_t pref) {
    CtlDialogSend(dialogId, CTL_DIALOG_MSG_SET_WINDOW_PREF, pref);
}

void CtlDialogSetTitle(uint32_t dialogId, const char16_t* codedText, uint32_t key) {
    // The record is a temporary and holds only a pointer to the text, so both need to last no
    // longer than the send; the dialog keeps the title in its own string.
    CtlDialogSend(dialogId, CTL_DIALOG_MSG_SET_TITLE, CtlDialogTitle{codedText, key});
}

uint32_t CtlDialogAddSidebarEntry(uint32_t dialogId, uint32_t style, uint32_t entryCode, FFrameProc proc,
                                  void* param) {
    CtlDialogSidebarEntry entry{style, entryCode, proc, param};
    return CtlDialogQuery<uint32_t>(dialogId, CTL_DIALOG_MSG_ADD_SIDEBAR_ENTRY, &entry);
}

uint32_t CtlDialogGetSidebarEntry(uint32_t dialogId, uint32_t entryCode) {
    return CtlDialogQuery<uint32_t>(dialogId, CTL_DIALOG_MSG_GET_SIDEBAR_ENTRY, &entryCode);
}

void CtlDialogRemoveSidebarEntry(uint32_t dialogId, uint32_t entryCode) {
    CtlDialogSend(dialogId, CTL_DIALOG_MSG_REMOVE_SIDEBAR_ENTRY, entryCode);
}

void CtlDialogSelectTab(uint32_t dialogId, uint32_t tabId) {
    CtlDialogSend(dialogId, CTL_DIALOG_MSG_SELECT_TAB, tabId);
}

void CtlDialogAddTab(uint32_t dialogId, const CtlDialogTabData& data) {
    CtlDialogSend(dialogId, CTL_DIALOG_MSG_ADD_TAB, data);
}

void CtlDialogSetTabHighlight(uint32_t dialogId, uint32_t tabId, bool on) {
    CtlDialogSend(dialogId, CTL_DIALOG_MSG_SET_TAB_HIGHLIGHT, CtlDialogTabHighlight{on, tabId});
}

void CtlDialogGetTabPosition(uint32_t dialogId, uint32_t tabId, Vec2* out) {
    FrameSendMsg(dialogId, CTL_DIALOG_MSG_GET_TAB_POSITION, &tabId, out);
}

// Setting gives no answer, so a second message fetches the content's id, which is 0 if there is
// none.
uint32_t CtlDialogSetTabContent(uint32_t dialogId, uint32_t tabId, FFrameProc proc, Vec2 offset) {
    // A null procedure is the request to clear the content, which has its own function below.
    ASSERTMSG(proc, "frameProc");
    CtlDialogSend(dialogId, CTL_DIALOG_MSG_SET_TAB_CONTENT, CtlDialogTabContent{proc, offset.x, offset.y, tabId});
    return CtlDialogQuery<uint32_t>(dialogId, CTL_DIALOG_MSG_GET_TAB_CONTENT, &tabId);
}

void CtlDialogClearTabContent(uint32_t dialogId, uint32_t tabId) {
    CtlDialogSend(dialogId, CTL_DIALOG_MSG_SET_TAB_CONTENT, CtlDialogTabContent{nullptr, 0, 0, tabId});
}

void CtlDialogRemoveTab(uint32_t dialogId, uint32_t tabId) {
    CtlDialogSend(dialogId, CTL_DIALOG_MSG_REMOVE_TAB, tabId);
}

// Replaces the random look with a fixed one, so it has to be called after creation. The background
// and mask numbers lie outside the ranges DialogRandomLook draws from, and both masks are the same
// on purpose here.
void CtlDialogSetPopupLook(uint32_t dialogId) {
    static constexpr float s_margins[4] = {5, 5, 5, 5};
    CtlDialogSetBackground(dialogId, 29);
    CtlDialogSetBackgroundMask(dialogId, 6);
    CtlDialogSetBackgroundMask2(dialogId, 6);
    CtlDialogSetBackgroundWipe(dialogId, 1);
    CtlDialogSetBorder(dialogId, 2);
    CtlDialogSetMargins(dialogId, s_margins);
}

// Can close the dialog as well as reopen it; use CtlDialogWipeIn where it must end up open.
void CtlDialogToggle(uint32_t dialogId) {
    FrameSendMsg(dialogId, CTL_DIALOG_MSG_TOGGLE, nullptr, nullptr);
}

void CtlDialogWipeIn(uint32_t dialogId) {
    FrameSendMsg(dialogId, CTL_DIALOG_MSG_WIPE_IN, nullptr, nullptr);
}
