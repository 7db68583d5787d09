// The task, progress, reward and survey messages: each finds the
// controlled player by its rule, looks up the definition it names
// ("progressDef", "rewards" when content lacks it) and calls one operation
// of the player's task, progress, reward or survey manager. What the
// manager refuses is logged with its check and not applied.

#include "Game/Char/Cli/ChCliMsgHandlers.h"
#include "Game/Char/Cli/ChCliMsgTarget.h"
#include "Game/Char/Cli/ChCliMsgTask.h"
#include "Game/Char/Cli/ChCliPlayer.h"

#include "Game/Content/ContentContext.h"

#include <variant>
#include <vector>

namespace CharClient {

namespace {

// Turns one decoded message of the task family into one call on a manager of the controlled
// player. MsgHandleTask finds the player, std::visit picks the message type held, and overload
// resolution picks the matching ChTaskMsgApply, so a new message type in the family needs an
// overload here. Lists are first unpacked into plain uint32_t arrays, which the managers take as
// pointer and count. Nothing is kept here between messages.
std::vector<uint32_t> ChTaskMsgWords(const std::vector<ChMsgVarintItem>& items) {
    std::vector<uint32_t> words;
    words.reserve(items.size());
    for (const ChMsgVarintItem& item : items)
        words.push_back(item.value);
    return words;
}

// Logs the manager's refusal.
void ChTaskMsgApplied(uint16_t msgId, const char* fault) {
    // A null fault means the operation was applied. Otherwise the text names the failed check and
    // ends the log line, as in "TaskProgress(226) not applied: subRegion".
    if (fault)
        ChCliMsgTargetReport(msgId, fault);
}

// Returns null when the lookup finds nothing, so callers must test the result before using a
// manager.
const Content::IProgressDef* ChTaskMsgProgressDef(uint16_t msgId, uint32_t progressId) {
    // Must start as null: the lookup's own result is ignored, and this pointer alone tells callers
    // whether a definition was found.
    const Content::IProgressDef* progressDef = nullptr;
    ChCliMsgFindDef(msgId, progressId, EMsgDefZero::MISSING, "progressDef",
                    [](const Content::CContext* cn, uint32_t id) { return cn->GetProgress(id); }, &progressDef);
    return progressDef;
}

// The count travels beside the bits and is not derived from them: a count of 2 may come with the
// single word 0x10.
void ChTaskMsgApply(CPlayer* player, const ChMsgTaskState& msg) {
    const std::vector<uint32_t> words = ChTaskMsgWords(msg.completedWords);
    player->GetTaskMgr()->SetTaskState(msg.headerValue, msg.completedCount, words.data(), uint32_t(words.size()));
}
// Bit b of word w stands for sub-region 32 * w + b, so the words {0x0, 0x2} make 33 known.
void ChTaskMsgApply(CPlayer* player, const ChMsgTaskKnown& msg) {
    const std::vector<uint32_t> words = ChTaskMsgWords(msg.words);
    player->GetTaskMgr()->SetKnownBits(words.data(), uint32_t(words.size()));
}
void ChTaskMsgApply(CPlayer* player, const ChMsgTaskProgress& msg) {
    ChTaskMsgApplied(msg.ID, player->GetTaskMgr()->ReportTaskProgress(msg.regionId, msg.subRegionDataId, msg.value));
}
// A region that is already active is refused and keeps its first value.
void ChTaskMsgApply(CPlayer* player, const ChMsgTaskRegionAdd& msg) {
    ChTaskMsgApplied(msg.ID, player->GetTaskMgr()->AddRegion(msg.regionId, msg.value));
}
void ChTaskMsgApply(CPlayer* player, const ChMsgTaskRegionsClear&) {
    player->GetTaskMgr()->ClearRegions();
}
// Needs the region to be active. On success the sub-region leaves its region and the completed
// count rises by one.
void ChTaskMsgApply(CPlayer* player, const ChMsgTaskSubRegionComplete& msg) {
    ChTaskMsgApplied(msg.ID,
                     player->GetTaskMgr()->CompleteSubRegion(msg.a, msg.b, msg.c, msg.regionId, msg.subRegionDataId));
}
void ChTaskMsgApply(CPlayer* player, const ChMsgTaskSubRegionFlagSet& msg) {
    ChTaskMsgApplied(msg.ID, player->GetTaskMgr()->SetSubRegionFlag(msg.regionId, msg.subRegionDataId));
}
void ChTaskMsgApply(CPlayer* player, const ChMsgTaskSubRegionFlagClear& msg) {
    ChTaskMsgApplied(msg.ID, player->GetTaskMgr()->ClearSubRegionFlag(msg.regionId, msg.subRegionDataId));
}
// The region must have been added by an earlier message, otherwise the check "activeTaskRegion" is
// reported.
void ChTaskMsgApply(CPlayer* player, const ChMsgTaskSubRegionAdd& msg) {
    ChTaskMsgApplied(msg.ID, player->GetTaskMgr()->AddSubRegion(msg.regionId, msg.value, msg.shortText.c_str(),
                                                                msg.longText.c_str(), msg.subRegionDataId));
}
void ChTaskMsgApply(CPlayer* player, const ChMsgProgressBit& msg) {
    if (const Content::IProgressDef* progressDef = ChTaskMsgProgressDef(msg.ID, msg.progressId))
        ChTaskMsgApplied(msg.ID, player->GetProgressMgr()->SetBits(progressDef, msg.bits));
}
void ChTaskMsgApply(CPlayer* player, const ChMsgProgressBitMask& msg) {
    const Content::IProgressDef* progressDef = ChTaskMsgProgressDef(msg.ID, msg.progressId);
    if (!progressDef)
        return;
    // The local vector has to outlive the call, because the manager is handed a pointer into it.
    const std::vector<uint32_t> words = ChTaskMsgWords(msg.words);
    ChTaskMsgApplied(msg.ID, player->GetProgressMgr()->SetBitMask(progressDef, words.data(), uint32_t(words.size())));
}
void ChTaskMsgApply(CPlayer* player, const ChMsgProgressCounter& msg) {
    const Content::IProgressDef* progressDef = ChTaskMsgProgressDef(msg.ID, msg.progressId);
    if (!progressDef)
        return;
    // Here each item is a whole counter value, not a word of bits.
    const std::vector<uint32_t> counts = ChTaskMsgWords(msg.values);
    ChTaskMsgApplied(msg.ID,
                     player->GetProgressMgr()->SetCounters(progressDef, counts.data(), uint32_t(counts.size())));
}
void ChTaskMsgApply(CPlayer* player, const ChMsgDungeonRewards& msg) {
    const Content::IDungeonRewardsDef* rewards = nullptr;
    // The manager is reached only when the lookup succeeds, so it is not handed a null definition.
    if (ChCliMsgFindDef(msg.ID, msg.value, EMsgDefZero::MISSING, "rewards",
                        [](const Content::CContext* cn, uint32_t id) { return cn->GetDungeonRewards(id); }, &rewards))
        player->GetRewardMgr()->SetDungeonRewards(rewards);
}
// Only its target is checked.
void ChTaskMsgApply(CPlayer*, const ChMsgRewardBytes&) {}
// The survey manager looks the definition up itself (and drops an offer
// whose definition content lacks).
void ChTaskMsgApply(CPlayer* player, const ChMsgSurveyOffer& msg) {
    // The definition id goes first and the survey id second, the reverse of their order in the
    // message. An empty text is passed as an empty string, and the survey then has no context
    // text.
    player->GetSurveyMgr()->AddSurvey(msg.surveyDefDataId, msg.surveyId, msg.text.c_str());
}

}  // namespace

void MsgHandleTask(CContext* context, const ChMsgTaskFamily& msg) {
    CMsgLookups lookups(context);
    std::visit(
        [&]<class T>(const T& message) {
            // Without a target the message ends here. Whether that is logged depends on the
            // message type, so no report is added at this point: a region add logs "player", a
            // progress message stays quiet.
            if (CPlayer* player = ChCliMsgFindTarget(message, lookups))
                ChTaskMsgApply(player, message);
        },
        static_cast<const ChMsgTaskVariant&>(msg));
}

}  // namespace CharClient
