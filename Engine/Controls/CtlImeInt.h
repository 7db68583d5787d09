#pragma once
// What the input-method reading and candidate windows share: the string
// block of an input-method record and their solid quads.

#include "Core/Collections/Array.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

// Reads the consecutive 0-terminated UTF-16 strings of a record's string
// block of `bytes` bytes into strings[0..capacity), each with its 0, and
// answers how many it read. Nothing past the block is read: a string that
// runs to the block's end is cut there, and a last odd byte is no
// character. A null block holds nothing.
uint32_t CtlImeReadStrings(const void* block, uint32_t bytes, TFArray<char16_t>* strings, uint32_t capacity);

// A quad of one ARGB colour over the rectangle on the layer.
void CtlImeFillQuad(uint32_t frameId, const FrameRect& rect, uint32_t argb, uint32_t layer);
