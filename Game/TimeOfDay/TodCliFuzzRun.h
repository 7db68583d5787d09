#pragma once
// One run of arbitrary bytes as a game server's clock messages into a
// clock of its own, for the fuzz program (TodCliMsgFuzz.cpp) and the
// replay of its seeds. The input is a run of records {choice, length,
// body}: choice 0 hands the body to message 484 through the message layer
// (the thread's clock), 1 advances the run's clock by the body's first
// four bytes of milliseconds, 2 freezes or frees it (a map of the body's
// first byte loads; an odd one locks the time of day; 3 clears the flags).
// After every record both clocks' readings must be a time of the game day
// and the daylight handed to the environment must lie in 0..1.

#include "Engine/Map/MapTestModules.h"
#include "Game/Net/GcConn.h"
#include "Game/TimeOfDay/TimeOfDayConst.h"
#include "Game/TimeOfDay/TodCliContext.h"
#include "Tests/MsgTestDispatch.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

enum : uint8_t {
    TOD_FUZZ_MESSAGE,
    TOD_FUZZ_ADVANCE,
    TOD_FUZZ_MAP_LOADED,
    TOD_FUZZ_CLEAR_FLAGS,
    TOD_FUZZ_CHOICES,
};

class CTodFuzzRun {
public:
    CTodFuzzRun() : m_environment(&m_log, "Environment") {
        s_environment = &m_environment;
        m_clock = TimeOfDayClient::TodCliContextCreate({[] { return true; }, [] { return s_environment; },
                                                         [](uint32_t mapId) { return (mapId & 1) != 0; }});
    }
    ~CTodFuzzRun() {
        TimeOfDayClient::TodCliContextDelete(m_clock);
        s_environment = nullptr;
    }
    CTodFuzzRun(const CTodFuzzRun&) = delete;
    CTodFuzzRun& operator=(const CTodFuzzRun&) = delete;

    bool Run(const uint8_t* data, size_t size) {
        size_t at = 0;
        bool holds = true;
        while (holds && at + 2 <= size) {
            const uint8_t choice = data[at] % TOD_FUZZ_CHOICES;
            const size_t bytes = std::min<size_t>(data[at + 1], size - at - 2);
            Apply(choice, data + at + 2, bytes);
            holds = Holds(m_clock->GetTimeOfDay()) && Holds(TimeOfDayClient::TodCliContextGet()->GetTimeOfDay()) &&
                    m_environment.timeOfDay >= 0.0f && m_environment.timeOfDay <= 1.0f;
            m_log.clear();
            at += 2 + bytes;
        }
        return holds;
    }

private:
    static inline NMap::IEnv::IEnvContext* s_environment = nullptr;

    void Apply(uint8_t choice, const uint8_t* body, size_t bytes) {
        uint32_t value = 0;
        memcpy(&value, body, std::min<size_t>(bytes, sizeof(value)));
        switch (choice) {
            case TOD_FUZZ_MESSAGE:
                MsgTestDispatchBody(GC_PROTOCOL_GAME, TOD_MSG_RECV_GAME_TIME, body, bytes);
                break;
            case TOD_FUZZ_ADVANCE:
                m_clock->Advance(value);
                break;
            case TOD_FUZZ_MAP_LOADED:
                m_clock->OnMapLoaded(value & 0xFF);
                break;
            default:
                m_clock->ClearFlags();
                break;
        }
    }
    static bool Holds(Content::TimeOfDay time) { return time.hour < 24 && time.minute < 60 && time.second <= 60; }

    MapTestLog m_log;
    CMapTestEnvironment m_environment;
    TimeOfDayClient::IContext* m_clock = nullptr;
};
