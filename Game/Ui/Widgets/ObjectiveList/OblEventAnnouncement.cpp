/*
 * Builds, paints and closes the box that announces a finished event. OnCreate turns the creation
 * record into child frames, starts the fade in, the sound and the closing timer, and keeps only
 * the participation level for later. From then on the frame is driven by messages: sizing and
 * measuring look the children up by their codes and skip the meters that were not created, and
 * each advance moves the fade and the clock that animates the medal's rays. A click or the timer
 * destroys the frame. The three free functions at the end map level and outcome to text and art
 * ids, and the frame uses them itself.
 */
#include "Game/Ui/Widgets/ObjectiveList/OblEventAnnouncement.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextWords.h"
#include "Game/Audio/AuContext.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/WipeTransition/WipeTransition.h"
#include "Game/Ui/Widgets/Common/CountMeter.h"
#include "Game/Ui/Widgets/Common/MoneyMeter.h"
#include "Game/Ui/Widgets/ObjectiveList/OblEventManager.h"

#include <algorithm>
#include <cmath>

namespace Ui::ObjectiveList {

namespace {

constexpr uint32_t COMPLETE_CHILD_STYLE = 0x30;
constexpr uint32_t COMPLETE_METER_STYLE = 0x130;
constexpr uint32_t COMPLETE_MONEY_STYLE = 0x930;
constexpr int32_t COMPLETE_TEXT_LAYER = 2;
constexpr int32_t COMPLETE_METER_LAYER = 4;
constexpr int32_t COMPLETE_NAME_STYLE = 18;
constexpr int32_t COMPLETE_STATUS_STYLE = 4;
constexpr uint32_t COMPLETE_NAME_COLOR = 0xFFFF8441;
constexpr uint32_t COMPLETE_MOUSE_BUTTONS = 0x17;
constexpr uint32_t COMPLETE_TIMER_CLOSE = 0;
constexpr float COMPLETE_WIPE_IN_SECONDS = 0.75f;

constexpr uint32_t COMPLETE_SOUND_SUCCESS = 10;
constexpr uint32_t COMPLETE_SOUND_FAILURE = 11;

constexpr uint32_t COMPLETE_TEXT_SUCCESS = 49515;
constexpr uint32_t COMPLETE_TEXT_FAILURE = 49116;
constexpr uint32_t COMPLETE_TEXT_NO_PARTICIPATION = 48028;
constexpr uint32_t COMPLETE_TEXT_TOOL_TIP = 46242;
constexpr uint32_t COMPLETE_TEXT_TOOL_TIP_SECOND = 49801;
constexpr uint32_t COMPLETE_TEXT_TOOL_TIP_THIRD = 49019;
constexpr uint32_t COMPLETE_TEXT_LABEL_C = 47597;
constexpr uint32_t COMPLETE_TEXT_LABEL_B = 46797;
constexpr uint32_t COMPLETE_TEXT_LABEL_A = 47135;

// The art and its sizes.
constexpr uint32_t COMPLETE_ART_BACKGROUND = 156937;
constexpr uint32_t COMPLETE_ART_GLOW = 156942;
constexpr uint32_t COMPLETE_ART_RAYS = 155117;
constexpr uint32_t COMPLETE_ART_CLOSE_HOVERED = 156938;
constexpr uint32_t COMPLETE_ART_CLOSE = 156939;
constexpr uint32_t COMPLETE_ART_CURSOR = 156163;
constexpr uint32_t COMPLETE_SHADER = 1;
constexpr uint32_t COMPLETE_RAYS_SHADER = 0;
constexpr Vec2 COMPLETE_BACKGROUND_ART = {256, 128};
constexpr Vec2 COMPLETE_MEDAL_ART = {128, 128};
constexpr Vec2 COMPLETE_RAYS_ART = {256, 256};
constexpr Vec2 COMPLETE_CLOSE_ART = {32, 32};
constexpr uint32_t COMPLETE_ALPHA_OVER = 102;
constexpr uint32_t COMPLETE_ALPHA = 51;

// The medal box stands out to the left of and above the frame.
constexpr float COMPLETE_MEDAL_LEFT = -80;
constexpr float COMPLETE_MEDAL_RIGHT = 48;
constexpr float COMPLETE_MEDAL_BELOW_TOP = 120;
constexpr float COMPLETE_MEDAL_ABOVE_TOP = 8;
constexpr float COMPLETE_RAYS_SIZE = 150;
constexpr float COMPLETE_RAYS_DROP = 23;
constexpr float COMPLETE_RAYS_PULSE = 5;
constexpr float COMPLETE_CLOSE_SIZE = 32;

// Layout and measure.
constexpr float COMPLETE_SIDE_INSET = 32;
constexpr float COMPLETE_TOP_INSET = 10;
constexpr float COMPLETE_STATUS_INDENT = 25;
constexpr float COMPLETE_STATUS_GAP = 10;
constexpr float COMPLETE_METER_GAP_ABOVE = 8;
constexpr float COMPLETE_METER_SPACING = 10;
// Must match the layout in the SIZED handler: the name loses the side inset on both sides (2 * 32
// = 64), the status loses the inset and its indent on the left only (32 + 25 = 57). If they
// differ, the text is measured at another width than it is laid out in and may wrap differently.
constexpr float COMPLETE_NAME_WIDTH_LESS = 64;
constexpr float COMPLETE_STATUS_WIDTH_LESS = 57;
// The fixed vertical gaps of the layout added up: top inset 10, status gap 10 and the gap above
// the meters 8. Change it together with them.
constexpr float COMPLETE_EXTRA_HEIGHT = 28;
constexpr float COMPLETE_MIN_HEIGHT = 64;

constexpr uint32_t COMPLETE_FLAG_PRESSED = 1u << 0;
constexpr uint32_t COMPLETE_FLAG_MOUSE_OVER = 1u << 1;

// Left to right order of the meter row. Measuring and placing both walk this table, so a meter
// missing from it would be neither counted nor positioned.
constexpr uint32_t COMPLETE_METERS[] = {EVENT_COMPLETE_CHILD_AMOUNT_C, EVENT_COMPLETE_CHILD_AMOUNT_B,
                                        EVENT_COMPLETE_CHILD_AMOUNT_A};

// Frame coordinates start at the bottom-left corner with y upwards, so the box hangs from the top
// edge. At height 110 it spans x -80 to 48 and y -10 to 118, a 128 by 128 square like its art.
// Painting and hit testing share it, which keeps the clickable area on the picture.
FrameRect CompleteMedalBox(float height) {
    return {COMPLETE_MEDAL_LEFT, height - COMPLETE_MEDAL_BELOW_TOP, COMPLETE_MEDAL_RIGHT,
            height + COMPLETE_MEDAL_ABOVE_TOP};
}

// Keeps a margins rectangle valid however small the frame.
void CompleteKeepValid(FrameRect* rect) {
    // The left and top edges win: the right edge is pushed out to x0 and the bottom edge down to
    // y1. A frame 40 wide gives x0 = 32 and x1 = 8, which becomes an empty span at 32 instead of a
    // negative width.
    rect->x1 = std::max(rect->x0, rect->x1);
    rect->y0 = std::min(rect->y0, rect->y1);
}

class CEventCompleteFrame final : public TCtlInstance<CEventCompleteFrame> {
public:
    ~CEventCompleteFrame() { WipeTransitionClearNotify(&m_wipe); }

