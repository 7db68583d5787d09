/*
 * Builds content parts of the reward panel and picks the frame procedure for an alert's type. The
 * panel creates the frame, then calls SetAlert, which keeps the alert's typed interface, and
 * Decorate, which hands the title, icon and count line to the panel; OnShown plays the sound. The
 * point of interest, skill challenge and task parts share a map completion bar, made hidden and
 * shown only when RewardCompletionText gives a count. The glory part instead stacks a stat name
 * and an amount, and works out its native size from them.
 */
#include "Game/Ui/Widgets/Alert/RewardContent.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Game/Audio/AuContext.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Mission/MsCli.h"
#include "Game/Ui/Widgets/Alert/RewardAchievement.h"
#include "Game/Ui/Widgets/Common/CountMeter.h"
#include "Game/Ui/Widgets/MapCompletion/MapCompletion.h"

#include <algorithm>

namespace Ui::Alert {

namespace {

enum : uint32_t {
    REWARD_CONTENT_CHILD_STYLE = FRAME_STYLE_NATIVE_TO_PARENT | FRAME_STYLE_SIZE_TO_PARENT,
    REWARD_COMPLETION_STYLE = REWARD_CONTENT_CHILD_STYLE | MAP_COMPLETION_BAR_STYLE_LARGE_TEXT,
    REWARD_CONTENT_TEXT_STYLE = 6,
    REWARD_GLORY_AMOUNT_TEXT_STYLE = 6,
    REWARD_GLORY_REASONS = 4,
};

inline constexpr float REWARD_GLORY_ICON_SCALE = 0.75f;
inline constexpr float REWARD_POI_ICON_SCALE = 0.8f;

// The glory award's title by its reason.
constexpr uint32_t s_rewardGloryTitles[REWARD_GLORY_REASONS] = {REWARD_TEXT_GLORY_0, REWARD_TEXT_GLORY_1,
                                                                REWARD_TEXT_GLORY_2, REWARD_TEXT_GLORY_KILL_STREAK};

// A child that doesn't exist is skipped. The margins go by pointer so that a placement with
// FRAME_MARGINS_CONSUME_Y can shrink them for the next child.
void RewardPlaceChild(uint32_t frame, uint32_t flags, FrameRect* margins) {
    if (frame)
        FrameSetMargins(frame, flags, margins, nullptr);
}

// The map-completion bar of a content part: shown with the map once the
// count line took the pair's count.
void RewardShowCompletion(IRewardBase* panel, uint32_t completion, const Content::IMapDef* map, uint32_t pair) {
    // Null when the map isn't tracked or has nothing of this kind; the count line is then left
    // unset and the bar stays hidden, as it was made.
    const char16_t* count = RewardCompletionText(map, pair);
    if (!count)
        return;
    panel->SetCountText(count);
    if (completion) {
        CtlInstanceFromFrame<MapCompletion::IProgressBar>(completion)->SetMap(map);
        FrameShow(completion, true);
    }
}

// Made hidden; RewardShowCompletion shows it once the map has a count. Callers here drop the
// returned frame and find it again by its child code.
uint32_t RewardCreateCompletion(uint32_t parent, uint32_t code) {
    const uint32_t completion =
        FrameCreate(parent, REWARD_COMPLETION_STYLE, code, MapCompletionProgressBarProc, nullptr);
    FrameShow(completion, false);
    return completion;
}

// A revealed point of interest: its name, the landmark's or the shrine's
// icon, and the completion of its map (shrines count the shrine pair).
class CRevealPoi final : public TFrame<CRevealPoi, IRevealPoi> {
public:
    void OnCreate(const void*) { RewardCreateCompletion(ThisFrame(), REWARD_POI_CHILD_COMPLETION); }

    void SetAlert(const ::Alert::IAlert* alert) override {
        // Points into the alert and is read only by Decorate, which the panel calls right after
        // SetAlert. Code that reads it later must be sure that the alert still exists.
        m_reveal = alert ? alert->AsRevealPoi() : nullptr;
        ASSERTMSG(m_reveal, "revealPoi");
    }

