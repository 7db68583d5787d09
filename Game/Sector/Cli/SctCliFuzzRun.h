#pragma once
// One run of arbitrary bytes as a game server's sector traffic into the
// thread's sector context, for the fuzz program (SctCliMsgFuzz.cpp) and the
// replay of its seeds. The input is a run of records
// (Tests/Fuzz/FuzzRecords.h): choices 0 to 2 hand the body to messages
// 481, 482 and 483 through the message layer, 3 clears the context. After
// every record the reveal words copied out must be the context's, every
// bit read through IsSectorRevealed must match them (and read clear
// beyond), and the current sector must be one of the content's. A breach
// makes Run answer false. Each input ends cleared.

#include "Game/Content/ContentContext.h"
#include "Game/Net/GcConn.h"
#include "Game/Sector/Cli/SctCliContextInt.h"
#include "Game/Sector/Cli/SctCliMsg.h"
#include "Tests/Fuzz/FuzzRecords.h"
#include "Tests/MsgTestDispatch.h"

#include <cstddef>
#include <cstdint>

namespace SectorClient {

enum : uint8_t {
    SCT_FUZZ_CLEAR = SECTOR_MSG_RECV_COUNT,
    SCT_FUZZ_CHOICES,
};

class CSctFuzzRun {
public:
    explicit CSctFuzzRun(CContext* context) : m_context(context) {}

    bool Run(const uint8_t* data, size_t size) {
        const bool held = FuzzForEachRecord(data, size, SCT_FUZZ_CHOICES, [this](uint8_t choice, const uint8_t* body,
                                                                                  size_t bytes) {
            if (choice == SCT_FUZZ_CLEAR)
                m_context->Clear();
            else
                MsgTestDispatchBody(GC_PROTOCOL_GAME, SctCliMsgRecvIds()[choice], body, bytes);
            return ModelHolds();
        });
        m_context->Clear();
        return held && !m_context->GetRevealWordCount() && !m_context->GetCurrentSector();
    }

private:
    bool ModelHolds() {
        TFArray<uint32_t> words;
        m_context->GetRevealBits(&words);
        if (words.Count() != m_context->GetRevealWordCount())
            return false;
        for (uint32_t bit = 0; bit < (words.Count() + 2) * 32; ++bit) {
            const bool set = bit / 32 < words.Count() && (words[bit / 32] >> (bit % 32)) & 1;
            if (m_context->IsSectorRevealed(bit) != set)
                return false;
        }
        const Content::ISectorDef* current = m_context->GetCurrentSector();
        const Content::CContext* content = CnContextGet();
        return !current || (content && content->GetSector(current->GetDataId()) == current);
    }

    CContext* m_context;
};

}  // namespace SectorClient
