/*
 * Shows the account's name, points and medals on a panel that can be collapsed. The expanded state
 * lives in a preference flag: the button flips it and notifies the panel, which points its wipe at
 * the new state. Each advance then moves the wipe, fades the medals and caption with it and
 * requests a repaint, where the background is cut by the same wipe. Layout works by placing
 * children one after another into an area that shrinks, so the order of the placing calls decides
 * where things stand.
 */
#include "Game/Ui/Widgets/CharSelect/CharSelectAwards.h"

#include "Core/Common/Assert.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Audio/AuContext.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Portal/Cli/PlCliContext.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Widgets/CharSelect/CharSelectMedal.h"
#include "Game/Ui/Widgets/CharSelect/CharSelectText.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"

#include <algorithm>

namespace Ui {

namespace {

constexpr uint32_t AWARDS_SHADER = 1;
constexpr uint32_t AWARDS_LAYER_BACKGROUND = 2;
constexpr uint32_t COLLAPSE_LAYER = 1;
constexpr uint32_t COLLAPSE_BUTTON_STYLE = 0x90;
constexpr uint32_t AWARDS_MEDAL_STYLE = CHAR_SELECT_TEXT_STYLE;
constexpr int32_t AWARDS_NAME_TEXT_STYLE = 9;
constexpr int32_t AWARDS_CAPTION_TEXT_STYLE = 11;
constexpr uint32_t AWARDS_NAME_COLOR = CharSelectColor(0, 0, 0, 255);
constexpr uint32_t AWARDS_CAPTION_COLOR = CharSelectColor(76, 76, 76, 255);

constexpr float AWARDS_SIDE_MARGIN = 53;
// Kept free between the collapse button and the points.
constexpr float AWARDS_HEADER_RIGHT = 10;
constexpr float AWARDS_GAP = 20;

// Header row: from the right, width taken off; the name centred.
constexpr uint32_t AWARDS_PLACE_RIGHT = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_CONSUME_X;
// Takes nothing off the area, so the name is centred in the width the button and the points have
// left.
constexpr uint32_t AWARDS_PLACE_NAME = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_CENTER;
// Rows below it.
constexpr uint32_t AWARDS_PLACE_CENTRED_ROW =
    FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_CONSUME_Y;
// An item takes its width off the area, so the next one stands to its right; the last of a row
// takes height instead, which opens the row below.
constexpr uint32_t AWARDS_PLACE_ROW_ITEM = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_CONSUME_X;
constexpr uint32_t AWARDS_PLACE_ROW_END = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_CONSUME_Y;

// The points' parts.
constexpr uint32_t POINTS_CHILD_ICON = 0;
constexpr uint32_t POINTS_CHILD_TEXT = 1;
// The text takes its width first and the icon is placed into the rest, so the icon follows the
// text.
constexpr uint32_t POINTS_PLACE_TEXT = FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_CONSUME_X;
constexpr uint32_t POINTS_PLACE_ICON = FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER;

// The medal rows under the caption, by type: one centred, then two rows
// of three from the left.
constexpr uint32_t AWARDS_MEDAL_ROWS[2][3] = {
    {MEDAL_TYPE_STORY_FIRST, MEDAL_TYPE_STORY_FIRST + 1, MEDAL_TYPE_STORY_LAST},
    {MEDAL_TYPE_PVP_GLORY, MEDAL_TYPE_WVW_KILLS, MEDAL_TYPE_LEGENDARY},
};

// A child that was not created is passed over and uses up no room. The area is changed in place
// when the flags consume width or height, which is how one call affects the next.
void AwardsPlace(uint32_t child, uint32_t flags, FrameRect* area) {
    if (child)
        FrameSetMargins(child, flags, area, nullptr);
}

// A child that was not created counts as height 0 and so cannot raise the header's maximum.
float AwardsNativeHeight(uint32_t child) {
    return child ? FrameGetNativeSize(child).y : 0;
}

// Child codes follow the medal types without gaps, which the opacity loop relies on when it walks
// from the first medal to the caption.
uint32_t AwardsMedalCode(uint32_t type) {
    return AWARDS_CHILD_MEDAL_FIRST + type;
}

// Reads the preference each time, so button and panel cannot hold different ideas of the state.
bool AwardsExpanded() {
    return PrefGetFlag(PREF_FLAG_CHAR_SELECT_SHOW_MEDALS) != 0;
}

}  // namespace

// Returns the name without its first character, so "xAda" gives "Ada". The check for an empty name
// has to come before the step forward, which would otherwise pass the terminator. The pointer
// leads into the user's own string, or to a constant empty one when there is no user or name, and
// the caller does not own it.
const char16_t* AwardsAccountName() {
    PortalClient::IUser* user = PlCliContextGet()->GetClientUser();
    const char16_t* name = user ? user->GetName() : nullptr;
    return name && *name ? name + 1 : u"";
}

// ---- The collapse button ----

void CCollapseButton::OnCreate(const void*) {
    FrameEnableMouse(ThisFrame(), FRAME_MOUSE_ENABLE_BUTTON0);
}

void CCollapseButton::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void*, void*) {
    // Kept from before the notification, since the target's reaction may destroy this frame; the
    // validity check below then avoids touching a dead one.
    const uint32_t self = ThisFrame();
    // The flag has to change before the target is told, because the panel reads it to choose the
    // direction of its wipe.
    PrefSetFlag(PREF_FLAG_CHAR_SELECT_SHOW_MEDALS, AwardsExpanded() ? 0 : 1);
    if (ICollapseButtonNotify* target = GetNotifyTarget())
        target->OnCollapseToggled();
    if (FrameIsValid(self))
        FrameInvalidate(self);
}

