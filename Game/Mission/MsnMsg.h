#pragma once
// The mission protocol on the game channel (channel 0): the ids of the
// requests the client sends and of the messages it receives, and each
// message's record as the message layer packs and unpacks it (byte-packed,
// starting with the id; strings and arrays are pointer slots, machine
// pointer wide). The wire form is the message layer's: words and bytes
// little-endian, "compact" values as 7-bit groups low first, strings as
// UTF-16 with their terminator, small arrays with a u8 count and large ones
// with a u16 count. A server writes the fields in the order of the records
// below.
//
// The tables are registered with the game channel by a static initialiser.
// Every handler runs on the client context thread.

#include <cstdint>

// Requests, in the order of the send table.
enum : uint16_t {
    MSN_MSG_SEND_STEP_ANSWER        = 106,  // answers 389
    MSN_MSG_SEND_READY              = 107,  // ready without the language step
    MSN_MSG_SEND_STEP_DONE          = 108,  // answers 379
    MSN_MSG_SEND_LOADED             = 109,  // the view finished its load
    MSN_MSG_SEND_CHARACTER_CREATE   = 110,
    MSN_MSG_SEND_DEMO_MODE          = 111,
    MSN_MSG_SEND_MAP_LOADED         = 112,  // the map of 387 loaded
    MSN_MSG_SEND_TEXT_PAIR          = 170,  // registered, never sent
    MSN_MSG_SEND_MAP_LOAD_FAILED    = 113,  // the map of 387 failed to load
    MSN_MSG_SEND_VALUE              = 114,  // registered, never sent
    MSN_MSG_SEND_PLAIN              = 115,  // registered, never sent
    MSN_MSG_SEND_PVP_PAGE           = 161,
    MSN_MSG_SEND_QUEUE_REPLY        = 159,
    MSN_MSG_SEND_QUEUE_READY_REPLY  = 160,
    MSN_MSG_SEND_READY_LANGUAGES    = 116,  // ready with the text and audio languages
    MSN_MSG_SEND_HELLO              = 117,
    MSN_MSG_SEND_TEXT_LANGUAGE      = 118,
    MSN_MSG_SEND_AUDIO_LANGUAGE     = 119,
};

// Received messages, in the order of the receive table.
enum : uint16_t {
    MSN_MSG_RECV_PLAYER_FLAGS       = 371,
    MSN_MSG_RECV_GAME_LEFT          = 373,
    MSN_MSG_RECV_GAME_VALUES        = 374,
    MSN_MSG_RECV_CHARACTER_NAME     = 375,
    MSN_MSG_RECV_CHARACTER_DATA     = 377,
    MSN_MSG_RECV_SERVER_READY       = 378,
    MSN_MSG_RECV_SERVER_STEP        = 379,
    MSN_MSG_RECV_FRAME_VALUES       = 380,
    MSN_MSG_RECV_ENTER_GAME         = 382,
    MSN_MSG_RECV_ERROR_REDIRECT     = 384,
    MSN_MSG_RECV_RESTART            = 385,
    MSN_MSG_RECV_PUBLIC_MAP         = 391,
    MSN_MSG_RECV_IGNORED            = 386,
    MSN_MSG_RECV_SCHEDULE_STEP      = 388,
    MSN_MSG_RECV_LOAD_MAP           = 387,
    MSN_MSG_RECV_STEP_ASK           = 389,
    MSN_MSG_RECV_MAP_INFO           = 390,
    MSN_MSG_RECV_OBSERVE_GAME       = 393,
    MSN_MSG_RECV_OBSERVE_END        = 394,
    MSN_MSG_RECV_JOIN_SERVER        = 396,
    MSN_MSG_RECV_REDIRECT_QUEUE     = 560,
    MSN_MSG_RECV_REDIRECT_READY     = 561,
    MSN_MSG_RECV_VECTOR             = 397,
    MSN_MSG_RECV_LINE               = 398,
    MSN_MSG_RECV_SCALE              = 399,
    MSN_MSG_RECV_MAP_VALUE          = 400,
};

enum : unsigned {
    MSN_MSG_SEND_COUNT = 18,
    MSN_MSG_RECV_COUNT = 26,
};

// Frame messages broadcast by the handlers and senders.
enum : uint32_t {
    MSN_FRAME_MSG_PLAYER_FLAGS     = 0x10000001,  // 371 arrived; no payload
    MSN_FRAME_MSG_CHARACTER_CREATE = 0x10000002,  // before 110; no payload
    MSN_FRAME_MSG_FRAME_VALUES     = 0x10000003,  // 380: MsnFrameValues
};