    // The sound is played here and not in SetAlert, as an alert may be set before its panel
    // starts.
    void OnShown() override { AuPlayUiSound(REWARD_SOUND_DISCOVERY); }

    void Decorate(IRewardBase* panel) override {
        const Content::IPointOfInterestDef* def = m_reveal ? m_reveal->GetPointOfInterest() : nullptr;
        ASSERTMSG(!m_reveal || def, "poiDef");
        if (!def)
            return;
        // Any other kind of point takes the landmark's icon and count. Icon and pair both hang on
        // this one test, so they can't disagree.
        const bool shrine = def->GetType() == Content::POINT_OF_INTEREST_TYPE_RESURRECTION_SHRINE;
        panel->SetTitle(m_reveal->GetText());
        // The middle 96 by 96 of a 128 by 128 artwork, leaving out 16 on each side.
        panel->SetIcon(shrine ? REWARD_ART_SHRINE : REWARD_ART_LANDMARK, {16, 16, 112, 112}, {128, 128});
        panel->SetIconScale(REWARD_POI_ICON_SCALE);
        RewardShowCompletion(panel, GetChildFrame(REWARD_POI_CHILD_COMPLETION), def->GetMap(),
                             shrine ? MAP_COMPLETION_POI_SHRINES : MAP_COMPLETION_POI_LANDMARKS);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        FrameRect rect = {sized->x0, sized->y0, sized->x1, sized->y1};
        RewardPlaceChild(GetChildFrame(REWARD_POI_CHILD_COMPLETION), FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT,
                         &rect);
    }

private:
    const ::Alert::IAlertRevealPoi* m_reveal = nullptr;
};

// A glory award: its reason as the title, its stat's name and its amount.
class CPvpGloryAward final : public TFrame<CPvpGloryAward, IPvpGloryAward> {
public:
    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        const uint32_t stat =
            FrameCreate(self, REWARD_CONTENT_CHILD_STYLE, REWARD_GLORY_CHILD_STAT, CtlTextFrameProc, nullptr);
        CtlTextSetStyle(stat, REWARD_CONTENT_TEXT_STYLE);
        const uint32_t amount =
            FrameCreate(self, REWARD_CONTENT_CHILD_STYLE, REWARD_GLORY_CHILD_AMOUNT, TokenMeterProc, nullptr);
        int32_t style = REWARD_GLORY_AMOUNT_TEXT_STYLE;
        if (amount)
            FrameSendMsg(amount, COUNT_METER_MSG_SET_STYLE, &style, nullptr);
    }

    void SetAlert(const ::Alert::IAlert* alert) override {
        m_award = alert ? alert->AsPvpGloryAward() : nullptr;
        ASSERTMSG(m_award, "pvpAlert");
        if (!m_award)
            return;
        // With a stat id of 0 there is no definition to look up, and the stat text is left as it
        // is.
        if (const uint32_t statId = m_award->GetStatId()) {
            const Content::IPvpStatDef* statDef = CnContextGet()->GetPvpStat(statId);
            ASSERTMSG(statDef, "statDef");
            if (statDef)
                CtlTextSetCodedText(GetChildFrame(REWARD_GLORY_CHILD_STAT), TextGetCoded(statDef->GetTextName()));
        }
        const uint32_t amount = GetChildFrame(REWARD_GLORY_CHILD_AMOUNT);
        const uint32_t glory = m_award->GetAmount();
        // The meter must only read the value: the cast drops const to fit the message parameter,
        // but glory is a const local.
        if (amount && glory)
            FrameSendMsg(amount, COUNT_METER_MSG_SET_COUNT, const_cast<uint32_t*>(&glory), nullptr);
        // An amount of 0 hides the meter, which also takes it out of the native size.
        FrameShow(amount, glory != 0);
        // The new text and the meter's visibility both change what the native size handler
        // answers, so the old size no longer holds.
        FrameInvalidateNativeSize(ThisFrame());
    }

