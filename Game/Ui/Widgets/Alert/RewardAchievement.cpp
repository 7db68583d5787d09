/*
 * Fills a reward panel for a completed achievement and holds the lookups this needs. The frame
 * creates its children hidden. SetAlert then resolves the alert to its definition, works out
 * whether a current daily or monthly rotation lists it, and shows the children that apply.
 * Decorate and OnShown use the definition and flags SetAlert stored, so they have to come after
 * it. Progress is read from the controlled player's achievement manager; without one the
 * achievement is treated as an ordinary one without points.
 */
#include "Game/Ui/Widgets/Alert/RewardAchievement.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Game/Audio/AuContext.h"
#include "Game/Char/Cli/ChCliAchievementMgr.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Ui/Controls/CtlProgress.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchPoints.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"
#include "Services/File3/File.h"

#include <algorithm>

namespace Ui::Alert {

namespace {

enum : uint32_t {
    REWARD_ACHIEVEMENT_CHILD_STYLE = FRAME_STYLE_NATIVE_TO_PARENT | FRAME_STYLE_SIZE_TO_PARENT,
    REWARD_ACHIEVEMENT_BAR_STYLE = REWARD_ACHIEVEMENT_CHILD_STYLE | CTL_PROGRESS_STYLE_LABEL_PERCENT,
    REWARD_ACHIEVEMENT_TEXT_STYLE = 6,
    // Either bit makes the achievement a rotation's, which is what brings out the title, badge and
    // bar.
    REWARD_ACHIEVEMENT_FLAGS_ROTATING = REWARD_ACHIEVEMENT_FLAG_DAILY | REWARD_ACHIEVEMENT_FLAG_MONTHLY,
    // The badge's place: its width and height given.
    REWARD_ACHIEVEMENT_BADGE_PLACE = 5,
};

inline constexpr float REWARD_ACHIEVEMENT_BADGE_SIZE = 32;
inline constexpr float REWARD_ACHIEVEMENT_BADGE_INSET = 4;
inline constexpr float REWARD_ACHIEVEMENT_BAR_INSET = 10;
inline constexpr float REWARD_ACHIEVEMENT_ICON_SIZE = 64;

// The current set of the rotation of one category flag (daily first).
const Content::IAchievementRotationSet* RewardAchievementSet(const CharClient::IAchievementMgr& mgr, uint32_t flags) {
    // The daily flag wins when both are set, and flags without it select the monthly set, so ask
    // for one flag at a time. Callers have to cope with a null set.
    return (flags & REWARD_ACHIEVEMENT_FLAG_DAILY) ? mgr.GetDailyRotationSet() : mgr.GetMonthlyRotationSet();
}

bool RewardAchievementSetLists(const Content::IAchievementRotationSet* set,
                               const Content::IAchievementDef* achievementDef) {
    // A null set lists nothing. Definitions are compared by address, so both sides must come from
    // the same loaded content.
    for (uint32_t i = 0; set && i < set->GetAchievementCount(); ++i)
        if (set->GetAchievement(i) == achievementDef)
            return true;
    return false;
}

// How many of the rotation's achievements the player has done, of how many.
void RewardAchievementSetCounts(const CharClient::IAchievementMgr& mgr, uint32_t flags, uint32_t* done,
                                uint32_t* total) {
    const Content::IAchievementRotationSet* set = RewardAchievementSet(mgr, flags);
    *done = 0;
    *total = set ? set->GetAchievementCount() : 0;
    // An achievement done several times still adds 1, and a null slot counts in the total but
    // never as done. Four listed with three done gives 3 of 4. A total above 0 implies that the
    // set exists.
    for (uint32_t i = 0; i < *total; ++i)
        if (const Content::IAchievementDef* achievement = set->GetAchievement(i))
            *done += mgr.GetDoneCount(achievement, nullptr) ? 1 : 0;
}

// The points of the tier the player reached last (the first tier while
// the progress counters have not reached one yet); 0 without a manager
// or tiers.
uint32_t RewardAchievementTierPoints(const CharClient::IAchievementMgr* mgr,
                                     const Content::IAchievementDef& achievementDef) {
    const uint32_t tierCount = achievementDef.GetTierCount();
    if (!mgr || !tierCount)
        return 0;
    uint32_t tiersDone = 0;
    mgr->GetAchievementProgress(&achievementDef, nullptr, &tiersDone, nullptr, nullptr, nullptr);
    // The number of tiers done becomes the index of the last one, held within the list: of three
    // tiers, 0 done gives index 0, 2 gives 1, and 5 would give 2. Negative points become 0 below,
    // before the conversion to unsigned could turn them into a huge number.
    const Content::IAchievementTier* tier = achievementDef.GetTier(tiersDone ? std::min(tiersDone, tierCount) - 1 : 0);
    return tier ? uint32_t(std::max(0, tier->GetPoints())) : 0;
}

// Accepts frame 0, so callers can pass on the result of a lookup or a creation unchecked.
void RewardAchievementShow(uint32_t frame, bool shown) {
    if (frame)
        FrameShow(frame, shown);
}

// A completed achievement: its name, icon and points; for a rotation's
// achievement also the rotation's title, badge and done count.
class CAchievement final : public TFrame<CAchievement, IAchievement> {
public:
    // Makes all four children up front and hides them, so nothing shows before an alert is set and
    // SetAlert only has to fill and reveal them.
    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        const uint32_t title = FrameCreate(self, REWARD_ACHIEVEMENT_CHILD_STYLE, REWARD_ACHIEVEMENT_CHILD_TITLE,
                                           CtlTextFrameProc, nullptr);
        CtlTextSetStyle(title, REWARD_ACHIEVEMENT_TEXT_STYLE);
        RewardAchievementShow(title, false);
        AchPointsCreate(self, REWARD_ACHIEVEMENT_CHILD_POINTS, 0, 0, 0);
        RewardAchievementShow(GetChildFrame(REWARD_ACHIEVEMENT_CHILD_POINTS), false);
        RewardAchievementShow(
            FrameCreate(self, REWARD_ACHIEVEMENT_BAR_STYLE, REWARD_ACHIEVEMENT_CHILD_BAR, CtlProgressProc, nullptr),
            false);
        const uint32_t badge = FrameCreate(self, REWARD_ACHIEVEMENT_CHILD_STYLE, REWARD_ACHIEVEMENT_CHILD_IMAGE,
                                           SimpleImageFrameProc, nullptr);
        // Without a badge frame the image is skipped; the other children do not depend on it.
        if (ISimpleImageFrame* image = badge ? CtlInstanceFromFrame<ISimpleImageFrame>(badge) : nullptr) {
            const float size[2] = {REWARD_ACHIEVEMENT_BADGE_SIZE, REWARD_ACHIEVEMENT_BADGE_SIZE};
            image->SetImageFull(CUiArtName(REWARD_ART_ACHIEVEMENT_BADGE).Get(), size);
        }
        RewardAchievementShow(badge, false);
    }

