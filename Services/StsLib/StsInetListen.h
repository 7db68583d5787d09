#pragma once
// The library's one listener for STS connections. Listening managers own no
// port: every connection whose first byte is "G", "P" or "D" (the start of a
// text request), or the low byte of a registered connection type, comes to
// this listener, which reads the first message, works out who is calling
// (StsInetConnectRead) and hands the connection with a StsInetDispatchData
// record to the manager registered for its connection type, program and
// build. A connection whose first message fails the checks, or for which
// no manager is registered, is dropped without an answer.

#include "Services/IoSocket/VeltaSocket.h"

#include <cstdint>

// The error records of the listener carry this module.
enum : uint32_t { STS_INET_LISTEN_MODULE = 9005 };

// Registers manager for the connections of (connType, buildId, program)
// that the listener hands over (header kind VELTA_HEADER_KIND_STS). The
// first registration puts the listener on the first bytes "G", "P" and "D";
// with typeByte the low byte of connType leads to it as well (connType must
// be above 255, "connType > MAX_BYTE").
void StsInetListenRegister(IVeltaSocketNotify* manager, uint32_t connType, uint32_t buildId,
                           uint32_t program, const char16_t* name, bool typeByte);
// The reverse, with the same arguments; the last one takes the listener off
// the first bytes.
void StsInetListenUnregister(IVeltaSocketNotify* manager, uint32_t connType, uint32_t buildId,
                             uint32_t program, const char16_t* name, bool typeByte);
// Managers registered now.
unsigned StsInetListenCount();