void CCollapseButton::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void*, void*) {
    // The paint handler picks the art by whether the mouse is over the button, so a change of
    // hover needs a repaint.
    FrameInvalidate(ThisFrame());
}

void CCollapseButton::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    const uint32_t self = ThisFrame();
    FrameContentParams params;
    params.Init();
    // One picture serves both states: expanded it is drawn as it is, collapsed with its texture
    // turned by a quarter.
    if (!AwardsExpanded())
        params.SetTextureMatrixAll(UiUvQuarterTurnMatrix(1).data());
    UiArtDrawQuad(self, FrameIsMouseOver(self) ? AWARDS_ART_COLLAPSE_HOVER : AWARDS_ART_COLLAPSE, AWARDS_SHADER,
                  {COLLAPSE_BUTTON_SIZE, COLLAPSE_BUTTON_SIZE}, params, {paint->x0, paint->y0, paint->x1, paint->y1},
                  COLLAPSE_LAYER);
}

void CCollapseButton::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    msg->answer[0] = COLLAPSE_BUTTON_SIZE;
    msg->answer[1] = COLLAPSE_BUTTON_SIZE;
}

// ---- The points ----

void CAwesomePoints::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    const uint32_t text = CharSelectTextCreate(self, CHAR_SELECT_TEXT_STYLE, POINTS_CHILD_TEXT,
                                               static_cast<ICtlTextNotify*>(this), AWARDS_NAME_TEXT_STYLE,
                                               AWARDS_NAME_COLOR);
    // The points are read once, when the frame is created; a later change of the summary does not
    // reach this text.
    if (text)
        CtlTextSetCodedText(text, TextFormat(AWARDS_TEXT_POINTS, TEXT_PARAM_NUMERIC1,
                                             CharClientContext()->GetProgressSummary()->achievementValue, TEXT_PARAM_END));
    const uint32_t icon = FrameCreate(self, 0, POINTS_CHILD_ICON, SimpleImageFrameProc, nullptr);
    if (icon) {
        const float art[2] = {AWARDS_POINTS_ICON_SIZE, AWARDS_POINTS_ICON_SIZE};
        CtlInstanceFromFrame<ISimpleImageFrame>(icon)->SetImageFull(CUiArtName(AWARDS_ART_POINTS_ICON).Get(), art);
    }
}

void CAwesomePoints::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameSizedMsg*>(param);
    FrameRect area = {0, 0, msg->width, msg->height};
    // The text goes first because it consumes width; swapped, both parts would start at the same
    // left edge.
    AwardsPlace(GetChildFrame(POINTS_CHILD_TEXT), POINTS_PLACE_TEXT, &area);
    AwardsPlace(GetChildFrame(POINTS_CHILD_ICON), POINTS_PLACE_ICON, &area);
}

