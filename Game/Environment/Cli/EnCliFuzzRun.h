#pragma once
// One run of arbitrary bytes as a game server's environment traffic, for
// the fuzz program (EnCliMsgFuzz.cpp) and the replay of its seeds. The
// input is a run of records {choice, length, body}: choices 0 to 5 hand
// the body to one of the six environment messages through the message
// layer, 6 takes the thread's map away or brings the recording one back
// (EnCliTestMap.h). After every record the setting's blend must stay
// within its bounds (time 0.0001 to 100 seconds, weight 0 to 1); a breach
// makes Run answer false.

#include "Game/Environment/Cli/EnCliContext.h"
#include "Game/Environment/Cli/EnCliTestMap.h"
#include "Game/Net/GcConn.h"
#include "Tests/MsgTestDispatch.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

enum : uint8_t {
    ENV_FUZZ_TOGGLE_MAP = ENV_MSG_RECV_COUNT,
    ENV_FUZZ_CHOICES,
};

class CEnFuzzRun {
public:
    CEnFuzzRun() : m_map(std::make_unique<CEnTestMap>()) {}

    bool Run(const uint8_t* data, size_t size) {
        size_t at = 0;
        bool holds = true;
        while (holds && at + 2 <= size) {
            const uint8_t choice = data[at] % ENV_FUZZ_CHOICES;
            const size_t bytes = std::min<size_t>(data[at + 1], size - at - 2);
            Apply(choice, data + at + 2, bytes);
            holds = SettingHolds();
            at += 2 + bytes;
        }
        return holds;
    }

private:
    void Apply(uint8_t choice, const uint8_t* body, size_t bytes) {
        if (choice < ENV_MSG_RECV_COUNT)
            MsgTestDispatchBody(GC_PROTOCOL_GAME, EnCliMsgRecvIds()[choice], body, bytes);
        else if (m_map)
            m_map.reset();
        else
            m_map = std::make_unique<CEnTestMap>();
    }
    bool SettingHolds() {
        if (!m_map)
            return true;
        m_map->log.clear();
        const NMap::IEnv::CIEnvironment& setting = m_map->Setting();
        return setting.m_bindTime >= 0.0001f && setting.m_bindTime <= 100.0f && setting.m_bindGoal >= 0.0f &&
               setting.m_bindGoal <= 1.0f;
    }

    std::unique_ptr<CEnTestMap> m_map;
};
