#pragma once
// The connect header: the first bytes of every connection, which name the
// connection's type. Short form: one non-zero byte, the type. Long form, at
// least 12 bytes, little-endian: byte 0, byte type, u16 header length
// (12 or more), u32 build id, u32 program id, then the caller's bytes up to
// the header length.

#include <cstdint>

enum : uint32_t {
    // Header kinds, as listeners are registered under them.
    VELTA_HEADER_KIND_SHORT = 1,
    VELTA_HEADER_KIND_LONG  = 2,
    VELTA_HEADER_KIND_STS   = 3,  // connections the STS listener hands on itself

    VELTA_LONG_HEADER_MIN_BYTES = 12,
};

struct VeltaConnectHeader {
    uint32_t kind;       // VELTA_HEADER_KIND_SHORT or VELTA_HEADER_KIND_LONG
    uint32_t connType;
    uint32_t buildId;    // 0 for the short form
    uint32_t programId;  // 0 for the short form
    uint32_t bytes;      // the header's length
};

// Reads the header at the start of the first bytes received; the whole
// header must be among them. False when they form none (no bytes, a first
// byte of 0 with fewer than 12 bytes, or a length below 12 or beyond the
// bytes given).
bool VeltaConnectHeaderParse(const void* data, uint32_t bytes, VeltaConnectHeader* header);

// The connection type named by the bytes an outgoing connection sends first:
// the first byte, or the second when the first is 0 and there are at least
// 12; 0 without bytes.
uint32_t VeltaConnectHeaderType(const void* data, uint32_t bytes);
