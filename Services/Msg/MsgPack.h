#pragma once
// Packing of a message record to its wire bytes and unpacking back, field
// by field after its definition. All values are little-endian in memory
// and on the wire.

#include "Services/Msg/MsgAlloc.h"
#include "Services/Msg/MsgDef.h"

#include "Core/Collections/Array.h"

#include <cstdint>

namespace Msg {

class CMsgSendStage;

// Packs fields from *source (advanced past what was read) until the end
// record, into the stage or, without one, appended to buffer; exactly one
// of them is given. sourceEnd bounds the record (null: no bound).
// *wireBytes grows by every byte written. When subType is given and a
// variable buffer whose param has MP_BUFFER_PARAM_SUBTYPE holds at least one
// byte, its first byte is stored there. Bytes written before a failure stay
// written.
MsgError MsgPack(const MsgFieldDef* def, CMsgSendStage* stage, TFArray<uint8_t>* buffer,
                 const uint8_t** source, const uint8_t* sourceEnd, unsigned* wireBytes,
                 int* subType = nullptr);

// Unpacks the wire bytes at *wire (up to wireEnd) into dest, which holds the
// definition's defSize bytes; variable parts come from the allocator and
// strings point into the wire bytes. Answers dest when the message is
// complete (and advances *wire past it); null when it is incomplete
// (*error false) or bad (*error true), with *wire and the allocator as
// they were.
void* MsgUnpack(const MsgFieldDef* def, const uint8_t** wire, const uint8_t* wireEnd, void* dest,
                CMsgUnpackAllocator* allocator, bool* error);

}  // namespace Msg