    void OnShown() override { AuPlayUiSound(REWARD_SOUND_GLORY); }

    void Decorate(IRewardBase* panel) override {
        if (!m_award)
            return;
        const uint32_t reason = m_award->GetReason();
        ASSERTMSG(reason < REWARD_GLORY_REASONS, "No valid case for switch variable 'reason'");
        // The title ids don't follow the reasons' order (reason 0 has 135674, reason 1 has
        // 135673), hence the table. The test keeps a reason of 4 or more from reading past its
        // end; the title then stays unset, but the icon is still set.
        if (reason < REWARD_GLORY_REASONS)
            panel->SetTitle(TextGetCoded(s_rewardGloryTitles[reason]));
        panel->SetIcon(REWARD_ART_GLORY, {0, 0, 128, 128}, {128, 128});
        panel->SetIconScale(REWARD_GLORY_ICON_SCALE);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        FrameRect rect = {sized->x0, sized->y0, sized->x1, sized->y1};
        // The stat is placed first and uses up its height in rect, so the amount lands below it,
        // as the native size handler assumes.
        RewardPlaceChild(GetChildFrame(REWARD_GLORY_CHILD_STAT),
                         FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_CONSUME_Y, &rect);
        RewardPlaceChild(GetChildFrame(REWARD_GLORY_CHILD_AMOUNT), FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT,
                         &rect);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        Vec2 size = {0, 0};
        for (uint32_t code : {REWARD_GLORY_CHILD_STAT, REWARD_GLORY_CHILD_AMOUNT}) {
            const uint32_t child = GetChildFrame(code);
            if (!child || !FrameIsShown(child))
                continue;
            const Vec2 native = FrameGetNativeSize(child);
            // The two are stacked, so the wider one gives the width and the heights add up: a stat
            // of 100 by 14 over an amount of 40 by 16 gives 100 by 30.
            size.x = std::max(size.x, native.x);
            size.y += native.y;
        }
        msg->answer[0] = size.x;
        msg->answer[1] = size.y;
    }

private:
    const ::Alert::IAlertPvpGloryAward* m_award = nullptr;
};

// A skill challenge: its title, icon and the completion of its map.
class CSkillChallenge final : public TFrame<CSkillChallenge, ISkillChallenge> {
public:
    void OnCreate(const void*) { RewardCreateCompletion(ThisFrame(), REWARD_SKILL_CHALLENGE_CHILD_COMPLETION); }

    void SetAlert(const ::Alert::IAlert* alert) override {
        m_challenge = alert ? alert->AsSkillChallenge() : nullptr;
        ASSERTMSG(m_challenge, "skillAlert");
    }

    void OnShown() override { AuPlayUiSound(REWARD_SOUND_DISCOVERY); }

    void Decorate(IRewardBase* panel) override {
        if (!m_challenge)
            return;
        panel->SetTitle(TextGetCoded(REWARD_TEXT_SKILL_CHALLENGE));
        // The first 16 rows of the artwork are left out, so this part is 128 by 112 and not
        // square.
        panel->SetIcon(REWARD_ART_SKILL_CHALLENGE, {0, 16, 128, 128}, {128, 128});
        panel->SetIconScale(REWARD_POI_ICON_SCALE);
        RewardShowCompletion(panel, GetChildFrame(REWARD_SKILL_CHALLENGE_CHILD_COMPLETION), m_challenge->GetMap(),
                             MAP_COMPLETION_SKILL_CHALLENGES);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        FrameRect rect = {sized->x0, sized->y0, sized->x1, sized->y1};
        RewardPlaceChild(GetChildFrame(REWARD_SKILL_CHALLENGE_CHILD_COMPLETION),
                         FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT, &rect);
    }

private:
    const ::Alert::IAlertSkillChallenge* m_challenge = nullptr;
};

// A task: its objective as the title, its icon and the completion of the
// map the player is on.
class CTask final : public TFrame<CTask, ITask> {
public:
    void OnCreate(const void*) { RewardCreateCompletion(ThisFrame(), REWARD_TASK_CHILD_COMPLETION); }