    void OnCreate(const OblEventAnnouncement* record);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_HIT_TEST>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_TIMER>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*);

private:
    uint32_t CreateText(uint32_t code, const char16_t* codedText, int32_t style);
    void CreateMeter(uint32_t code, FFrameProc proc, uint32_t style, uint32_t amount, uint32_t label);
    void PaintMedal(float height) const;
    float TextHeight(uint32_t code, float width) const;
    void OpenToolTip();

    // COMPLETE_FLAG_ bits: a press of button 0 waiting for its release, and the cursor being over
    // the frame.
    uint32_t m_flags = 0;
    WipeTransition m_wipe = {};
    uint32_t m_participationLevel = 0;
    // Seconds of animation so far, the sum of the advance steps. It sets both the angle and the
    // size of the rays.
    float m_totalTime = 0;
};

uint32_t CEventCompleteFrame::CreateText(uint32_t code, const char16_t* codedText, int32_t style) {
    // The record lives on this stack frame, so its address is good only until this function
    // returns.
    const CtlTextRecord record{codedText};
    const uint32_t text =
        FrameCreate(ThisFrame(), COMPLETE_CHILD_STYLE, code, CtlTextFrameProc, const_cast<CtlTextRecord*>(&record));
    if (!text)
        return 0;
    CtlTextSetStyle(text, style);
    FrameSetLayer(text, COMPLETE_TEXT_LAYER);
    FrameEnableMouse(text, 0);
    return text;
}

void CEventCompleteFrame::CreateMeter(uint32_t code, FFrameProc proc, uint32_t style, uint32_t amount,
                                      uint32_t label) {
    // A zero amount gets no child at all. Layout and measuring rely on this: they take a missing
    // child as a meter that needs no room.
    if (!amount)
        return;
    const uint32_t meter = FrameCreate(ThisFrame(), style, code, proc, nullptr);
    if (!meter)
        return;
    FrameSetLayer(meter, COMPLETE_METER_LAYER);
    FrameSendMsg(meter, COUNT_METER_MSG_SET_COUNT, &amount, nullptr);
    FrameSendMsg(meter, COUNT_METER_MSG_SET_TOOL_TIP, const_cast<char16_t*>(TextGetCoded(label)), nullptr);
}

void CEventCompleteFrame::OnCreate(const OblEventAnnouncement* record) {
    ASSERTMSG(record, "msg.createParam");
    // Without a record the frame stays empty: no texts, no timer and no sound.
    if (!record)
        return;
    WipeTransitionSetup(&m_wipe, COMPLETE_WIPE_IN_SECONDS, 0, nullptr);
    WipeTransitionSetState(&m_wipe, WIPE_STATE_WIPING_IN);
    // Applies the starting opacity now, since the next update comes only with the first advance
    // and the box could otherwise show at its default opacity before fading in.
    FrameSetOpacity(ThisFrame(), m_wipe.m_wipeInTween);
    m_participationLevel = record->participationLevel;
    CreateText(EVENT_COMPLETE_CHILD_STATUS,
               TextGetCoded(OblEventResultText(record->outcome, record->participationLevel)), COMPLETE_STATUS_STYLE);
    // The array's pointer is used only when it has elements; an event without a name still gets
    // its name child, with an empty text.
    if (const uint32_t name = CreateText(EVENT_COMPLETE_CHILD_NAME,
                                         record->eventName.Count() ? record->eventName.Ptr() : u"",
                                         COMPLETE_NAME_STYLE)) {
        uint32_t color = COMPLETE_NAME_COLOR;
        FrameSendMsg(name, CTL_TEXT_MSG_SET_TEXT_COLOR, &color, nullptr);
    }
    CreateMeter(EVENT_COMPLETE_CHILD_AMOUNT_C, RewardMeterProc, COMPLETE_METER_STYLE, record->amountC,
                COMPLETE_TEXT_LABEL_C);
    CreateMeter(EVENT_COMPLETE_CHILD_AMOUNT_B, KarmaMeterProc, COMPLETE_METER_STYLE, record->amountB,
                COMPLETE_TEXT_LABEL_B);
    CreateMeter(EVENT_COMPLETE_CHILD_AMOUNT_A, MoneyMeterProc, COMPLETE_MONEY_STYLE, record->amountA,
                COMPLETE_TEXT_LABEL_A);
    const uint32_t self = ThisFrame();
    FrameEnableMouse(self, COMPLETE_MOUSE_BUTTONS);
    // Nothing in this class restarts the timer, so hovering over the box does not keep it open
    // longer.
    FrameSetTimer(self, COMPLETE_TIMER_CLOSE, EVENT_COMPLETE_TIMEOUT_SECONDS);
    FrameSetCursorArt(self, CUiArtName(COMPLETE_ART_CURSOR).Get(), {0, 0});
    // The sound follows the outcome alone. A successful event without participation plays the
    // success sound although its status line says there was no participation.
    AuPlayUiSound(record->outcome ? COMPLETE_SOUND_SUCCESS : COMPLETE_SOUND_FAILURE);
}

// The box, the medal of the level with its glow and turning rays, the
// close button.
void CEventCompleteFrame::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    const bool over = m_flags & COMPLETE_FLAG_MOUSE_OVER;
    FrameContentParams params;
    params.Init();
    // The alpha goes into the top byte over a white tint: 102 gives 0x66FFFFFF (40 percent) under
    // the cursor, 51 gives 0x33FFFFFF (20 percent) otherwise.
    params.SetColor((over ? COMPLETE_ALPHA_OVER : COMPLETE_ALPHA) << 24 | 0xFFFFFF);
    UiArtDrawQuad(ThisFrame(), COMPLETE_ART_BACKGROUND, COMPLETE_SHADER, COMPLETE_BACKGROUND_ART, params,
                  {0, 0, paint->width, paint->height}, 0);
    PaintMedal(paint->height);
    FrameContentParams close;
    close.Init();
    // Only a picture in the top right corner. It has no hit area of its own, because a click
    // anywhere on the frame closes it.
    UiArtDrawQuad(ThisFrame(), over ? COMPLETE_ART_CLOSE_HOVERED : COMPLETE_ART_CLOSE, COMPLETE_SHADER,
                  COMPLETE_CLOSE_ART, close,
                  {paint->width - COMPLETE_CLOSE_SIZE, paint->height - COMPLETE_CLOSE_SIZE, paint->width,
                   paint->height},
                  5);
}

