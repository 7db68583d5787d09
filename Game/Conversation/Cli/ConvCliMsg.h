#pragma once
// The conversation messages of the game channel (channel 0), in the compact
// form: each record is its id widened to 32 bits, one 32-bit slot per
// integer field (a byte field too) and the UTF-16 arrays of its texts.
// Registered at static initialisation, 2 to send and 9 to receive:
//
//   sent      77  handle, response id               the player's choice
//             78  handle                            a conversation ends
//   received 260  a response of the current line (with its values)
//            261  a response of the current line (the second kind)
//            262  a conversation starts (title of 64)
//            263  the prompt response of the current line
//            264  a line (text of 512, speaker name of 64, third text of 128)
//            265  a line is finished
//            266  the conversation ends (78 goes back)
//            267  a response's state
//            501  the selected response
//
// Each handler finds the conversation by its handle; a message for a
// conversation that is not open, or for a line that is not the current
// one, is ignored, and every handler answers success: a state or a
// selection the server sent before it heard that the player closed the
// dialogue must not end the game connection. Texts are cut to their arrays
// and always terminated. Client context thread only.

#include <cstdint>

enum : uint32_t {
    CONV_MSG_SEND_CHOOSE = 77,
    CONV_MSG_SEND_END = 78,
    CONV_MSG_RECV_RESPONSE = 260,
    CONV_MSG_RECV_CHOICE = 261,
    CONV_MSG_RECV_START = 262,
    CONV_MSG_RECV_PROMPT = 263,
    CONV_MSG_RECV_LINE = 264,
    CONV_MSG_RECV_FINISH = 265,
    CONV_MSG_RECV_END = 266,
    CONV_MSG_RECV_STATE = 267,
    CONV_MSG_RECV_SELECTED = 501,
};

struct ConvMsgChoose {
    uint32_t msgId;
    uint32_t handle;
    uint32_t responseId;
};

struct ConvMsgEnd {
    uint32_t msgId;
    uint32_t handle;
};

struct ConvMsgResponse {
    uint32_t msgId;
    uint32_t handle;
    uint32_t lineId;
    uint32_t responseId;
    uint32_t skillId;
    uint32_t value4;
    uint32_t val;
    uint32_t value2;
    uint32_t value3;  // a byte
    char16_t text[512];
};

struct ConvMsgChoice {
    uint32_t msgId;
    uint32_t handle;
    uint32_t lineId;
    uint32_t responseId;
    uint32_t skillId;
    uint32_t value4;
    uint32_t useLineValues;  // a byte
    char16_t text[512];
};

struct ConvMsgStart {
    uint32_t msgId;
    uint32_t sourceId;
    uint32_t handle;
    uint32_t lineId;
    uint32_t kind;  // a byte
    char16_t title[64];
};

struct ConvMsgPrompt {
    uint32_t msgId;
    uint32_t handle;
    uint32_t lineId;
    uint32_t value;
    uint32_t selectedResponseId;
    uint32_t promptValue2;
    uint32_t promptValue4;
    char16_t text[512];
};

struct ConvMsgLine {
    uint32_t msgId;
    uint32_t handle;
    uint32_t lineId;
    uint32_t durationMs;
    uint32_t unusedFloat;
    uint32_t valueA;  // a byte
    uint32_t flags;
    uint32_t valueB;
    uint32_t valueC;
    uint32_t valueD;
    uint32_t valueE;  // a byte
    char16_t text[512];
    uint32_t unused;
    uint32_t valueF;
    char16_t speakerName[64];
    char16_t thirdText[128];
};

struct ConvMsgFinish {
    uint32_t msgId;
    uint32_t handle;
    uint32_t lineId;
};

struct ConvMsgState {
    uint32_t msgId;
    uint32_t handle;
    uint32_t lineId;
    uint32_t responseId;
    uint32_t state;
};

struct ConvMsgSelected {
    uint32_t msgId;
    uint32_t handle;
    uint32_t lineId;
    uint32_t responseId;
};

// One message's command words.
struct ConvMsgCmds {
    const uint32_t* cmds;
    uint32_t count;
};
// The description of a message id of either direction; null count for
// another id.
ConvMsgCmds ConvCliMsgGetCmds(uint32_t msgId);

// Registers the tables once (later calls do nothing).
void ConvCliMsgRegisterTables();

// Sends 77 and 78 on the game connection (when there is one).
void ConvCliMsgSendChoose(uint32_t handle, uint32_t responseId);
void ConvCliMsgSendEnd(uint32_t handle);
// Tests: the sent records go to sender instead (null restores the game
// connection).
using FConvCliMsgSend = void (*)(const void* record, unsigned bytes);
void ConvCliMsgSetSender(FConvCliMsgSend sender);

// The receive handler of the id on a record of the id's layout, as the
// channel calls it; false for another id.
bool ConvCliMsgDispatch(uint32_t msgId, void* record);
