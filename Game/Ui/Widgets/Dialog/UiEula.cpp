/*
 * Builds the licence page and the scrolled text inside it as two frames. The page creates the
 * controls and lets them unlock one another: the view's scroll notifications enable the check box,
 * and the check box's state enables accept. Clicks on accept and decline become notifications to
 * the parent. The text frame splits the agreement into one text control per line and measures them
 * for a given width, and its sized handler stacks them by the same sums.
 */
#include "Game/Ui/Widgets/Dialog/UiEula.h"

#include "Core/Basics/Str.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Frame/FrameText.h"
#include "Engine/Text/Text.h"
#include "Game/Account/Cli/AcctCliApi.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlDialogButton.h"
#include "Game/Ui/Controls/CtlScrollBar.h"

#include <algorithm>

namespace Ui {

namespace {

constexpr uint32_t EULA_CONTROL_STYLE = 0x30;
constexpr uint32_t EULA_CHECK_STYLE = 1040;
constexpr uint32_t EULA_LINE_STYLE = 0x20;
constexpr uint32_t EULA_TEXT_BOX_STYLE = 512;
constexpr uint32_t EULA_TEXT_VIEW_STYLE = CTL_VIEW_STYLE_SCROLL_ON_RIGHT | CTL_VIEW_STYLE_SCROLL_ALWAYS;
constexpr int32_t EULA_TITLE_TEXT_STYLE = 7;
// The enclosing dialog's look.
constexpr uint32_t EULA_DIALOG_BACKGROUND = 29;
constexpr uint32_t EULA_DIALOG_MASK = 6;
constexpr uint32_t EULA_DIALOG_WIPE = 1;
constexpr uint32_t EULA_DIALOG_BORDER = 2;
constexpr float EULA_DIALOG_MARGIN = 5;
constexpr float EULA_TEXT_BOX_MARGINS[4] = {8, 0, -2, 10};
constexpr float EULA_GAP = 16;

float EulaLineGap() {
    return FrameGetTextLineHeight(FRAME_TEXT_STYLE_DEFAULT);
}

// The height a child wants at a fixed width with its height left open, so that wrapped text is
// measured in full. A missing child takes none.
float EulaHeightAt(uint32_t child, float width) {
    return child ? FrameGetNativeSizeFit(child, {width, SIZE_LIMIT}).y : 0;
}

// With a consume flag the area comes back smaller, so the order of the calls decides the layout. A
// missing child leaves the area as it was.
void EulaPlace(uint32_t child, uint32_t flags, FrameRect* area) {
    if (child)
        FrameSetMargins(child, flags, area, nullptr);
}

// The agreement of the territory and language preferences; a preference
// out of range counts as the first territory or language.
void EulaGetText(TFArray<char16_t>* text) {
    // Each preference falls back on its own: a language out of range gives language 0 while a
    // valid territory is kept.
    const int32_t territory = PrefGetValue(PREF_VALUE_TERRITORY);
    const int32_t language = PrefGetValue(PREF_VALUE_LANGUAGE);
    AcctCliGetEulaText(territory >= 0 && uint32_t(territory) < ACCT_CLI_TERRITORIES ? uint32_t(territory) : 0,
                       language >= 0 && uint32_t(language) < ACCT_CLI_LANGUAGES ? uint32_t(language) : 0, text);
}

}  // namespace

// The page keeps no state of its own. Whether accept is usable is read back from the check box
// each time, and the check box follows the latest scroll notification.
class CEula final : public TFrame<CEula, IEula> {
public:
    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        StyleDialog(FrameGetParent(self));
        // A local record, so the view can read it only while the create call runs.
        const CtlViewFrameRecord content{0, UiEulaTextProc, nullptr};
        if (const uint32_t box = CtlDialogCreate(self, EULA_TEXT_BOX_STYLE, EULA_CHILD_TEXT_BOX, EULA_TEXT_VIEW_STYLE,
                                                 CtlScrollViewProc, const_cast<CtlViewFrameRecord*>(&content)))
            CtlDialogSetMargins(box, EULA_TEXT_BOX_MARGINS);
        const CtlTextRecord title{TextGetCoded(EULA_TEXT_TITLE)};
        if (const uint32_t id = FrameCreate(self, EULA_CONTROL_STYLE, EULA_CHILD_TITLE, CtlTextFrameProc,
                                            const_cast<CtlTextRecord*>(&title)))
            CtlTextSetStyle(id, EULA_TITLE_TEXT_STYLE);
        // Accept and the check box start disabled and are enabled by UpdateAccept and OnScrolled;
        // decline is usable from the start.
        FrameEnable(CtlBtnCreate(self, EULA_CONTROL_STYLE, EULA_CHILD_ACCEPT, CtlDialogButtonProc,
                                 TextGetCoded(EULA_TEXT_ACCEPT)),
                    false);
        CtlBtnCreate(self, EULA_CONTROL_STYLE, EULA_CHILD_DECLINE, CtlDialogButtonProc, TextGetCoded(EULA_TEXT_DECLINE));
        FrameEnable(CtlBtnCreate(self, EULA_CHECK_STYLE, EULA_CHILD_CHECK, CtlDialogButtonProc,
                                 TextGetCoded(EULA_TEXT_CHECK)),
                    false);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameNotifyMsg*>(param);
        if (!msg)
            return;
        switch (msg->childCode) {
        case EULA_CHILD_TEXT_BOX:
            // The notification's 32-bit param holds the bits of a float, the fraction scrolled,
            // which has to be unpacked before it is compared.
            if (msg->notifyId == CTL_VIEW_NOTIFY_SCROLLED)
                OnScrolled(CtlViewScrolledFraction(msg->param));
            return;
        case EULA_CHILD_CHECK:
            if (msg->notifyId == CTL_BTN_NOTIFY_CLICKED)
                UpdateAccept();
            return;
        case EULA_CHILD_ACCEPT:
            if (msg->notifyId == CTL_BTN_NOTIFY_CLICKED) {
                // The parent is told before the close begins, so its handler runs while the page
                // is still open.
                NotifyParent(EULA_NOTIFY_ACCEPTED, msg->param, msg->data);
                FrameClose(ThisFrame());
            }
            return;
        case EULA_CHILD_DECLINE:
            if (msg->notifyId == CTL_BTN_NOTIFY_CLICKED)
                NotifyParent(EULA_NOTIFY_DECLINED, msg->param, msg->data);
            return;
        default:
            return;
        }
    }