void CEventCompleteFrame::PaintMedal(float height) const {
    const uint32_t medal = OblEventMedalArt(m_participationLevel);
    // Without a medal the glow and the rays are left out as well.
    if (!medal)
        return;
    const FrameRect box = CompleteMedalBox(height);
    FrameContentParams params;
    params.Init();
    UiArtDrawQuad(ThisFrame(), COMPLETE_ART_GLOW, COMPLETE_SHADER, COMPLETE_MEDAL_ART, params, box, 2);
    const float cx = (box.x0 + box.x1) / 2;
    const float cy = (box.y0 + box.y1) / 2 - COMPLETE_RAYS_DROP;
    // The half size swings between 70 and 80 around 75, one full pulse about every 3.14 seconds.
    const float half = COMPLETE_RAYS_SIZE / 2 + COMPLETE_RAYS_PULSE * std::sin(2 * m_totalTime);
    // The rays get their own parameters so that the rotation does not carry over to the medal,
    // which is drawn below with the same plain set as the glow.
    FrameContentParams rays;
    rays.Init();
    // Turns the texture coordinates, not the quad: the rays spin in place while their rectangle
    // stays upright.
    rays.SetTextureMatrixAll(UiUvRotationMatrix(-m_totalTime).data());
    UiArtDrawQuad(ThisFrame(), COMPLETE_ART_RAYS, COMPLETE_RAYS_SHADER, COMPLETE_RAYS_ART, rays,
                  {cx - half, cy - half, cx + half, cy + half}, 3);
    UiArtDrawQuad(ThisFrame(), medal, COMPLETE_SHADER, COMPLETE_MEDAL_ART, params, box, 4);
}

