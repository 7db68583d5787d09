#pragma once
// A chain of byte filters run over one buffer: each filter reads the output
// of the one before it (the first reads the input) and writes a new buffer.

#include "Core/Collections/Array.h"

#include <cstdint>

// A filter: reads count bytes of input and appends its result to output,
// which is empty when it is called. False when it fails.
using FByteFilter = bool (*)(const uint8_t* input, unsigned count, unsigned flags,
                             TFArray<uint8_t>* output);

// Runs filters[first] up to, not including, filters[end] one after another
// (flags goes to each) and answers the index at which it stopped: end, the
// index of a null filter, or that of the first filter that failed. output
// receives the last good result, or a copy of the input when none ran or
// the first failed. The input must not lie in output.
unsigned ByteFilterChain(const uint8_t* input, unsigned count, unsigned first, unsigned end,
                         const FByteFilter* filters, unsigned flags, TFArray<uint8_t>* output);
