#pragma once
// Base64 text of bytes (RFC 4648 alphabet, "=" fill, no line breaks), as
// narrow or wide (UTF-16) text. Decoding also takes "-" for "/" and stops at
// the first group whose third or fourth character is "=" or outside the
// alphabet; the first two characters of a group are not checked.
// A capacity that is too small or a null pointer is a fatal assertion; if the
// program goes on, the call answers 0 and writes nothing.

#include "Core/Collections/Array.h"

#include <cstdint>

// Characters of the text of `bytes` bytes, terminator included. Computed in
// 64 bits so that no source size wraps around.
constexpr uint64_t Base64EncodeSize(unsigned bytes) {
    return (uint64_t(bytes) + 2) / 3 * 4 + 1;
}

// Bytes needed for the whole groups of `chars` characters.
constexpr unsigned Base64DecodeSize(unsigned chars) {
    return chars / 4 * 3;
}

// Encodes srcChars bytes into dstData (room for dstChars characters, at
// least Base64EncodeSize(srcChars)); answers the characters written,
// terminator included.
unsigned Base64Encode(const void* srcData, unsigned srcChars, char* dstData, unsigned dstChars);
unsigned Base64EncodeW(const void* srcData, unsigned srcChars, char16_t* dstData,
                       unsigned dstChars);

// Decodes the whole groups of srcChars characters into dstData (room for
// dstChars bytes, at least Base64DecodeSize(srcChars)); answers the bytes
// written. The wide form takes only characters below 256.
unsigned Base64Decode(void* dstData, const char* srcData, unsigned srcChars, unsigned dstChars);
unsigned Base64DecodeW(void* dstData, const char16_t* srcData, unsigned srcChars,
                       unsigned dstChars);

// Whether ch can appear in Base64 text: the alphabet, "-" and "=".
bool Base64IsChar(char16_t ch);

// Array forms: the array's count becomes the characters (terminator included)
// or bytes written. A negative srcChars measures the terminated text.
void Base64EncodeToArray(const void* srcData, unsigned srcChars, TFArray<char16_t>* dstArray);
void Base64DecodeToArray(const char* srcData, int srcChars, TFArray<uint8_t>* dstArray);
void Base64DecodeWToArray(const char16_t* srcData, int srcChars, TFArray<uint8_t>* dstArray);
