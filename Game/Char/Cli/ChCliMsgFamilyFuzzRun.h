#pragma once
// The run of a fuzz program over one message family of the character
// protocol, as a game server would send it, through the message layer into
// a client context with the character context and the demonstration
// content. The input is a run of records {choice, length, body}: a choice
// below the family's size sends the body as that message's bytes after its
// id (in the family's order); the next makes player 1 the controlled
// player (its character, agent 1, finalized); the one after removes the
// player and makes it anew, so that messages also come while no player is
// controlled. After every record the program's check runs; a breach ends
// the run. Each input starts from a new player; it goes at the end.

#include "Core/Common/Prop.h"
#include "Core/Platform/Common/Error.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliMsg.h"
#include "Game/Char/Cli/ChCliMsgTables.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Content/ContentContext.h"
#include "Game/Preload/PreloadContext.h"
#include "Game/Content/ContentPackFormat.h"
#include "Game/Net/GcConn.h"
#include "Tests/DemoContentLoad.h"
#include "Tests/MsgTestDispatch.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <variant>
#include <vector>

namespace CharClient {

enum : uint32_t {
    FAMILY_FUZZ_PLAYER = 1,
    FAMILY_FUZZ_AGENT = 1,
};

// The family's message ids in its order.
template <class TVariant>
std::vector<uint16_t> ChCliFamilyFuzzIds() {
    std::vector<uint16_t> ids;
    [&]<size_t... I>(std::index_sequence<I...>) {
        (ids.push_back(std::variant_alternative_t<I, TVariant>::ID), ...);
    }(std::make_index_sequence<std::variant_size_v<TVariant>>());
    return ids;
}

inline void ChCliFamilyFuzzAssert(const char*, const char*, unsigned) {}

template <class T>
void ChCliFamilyFuzzSend(const T& msg) {
    std::vector<uint8_t> wire;
    if (!ChCliMsgToWire(msg, &wire) || !MsgTestDispatchWire(GC_PROTOCOL_GAME, wire.data(), wire.size()))
        abort();
}

inline void ChCliFamilyFuzzCreatePlayer() {
    ChMsgPlayerCreate create;
    create.playerId = FAMILY_FUZZ_PLAYER;
    ChCliFamilyFuzzSend(create);
}

// A client context with the demonstration packs and a finalized character,
// once for the run.
class CChCliFamilyFuzzSetup {
public:
    explicit CChCliFamilyFuzzSetup(const char* program) {
        ErrorSetAssertRecorder(ChCliFamilyFuzzAssert);
        ChCliMsgRegisterTables();
        PropContextSet(m_context);
        if (!TestLoadDemoContent(program))
            abort();
        m_character = CharClientContext()->CreateCharacter(&m_agent);
        if (!m_character || !m_character->Finalize())
            abort();
    }
    ~CChCliFamilyFuzzSetup() {
        CharClientContext()->RemoveCharacter(m_character);
        ContentDataRelease();
        Content::ContentPackSetFolder(nullptr);
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
    }
    CChCliFamilyFuzzSetup(const CChCliFamilyFuzzSetup&) = delete;
    CChCliFamilyFuzzSetup& operator=(const CChCliFamilyFuzzSetup&) = delete;

private:
    PropContext* m_context = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
    ChCliTest::CChCliTestAgent m_agent{FAMILY_FUZZ_AGENT, CHAR_KIND_MONSTER};
    CCharacter* m_character = nullptr;
};

inline void ChCliFamilyFuzzDestroyPlayer() {
    CContext* characters = CharClientContext();
    if (CPlayer* player = characters->PlayerFind(FAMILY_FUZZ_PLAYER))
        characters->DestroyPlayer(player);
    characters->SetControlledCharacter(nullptr);
}

// The end of an input is the end of a game: its preloads go.
inline void ChCliFamilyFuzzEndGame() {
    ChCliFamilyFuzzDestroyPlayer();
    if (IPreloadContext* preloads = PreloadContextGet())
        preloads->ReleaseAll();
}

inline void ChCliFamilyFuzzApply(const std::vector<uint16_t>& ids, uint32_t choice, const uint8_t* body,
                                 size_t bytes) {
    CContext* characters = CharClientContext();
    if (choice < ids.size()) {
        MsgTestDispatchBody(GC_PROTOCOL_GAME, ids[choice], body, bytes);
    } else if (choice == ids.size()) {
        if (characters->PlayerFind(FAMILY_FUZZ_PLAYER) && !characters->GetControlledPlayer())
            ChCliFamilyFuzzSend(ChMsgPlayerControl{{FAMILY_FUZZ_PLAYER, FAMILY_FUZZ_AGENT}});
    } else {
        ChCliFamilyFuzzDestroyPlayer();
        ChCliFamilyFuzzCreatePlayer();
    }
}

// One input: the records, each followed by check.
template <class TVariant, class FCheck>
void ChCliFamilyFuzzRun(const uint8_t* data, size_t size, FCheck check) {
    static const std::vector<uint16_t> s_ids = ChCliFamilyFuzzIds<TVariant>();
    const uint32_t choices = uint32_t(s_ids.size()) + 2;
    ChCliFamilyFuzzCreatePlayer();
    size_t at = 0;
    while (at + 2 <= size) {
        const size_t bytes = std::min<size_t>(data[at + 1], size - at - 2);
        ChCliFamilyFuzzApply(s_ids, data[at] % choices, data + at + 2, bytes);
        check();
        at += 2 + bytes;
    }
    ChCliFamilyFuzzEndGame();
}

}  // namespace CharClient
