// Feeds arbitrary bytes to the unlocked-dyes message as a game server
// would, through the message layer into a client context with the
// demonstration content (its armour colour list): the input is a run of
// records {choice, length, body}. Choice 0 sends the body as the message's
// bytes after its id; 1 makes player 1 the controlled player (its
// character, agent 1, finalized); 2 removes the player and makes it anew,
// so that messages also come while no player is controlled. After every
// record the controlled player's dyes must walk from the first to the last
// in rising list positions, each reported unlocked, never more than the
// list holds; any breach ends the run. Each input starts from a new player
// with no dyes.

#include "Core/Common/Prop.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliMsg.h"
#include "Game/Char/Cli/ChCliMsgTables.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentPackFormat.h"
#include "Game/Item/Cli/ItCliContext.h"
#include "Game/Net/GcConn.h"
#include "Tests/DemoContentLoad.h"
#include "Tests/MsgTestDispatch.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace CharClient {
namespace {

enum : uint32_t {
    DYE_FUZZ_PLAYER = 1,
    DYE_FUZZ_AGENT = 1,
    DYE_FUZZ_CHOICE_MESSAGE = 0,
    DYE_FUZZ_CHOICE_CONTROL = 1,
    DYE_FUZZ_CHOICE_RENEW = 2,
    DYE_FUZZ_CHOICES = 3,
};

template <class T>
void DyeFuzzSend(const T& msg) {
    std::vector<uint8_t> wire;
    if (!ChCliMsgToWire(msg, &wire) || !MsgTestDispatchWire(GC_PROTOCOL_GAME, wire.data(), wire.size()))
        abort();
}

void DyeFuzzCreatePlayer() {
    ChMsgPlayerCreate create;
    create.playerId = DYE_FUZZ_PLAYER;
    DyeFuzzSend(create);
}

// A client context with the demonstration packs, once for the run.
struct CDyeFuzzSetup {
    CDyeFuzzSetup() {
        ChCliMsgRegisterTables();
        PropContextSet(m_context);
        if (!TestLoadDemoContent("ChCliMsgHandleAccountFuzz") || !ItCliContextGet() ||
            !ItCliContextGet()->GetArmorColorTable().Count())
            abort();
        character = CharClientContext()->CreateCharacter(&agent);
        if (!character || !character->Finalize())
            abort();
    }
    ~CDyeFuzzSetup() {
        CharClientContext()->RemoveCharacter(character);
        ContentDataRelease();
        Content::ContentPackSetFolder(nullptr);
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
    }
    CDyeFuzzSetup(const CDyeFuzzSetup&) = delete;
    CDyeFuzzSetup& operator=(const CDyeFuzzSetup&) = delete;

    PropContext* m_context = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
    ChCliTest::CChCliTestAgent agent{DYE_FUZZ_AGENT, CHAR_KIND_MONSTER};
    CCharacter* character = nullptr;
};

// The walk through the controlled player's dyes keeps to the list.
void DyeFuzzCheck() {
    const CPlayer* player = CharClientContext()->GetControlledPlayer();
    if (!player)
        return;
    ItemClient::CContext* items = ItCliContextGet();
    const uint32_t listed = items->GetArmorColorTable().Count();
    const CDyeMgr* dyes = player->GetDyeMgr();
    uint32_t steps = 0;
    int64_t lastIndex = -1;
    for (const Content::IColorDef* color = dyes->GetFirstUnlockedDye(); color;
         color = dyes->GetNextUnlockedDye(color)) {
        const uint32_t index = items->GetArmorColorIndex(color->GetDataId());
        if (!dyes->IsDyeUnlocked(color) || items->GetArmorColorDef(index) != color || index <= lastIndex ||
            ++steps > listed)
            abort();
        lastIndex = index;
    }
}

void DyeFuzzApply(uint32_t choice, const uint8_t* body, size_t bytes) {
    CContext* characters = CharClientContext();
    switch (choice) {
        case DYE_FUZZ_CHOICE_MESSAGE:
            MsgTestDispatchBody(GC_PROTOCOL_GAME, CH_MSG_RECV_UNLOCKED_DYES, body, bytes);
            return;
        case DYE_FUZZ_CHOICE_CONTROL:
            if (characters->PlayerFind(DYE_FUZZ_PLAYER) && !characters->GetControlledPlayer())
                DyeFuzzSend(ChMsgPlayerControl{{DYE_FUZZ_PLAYER, DYE_FUZZ_AGENT}});
            return;
        default:
            if (CPlayer* player = characters->PlayerFind(DYE_FUZZ_PLAYER))
                characters->DestroyPlayer(player);
            characters->SetControlledCharacter(nullptr);
            DyeFuzzCreatePlayer();
            return;
    }
}

}  // namespace
}  // namespace CharClient

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace CharClient;  // NOLINT: function scope only
    static CDyeFuzzSetup s_setup;
    DyeFuzzCreatePlayer();
    size_t at = 0;
    while (at + 2 <= size) {
        const size_t bytes = std::min<size_t>(data[at + 1], size - at - 2);
        DyeFuzzApply(data[at] % DYE_FUZZ_CHOICES, data + at + 2, bytes);
        DyeFuzzCheck();
        at += 2 + bytes;
    }
    CContext* characters = CharClientContext();
    if (CPlayer* player = characters->PlayerFind(DYE_FUZZ_PLAYER))
        characters->DestroyPlayer(player);
    characters->SetControlledCharacter(nullptr);
    return 0;
}
