#pragma once
// Which bodies are XML, and a readable copy of a message for logs.

#include "Core/Collections/Array.h"
#include "Services/InetMsg/InetMsg.h"

// By the Content-Type header's main token, else by a ".xml" extension of the
// last path segment (any case), else defaultValue.
bool InetIsXmlBody(IInetMsg* message, bool defaultValue);

// Appends the caption and CR LF to the array's content, or without a caption
// empties the array; then a note, CR LF when the array is not empty, and the
// message with its start line and headers re-rendered and its body (an XML
// body indented two spaces a level), followed by a zero byte not counted.
void InetMsgFormat(TFArray<uint8_t>* array, CInetMsg* message, const char* caption);
