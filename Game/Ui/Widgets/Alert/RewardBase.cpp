/*
 * Runs one reward panel and the short pop of its icon. SetAlert records the alert's id and
 * experience reason, then makes the content part for the alert's type, which sets the panel's
 * title, icon and count line through IRewardBase. Start begins the pop: each advance moves
 * m_popProgress, from which the advance handler takes the icon's opacity and the sized handler its
 * size. When the progress reaches 1 the advances stop and the held experience is released. The
 * content's OnShown runs in Start, or in SetAlert if the panel has started already.
 */
#include "Game/Ui/Widgets/Alert/RewardBase.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/Experience/Experience.h"
#include "Game/Ui/Widgets/Alert/RewardAchievement.h"
#include "Game/Ui/Widgets/Alert/RewardContent.h"
#include "Game/Ui/Widgets/Common/AttentionAnimation.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Ui::Alert {

namespace {

// The experience reasons must stay below REWARD_EXPERIENCE_NONE (14), since the panel takes 14 and
// above as nothing to release. 0 is a real reason, the achievement's, so it can't stand for none.
enum : uint32_t {
    REWARD_FLAG_EXPERIENCE_RELEASED = 0x1,
    REWARD_FLAG_STARTED = 0x2,
    REWARD_CHILD_STYLE = FRAME_STYLE_NATIVE_TO_PARENT | FRAME_STYLE_SIZE_TO_PARENT,
    REWARD_ATTENTION_STYLE = ATTENTION_STYLE_GLOW_KEPT | ATTENTION_STYLE_SIZE_80,
    REWARD_TEXT_STYLE = 3,
    REWARD_COUNT_TEXT_FLAGS = 0x10,
    REWARD_BACKING_COLOR = 0xFF000000,
    REWARD_MOUSE_INPUT = FRAME_MOUSE_ENABLE_BUTTON0 | FRAME_MOUSE_ENABLE_HOVER,
    REWARD_EXPERIENCE_ACHIEVEMENT = 0,
    REWARD_EXPERIENCE_LANDMARK = 8,
    REWARD_EXPERIENCE_SHRINE = 13,
    REWARD_EXPERIENCE_SKILL_CHALLENGE = 11,
    REWARD_EXPERIENCE_TASK = 12,
};

inline constexpr float REWARD_COLUMN = 64;
inline constexpr float REWARD_TEXT_LEFT = 69;
inline constexpr float REWARD_TEXT_INSET = 5;
inline constexpr float REWARD_BACKING_SCALE = 0.95f;
inline constexpr Vec2 REWARD_PANEL_ART = {512, 128};
// 272 by 64 (512 - 240 by 92 - 28), the same as REWARD_WIDTH by REWARD_HEIGHT, so they have to
// change together.
inline constexpr FrameRect REWARD_PANEL_IN_ART = {240, 28, 512, 92};

// Falls from 0.99 at progress 0 through 0.76 at 0.5 to its lowest, -0.11, near 0.91, then rises to
// about -0.005 at 1. Squaring the progress makes the start slow. The dip below zero lets the icon
// shrink past its final size and spring back.
float RewardPopCurve(float progress) {
    return (std::cos(1.2f * std::numbers::pi_v<float> * progress * progress) + 0.8f) * 0.55f;
}

class CRewardBase final : public TFrame<CRewardBase, IRewardBase> {
public:
    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        // Advances come only while the icon pops.
        FrameUnregisterMsg(self, FRAME_MSG_ADVANCE);
        FrameEnableMouse(self, REWARD_MOUSE_INPUT);
        const uint32_t icon = FrameCreate(self, REWARD_CHILD_STYLE, REWARD_CHILD_ICON, SimpleImageFrameProc, nullptr);
        // Invisible until the first advance sets the opacity from the pop curve.
        FrameSetOpacity(icon, 0);
        const uint32_t backing =
            FrameCreate(self, REWARD_CHILD_STYLE, REWARD_CHILD_ICON_BACKING, SimpleImageFrameProc, nullptr);
        if (ISimpleImageFrame* image = Image(backing))
            image->SetColor(REWARD_BACKING_COLOR);
        // The layers keep the backing below the icon and the count line above it, as they overlap
        // in the left column.
        FrameSetLayer(backing, -1);
        const uint32_t title = FrameCreate(self, REWARD_CHILD_STYLE, REWARD_CHILD_TITLE, CtlTextFrameProc, nullptr);
        CtlTextSetStyle(title, REWARD_TEXT_STYLE);
        const uint32_t count = FrameCreate(self, REWARD_CHILD_STYLE, REWARD_CHILD_COUNT, CtlTextFrameProc, nullptr);
        CtlTextSetStyle(count, REWARD_TEXT_STYLE);
        if (ICtlText* text = Text(count))
            text->SetTextFlags(REWARD_COUNT_TEXT_FLAGS);
        FrameSetLayer(count, 1);
    }