    // The title on top; decline bottom left and accept bottom right; the
    // check box above them; the text box in the rest.
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameSizedMsg*>(param);
        FrameRect area = {0, 0, msg->width, msg->height};
        EulaPlace(GetChildFrame(EULA_CHILD_TITLE), FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_FILL_X | FRAME_MARGINS_CONSUME_Y,
                  &area);
        // A copy, so that the bottom rows can be cut from it while area keeps its full height
        // below the title. Decline consumes nothing, so accept lands in the same row; accept then
        // consumes that row, which puts the check box above both.
        FrameRect buttons = area;
        EulaPlace(GetChildFrame(EULA_CHILD_DECLINE), FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_LEFT, &buttons);
        EulaPlace(GetChildFrame(EULA_CHILD_ACCEPT),
                  FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_CONSUME_Y, &buttons);
        EulaPlace(GetChildFrame(EULA_CHILD_CHECK), FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_LEFT |
                                                       FRAME_MARGINS_CONSUME_Y, &buttons);
        // Positions grow upwards, so y0 is the lower edge and the text box starts 16 above the
        // check box's row. At a width of 600 its sides lie at 16 and 584, which leaves 568. A page
        // too small for its controls gives the box a size of 0 instead of a negative one.
        area.y0 = buttons.y0 + EULA_GAP;
        area.x0 += EULA_GAP;
        area.x1 -= EULA_GAP;
        if (const uint32_t box = GetChildFrame(EULA_CHILD_TEXT_BOX))
            FrameSetPosAndSize(box, {area.x0, area.y0}, {std::max(0.0f, area.x1 - area.x0), std::max(0.0f, area.y1 - area.y0)});
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = EULA_WIDTH;
        msg->answer[1] = EULA_HEIGHT;
    }