// The medal box takes clicks too.
void CEventCompleteFrame::OnMsg(TCtlMsg<FRAME_MSG_HIT_TEST>, const FrameMsgHdr&, void* param, void*) {
    const auto* hit = static_cast<const FrameHitTestMsg*>(param);
    // The answer is only ever raised to 1. Outside the medal box, or for a level without a medal,
    // it stays as it was found.
    if (!hit || !hit->answer || !OblEventMedalArt(m_participationLevel))
        return;
    const FrameRect box = CompleteMedalBox(hit->height);
    if (hit->x >= box.x0 && hit->x < box.x1 && hit->y >= box.y0 && hit->y < box.y1)
        *hit->answer = 1;
}

void CEventCompleteFrame::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
    const auto* mouse = static_cast<const FrameMouseMsg*>(param);
    if (mouse && mouse->button == 0)
        m_flags |= COMPLETE_FLAG_PRESSED;
}

// A press that began on the frame and ends over it closes it.
void CEventCompleteFrame::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr&, void* param, void*) {
    const auto* mouse = static_cast<const FrameMouseMsg*>(param);
    // Bit 0 of the held buttons is button 0. Releasing another button while it is still down does
    // not end the press.
    if (!mouse || !(m_flags & COMPLETE_FLAG_PRESSED) || (mouse->buttons & 1))
        return;
    // Cleared wherever the release happens, so dragging off the frame cancels the click. It comes
    // before FrameDestroy, after which no member may be touched.
    m_flags &= ~COMPLETE_FLAG_PRESSED;
    if (mouse->inside)
        FrameDestroy(ThisFrame());
}

