#pragma once
// The server side of one message connection up to its messages: the
// client's connect header, the key exchange of the client's built-in
// block (a random server key per connection), then the enciphered stream
// cut into whole messages with the client's own send definitions, so a
// message the client cannot send is refused as the client's reader would
// refuse it. Each step and message becomes a log line of the service.

#include "Apps/DemoServers/DemoMsgKey.h"
#include "Apps/DemoServers/DemoMsgWriter.h"
#include "Apps/DemoServers/DemoService.h"

#include "Services/Msg/MsgDef.h"

#include <functional>
#include <string>
#include <vector>

// Deciphered bytes that may wait for the end of one message.
enum : uint32_t { DEMO_MSG_PENDING_MAX_BYTES = 0x10000 };

// A text of an unpacked message: it points into the received bytes, at
// any address, so it is read unit by unit; at most limit units.
std::u16string DemoMsgText(const char16_t* text, size_t limit);

// What sets one service's connections apart.
struct DemoMsgStreamSide {
    const char* service;
    unsigned headerBytes;
    // The client's definition of a message it sends, or null.
    MsgFieldDef* (*findDef)(uint16_t msgId);
    // The message's name in the log.
    std::string (*msgName)(uint16_t msgId);
};

class CDemoMsgStream {
public:
    // The connect header's answer: a success keys the stream, another
    // record refuses the key exchange with it (and closes the connection).
    using FHeader = std::function<StsErrorPacked(const std::vector<uint8_t>& header)>;
    // A whole message, unpacked (its strings point into the received
    // bytes); false closes the connection.
    using FMessage = std::function<bool(uint16_t msgId, const uint8_t* record)>;

    CDemoMsgStream(const DemoMsgStreamSide& side, unsigned connection, CDemoLog* log, FDemoSend send,
                   FHeader onHeader, FMessage onMessage);

    // False when the connection is to close.
    bool Receive(const void* data, size_t bytes);
    bool Send(const char* name, const CDemoMsgWriter& message, const std::string& result);
    // A message its protocol's encoder wrote (wire: its bytes, the id
    // first); one that did not pack is a failure line and false.
    bool SendPacked(const char* name, bool packed, const std::vector<uint8_t>& wire, const std::string& result);
    // Each message in its order; false at the first that failed.
    bool SendAll(const DemoMsgOuts& messages);
    // The request's line, then its answers.
    bool Reply(const DemoReply& reply);
    void Log(const char* direction, const std::string& message, const std::string& result);

private:
    enum class EStage { HEADER, KEY_HEAD, KEY_VALUE, STREAM };

    // The raw bytes before the stream is keyed; false when the key
    // exchange is refused.
    bool ReceiveKeying();
    bool Key();
    // Reads every whole message deciphered so far.
    bool ReceiveMessages();

    DemoMsgStreamSide m_side;
    unsigned m_connection;
    CDemoLog* m_log;
    FDemoSend m_send;
    FHeader m_onHeader;
    FMessage m_onMessage;
    EStage m_stage = EStage::HEADER;
    std::vector<uint8_t> m_raw;     // received, not yet keyed
    std::vector<uint8_t> m_header;  // the connect header
    unsigned m_keyValueBytes = 0;
    DemoMsgCiphers m_ciphers;
    std::vector<uint8_t> m_plain;  // deciphered, not yet a whole message
};
