#pragma once
// Who is calling on an STS connection: the connection info of a socket, the
// "Connect" request that opens an outgoing connection, and the reading of an
// accepted connection's first message (a Connect request, a message with
// "X-Sts-Connect", or a plain HTTP request).

#include "Services/StsLib/StsAddress.h"

#include "Core/Collections/Array.h"

#include <cstdint>

class IInetMsg;

// Bit 0 of notifyFlags: a plain HTTP connection.
enum : uint32_t { STS_INET_NOTIFY_HTTP = 0x1 };
enum : uint32_t {
    STS_CONN_TYPE_RAW  = 0,    // no Connect message
    STS_CONN_TYPE_HTTP = 300,  // an accepted plain HTTP client
    STS_PRODUCT_NAME_BYTES = 32,
};

struct StsInetConnInfo {
    StsAddress peer;
    uint32_t process;
    char peerProductName[STS_PRODUCT_NAME_BYTES];  // UTF-8, terminated
    NetAddress remoteAddr;
    NetAddress localAddr;
    uint32_t connType;
    uint32_t program;
    uint32_t build;
    uint32_t productType;
    char productName[STS_PRODUCT_NAME_BYTES];  // UTF-8, terminated
    uint32_t appIndex;
    uint32_t deployment;
    uint32_t epoch;
    uint32_t notifyFlags;
    uint32_t versionFlags;
    IInetMsg* firstMsg;  // owned by the info's holder; null for none
};

// A program of -1 on the wire: the receiving program's own id.
enum : uint32_t { STS_INET_PROGRAM_SELF = 0xFFFFFFFF };

// The Connect request an outgoing socket sends first (with connTypeByte the
// low byte of the connection type before it, which asserts unless the type
// is above 255): info is the socket's, with program and build as they go on
// the wire (the manager resolves 0 to the program's own values when it fills
// its template), target the Sts address it connects to. Appends the bytes
// to out.
void StsInetConnectBuild(const StsInetConnInfo& info, const StsAddress& target, bool connTypeByte,
                         TFArray<uint8_t>* out);

// Fills info from an accepted connection's first message: a Connect request
// (the info then holds the message as firstMsg), a message with an
// "X-Sts-Connect" header, or a plain HTTP client (connection type 300,
// notify flags 0). The addresses are the caller's. ownProgram replaces a
// program of -1. False when the message fails the checks (the connection
// is then dropped); info may then be partly filled.
bool StsInetConnectRead(IInetMsg* msg, uint32_t ownProgram, StsInetConnInfo* info);

// What the listener hands to the manager that takes a connection, as the
// whole data of the accept record (its bytes are sizeof the record). The
// socket that takes the connection takes the message with TakeFirstMsg and
// sets the record's consumed to how many of the unread bytes it used; the
// listener frees a message nobody took once the hand-over returns.
struct StsInetDispatchData {
    mutable IInetMsg* firstMsg;
    StsInetConnInfo info;  // info.firstMsg is firstMsg for a Connect request, else null
    const void* unread;    // the bytes after the first message in the read buffer
    uint32_t unreadBytes;

    IInetMsg* TakeFirstMsg() const {
        IInetMsg* msg = firstMsg;
        firstMsg = nullptr;
        return msg;
    }
};
