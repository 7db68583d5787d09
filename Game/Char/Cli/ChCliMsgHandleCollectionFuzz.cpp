// Feeds arbitrary bytes to the two collection messages as a game server
// would, through the message layer into a client context with the
// demonstration content: the input is a run of records {choice, length,
// body}. Choices 0 and 1 send the body as the whole collection's (51) and
// one slot count's (50) bytes after the id; 2 makes player 1 the
// controlled player (its character, agent 1, finalized); 3 removes the
// player and makes it anew, so that messages also come while no player is
// controlled. After a message that unpacks, the controlled player's
// manager must hold what it said: each set bit's paired count and a size
// of the pairs, the slot's new count, and for a collection of the content
// one listener call from the count before; the walk over the collections
// must end. Any breach ends the run. Each input starts from a new player.

#include "Core/Common/Prop.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliMsgCollection.h"
#include "Game/Char/Cli/ChCliMsgTables.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentPackFormat.h"
#include "Game/Net/GcConn.h"
#include "Tests/DemoContentLoad.h"
#include "Tests/Fuzz/FuzzRecords.h"
#include "Tests/MsgTestDispatch.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace CharClient {
namespace {

enum : uint8_t {
    COLL_FUZZ_PLAYER = 1,
    COLL_FUZZ_AGENT = 1,
    COLL_FUZZ_CHOICE_COLLECTION = 0,
    COLL_FUZZ_CHOICE_COUNT = 1,
    COLL_FUZZ_CHOICE_CONTROL = 2,
    COLL_FUZZ_CHOICE_RENEW = 3,
    COLL_FUZZ_CHOICES = 4,
};

template <class T>
void CollFuzzSend(const T& msg) {
    std::vector<uint8_t> wire;
    if (!ChCliMsgToWire(msg, &wire) || !MsgTestDispatchWire(GC_PROTOCOL_GAME, wire.data(), wire.size()))
        abort();
}

void CollFuzzCreatePlayer() {
    ChMsgPlayerCreate create;
    create.playerId = COLL_FUZZ_PLAYER;
    CollFuzzSend(create);
}

// The message a body makes, as the handlers get it; false when it does
// not unpack.
template <class T>
bool CollFuzzDecode(const uint8_t* body, size_t bytes, T* msg) {
    std::vector<uint8_t> wire = {uint8_t(T::ID & 0xFF), uint8_t(T::ID >> 8)};
    wire.insert(wire.end(), body, body + bytes);
    return ChCliMsgFromWire(wire.data(), unsigned(wire.size()), msg);
}

// Writes down the one call a count message may make.
class CCollFuzzListener final : public ICollectionMgrNotify {
public:
    void OnCollectibleCountChanged(ICollectionMgr*, const Content::ICollectionDef* collectionDef,
                                   const Content::ICollectible*, uint8_t previousCount, uint8_t newCount) override {
        if (!collectionDef || calls++)
            abort();
        previous = previousCount;
        count = newCount;
    }
    uint32_t calls = 0;
    uint8_t previous = 0;
    uint8_t count = 0;
};

// A client context with the demonstration packs, once for the run.
struct CCollFuzzSetup {
    CCollFuzzSetup() {
        ChCliMsgRegisterTables();
        PropContextSet(m_context);
        if (!TestLoadDemoContent("ChCliMsgHandleCollectionFuzz"))
            abort();
        character = CharClientContext()->CreateCharacter(&agent);
        if (!character || !character->Finalize())
            abort();
    }
    ~CCollFuzzSetup() {
        CharClientContext()->RemoveCharacter(character);
        ContentDataRelease();
        Content::ContentPackSetFolder(nullptr);
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
    }
    CCollFuzzSetup(const CCollFuzzSetup&) = delete;
    CCollFuzzSetup& operator=(const CCollFuzzSetup&) = delete;