    void SetAlert(const ::Alert::IAlert* alert) override {
        m_achievementDef = RewardAchievementDef(alert);
        // An alert without a definition leaves the children as they are, and the null definition
        // makes Decorate do nothing.
        if (!m_achievementDef)
            return;
        const CharClient::IAchievementMgr* mgr = RewardAchievementMgr();
        // Has to be stored before ShowRotation, which reads it to choose the title and the set to
        // count.
        m_flags = RewardAchievementCategoryFlags(mgr, m_achievementDef);
        ShowPoints(RewardAchievementTierPoints(mgr, *m_achievementDef));
        // Without a manager the title, badge and bar are not touched and so stay hidden, as they
        // were created.
        if (mgr)
            ShowRotation(*mgr);
        // The badge and the bar take room only while shown, so a change of visibility needs a new
        // layout.
        FrameInvalidateLayout(ThisFrame());
    }

    void OnShown() override {
        // Daily is tested first, so an achievement listed in both rotations plays one sound, the
        // daily one, in line with the title ShowRotation picks.
        if (m_flags & REWARD_ACHIEVEMENT_FLAG_DAILY)
            AuPlayUiSound(REWARD_SOUND_ACHIEVEMENT_DAILY);
        else if (m_flags & REWARD_ACHIEVEMENT_FLAG_MONTHLY)
            AuPlayUiSound(REWARD_SOUND_ACHIEVEMENT_MONTHLY);
        else
            AuPlayUiSound(REWARD_SOUND_ACHIEVEMENT);
    }

