// The completion query over the player's managers and the point-of-interest
// context.

#include "Game/Ui/Widgets/MapCompletion/MapCompletionCount.h"

#include "Core/Common/Assert.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliSkillMgr.h"
#include "Game/Char/Cli/ChCliTaskMgr.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/PointOfInterest/Cli/PoiCliContext.h"

namespace {

// Holds a callable query from the start, because UiMapCompletionQuery calls through it without a
// null check; UiMapCompletionSetQuery keeps that true by storing UiMapCompletionGet in place of
// null.
FUiMapCompletionGet s_uiMapCompletionQuery = UiMapCompletionGet;

// Without a context the pair keeps what it held, which is 0 because UiMapCompletionGet clears the
// record first. The context's bool answer is not used.
void UiMapCompletionCountPoi(uint32_t type, const Content::IMapDef* mapDef, MapCompletionPair* pair) {
    if (PointOfInterestClient::IContext* context = PoiCliContextGet())
        context->CountPointsOfInterest(type, mapDef, &pair->done, &pair->total);
}

}  // namespace

void UiMapCompletionGet(MapCompletionCounts* out, const Content::IMapDef* mapDef) {
    ASSERTMSG(out, "completion");
    if (!out)
        return;
    *out = {};
    // The record is already cleared here, so leaving early without a controlled player still gives
    // the caller zeros.
    CharClient::CContext* characters = CharClientContext();
    CharClient::CPlayer* player = characters ? characters->GetControlledPlayer() : nullptr;
    if (!player)
        return;
    MapCompletionPair* pairs = out->pairs;
    UiMapCompletionCountPoi(Content::POINT_OF_INTEREST_TYPE_LANDMARK, mapDef, &pairs[MAP_COMPLETION_POI_LANDMARKS]);
    if (CharClient::CSkillMgr* skills = player->GetSkillMgr()) {
        skills->CountSkillChallenges(mapDef, &pairs[MAP_COMPLETION_SKILL_CHALLENGES].done,
                                     &pairs[MAP_COMPLETION_SKILL_CHALLENGES].total);
    }
    // A missing task manager is reported, while a missing skill manager above is passed over
    // silently; in both cases the pair stays 0 and the sums are still made.
    const CharClient::CTaskMgr* tasks = player->GetTaskMgr();
    ASSERTMSG(tasks, "taskMgr");
    if (tasks)
        tasks->GetTaskCompletion(mapDef, &pairs[MAP_COMPLETION_TASKS].done, &pairs[MAP_COMPLETION_TASKS].total);
    UiMapCompletionCountPoi(Content::POINT_OF_INTEREST_TYPE_RESURRECTION_SHRINE, mapDef,
                            &pairs[MAP_COMPLETION_POI_SHRINES]);
    // The sum's index equals MAP_COMPLETION_COUNTERS, so the loop stops just before it and never
    // adds the sum to itself. Pairs of 2/5, 0/0, 2/3 and 1/3 give 5/11.
    MapCompletionPair& sum = pairs[MAP_COMPLETION_SUM];
    for (uint32_t counter = 0; counter < MAP_COMPLETION_COUNTERS; ++counter) {
        sum.done += pairs[counter].done;
        sum.total += pairs[counter].total;
    }
}

void UiMapCompletionQuery(MapCompletionCounts* out, const Content::IMapDef* mapDef) {
    s_uiMapCompletionQuery(out, mapDef);
}

void UiMapCompletionSetQuery(FUiMapCompletionGet query) {
    s_uiMapCompletionQuery = query ? query : UiMapCompletionGet;
}