    PropContext* m_context = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
    ChCliTest::CChCliTestAgent agent{COLL_FUZZ_AGENT, CHAR_KIND_MONSTER};
    CCharacter* character = nullptr;
};

void CollFuzzCollection(const uint8_t* body, size_t bytes) {
    MsgTestDispatchBody(GC_PROTOCOL_GAME, CH_MSG_RECV_COLLECTION_ADD, body, bytes);
    CPlayer* player = CharClientContext()->GetControlledPlayer();
    ChMsgCollectionAdd msg;
    if (!player || !CollFuzzDecode(body, bytes, &msg))
        return;
    const CCollectionMgr* mgr = player->GetCollectionMgr();
    uint32_t paired = 0;
    for (uint32_t word = 0; word < msg.slotWords.size(); ++word) {
        for (uint32_t bits = msg.slotWords[word].value; bits && paired < msg.counts.size(); bits &= bits - 1) {
            const uint32_t slot = 32 * word + uint32_t(std::countr_zero(bits));
            if (mgr->GetCollectibleCount(msg.collectionId, slot) != msg.counts[paired++].value)
                abort();
        }
    }
    if (mgr->GetCollectionSize(msg.collectionId) != paired)
        abort();
}

// Whether the walk over the stored collections meets the definition.
bool CollFuzzStored(const CCollectionMgr* mgr, const Content::ICollectionDef* def) {
    uint32_t iterator = 0;
    while (const Content::ICollectionDef* stored = mgr->GetNextCollection(&iterator)) {
        if (stored == def)
            return true;
    }
    return false;
}

// A stored collection of the content takes the count and tells it once;
// one not stored is left alone. Of a collection content lacks nothing is
// told.
void CollFuzzCount(const uint8_t* body, size_t bytes) {
    CPlayer* player = CharClientContext()->GetControlledPlayer();
    ChMsgCollectibleCount msg;
    if (!player || !CollFuzzDecode(body, bytes, &msg)) {
        MsgTestDispatchBody(GC_PROTOCOL_GAME, CH_MSG_RECV_COLLECTIBLE_COUNT, body, bytes);
        return;
    }
    CCollectionMgr* mgr = player->GetCollectionMgr();
    const Content::ICollectionDef* def = CnContextGet()->GetCollection(msg.collectionId);
    const bool stored = def && CollFuzzStored(mgr, def);
    const uint8_t before = mgr->GetCollectibleCount(msg.collectionId, msg.slotIndex);
    CCollFuzzListener listener;
    mgr->AddNotify(&listener);
    MsgTestDispatchBody(GC_PROTOCOL_GAME, CH_MSG_RECV_COLLECTIBLE_COUNT, body, bytes);
    mgr->RemoveNotify(&listener);
    const uint8_t after = mgr->GetCollectibleCount(msg.collectionId, msg.slotIndex);
    if (listener.calls != (stored ? 1u : 0u) ||
        (stored && (listener.previous != before || listener.count != msg.count)))
        abort();
    if (def ? after != (stored ? msg.count : before) : (after != before && after != msg.count))
        abort();
}

// The walk over the stored collections ends within the ids a word holds.
void CollFuzzWalk() {
    CPlayer* player = CharClientContext()->GetControlledPlayer();
    if (!player)
        return;
    uint32_t iterator = 0;
    uint32_t steps = 0;
    while (player->GetCollectionMgr()->GetNextCollection(&iterator)) {
        if (++steps > 0x10000)
            abort();
    }
}

bool CollFuzzApply(uint8_t choice, const uint8_t* body, size_t bytes) {
    CContext* characters = CharClientContext();
    switch (choice) {
        case COLL_FUZZ_CHOICE_COLLECTION:
            CollFuzzCollection(body, bytes);
            break;
        case COLL_FUZZ_CHOICE_COUNT:
            CollFuzzCount(body, bytes);
            break;
        case COLL_FUZZ_CHOICE_CONTROL:
            if (characters->PlayerFind(COLL_FUZZ_PLAYER) && !characters->GetControlledPlayer())
                CollFuzzSend(ChMsgPlayerControl{{COLL_FUZZ_PLAYER, COLL_FUZZ_AGENT}});
            break;
        default:
            if (CPlayer* player = characters->PlayerFind(COLL_FUZZ_PLAYER))
                characters->DestroyPlayer(player);
            characters->SetControlledCharacter(nullptr);
            CollFuzzCreatePlayer();
            break;
    }
    CollFuzzWalk();
    return true;
}

}  // namespace
}  // namespace CharClient

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace CharClient;  // NOLINT: function scope only
    static CCollFuzzSetup s_setup;
    CollFuzzCreatePlayer();
    FuzzForEachRecord(data, size, COLL_FUZZ_CHOICES, CollFuzzApply);
    CContext* characters = CharClientContext();
    if (CPlayer* player = characters->PlayerFind(COLL_FUZZ_PLAYER))
        characters->DestroyPlayer(player);
    characters->SetControlledCharacter(nullptr);
    return 0;
}