void CEventCompleteFrame::OpenToolTip() {
    const uint32_t levelText = OblEventParticipationText(m_participationLevel);
    // A level without a text opens no tool tip. The lookup asserts for such a level, and does so
    // each time this runs.
    if (!levelText)
        return;
    const char16_t* text = TextFormat(COMPLETE_TEXT_TOOL_TIP, TEXT_PARAM_SEGMENT1, TextGetCoded(levelText),
                                      TEXT_PARAM_END);
    text = TextConcatId(text, COMPLETE_TEXT_TOOL_TIP_SECOND);
    text = TextConcatId(text, COMPLETE_TEXT_TOOL_TIP_THIRD);
    CtlDialogCreateToolTipCoded(ThisFrame(), EVENT_COMPLETE_CHILD_TOOL_TIP, text);
}

void CEventCompleteFrame::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
    const uint32_t toolTip = GetChildFrame(EVENT_COMPLETE_CHILD_TOOL_TIP);
    // A non-null param means the cursor is over the frame, null that it has left. Looking the tool
    // tip up first keeps a repeated message from opening a second one.
    if (param) {
        m_flags |= COMPLETE_FLAG_MOUSE_OVER;
        if (!toolTip)
            OpenToolTip();
    } else {
        m_flags &= ~COMPLETE_FLAG_MOUSE_OVER;
        if (toolTip)
            FrameDestroy(toolTip);
    }
    // The background's alpha and the close button's art both depend on the flag just changed.
    FrameInvalidate(ThisFrame());
}

// The name at the top, the status below it indented, the meters in one
// centred row below.
void CEventCompleteFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    // At 280 by 110 the name gets x 32 to 248 below y = 100. Each placed text consumes its height
    // from the top of the margins, so the order of the calls is the order on screen.
    FrameRect margins = {COMPLETE_SIDE_INSET, 0, sized->width - COMPLETE_SIDE_INSET,
                         sized->height - COMPLETE_TOP_INSET};
    CompleteKeepValid(&margins);
    const uint32_t placeTop = FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_CONSUME_Y;
    if (const uint32_t name = GetChildFrame(EVENT_COMPLETE_CHILD_NAME))
        FrameSetMargins(name, placeTop, &margins, nullptr);
    // The status may run to the frame's right edge: at width 280 it gets x 57 to 280.
    margins.x1 += COMPLETE_SIDE_INSET;
    margins.x0 += COMPLETE_STATUS_INDENT;
    margins.y1 -= COMPLETE_STATUS_GAP;
    CompleteKeepValid(&margins);
    const uint32_t status = GetChildFrame(EVENT_COMPLETE_CHILD_STATUS);
    ASSERTMSG(status, "statusFrameId");
    if (status)
        FrameSetMargins(status, placeTop, &margins, nullptr);
    // Only the left edge moves back, so the meters are centred between the left inset and the
    // frame's right edge.
    margins.x0 -= COMPLETE_STATUS_INDENT;
    margins.y1 -= COMPLETE_METER_GAP_ABOVE;
    CompleteKeepValid(&margins);
    float rowWidth = 0, rowHeight = 0;
    unsigned meters = 0;
    // The whole row has to be measured before the first meter can be placed. The spacing is added
    // from the second meter on, so widths 60 and 50 make a row of 120.
    for (const uint32_t code : COMPLETE_METERS) {
        if (const uint32_t meter = GetChildFrame(code)) {
            const Vec2 size = FrameGetNativeSize(meter);
            rowWidth += (meters++ ? COMPLETE_METER_SPACING : 0) + size.x;
            rowHeight = std::max(rowHeight, size.y);
        }
    }
    if (!meters)
        return;
    // Cuts the margins to a strip as high as the tallest meter, right below the status, so that
    // lower meters are centred against it and not in all the space left.
    margins.y0 = std::max(margins.y0, margins.y1 - rowHeight);
    // With 248 available and a row of 120, x0 moves right by 64. A row wider than the space starts
    // at the left edge.
    margins.x0 += std::max(0.0f, (margins.x1 - margins.x0 - rowWidth) / 2);
    for (const uint32_t code : COMPLETE_METERS) {
        if (const uint32_t meter = GetChildFrame(code)) {
            FrameSetMargins(meter, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_CONSUME_X,
                            &margins, nullptr);
            FrameMarginsInset(FRAME_MARGINS_PLACE_LEFT, &margins, COMPLETE_METER_SPACING);
        }
    }
}