    void SetAlert(const ::Alert::IAlert* alert) override {
        m_task = alert ? alert->AsTask() : nullptr;
        ASSERTMSG(m_task, "taskAlert");
    }

    void OnShown() override { AuPlayUiSound(REWARD_SOUND_DISCOVERY); }

    void Decorate(IRewardBase* panel) override {
        const Content::ITaskSubRegionCommonDef* task = m_task ? m_task->GetTask() : nullptr;
        // Covers both another kind of alert and a task alert without a definition; the panel's
        // title, icon and count line are then left alone.
        if (!task)
            return;
        panel->SetTitle(TextGetCoded(task->GetTextObjective()));
        panel->SetIcon(REWARD_ART_TASK, {0, 0, 128, 128}, {128, 128});
        panel->SetIconScale(REWARD_POI_ICON_SCALE);
        // Counts the map the client is on when the panel is decorated, not one taken from the
        // alert. Without a map RewardCompletionText returns null and no count line is set.
        RewardShowCompletion(panel, GetChildFrame(REWARD_TASK_CHILD_COMPLETION), MsCliGetMapDef(),
                             MAP_COMPLETION_TASKS);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        FrameRect rect = {sized->x0, sized->y0, sized->x1, sized->y1};
        RewardPlaceChild(GetChildFrame(REWARD_TASK_CHILD_COMPLETION), FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT,
                         &rect);
    }

private:
    const ::Alert::IAlertTask* m_task = nullptr;
};

}  // namespace

const char16_t* RewardCompletionText(const Content::IMapDef* map, uint32_t pair) {
    // The pair is checked here because it indexes counts.pairs below. An untracked map returns
    // before the query is made.
    if (!map || !(map->GetFlags() & REWARD_MAP_FLAG_TRACK_PROGRESS) || pair >= MAP_COMPLETION_PAIRS)
        return nullptr;
    MapCompletionCounts counts{};
    UiMapCompletionQuery(&counts, map);
    const MapCompletionPair& counted = counts.pairs[pair];
    // A map with nothing of this kind would read 0 of 0, so it gets no text.
    if (!counted.total)
        return nullptr;
    // TEXT_PARAM_NUMERIC1 + 1 fills %num2%: 3 done with a total of 12 reads 3 of 12.
    return TextFormat(REWARD_TEXT_COMPLETION, TEXT_PARAM_NUMERIC1, counted.done, TEXT_PARAM_NUMERIC1 + 1,
                      counted.total, TEXT_PARAM_END);
}

}  // namespace Ui::Alert

// Null makes the panel go without a content part. A new kind of content needs a case here and, if
// it releases experience, one in RewardExperienceReason.
FFrameProc RewardContentProc(uint32_t alertType) {
    switch (alertType) {
    case ALERT_TYPE_ACHIEVEMENT_GENERIC:
        return RewardAchievementProc;
    case ALERT_TYPE_PVP_GLORY_AWARD:
        return RewardPvpGloryAwardProc;
    case ALERT_TYPE_REVEAL_POI:
        return RewardRevealPoiProc;
    case ALERT_TYPE_SKILL_CHALLENGE:
        return RewardSkillChallengeProc;
    case ALERT_TYPE_TASK:
        return RewardTaskProc;
    default:
        return nullptr;
    }
}

// The content classes sit in an unnamed namespace, so other code creates them through procedures
// like this one.
void RewardRevealPoiProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Alert::CRevealPoi::FrameProc(hdr, param, out);
}

void RewardPvpGloryAwardProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Alert::CPvpGloryAward::FrameProc(hdr, param, out);
}

void RewardSkillChallengeProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Alert::CSkillChallenge::FrameProc(hdr, param, out);
}

void RewardTaskProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Alert::CTask::FrameProc(hdr, param, out);
}