    void SetAlert(const ::Alert::IAlert* alert) override {
        ASSERTMSG(alert, "alert");
        if (!alert)
            return;
        m_alertId = alert->GetId();
        m_experienceReason = RewardExperienceReason(*alert);
        const FFrameProc proc = RewardContentProc(alert->GetType());
        if (!proc)
            return;
        // A second alert replaces the content, so the old frame goes before a new one takes its
        // child code.
        if (const uint32_t old = GetChildFrame(REWARD_CHILD_CONTENT))
            FrameDestroy(old);
        const uint32_t content = FrameCreate(ThisFrame(), REWARD_CHILD_STYLE, REWARD_CHILD_CONTENT, proc, nullptr);
        ICommonAlertContent* part = content ? CtlInstanceFromFrame<ICommonAlertContent>(content) : nullptr;
        if (!part)
            return;
        // SetAlert must come first, as Decorate reads the alert that it stored.
        part->SetAlert(alert);
        part->Decorate(this);
        // A content made after Start has missed the call there, so it gets its OnShown here.
        if (m_flags & REWARD_FLAG_STARTED)
            part->OnShown();
    }

    void Start() override {
        const uint32_t self = ThisFrame();
        // A second Start replays the pop from 0. The released flag is left alone, so the
        // experience isn't released again.
        m_popProgress = 0;
        FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
        AttentionAnimationCreate(self, REWARD_CHILD_ATTENTION, REWARD_ATTENTION_STYLE, -1);
        m_flags |= REWARD_FLAG_STARTED;
        if (ICommonAlertContent* part = Content())
            part->OnShown();
        FrameInvalidateLayout(self);
    }

    void SetIcon(uint32_t artFileId, const FrameRect& artworkRect, Vec2 artworkSize) override {
        const CUiArtName name(artFileId);
        const float size[2] = {artworkSize.x, artworkSize.y};
        const float rect[4] = {artworkRect.x0, artworkRect.y0, artworkRect.x1, artworkRect.y1};
        for (uint32_t code : {REWARD_CHILD_ICON, REWARD_CHILD_ICON_BACKING})
            if (ISimpleImageFrame* image = Image(GetChildFrame(code)))
                image->SetImage(name.Get(), size, rect);
        FrameInvalidateLayout(ThisFrame());
    }

    void SetIconScale(float scale) override {
        m_iconScale = scale;
        FrameInvalidateLayout(ThisFrame());
    }

    void SetCountText(const char16_t* codedText) override {
        CtlTextSetCodedText(GetChildFrame(REWARD_CHILD_COUNT), codedText);
    }