// Field limits (characters of a string count its terminator).
enum : unsigned {
    MSN_MSG_NAME_CHARS          = 20,
    MSN_MSG_HELLO_CHARS         = 64,
    MSN_MSG_TEXT_PAIR_CHARS     = 128,
    MSN_MSG_APPEARANCE_BYTES    = 48,
    MSN_MSG_ANSWER_IDS_MAX      = 32,
    MSN_MSG_CREATE_VALUES       = 24,
    MSN_MSG_CHARACTER_DATA_MAX  = 1024,
    MSN_MSG_OBSERVE_SIDES_MAX   = 2,
    MSN_MSG_OBSERVE_NAME_CHARS  = 48,
    MSN_MSG_LINE_CHARS          = 122,
    MSN_MSG_ADDRESS_BYTES       = 28,
    // What the client keeps of 393 and 398 until 394 or a reset; more are
    // dropped with one Error line.
    MSN_OBSERVE_PENDING_MAX     = 256,
    MSN_LINE_LIST_MAX           = 256,
};

// Character creation: the demo flag bits of 110 and its limits.
enum : uint32_t {
    MSN_DEMO_FLAG_DEMO       = 0x1,  // "demo" given
    MSN_DEMO_FLAG_DEMO_TIMER = 0x2,  // "demo" without "pressdemo" and "nodemotimer"
    MSN_DEMO_FLAG_PVP_DEMO   = 0x4,  // "pvpdemo" given
    MSN_CHAR_PROFESSIONS     = 10,
};

#pragma pack(push, 1)

// A message of its id alone (sends 106-109, 111-113, 115, 161; receives
// 373, 378, 379, 382, 385, 388, 389, 394).
struct MsnMsgId {
    uint16_t msgId;
};

// 110.
struct MsnMsgCharacterCreate {
    uint16_t msgId;
    const char16_t* name;                // MSN_MSG_NAME_CHARS
    const uint8_t* appearance;           // MSN_MSG_APPEARANCE_BYTES bytes
    uint8_t profession;
    uint8_t level;
    uint32_t demoFlags;                  // compact
    uint8_t answerIdCount;               // at most MSN_MSG_ANSWER_IDS_MAX
    const uint8_t* answerIds;
    const uint32_t* values;              // MSN_MSG_CREATE_VALUES compact values
};

// 170.
struct MsnMsgTextPair {
    uint16_t msgId;
    const char16_t* first;   // MSN_MSG_TEXT_PAIR_CHARS
    const char16_t* second;  // MSN_MSG_TEXT_PAIR_CHARS
};

// 114 (compact value) and 400 (compact value).
struct MsnMsgValue {
    uint16_t msgId;
    uint32_t value;
};

// 116.
struct MsnMsgLanguages {
    uint16_t msgId;
    uint8_t textLanguage;
    uint8_t audioLanguage;
};

// 117.
struct MsnMsgHello {
    uint16_t msgId;
    const char16_t* text;  // MSN_MSG_HELLO_CHARS
    uint8_t textLanguage;
    uint8_t audioLanguage;
};

// 118, 119, 159, 160 (a language or a choice), 371 (player flags) and 386
// (ignored).
struct MsnMsgByte {
    uint16_t msgId;
    uint8_t value;
};

// 374.
struct MsnMsgGameValues {
    uint16_t msgId;
    uint8_t values[4];
};

// 375 and 398 (MSN_MSG_NAME_CHARS and MSN_MSG_LINE_CHARS); the text may be
// unaligned.
struct MsnMsgText {
    uint16_t msgId;
    const char16_t* text;
};

// 377.
struct MsnMsgCharacterData {
    uint16_t msgId;
    uint8_t characterId[16];
    uint8_t unused[16];
    const char16_t* name;  // MSN_MSG_NAME_CHARS
    uint16_t unusedWord;
    uint16_t dataBytes;    // at most MSN_MSG_CHARACTER_DATA_MAX
    const uint8_t* data;
};

// 380 (four compact values).
struct MsnMsgFrameValues {
    uint16_t msgId;
    uint32_t values[4];
};

// 384 and 391 (a map id).
struct MsnMsgMapId {
    uint16_t msgId;
    uint16_t mapId;
};

// 387.
struct MsnMsgLoadMap {
    uint16_t msgId;
    float position[2];
    float rect[4];
    uint16_t unusedWord;
    uint8_t facing;  // x 2 pi / 255 radians
};

// 390 (compact values, then two bytes).
struct MsnMsgMapInfo {
    uint16_t msgId;
    uint32_t firstValue;
    uint32_t mapId;        // top bit: the map id is flagged
    uint32_t instanceKey;
    uint32_t value;
    uint8_t flagA;
    uint8_t flagB;
};

// 393: one side of an observable game, then the game.
struct MsnMsgObserveSide {
    uint8_t flag;          // bit 0 kept
    uint8_t value;
    const char16_t* name;  // MSN_MSG_OBSERVE_NAME_CHARS
};
struct MsnMsgObserveGame {
    uint16_t msgId;
    uint32_t gameId;       // compact
    uint16_t mapId;
    uint16_t minutesAgo;
    uint8_t valueA;
    uint8_t valueB;
    uint8_t valueC;        // not kept
    uint8_t sideCount;     // at most MSN_MSG_OBSERVE_SIDES_MAX
    const MsnMsgObserveSide* sides;
};

