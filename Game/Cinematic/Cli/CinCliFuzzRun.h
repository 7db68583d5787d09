#pragma once
// One run of arbitrary bytes as a game server's cinematic traffic into the
// thread's cinematic context, with the view's and the engine's calls
// between, for the fuzz program (CinCliMsgFuzz.cpp) and the replay of its
// seeds. The input is a run of records {choice, length, body}: choices 0
// to 2 hand the body to messages 255, 256 and 608 through the message
// layer; 3 plays a file (flags body[0], notice when body[1] is odd); 4
// preloads content id body[0] (a limited cinematic when body[1] is odd);
// 5 tells the playing scene that the engine ended it; 6 skips it; 7 steps
// the context; 8 starts a waiting scene; 9 enables (body[0] odd) or
// disables; 10 stops everything. The finish notices are caught. After every
// record the playing scene is in no other list, no two preloaded scenes
// share a file and every notice is message 75 with 0 or 1; a breach makes
// Run answer false. Each input ends with everything stopped.

#include "Game/Cinematic/Cli/CinCliContextInt.h"
#include "Game/Cinematic/Cli/CinCliMsg.h"
#include "Game/Net/GcConn.h"
#include "Tests/MsgTestDispatch.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace CinematicClient {

enum : uint8_t {
    CIN_FUZZ_PLAY_FILE = CINEMATIC_MSG_RECV_COUNT,
    CIN_FUZZ_PRELOAD,
    CIN_FUZZ_ENGINE_ENDED,
    CIN_FUZZ_SKIP,
    CIN_FUZZ_ADVANCE,
    CIN_FUZZ_START_PENDING,
    CIN_FUZZ_ENABLE,
    CIN_FUZZ_STOP_ALL,
    CIN_FUZZ_CHOICES,
};

class CCinFuzzRun {
public:
    explicit CCinFuzzRun(CContext* context) : m_context(context) {
        s_notices = 0;
        s_noticesHold = true;
        CinCliMsgSetSender(Sent);
    }
    ~CCinFuzzRun() { CinCliMsgSetSender(nullptr); }
    CCinFuzzRun(const CCinFuzzRun&) = delete;
    CCinFuzzRun& operator=(const CCinFuzzRun&) = delete;

    bool Run(const uint8_t* data, size_t size) {
        bool holds = true;
        size_t at = 0;
        while (holds && at + 2 <= size) {
            const uint8_t choice = data[at] % CIN_FUZZ_CHOICES;
            const size_t bytes = std::min<size_t>(data[at + 1], size - at - 2);
            Apply(choice, data + at + 2, bytes);
            holds = ModelHolds();
            at += 2 + bytes;
        }
        m_context->StopAll();
        m_context->SetEnabled(true);
        return holds && !m_context->GetPlayingScene() && !m_context->GetPreloaded().Count();
    }
    uint32_t Notices() const { return s_notices; }

private:
    static void Sent(const void* record, unsigned bytes) {
        const auto* b = static_cast<const uint8_t*>(record);
        s_noticesHold = s_noticesHold && bytes == 3 && b[0] == CINEMATIC_MSG_SEND_FINISHED && b[1] == 0 && b[2] <= 1;
        ++s_notices;
    }

    void Apply(uint8_t choice, const uint8_t* body, size_t bytes) {
        const uint8_t first = bytes > 0 ? body[0] : 0;
        const bool odd = bytes > 1 && (body[1] & 1);
        CCinemaScene* playing = m_context->GetPlayingScene();
        switch (choice) {
        case CIN_FUZZ_PLAY_FILE:
            m_context->PlayFile(u"cinema/fuzz.cin", first, 0.0f, 0, odd, false);
            break;
        case CIN_FUZZ_PRELOAD:
            m_context->Preload(first, odd ? CINEMATIC_FLAG_LIMITED : 0);
            break;
        case CIN_FUZZ_ENGINE_ENDED:
            if (playing)
                static_cast<Cinema::INotify*>(playing)->OnSceneEnded();
            break;
        case CIN_FUZZ_SKIP:
            if (playing)
                playing->Skip();
            break;
        case CIN_FUZZ_ADVANCE:
            m_context->Advance(float(first) / 16.0f);
            break;
        case CIN_FUZZ_START_PENDING:
            m_context->StartPending();
            break;
        case CIN_FUZZ_ENABLE:
            m_context->SetEnabled(first & 1);
            break;
        case CIN_FUZZ_STOP_ALL:
            m_context->StopAll();
            break;
        default:
            MsgTestDispatchBody(GC_PROTOCOL_GAME, CinCliMsgRecvIds()[choice], body, bytes);
            break;
        }
    }

    bool ModelHolds() const {
        const TFArray<CCinemaScene*>& preloaded = m_context->GetPreloaded();
        for (unsigned i = 0; i < preloaded.Count(); ++i) {
            if (preloaded[i] == m_context->GetPlayingScene())
                return false;
            for (unsigned j = i + 1; j < preloaded.Count(); ++j) {
                if (!StrCmp(preloaded[i]->GetFileName(), preloaded[j]->GetFileName()))
                    return false;
            }
        }
        return s_noticesHold;
    }

    static inline uint32_t s_notices = 0;
    static inline bool s_noticesHold = true;
    CContext* m_context;
};

}  // namespace CinematicClient
