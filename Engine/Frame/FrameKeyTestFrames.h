#pragma once
// Frames for the key and game-pad tests: one procedure that logs the input
// messages each frame gets as {frame id, message, first word} and runs an
// action set for a frame and message first.

#include "Engine/Frame/FrameInt.h"
#include "Engine/Frame/FrameKey.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <utility>
#include <vector>

struct FrameKeyTestSeen {
    uint32_t frameId;
    uint32_t msgId;
    uint32_t word;  // key, button or stick; 1 or 0 for the focus message
    bool operator==(const FrameKeyTestSeen&) const = default;
};

inline std::vector<FrameKeyTestSeen> s_frameKeyTestSeen;
inline std::map<std::pair<uint32_t, uint32_t>, std::function<void()>> s_frameKeyTestActions;

inline void FrameKeyTestProc(const FrameMsgHdr* hdr, void* param, void* out) {
    switch (hdr->msgId) {
    case FRAME_MSG_KEY_DOWN:
    case FRAME_MSG_KEY_UP:
    case FRAME_MSG_GAMEPAD_BUTTON:
    case FRAME_MSG_GAMEPAD_BUTTON_UP:
    case FRAME_MSG_GAMEPAD_STICK: {
        uint32_t word;
        std::memcpy(&word, param, sizeof(word));
        s_frameKeyTestSeen.push_back({hdr->frameId, hdr->msgId, word});
        break;
    }
    case FRAME_MSG_FOCUS:
    case FRAME_MSG_GAMEPAD_ACTIVITY:
    case FRAME_MSG_KEY_MAP_CHANGED:
        s_frameKeyTestSeen.push_back({hdr->frameId, hdr->msgId, uint32_t(uintptr_t(param))});
        break;
    default: break;
    }
    const auto action = s_frameKeyTestActions.find({hdr->frameId, hdr->msgId});
    if (action != s_frameKeyTestActions.end())
        action->second();
    FrameDefProc(hdr, param, out);
}

class FrameKeyTestBase : public testing::Test {
protected:
    void SetUp() override { FrameSystemStart(3); }
    void TearDown() override {
        FrameSystemStop();
        s_frameKeyTestSeen.clear();
        s_frameKeyTestActions.clear();
    }
    // A frame at the given paint level.
    static uint32_t Make(uint32_t parent = 0, uint32_t style = 0, uint32_t paintLevel = 0) {
        const uint32_t id = FrameCreate(parent, style, 0, FrameKeyTestProc, nullptr);
        FrameIdGet(id)->paintLevel = paintLevel;
        return id;
    }
    // The messages of one id since the last call.
    static std::vector<FrameKeyTestSeen> Take(uint32_t msgId) {
        std::vector<FrameKeyTestSeen> taken;
        std::erase_if(s_frameKeyTestSeen, [&taken, msgId](const FrameKeyTestSeen& seen) {
            if (seen.msgId != msgId)
                return false;
            taken.push_back(seen);
            return true;
        });
        return taken;
    }
    static void Dispatch(FEvtHandler handler, uint32_t id, const void* payload, uint32_t bytes) {
        uint32_t stop = 0;
        const EvtRecord record{EVT_FLAG_LIVE, id, bytes, &stop, nullptr};
        handler(&record, payload);
    }
};