// 396: the raw address is the 28-byte network address (family u16 2 or
// 23, port u16 in network order, IPv4 address or IPv6 flow information,
// 16 IPv6 address bytes, IPv6 scope id).
struct MsnMsgJoinServer {
    uint16_t msgId;
    uint8_t address[MSN_MSG_ADDRESS_BYTES];
    uint32_t unusedFirst;  // compact
    uint32_t joinKey;      // compact
    uint16_t mapId;
    uint32_t joinValue;    // compact
    uint32_t unusedLast;   // compact
};

// 397 (three dwords).
struct MsnMsgVector {
    uint16_t msgId;
    uint32_t values[3];
};

// 399 (a dword holding a float).
struct MsnMsgScale {
    uint16_t msgId;
    float scale;
};

// 560.
struct MsnMsgRedirectQueue {
    uint16_t msgId;
    uint16_t mapId;
    uint8_t flags;  // bits 0-1
};

// 561.
struct MsnMsgRedirectReady {
    uint16_t msgId;
    uint16_t mapId;
    uint32_t durationMs;  // compact
    uint8_t flags;        // bits 2-3
};

#pragma pack(pop)

// The payload of MSN_FRAME_MSG_FRAME_VALUES: the low 16 bits of 380's four
// values.
struct MsnFrameValues {
    uint16_t values[4];
};

static_assert(sizeof(MsnMsgId) == 2);
static_assert(sizeof(MsnMsgCharacterCreate) == 9 + 4 * sizeof(void*));
static_assert(sizeof(MsnMsgTextPair) == 2 + 2 * sizeof(void*));
static_assert(sizeof(MsnMsgValue) == 6);
static_assert(sizeof(MsnMsgLanguages) == 4);
static_assert(sizeof(MsnMsgHello) == 4 + sizeof(void*));
static_assert(sizeof(MsnMsgByte) == 3);
static_assert(sizeof(MsnMsgGameValues) == 6);
static_assert(sizeof(MsnMsgText) == 2 + sizeof(void*));
static_assert(sizeof(MsnMsgCharacterData) == 38 + 2 * sizeof(void*));
static_assert(sizeof(MsnMsgFrameValues) == 18);
static_assert(sizeof(MsnMsgMapId) == 4);
static_assert(sizeof(MsnMsgLoadMap) == 29);
static_assert(sizeof(MsnMsgMapInfo) == 20);
static_assert(sizeof(MsnMsgObserveSide) == 2 + sizeof(void*));
static_assert(sizeof(MsnMsgObserveGame) == 14 + sizeof(void*));
static_assert(sizeof(MsnMsgJoinServer) == 48);
static_assert(sizeof(MsnMsgVector) == 14);
static_assert(sizeof(MsnMsgScale) == 6);
static_assert(sizeof(MsnMsgRedirectQueue) == 5);
static_assert(sizeof(MsnMsgRedirectReady) == 9);
static_assert(sizeof(MsnFrameValues) == 8);

// Senders. Each hands its record to the game connection, which packs it
// with the game channel's send table; without a connection nothing is sent. The
// callers check the connected player flag where a request needs it.
void MsnMsgSendId(uint16_t msgId);
// 118, 119, 159 and 160.
void MsnMsgSendByte(uint16_t msgId, uint8_t value);
// 116: both languages below LANGUAGES (asserted; nothing is sent
// otherwise).
void MsnMsgSendLanguages(uint32_t textLanguage, uint32_t audioLanguage);
// 117 with the text language given (LANGUAGES when none was set) and the
// current audio language.
void MsCliSendHello(const char16_t* text, uint32_t textLanguage);
// 109: the view finished its load in its load view.
void MsCliSendLoaded();
// 111: character creation sends it just before 110 when "demo" is given.
void MsCliSendDemoMode();
// 110, after the frame message MSN_FRAME_MSG_CHARACTER_CREATE.
struct MsnCharacterCreate {
    const char16_t* name;
    uint8_t appearance[MSN_MSG_APPEARANCE_BYTES];
    uint32_t profession;        // below MSN_CHAR_PROFESSIONS
    uint32_t level;             // below 255
    uint32_t demoFlags;         // MSN_DEMO_FLAG_*
    uint32_t answerIdCount;     // at most MSN_MSG_ANSWER_IDS_MAX
    const uint8_t* answerIds;
    uint32_t values[MSN_MSG_CREATE_VALUES];
};
// false (after its assertion, nothing sent) when a field breaks its limit.
bool MsCliSendCharacterCreate(const MsnCharacterCreate& create);
// 161: the competitive-play page's second choice.
void MsCliSendPvpPageRequest();

// Where the senders deliver packed records instead of the game connection
// (tests watch the requests with it); null restores the connection.
using FMsnMsgSend = void (*)(const void* record, unsigned recordBytes);
void MsnMsgSetSender(FMsnMsgSend sender);