// Answers for the two parts side by side: widths add up and the larger height counts. A text of 40
// x 20 with an icon of 32 x 32 gives 72 x 32.
void CAwesomePoints::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    Vec2 sum = {0, 0};
    for (uint32_t code : {POINTS_CHILD_TEXT, POINTS_CHILD_ICON}) {
        if (const uint32_t child = GetChildFrame(code)) {
            const Vec2 size = FrameGetNativeSize(child);
            sum.x += size.x;
            sum.y = std::max(sum.y, size.y);
        }
    }
    msg->answer[0] = sum.x;
    msg->answer[1] = sum.y;
}

// ---- The panel ----

CCharSelectAwards::CCharSelectAwards() {
    // Every new panel starts expanded, whatever the flag held before. It is set ahead of the
    // wipe's state, which is derived from it.
    PrefSetFlag(PREF_FLAG_CHAR_SELECT_SHOW_MEDALS, 1);
    WipeTransitionInit(&m_wipe);
    WipeTransitionSetup(&m_wipe, AWARDS_WIPE_SECONDS, AWARDS_WIPE_SECONDS, nullptr);
    // Starting in a wiping state and not a resting one lets the panel open with its animation.
    WipeTransitionSetState(&m_wipe, AwardsExpanded() ? WIPE_STATE_WIPING_IN : WIPE_STATE_WIPING_OUT);
}

void CCharSelectAwards::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    const uint32_t name = CharSelectTextCreate(self, CHAR_SELECT_TEXT_STYLE, AWARDS_CHILD_ACCOUNT_NAME,
                                               static_cast<ICtlTextNotify*>(this), AWARDS_NAME_TEXT_STYLE,
                                               AWARDS_NAME_COLOR);
    if (name)
        CtlTextSetRawText(name, AwardsAccountName());
    FrameCreate(self, 0, AWARDS_CHILD_POINTS, TFrame<CAwesomePoints, IAwesomePoints>::FrameProc, nullptr);
    const uint32_t collapse =
        FrameCreate(self, COLLAPSE_BUTTON_STYLE, AWARDS_CHILD_COLLAPSE,
                    TFrame<CCollapseButton, ICollapseButton>::FrameProc, static_cast<ICollapseButtonNotify*>(this));
    if (collapse)
        FrameShow(collapse, false);
    for (uint32_t type = 0; type < MEDAL_TYPES; ++type) {
        const uint32_t medal = FrameCreate(self, AWARDS_MEDAL_STYLE, AwardsMedalCode(type), MedalProc, nullptr);
        // The same frame proc serves all medals; the type given here is what tells them apart.
        if (medal)
            CtlInstanceFromFrame<IMedal>(medal)->SetMedalType(type);
    }
    const uint32_t caption = CharSelectTextCreate(self, CHAR_SELECT_TEXT_STYLE, AWARDS_CHILD_CAPTION,
                                                  static_cast<ICtlTextNotify*>(this), AWARDS_CAPTION_TEXT_STYLE,
                                                  AWARDS_CAPTION_COLOR);
    if (caption)
        CtlTextSetCodedText(caption, TextGetCoded(AWARDS_TEXT_CAPTION));
}

// Chooses the wipe's direction from the flag and leaves the motion to the following advances.
void CCharSelectAwards::FollowFlag() {
    WipeTransitionSetState(&m_wipe, AwardsExpanded() ? WIPE_STATE_WIPING_IN : WIPE_STATE_WIPING_OUT);
}

// Called by the button after it has flipped the flag, so the state read here is the new one.
void CCharSelectAwards::OnCollapseToggled() {
    FollowFlag();
    AuPlayUiSound(AWARDS_SOUND_TOGGLE);
}

// Turns the wipe into one opacity for the children. Both tweens run upwards, so the outgoing one
// is inverted: a wipe-out at 0.25 gives 0.75. The resting states give exactly 1 and 0.
float CCharSelectAwards::Opacity() const {
    switch (m_wipe.m_state) {
    case WIPE_STATE_WIPING_IN: return m_wipe.m_wipeInTween;
    case WIPE_STATE_SHOWN: return 1;
    case WIPE_STATE_WIPING_OUT: return 1 - m_wipe.m_wipeOutTween;
    case WIPE_STATE_HIDDEN: return 0;
    default: ASSERTMSG(false, "No valid case for switch variable 'm_wipe.GetWipeState()'"); return 0;
    }
}