    void Decorate(IRewardBase* panel) override {
        if (!m_achievementDef)
            return;
        panel->SetTitle(TextGetCoded(m_achievementDef->GetTextName()));
        // An id of 0 means there is no icon file to show, and the panel's icon is then left alone.
        // The scale below is set in either case.
        if (const uint32_t icon = ExtractArchiveFileId(m_achievementDef->GetFileIcon().GetStr(), nullptr))
            panel->SetIcon(icon, {0, 0, REWARD_ACHIEVEMENT_ICON_SIZE, REWARD_ACHIEVEMENT_ICON_SIZE},
                           {REWARD_ACHIEVEMENT_ICON_SIZE, REWARD_ACHIEVEMENT_ICON_SIZE});
        panel->SetIconScale(1);
    }

    // The points at the bottom left; the badge at the bottom right; the
    // title at the top of the rest, the bar below it.
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        // The rectangle is what is still free: each consuming placement shrinks it for the next,
        // so the order of the blocks is part of the layout.
        FrameRect rect = {sized->x0, sized->y0, sized->x1, sized->y1};
        Place(REWARD_ACHIEVEMENT_CHILD_POINTS,
              FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_CONSUME_Y, &rect);
        const uint32_t badge = GetChildFrame(REWARD_ACHIEVEMENT_CHILD_IMAGE);
        // A hidden badge is passed over, which leaves its width to the title and the bar.
        if (badge && FrameIsShown(badge)) {
            FrameMarginsParams params{REWARD_ACHIEVEMENT_BADGE_PLACE, REWARD_ACHIEVEMENT_BADGE_SIZE,
                                      REWARD_ACHIEVEMENT_BADGE_SIZE, 0, 0, 0, 0};
            FrameSetMargins(badge, FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_CONSUME_X,
                            &rect, &params);
            // Keeps 4 units between the badge and what is laid out to its left.
            FrameMarginsInset(FRAME_MARGINS_PLACE_RIGHT, &rect, REWARD_ACHIEVEMENT_BADGE_INSET);
        }
        Place(REWARD_ACHIEVEMENT_CHILD_TITLE,
              FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_CONSUME_Y, &rect);
        const uint32_t bar = GetChildFrame(REWARD_ACHIEVEMENT_CHILD_BAR);
        if (bar && FrameIsShown(bar)) {
            // Narrows the free width by 10 on the right before the bar fills it. Nothing is placed
            // after the bar, so it need not consume any space.
            FrameMarginsInset(FRAME_MARGINS_PLACE_RIGHT, &rect, REWARD_ACHIEVEMENT_BAR_INSET);
            FrameSetMargins(bar, FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_FILL_X, &rect, nullptr);
        }
    }

private:
    void Place(uint32_t code, uint32_t flags, FrameRect* margins) const {
        if (const uint32_t child = GetChildFrame(code))
            FrameSetMargins(child, flags, margins, nullptr);
    }

