#pragma once
// The error service: the result records of failed server transactions
// turned into coded message texts and shown in an error message box. Any
// result code has a text: a code no table names gets the generic one and
// one log line. Texts are pool results (Engine/Text/Text.h), valid until
// the next TextRecycleBuffers. Client context thread only.

#include "Core/Platform/Common/Address.h"
#include "Engine/Frame/FrameCore.h"
#include "Services/StsLib/StsError.h"

#include <cstdint>

// A failed transaction's error record. The four numbers of the result are
// the code and its three further values; what else a transaction knows is
// optional. The callers fill in what the view's broadcasts carry from the
// server: the login's address and suspension (ViewLoginFailedMsg), the
// selection's address (GcCharacterSelectResult).
struct ErrorRecord {
    StsErrorPacked result{};
    const char16_t* text = nullptr;  // a literal of the server's; null for none
    uint32_t flag = 0;
    NetAddress address{};            // the transaction's server; all zero for none
    const char16_t* name = nullptr;  // the transaction's name (a literal); null for none
    uint32_t minutes = 0;            // code 45: the suspension's length
    uint32_t suspensionKind = 0;     // code 45
};

// Transaction kinds: the result codes of the game connection's transactions
// (Game/Net/GcTrans.h GC_EVENT_*) and the UI root's own. Kinds 13, 14, 16,
// 18, 29 and 37 have texts of their own (ErrorTextForKind); kinds 13, 14,
// 22, 29, 30 and 35 name their server's address.
enum : uint32_t {
    ERROR_KIND_LOGIN = 14,
    ERROR_KIND_JOIN_FAILED = 29,
    ERROR_KIND_JOIN = 30,
    ERROR_KIND_ACCOUNT = 31,
    ERROR_KIND_CHARACTER_SELECT = 35,
};

// Result codes the service treats apart.
enum : uint16_t {
    ERROR_CODE_MAP_LOST = 7,         // also names the current map server
    ERROR_CODE_SERVER_ADDRESS = 8,   // its text names the address itself
    ERROR_CODE_SUSPENDED = 45,
    ERROR_CODE_TWO_BUTTONS = 104,    // the two-button box, without the code suffix
    ERROR_CODE_CHAT_NOTICE = 3015,   // a chat line instead of a box
};

// Notifications of the error boxes to their parent.
enum : uint32_t {
    ERROR_NOTIFY_CLOSED = 3,
    ERROR_NOTIFY_ACCEPTED = 4,  // the two-button box's first button
};

// The code and first further value of a record.
struct ErrorCodePair {
    uint16_t code;
    uint16_t value;
};

// Each show function answers the box's frame id (0 when none was made),
// created as child childCode of parent.
uint32_t ErrorShowForKind(uint32_t parent, uint32_t childCode, uint32_t kind, const ErrorRecord& record);
uint32_t ErrorShow(uint32_t parent, uint32_t childCode, const ErrorRecord& record);
// ErrorTextWithLiteral with the code suffix always appended.
uint32_t ErrorShowWithText(uint32_t parent, uint32_t childCode, const ErrorRecord& record, const char16_t* literal);
// A ready coded text in the one-button box: firstFlag drops the icon,
// secondFlag makes it wide.
uint32_t ErrorShowText(uint32_t parent, uint32_t childCode, const char16_t* codedText, bool firstFlag,
                       bool secondFlag);
// Code 3015 becomes a line of the chat's system channel (true: handled);
// any other code is left to the caller.
bool ErrorPostToChat(const ErrorRecord& record);

// The address as a coded literal with its port.
const char16_t* ErrorAddressText(const NetAddress& address);
// The generic text of the record's code; address, when not all zero,
// replaces the default of code 8.
const char16_t* ErrorTextForCode(const ErrorRecord& record, const NetAddress* address);
// The text of a transaction kind; out receives the code pair. A null
// record is asserted and gives the generic text of no code.
const char16_t* ErrorTextForKind(ErrorCodePair* out, uint32_t kind, const ErrorRecord* record);
// Codes 25, 29 and 31 with the literal, else the generic text.
const char16_t* ErrorTextWithLiteral(const ErrorRecord& record, const char16_t* literal);
const char16_t* ErrorSuspensionText(uint32_t minutes, uint32_t kind);
// The message with the address (when not all zero) and, for code 7, the
// current map server's address when it differs.
const char16_t* ErrorAppendAddress(const NetAddress* address, const ErrorRecord& record, const char16_t* message);
// "code:server:module:line:product" of the record (the numbers unsigned
// 16-bit, the product ConstGetProductId), cut to chars and terminated.
void ErrorCodeSuffix(const ErrorRecord& record, char16_t* text, unsigned chars);

// Minimises the game window when there is a device, then opens the web
// page of the URL id in the user's browser.
void ErrorOpenWebLink(unsigned urlId);

// The boxes' frame procedures; the create parameter is the coded text.
void ErrorBoxProc(const FrameMsgHdr* hdr, void* param, void* out);
void ErrorBox2BtnProc(const FrameMsgHdr* hdr, void* param, void* out);
