// The observable games of messages 393 and 394: games wait on the pending
// list until the list ends, then replace the games listed before and are
// written as chat lines.

#include "Game/Mission/MsnObserve.h"
#include "Game/Mission/MsnMsgInt.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Chat/ChatConst.h"
#include "Game/Chat/CtApi.h"
#include "Game/Chat/Cli/CtCliContext.h"

#include <cstring>
#include <iterator>

namespace {

// The lines of a list are literals on the chat's channel 7, shown as the
// channel shows its own lines.
constexpr uint32_t MSN_OBSERVE_CHAT_CHANNEL = CHAT_CHANNEL_LOOT;

void MsnObserveWriteLine(const char16_t* line) {
    CtCliContextGet()->AddLine(MSN_OBSERVE_CHAT_CHANNEL, CHAT_DISPLAY_OWN, CtApiLiteral(line).c_str(), nullptr,
                               nullptr);
}

void MsnObserveFill(MissionClient::CObserveGame* game, const MsnMsgObserveGame& msg) {
    *game = MissionClient::CObserveGame{};
    game->key = msg.gameId;
    game->gameId = msg.gameId;
    game->mapId = msg.mapId;
    game->minutesAgo = msg.minutesAgo;
    game->valueA = msg.valueA;
    game->valueB = msg.valueB;
    game->sideCount = msg.sideCount <= MSN_MSG_OBSERVE_SIDES_MAX ? msg.sideCount : 0;
    char16_t* names = game->names;
    for (uint32_t i = 0; i < game->sideCount; ++i) {
        MsnMsgObserveSide side;
        memcpy(&side, msg.sides + i, sizeof(side));
        game->sides[i].name = names;
        game->sides[i].value = side.value;
        game->sides[i].flag = side.flag & 1;
        names += MsnMsgCopyText(names, side.name, MSN_MSG_OBSERVE_NAME_CHARS) + 1;
    }
}

}  // namespace

bool MsnObserveAdd(MissionClient::CObserveList* list, const MsnMsgObserveGame& msg) {
    if (list->pending.Count() >= MSN_OBSERVE_PENDING_MAX) {
        LogMsgThrottled(LOG_SEVERITY_ERROR, __FILE__, __LINE__,
                        "Observable games: %u are pending already; further games dropped.",
                        unsigned(MSN_OBSERVE_PENDING_MAX));
        return false;
    }
    auto* game = new MissionClient::CObserveGame;
    MsnObserveFill(game, msg);
    list->pending.Add(game);
    return true;
}

void MsnObservePublish(MissionClient::CObserveList* list) {
    TFArray<MissionClient::CObserveGame*> incoming;
    incoming.Swap(list->pending);
    MsnObserveClear(list);
    MsnObserveWriteLine(u"Obs Games");
    for (MissionClient::CObserveGame* game : incoming) {
        list->games.Add(game);
        char16_t line[64];
        StrPrintf(line, std::size(line), u"  #%u map %u, %u minutes ago", game->gameId, game->mapId,
                  game->minutesAgo);
        MsnObserveWriteLine(line);
    }
    MsnObserveWriteLine(u"-End-");
}
