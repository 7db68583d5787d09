#pragma once
// One run of arbitrary bytes as a game server's scene speech traffic into a
// scene speech context, for the fuzz program (ScnCliMsgFuzz.cpp) and the
// replay of its seeds. The input is a run of records (Tests/Fuzz/
// FuzzRecords.h): choice 0 hands the body to message 474 through the
// message layer, 1 moves the clock on by the body's first two bytes in
// milliseconds, 2 plays the ambient voice of the body's first byte, 3 stops
// it. The sound engine makes no sounds. After every record the ambient
// sound must be the one last played, or none after a stop. A breach makes
// Run answer false.

#include "Game/Net/GcConn.h"
#include "Game/Scene/Cli/ScnCliContextInt.h"
#include "Game/Scene/Cli/ScnCliMsg.h"
#include "Tests/Fuzz/FuzzRecords.h"
#include "Tests/MsgTestDispatch.h"
#include "Tests/TestAudioContext.h"
#include "Tests/TestAudioScript.h"

#include <cstddef>
#include <cstdint>

namespace SceneClient {

enum : uint8_t {
    SCN_FUZZ_LINE,
    SCN_FUZZ_CLOCK,
    SCN_FUZZ_AMBIENT,
    SCN_FUZZ_STOP,
    SCN_FUZZ_CHOICES,
};

class CScnFuzzRun {
public:
    bool Run(const uint8_t* data, size_t size) {
        CContext context({[this] { return m_now; }, [] { return 0.0f; }, [] { return 0u; },
                          [this]() -> Audio::IContext* { return &m_audio; }});
        ScnCliContextSet(&context);
        const bool held = FuzzForEachRecord(data, size, SCN_FUZZ_CHOICES, [&](uint8_t choice, const uint8_t* body,
                                                                               size_t bytes) {
            Apply(&context, choice, body, bytes);
            return (context.GetAmbient() != nullptr) == m_playing;
        });
        ScnCliContextSet(nullptr);
        return held;
    }

private:
    void Apply(CContext* context, uint8_t choice, const uint8_t* body, size_t bytes) {
        if (choice == SCN_FUZZ_LINE) {
            MsgTestDispatchBody(GC_PROTOCOL_GAME, SCENE_MSG_RECV_LINE, body, bytes);
        } else if (choice == SCN_FUZZ_CLOCK && bytes >= 2) {
            m_now += uint32_t(body[0]) | uint32_t(body[1]) << 8;
        } else if (choice == SCN_FUZZ_AMBIENT && bytes) {
            m_playing = body[0] != 0;
            context->PlayAmbient(body[0]);
        } else if (choice == SCN_FUZZ_STOP) {
            m_playing = false;
            context->StopAmbient();
        }
    }

    // Every voice gets the one script, never freed.
    class CAudio final : public CTestAudioContext {
    public:
        Audio::IScript* CreateVoiceScript(int32_t, Audio::IEmitter*, Token64) override { return &m_script; }

    private:
        CTestAudioScript m_script;
    };

    uint32_t m_now = 1;
    bool m_playing = false;
    CAudio m_audio;
};

}  // namespace SceneClient
