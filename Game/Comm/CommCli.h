#pragma once
// The chat command processor: every line the player sends through chat
// passes CommCliProcess first. A line starting with "/" names a command:
// some are carried out here, the channel picks are left to the chat
// window (CommCliGetChannelPick), every other command line goes to the game
// server as message 76 with the player's selection. Also the comm listener
// list: the listeners that chat commands tell of what they switched.
// Client context thread only.

#include <cstdint>

// Listeners of the chat commands; every operation has an empty default.
class ICommNotify {
public:
    // Looking for group was switched on: the player's communication state
    // was set to 3.
    virtual void OnCommStateChanged() {}
    virtual void OnReloadScene() {}
    virtual void OnToggleScreenshotDetail() {}
    virtual void OnToggleScreenshotNames() {}

protected:
    ~ICommNotify() = default;
};

// A listener already present is not added again.
void CommAddNotify(ICommNotify* notify);
void CommRemoveNotify(ICommNotify* notify);
bool CommHasNotify(const ICommNotify* notify);

enum : uint32_t {
    COMM_CLI_COMMAND_CHARS = 200,  // a command line and its token, with the terminator
    COMM_CLI_MSG_SERVER_COMMAND = 76,
};

// The entry every chat send calls first. 0: the text is no command here and
// is sent as chat; otherwise the text was consumed (carried out or sent to
// the server) and is not sent. A null or empty text answers 0.
uint32_t CommCliProcess(const char16_t* text);
// Formats into COMM_CLI_COMMAND_CHARS characters (StrPrintf) and processes.
uint32_t CommCliProcessFormat(const char16_t* format, ...);
// Sends message 76: the command line (cut to fit) and the selection's agent
// id (0 for none).
void CommCliSendServerCommand(const char16_t* text, uint32_t agentId);

// What a channel-pick command asks of the chat window.
enum ECommChannelPick : uint32_t {
    COMM_CHANNEL_PICK_NONE = 0,
    COMM_CHANNEL_PICK_CHANNEL = 1,  // the selected tab targets channel
    COMM_CHANNEL_PICK_REPLY = 2,    // reply to the reply channel
    COMM_CHANNEL_PICK_WHISPER = 3,  // start a whisper
};

struct CommChannelPick {
    ECommChannelPick kind;
    uint32_t channel;      // for COMM_CHANNEL_PICK_CHANNEL: 6, 8, 10, 11 or 12
    const char16_t* rest;  // the text after the word and its spaces (inside text)
};

// Whether a "/" line is a channel-pick command ("/s", "/p", "/w", "/r" ...)
// the account may use; fills *pick (kind NONE when false).
bool CommCliGetChannelPick(const char16_t* text, CommChannelPick* pick);