void CCharSelectAwards::OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
    // The wipe moves first, so the children get this advance's opacity and not the last one's.
    WipeTransitionAdvance(&m_wipe, static_cast<const FrameAdvanceMsg*>(param)->elapsed);
    const float opacity = Opacity();
    for (uint32_t code = AWARDS_CHILD_MEDAL_FIRST; code <= AWARDS_CHILD_CAPTION; ++code) {
        if (const uint32_t child = GetChildFrame(code))
            FrameSetOpacity(child, opacity);
    }
    // The background's wipe is visible only through painting, so it has to be requested here.
    FrameInvalidate(ThisFrame());
}

void CCharSelectAwards::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    const Vec4 tweens = WipeTransitionGetShaderParams(m_wipe);
    FrameContentParams params;
    params.Init();
    // The background is cut from its edges by the wipe while the children fade, both driven by
    // m_wipe.
    params.SetInsets(tweens.x, tweens.y, tweens.z, tweens.w);
    UiArtDrawQuad(ThisFrame(), AWARDS_ART_BACKGROUND, AWARDS_SHADER, {AWARDS_WIDTH, AWARDS_HEIGHT}, params,
                  {0, 0, paint->width, paint->height}, AWARDS_LAYER_BACKGROUND);
}

// Lays out the header from the right, then the rest downwards from y1, which is the top edge.
// Every Place call below depends on what the earlier ones took off the area.
void CCharSelectAwards::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameSizedMsg*>(param);
    FrameRect area = {AWARDS_SIDE_MARGIN, 0, msg->width - AWARDS_SIDE_MARGIN, msg->height};
    const uint32_t collapse = GetChildFrame(AWARDS_CHILD_COLLAPSE);
    const uint32_t points = GetChildFrame(AWARDS_CHILD_POINTS);
    const uint32_t name = GetChildFrame(AWARDS_CHILD_ACCOUNT_NAME);
    AwardsPlace(collapse, AWARDS_PLACE_RIGHT, &area);
    area.x1 -= AWARDS_HEADER_RIGHT;
    AwardsPlace(points, AWARDS_PLACE_RIGHT, &area);
    AwardsPlace(name, AWARDS_PLACE_NAME, &area);
    // Measured from native sizes, as the header calls consume width but no height.
    const float header = std::max({AwardsNativeHeight(collapse), AwardsNativeHeight(points), AwardsNativeHeight(name)});

    // Starts over with the full width, which the header had used up in part, and below the tallest
    // header child: a panel 400 high with a header of 32 continues at 400 - 32 - 20 = 348.
    area = {AWARDS_SIDE_MARGIN, 0, msg->width - AWARDS_SIDE_MARGIN, msg->height - header - AWARDS_GAP};
    AwardsPlace(GetChildFrame(AWARDS_CHILD_CAPTION), AWARDS_PLACE_CENTRED_ROW, &area);
    area.y1 -= AWARDS_GAP;
    AwardsPlace(GetChildFrame(AwardsMedalCode(MEDAL_TYPE_MAP_COMPLETION)), AWARDS_PLACE_CENTRED_ROW, &area);
    for (const auto& row : AWARDS_MEDAL_ROWS) {
        // The first two items of the previous row moved the left edge inwards. The top edge needs
        // no reset: the third item has lowered it, by its own height alone, so that medal decides
        // the row's height.
        area.x0 = AWARDS_SIDE_MARGIN;
        AwardsPlace(GetChildFrame(AwardsMedalCode(row[0])), AWARDS_PLACE_ROW_ITEM, &area);
        AwardsPlace(GetChildFrame(AwardsMedalCode(row[1])), AWARDS_PLACE_ROW_ITEM, &area);
        AwardsPlace(GetChildFrame(AwardsMedalCode(row[2])), AWARDS_PLACE_ROW_END, &area);
    }
}

void CCharSelectAwards::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    msg->answer[0] = AWARDS_WIDTH;
    msg->answer[1] = AWARDS_HEIGHT;
}

}  // namespace Ui

void CharSelectAwardsProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CCharSelectAwards::FrameProc(hdr, param, out);
}

uint32_t CharSelectAwardsCreate(uint32_t parent) {
    // No notify target is given: the panel handles the toggle itself and reports nothing to its
    // parent.
    return FrameCreate(parent, 0, Ui::CHAR_SELECT_AWARDS_CHILD_CODE, CharSelectAwardsProc, nullptr);
}