    void SetTitle(const char16_t* codedText) override {
        CtlTextSetCodedText(GetChildFrame(REWARD_CHILD_TITLE), codedText);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
        const float elapsed = static_cast<const FrameAdvanceMsg*>(param)->elapsed;
        // A NaN would pass through the clamp and stay in m_popProgress, so the pop would never
        // end.
        if (!std::isfinite(elapsed))
            return;
        // An advance of 0.15 s adds 0.25, so four of them finish the pop; a long frame is cut off
        // at 1.
        m_popProgress = std::clamp(m_popProgress + elapsed / REWARD_POP_SECONDS, 0.0f, 1.0f);
        const uint32_t self = ThisFrame();
        // The icon's new size is applied by the sized handler, so each step asks for a new layout.
        FrameInvalidateLayout(self);
        FrameSetOpacity(GetChildFrame(REWARD_CHILD_ICON), RewardPopOpacity(m_popProgress));
        if (m_popProgress >= 1) {
            FrameUnregisterMsg(self, FRAME_MSG_ADVANCE);
            ReleaseExperience();
        }
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        const FrameRect rect = {sized->x0, sized->y0, sized->x1, sized->y1};
        FrameRect column = {rect.x0, rect.y0, rect.x0 + REWARD_COLUMN, rect.y1};
        Place(REWARD_CHILD_COUNT, FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_CENTER, &column);
        const Vec2 centre = {rect.x0 + REWARD_COLUMN / 2, (rect.y1 - rect.y0) / 2};
        if (const uint32_t icon = GetChildFrame(REWARD_CHILD_ICON)) {
            const Vec2 native = FrameGetNativeSize(icon);
            // At the end of the pop an icon scale of 0.8 gives k = 0.8 * 0.995 = 0.796: an icon of
            // native width 64 is about 51 wide and its backing about 48.
            const float k = m_iconScale * RewardPopScale(m_popProgress);
            PlaceCentred(icon, centre, {native.x * k, native.y * k});
            PlaceCentred(GetChildFrame(REWARD_CHILD_ICON_BACKING), centre,
                         {native.x * k * REWARD_BACKING_SCALE, native.y * k * REWARD_BACKING_SCALE});
        }
        const float point[2] = {centre.x, centre.y};
        AttentionAnimationSetPosition(ThisFrame(), REWARD_CHILD_ATTENTION, point);
        FrameRect rest = {REWARD_TEXT_LEFT, rect.y0, rect.x1, rect.y1};
        FrameMarginsInset(FRAME_MARGINS_PLACE_RIGHT, &rest, REWARD_TEXT_INSET);
        FrameMarginsInset(FRAME_MARGINS_PLACE_BOTTOM, &rest, REWARD_TEXT_INSET);
        // The title takes its height off rest, so the content placed next starts below it; the
        // order matters.
        Place(REWARD_CHILD_TITLE, FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_CONSUME_Y, &rest);
        Place(REWARD_CHILD_CONTENT, FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT, &rest);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = REWARD_WIDTH;
        msg->answer[1] = REWARD_HEIGHT;
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        const FrameRect panel = {0, 0, paint->width, paint->height};
        FrameContentParams params;
        params.Init();
        const uint32_t art = FrameIsMouseOver(ThisFrame()) ? REWARD_ART_PANEL_HOVER : REWARD_ART_PANEL;
        UiArtDrawQuad(ThisFrame(), art, SIMPLE_IMAGE_DEFAULT_SHADER, REWARD_PANEL_ART, params,
                      UiImageRectForSubRect(panel, REWARD_PANEL_ART, REWARD_PANEL_IN_ART), 0);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void*, void*) {
        // The panel doesn't remove itself: it reports the alert's id and leaves the rest to the
        // target, if one is set.
        if (IRewardBaseNotify* target = GetNotifyTarget())
            target->OnRewardClosed(m_alertId);
    }

    // The hover state is read in the paint handler, so a change needs a repaint to swap the art.
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void*, void*) { FrameInvalidate(ThisFrame()); }