    void ShowPoints(uint32_t points) {
        if (Achievements::IPointsFrame* display = AchPointsGet(ThisFrame(), REWARD_ACHIEVEMENT_CHILD_POINTS))
            display->SetPoints(points);
        // Zero points, also the answer without a manager or tiers, hides the display rather than
        // showing a 0.
        RewardAchievementShow(GetChildFrame(REWARD_ACHIEVEMENT_CHILD_POINTS), points != 0);
    }

    // The title, badge and bar of a rotation's achievement; hidden for
    // another.
    void ShowRotation(const CharClient::IAchievementMgr& mgr) {
        const bool rotating = (m_flags & REWARD_ACHIEVEMENT_FLAGS_ROTATING) != 0;
        // Visibility is set both ways before the early return, so a frame given a second alert
        // does not keep the first one's title, badge and bar.
        for (uint32_t code :
             {REWARD_ACHIEVEMENT_CHILD_TITLE, REWARD_ACHIEVEMENT_CHILD_IMAGE, REWARD_ACHIEVEMENT_CHILD_BAR})
            RewardAchievementShow(GetChildFrame(code), rotating);
        if (!rotating)
            return;
        const bool daily = (m_flags & REWARD_ACHIEVEMENT_FLAG_DAILY) != 0;
        CtlTextSetCodedText(GetChildFrame(REWARD_ACHIEVEMENT_CHILD_TITLE),
                            TextGetCoded(daily ? REWARD_TEXT_ACHIEVEMENT_DAILY : REWARD_TEXT_ACHIEVEMENT_MONTHLY));
        uint32_t done = 0, total = 0;
        // Counted once, when the alert is set; the bar does not follow later progress. A missing
        // set gives 0 of 0.
        RewardAchievementSetCounts(mgr, m_flags, &done, &total);
        if (const uint32_t bar = GetChildFrame(REWARD_ACHIEVEMENT_CHILD_BAR))
            CtlProgressSetValue(bar, done, total);
    }

    const Content::IAchievementDef* m_achievementDef = nullptr;
    // The rotations that listed the achievement when the alert was set; 0 for an ordinary
    // achievement.
    uint32_t m_flags = 0;
};

}  // namespace

const Content::IAchievementDef* RewardAchievementDef(const ::Alert::IAlert* alert) {
    const ::Alert::IAlertAchievementGeneric* achievement = alert ? alert->AsAchievementGeneric() : nullptr;
    // A null alert and an alert of another kind both end here: asserted, then answered with null,
    // so callers must test the result even though it asserts.
    ASSERTMSG(achievement, "achAlert");
    if (!achievement)
        return nullptr;
    const Content::CContext* content = CnContextGet();
    const Content::IAchievementDef* achievementDef =
        content ? content->GetAchievement(achievement->GetAchievementId()) : nullptr;
    // Reached when the content context is missing as well as when the id is unknown to it.
    ASSERTMSG(achievementDef, "achDef");
    return achievementDef;
}

const CharClient::IAchievementMgr* RewardAchievementMgr() {
    // Needs the client context to exist. Null when no player is controlled, as well as when that
    // player has no manager.
    const CharClient::CPlayer* player = CharClientContext()->GetControlledPlayer();
    return player ? player->GetAchievementMgr() : nullptr;
}

uint32_t RewardAchievementCategoryFlags(const CharClient::IAchievementMgr* mgr,
                                        const Content::IAchievementDef* achievementDef) {
    if (!mgr || !achievementDef)
        return 0;
    uint32_t flags = 0;
    // Each rotation is asked on its own, so an achievement in both current sets gets both flags;
    // code that wants a single answer tests daily first.
    for (uint32_t flag : {REWARD_ACHIEVEMENT_FLAG_DAILY, REWARD_ACHIEVEMENT_FLAG_MONTHLY})
        if (RewardAchievementSetLists(RewardAchievementSet(*mgr, flag), achievementDef))
            flags |= flag;
    return flags;
}

}  // namespace Ui::Alert

void RewardAchievementProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Alert::CAchievement::FrameProc(hdr, param, out);
}
