// The hint kinds the context makes, by kind.

#include "Game/Hint/HintKind.h"
#include "Game/Hint/HintEvent.h"
#include "Game/Hint/HintInstanceLeave.h"
#include "Game/Hint/HintLevelUp.h"
#include "Game/Hint/HintLoot.h"
#include "Game/Hint/HintMail.h"
#include "Game/Hint/HintMapTravel.h"
#include "Game/Hint/HintPersonalStory.h"
#include "Game/Hint/HintPvpCatapult.h"
#include "Game/Hint/HintPvpFinisher.h"
#include "Game/Hint/HintStory.h"
#include "Game/Hint/HintTraitPoints.h"
#include "Game/Hint/HintWvwScore.h"
#include "Game/Hint/HintWvwSupply.h"

namespace HintClient {

CHintKind* HintKindCreate(EHintKind kind, CContext* context) {
    switch (kind) {
    case HINT_KIND_EVENT:
        return new CHintEvent(context);
    case HINT_KIND_INSTANCE_LEAVE:
        return new CHintInstanceLeave(context);
    case HINT_KIND_LEVEL_UP:
        return new CHintLevelUp(context);
    case HINT_KIND_LOOT:
        return new CHintLoot(context);
    case HINT_KIND_MAP_TRAVEL:
        return new CHintMapTravel(context);
    case HINT_KIND_MAIL:
        return new CHintMail(context);
    case HINT_KIND_PERSONAL_STORY:
        return new CHintPersonalStory(context);
    case HINT_KIND_PVP_CATAPULT:
        return new CHintPvpCatapult(context);
    case HINT_KIND_PVP_FINISHER:
        return new CHintPvpFinisher(context);
    case HINT_KIND_STORY:
        return new CHintStory(context);
    case HINT_KIND_TRAIT_POINTS:
        return new CHintTraitPoints(context);
    case HINT_KIND_WVW_SCORE:
        return new CHintWvwScore(context);
    case HINT_KIND_WVW_SUPPLY:
        return new CHintWvwSupply(context);
    default:
        return nullptr;
    }
}

}  // namespace HintClient