private:
    static ISimpleImageFrame* Image(uint32_t frame) {
        return frame ? CtlInstanceFromFrame<ISimpleImageFrame>(frame) : nullptr;
    }
    static ICtlText* Text(uint32_t frame) { return frame ? CtlInstanceFromFrame<ICtlText>(frame) : nullptr; }
    ICommonAlertContent* Content() const {
        const uint32_t content = GetChildFrame(REWARD_CHILD_CONTENT);
        return content ? CtlInstanceFromFrame<ICommonAlertContent>(content) : nullptr;
    }
    void Place(uint32_t code, uint32_t flags, FrameRect* margins) const {
        if (const uint32_t child = GetChildFrame(code))
            FrameSetMargins(child, flags, margins, nullptr);
    }
    static void PlaceCentred(uint32_t frame, Vec2 centre, Vec2 size) {
        if (frame)
            FrameSetPosAndSize(frame, {centre.x - size.x / 2, centre.y - size.y / 2}, size);
    }

    // Once, from the panel's corner point in screen coordinates.
    void ReleaseExperience() {
        if ((m_flags & REWARD_FLAG_EXPERIENCE_RELEASED) || m_experienceReason >= REWARD_EXPERIENCE_NONE)
            return;
        // Set before the call, so that a call coming back into the panel can't release twice.
        m_flags |= REWARD_FLAG_EXPERIENCE_RELEASED;
        // (32, 32) is the middle of the icon's column in a panel 64 high, where the icon is
        // centred.
        const Vec2 from = FrameLocalToScreen(ThisFrame(), {REWARD_COLUMN / 2, REWARD_COLUMN / 2});
        ExperienceContextGet()->ReleaseExperience(m_experienceReason, from);
    }

    // Read when the pop ends, so the alert has to be set by then; until SetAlert the panel has
    // nothing to release.
    uint32_t m_experienceReason = REWARD_EXPERIENCE_NONE;
    uint32_t m_flags = 0;
    uint32_t m_alertId = 0;
    float m_iconScale = 1;
    float m_popProgress = 0;
};

}  // namespace

uint32_t RewardExperienceReason(const ::Alert::IAlert& alert) {
    switch (alert.GetType()) {
    // Flags of 0 mean that the achievement is in neither rotation, or that the manager or the
    // definition is null. The casts give both arms one type, as the two enumerators belong to
    // different enums.
    case ALERT_TYPE_ACHIEVEMENT_GENERIC:
        // Only a rotation's achievement (daily or monthly) releases any.
        return RewardAchievementCategoryFlags(RewardAchievementMgr(), RewardAchievementDef(&alert))
                   ? uint32_t(REWARD_EXPERIENCE_ACHIEVEMENT)
                   : uint32_t(REWARD_EXPERIENCE_NONE);
    case ALERT_TYPE_REVEAL_POI: {
        const ::Alert::IAlertRevealPoi* reveal = alert.AsRevealPoi();
        ASSERTMSG(reveal, "revealPoi");
        const Content::IPointOfInterestDef* def = reveal ? reveal->GetPointOfInterest() : nullptr;
        ASSERTMSG(!reveal || def, "poiDef");
        if (!def)
            return REWARD_EXPERIENCE_NONE;
        const uint32_t kind = def->GetType();
        if (kind == Content::POINT_OF_INTEREST_TYPE_RESURRECTION_SHRINE)
            return REWARD_EXPERIENCE_SHRINE;
        return kind == Content::POINT_OF_INTEREST_TYPE_LANDMARK ? uint32_t(REWARD_EXPERIENCE_LANDMARK)
                                                                : uint32_t(REWARD_EXPERIENCE_NONE);
    }
    case ALERT_TYPE_SKILL_CHALLENGE:
        return REWARD_EXPERIENCE_SKILL_CHALLENGE;
    case ALERT_TYPE_TASK:
        return REWARD_EXPERIENCE_TASK;
    default:
        return REWARD_EXPERIENCE_NONE;
    }
}

float RewardPopOpacity(float progress) {
    // The clamp is needed because the curve dips below 0, which would give an opacity of up to
    // 1.11. The icon starts at 0.01 and is opaque from a progress of about 0.81.
    return 1 - std::clamp(RewardPopCurve(progress), 0.0f, 1.0f);
}

float RewardPopScale(float progress) {
    // Left unclamped: the factor goes from 1.99 down to 0.89 and settles at 0.995.
    return RewardPopCurve(progress) + 1;
}

}  // namespace Ui::Alert

void RewardBaseProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Alert::CRewardBase::FrameProc(hdr, param, out);
}