float CEventCompleteFrame::TextHeight(uint32_t code, float width) const {
    const uint32_t text = GetChildFrame(code);
    // A missing child counts as height 0. The width is kept at 1 or more, since a narrow offer
    // minus the insets can go negative.
    return text ? FrameGetNativeSizeFit(text, {std::max(1.0f, width), 0}).y : 0;
}

void CEventCompleteFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    float tallestMeter = 0;
    for (const uint32_t code : COMPLETE_METERS) {
        if (const uint32_t meter = GetChildFrame(code))
            tallestMeter = std::max(tallestMeter, FrameGetNativeSize(meter).y);
    }
    // The meters stand side by side, so only the tallest adds height. A name of 20, a status of 16
    // and a meter of 24 make 20 + 16 + 28 + 24 = 88; the 28 is added without meters too.
    const float height = TextHeight(EVENT_COMPLETE_CHILD_NAME, msg->maxWidth - COMPLETE_NAME_WIDTH_LESS) +
                         TextHeight(EVENT_COMPLETE_CHILD_STATUS, msg->maxWidth - COMPLETE_STATUS_WIDTH_LESS) +
                         COMPLETE_EXTRA_HEIGHT + tallestMeter;
    msg->answer[0] = msg->maxWidth;
    msg->answer[1] = std::max(height, COMPLETE_MIN_HEIGHT);
}

void CEventCompleteFrame::OnMsg(TCtlMsg<FRAME_MSG_TIMER>, const FrameMsgHdr&, void* param, void*) {
    const auto* timer = static_cast<const FrameTimerMsg*>(param);
    if (timer && timer->timerId == COMPLETE_TIMER_CLOSE)
        FrameDestroy(ThisFrame());
}

// The wipe in shows the box; the rays keep turning.
void CEventCompleteFrame::OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
    const auto* advance = static_cast<const FrameAdvanceMsg*>(param);
    if (!advance)
        return;
    WipeTransitionAdvance(&m_wipe, advance->elapsed);
    FrameSetOpacity(ThisFrame(), m_wipe.m_wipeInTween);
    m_totalTime += advance->elapsed;
    // Repaints on every advance, also after the fade has ended, because the rays never stop.
    FrameInvalidate(ThisFrame());
}

}  // namespace

uint32_t OblEventParticipationText(uint32_t participationLevel) {
    // Indexed directly by the level, 0 being no participation, so the order of the entries
    // matters.
    static constexpr uint32_t s_texts[] = {47072, 47991, 47999, 47933};
    if (participationLevel < std::size(s_texts))
        return s_texts[participationLevel];
    ASSERT_SWITCH_DEFAULT(participationLevel);
    return 0;
}

// Unlike the text lookup this accepts any level silently. Painting and hit testing take 0 as
// having no medal.
uint32_t OblEventMedalArt(uint32_t participationLevel) {
    switch (participationLevel) {
        case EVENT_PARTICIPATION_BRONZE:
            return 156940;
        case EVENT_PARTICIPATION_SILVER:
            return 156944;
        case EVENT_PARTICIPATION_GOLD:
            return 156941;
        default:
            return 0;
    }
}

uint32_t OblEventResultText(uint32_t outcome, uint32_t participationLevel) {
    // Checked before the outcome, so level 0 gives the same line for success and failure.
    // Otherwise any non-zero outcome counts as success.
    if (participationLevel == EVENT_PARTICIPATION_NONE)
        return COMPLETE_TEXT_NO_PARTICIPATION;
    return outcome ? COMPLETE_TEXT_SUCCESS : COMPLETE_TEXT_FAILURE;
}

}  // namespace Ui::ObjectiveList

void OblEventCompleteFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::ObjectiveList::CEventCompleteFrame::FrameProc(hdr, param, out);
}
