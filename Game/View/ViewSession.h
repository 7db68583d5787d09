#pragma once
// The session part of the view context: the frame messages of the sign-in
// and game flow with their payloads, and the map loader with its load
// metrics.

#include "Core/Basics/Math.h"
#include "Core/Platform/Common/Address.h"
#include "Services/StsLib/StsError.h"

#include <cstdint>

namespace Map {
class ILoader;
}

// Frame messages of the session flow (payloads in brackets).
enum : uint32_t {
    VIEW_MSG_CREATE_SENT = 0x10000002,        // the creation request goes out
    VIEW_MSG_DELETE_REQUESTED = 0x10000005,
    VIEW_MSG_DELETE_FAILED = 0x10000006,      // [GcCharacterDeleteResult]
    VIEW_MSG_DELETE_DONE = 0x10000007,
    VIEW_MSG_SELECT_REQUESTED = 0x10000008,
    VIEW_MSG_SELECT_FAILED = 0x10000009,      // [GcCharacterSelectResult]
    VIEW_MSG_SELECT_DONE = 0x1000000A,
    VIEW_MSG_JOIN_REQUESTED = 0x1000000D,
    VIEW_MSG_JOIN_FAILED = 0x1000000E,        // [ViewJoinFailedMsg]
    VIEW_MSG_JOIN_DONE = 0x1000000F,
    VIEW_MSG_REQUEST_SENT = 0x10000010,
    VIEW_MSG_LOGIN_FAILED = 0x10000011,       // [ViewLoginFailedMsg]
    VIEW_MSG_LOGIN_DONE = 0x10000012,         // [u32 0]
    VIEW_MSG_ERROR = 0x10000013,              // [ViewErrorMsg]
    VIEW_MSG_PASSWORD_REQUESTED = 0x10000014,
    VIEW_MSG_PASSWORD_FAILED = 0x10000015,    // [StsErrorPacked]
    VIEW_MSG_PASSWORD_DONE = 0x10000016,
    VIEW_MSG_CREATE_FAILED = 0x1000003A,      // [StsErrorPacked]
};

enum : uint32_t {
    VIEW_JOIN_VALUES = 8,
    VIEW_ERROR_TEXT_CHARS = 128,
    VIEW_ACCOUNT_NAME_CHARS = 64,
    VIEW_MAP_FILE_CHARS = 260,
    VIEW_MAP_NONE = 0xFFFFFFFF,
    VIEW_MAP_DEFAULT = 15,            // joined when the character names no usable map
    VIEW_LOCAL_FILE_GAME_RECORD = 11, // the mission client's stored game record
};

// A sign-in that failed before or at the login: the result and, when the
// account name broke the name rule, the rule's answer (else zero); from
// the login server's refusal also its address (all zero when none) and
// the two values of its reply (a suspension's minutes and kind).
struct ViewLoginFailedMsg {
    StsErrorPacked result;
    StsErrorPacked nameRule;
    NetAddress address;
    uint32_t values[2];
};

struct ViewJoinFailedMsg {
    StsErrorPacked result;
    uint32_t values[VIEW_JOIN_VALUES];
};

struct ViewErrorMsg {
    StsErrorPacked result;
    uint32_t messageId;
    char16_t text[VIEW_ERROR_TEXT_CHARS];
};

namespace View {

// The map loader's times and counts of one load; each is written only
// the first time in a load.
struct CLoadMetrics {
    enum : uint32_t {
        BEGIN = 0,
        CONTENT = 1,
        MANIFEST = 2,
        SERVER_WAIT = 3,
        STREAM_PHASE1 = 4,  // 5 and 6: phases 2 and 3
        MODELS = 7,
        ASSETS = 8,
        LOADED = 9,
        LEFT = 10,
        MODELS_TOTAL = 11,
        AGENT_ASSETS_TOTAL = 12,
        COUNT = 13,
    };
    uint32_t values[COUNT] = {};
    uint32_t mask = 0;

    void Record(uint32_t metric, uint32_t value);
    bool IsComplete() const { return mask == (1u << COUNT) - 1; }
};

struct CMapLoader {
    enum : uint32_t {
        STATE_INIT = 0,
        STATE_LOAD_CONTENT = 1,
        STATE_LOAD_MANIFEST = 2,
        STATE_SERVER_WAIT = 3,
        STATE_MAP_STREAM = 4,
        STATE_MAP_ERROR = 5,
        STATE_MODELS_STREAM = 6,
        STATE_MAP_ASSET_STREAM = 7,
        STATE_READY = 8,
        STATES = 9,
    };
    uint32_t state = STATE_INIT;
    uint32_t mapId = VIEW_MAP_NONE;
    char16_t fileName[VIEW_MAP_FILE_CHARS] = {};
    Vec3 position{};
    float facing = 0.0f;
    uint32_t targetPresent = 0;
    void (*callback)(const char16_t* fileName, bool success) = nullptr;
    Map::ILoader* engineLoader = nullptr;
    uint32_t usingManifest = 0;
    float progress = 0.0f;
    uint32_t assetSteps = 0;
};

struct CSessionState {
    CLoadMetrics metrics;
    CMapLoader loader;
};

}  // namespace View