private:
    static void StyleDialog(uint32_t dialog) {
        if (!dialog)
            return;
        CtlDialogSetBackground(dialog, EULA_DIALOG_BACKGROUND);
        CtlDialogSetBackgroundMask(dialog, EULA_DIALOG_MASK);
        CtlDialogSetBackgroundMask2(dialog, EULA_DIALOG_MASK);
        CtlDialogSetBackgroundWipe(dialog, EULA_DIALOG_WIPE);
        CtlDialogSetBorder(dialog, EULA_DIALOG_BORDER);
        const float margins[4] = {EULA_DIALOG_MARGIN, EULA_DIALOG_MARGIN, EULA_DIALOG_MARGIN, EULA_DIALOG_MARGIN};
        CtlDialogSetMargins(dialog, margins);
    }

    // The box can be ticked once the text was read to its end; scrolling
    // back clears it.
    void OnScrolled(float fraction) const {
        const uint32_t check = GetChildFrame(EULA_CHILD_CHECK);
        if (!check)
            return;
        // From a ticked box at 1.0, a scroll to 0.25 disables the box, unticks it and so disables
        // accept. A second report of 1.0 leaves the tick alone.
        const bool atEnd = fraction >= 1.0f;
        FrameEnable(check, atEnd);
        if (!atEnd)
            CtlBtnSetChecked(check, false);
        // Has to follow the unticking, since it reads the tick back from the control.
        UpdateAccept();
    }

    // A missing check box counts as unticked, so accept stays disabled.
    void UpdateAccept() const {
        const uint32_t check = GetChildFrame(EULA_CHILD_CHECK);
        FrameEnable(GetChildFrame(EULA_CHILD_ACCEPT), check && CtlBtnIsChecked(check));
    }
};

// The agreement's lines.
class CEulaText final : public TCtlInstance<CEulaText> {
public:
    void OnCreate(const void*) {
        // The language message comes to frames registered for it; without this the lines would
        // stay in the old language.
        FrameRegisterMsg(ThisFrame(), FRAME_MSG_LANGUAGE);
        Build();
    }

    void OnMsg(TCtlMsg<FRAME_MSG_LANGUAGE>, const FrameMsgHdr&, void*, void*) { Build(); }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        // Frame positions grow upwards: the first line at the top.
        const auto* msg = static_cast<const FrameSizedMsg*>(param);
        float top = msg->height;
        for (uint32_t i = 0; i < m_lines; ++i) {
            const uint32_t line = GetChildFrame(i);
            const float height = EulaHeightAt(line, msg->width);
            if (line)
                FrameSetPosAndSize(line, {0, top - height}, {msg->width, height});
            top -= height + EulaLineGap();
        }
    }

    // Has to add up the lines as the sized handler does, including the gap after the last one, or
    // the content's height would not match where the lines end. The width offered is taken whole.
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        float height = 0;
        for (uint32_t i = 0; i < m_lines; ++i)
            height += EulaHeightAt(GetChildFrame(i), msg->maxWidth) + EulaLineGap();
        msg->answer[0] = msg->maxWidth;
        msg->answer[1] = height;
    }

    uint32_t GetLineCount() const { return m_lines; }

private:
    // Runs at creation and again on each language message. The old lines are destroyed first,
    // because the new ones take the same child codes from 0.
    void Build() {
        const uint32_t self = ThisFrame();
        for (uint32_t i = 0; i < m_lines; ++i)
            if (const uint32_t line = GetChildFrame(i))
                FrameDestroy(line);
        m_lines = 0;
        TFArray<char16_t> text;
        EulaGetText(&text);
        // An empty agreement becomes an empty string, which yields no lines. The cursor points
        // into text, so text has to outlive the loop.
        const char16_t* cursor = text.Count() ? text.Ptr() : u"";
        for (TFArray<char16_t> piece; StrTokenToArray(&cursor, piece, u"\n"); piece.SetCount(0)) {
            // The line is passed as a literal parameter, because the control expects coded text
            // and the agreement is plain text.
            const CtlTextRecord record{TextFormat(EULA_TEXT_LINE, TEXT_PARAM_LITERAL1, piece.Ptr(), TEXT_PARAM_END)};
            FrameCreate(self, EULA_LINE_STYLE, m_lines++, CtlTextFrameProc, const_cast<CtlTextRecord*>(&record));
        }
        // The new lines may add up to another height and have no position yet, so both the native
        // size and the layout have to be worked out again.
        FrameInvalidateNativeSize(self);
        FrameInvalidateLayout(self);
    }

    // The lines hold the child codes 0 to m_lines - 1. Build counts a line even if its control
    // could not be made, so readers check each child.
    uint32_t m_lines = 0;
};

}  // namespace Ui

void UiEulaProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CEula::FrameProc(hdr, param, out);
}

void UiEulaTextProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CEulaText::FrameProc(hdr, param, out);
}
