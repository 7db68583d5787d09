#pragma once
// Status records that the STS library, the portal client, the HTTP client and
// the message layer report: a code with the server, module and source line
// that raised it and an optional text, and its 8-byte packed form.

#include "Core/Platform/Common/Log.h"
#include "Services/RapidXml/XBuilder.h"

#include <cstdint>

struct StsError {
    int32_t code;     // 0 success
    uint32_t server;  // 0 on the client
    uint32_t module;
    int32_t line;
    const char* text;  // not owned; may be null
};

#pragma pack(push, 1)
struct StsErrorPacked {
    int16_t code;
    uint16_t server;
    uint16_t module;
    int16_t line;
};
#pragma pack(pop)
static_assert(sizeof(StsErrorPacked) == 8);

// Sets the code and clears every other field.
void StsErrorInit(StsError* error, int32_t code);
// Packing keeps the low 16 bits of each number; unpacking sign-extends code
// and line and leaves no text.
void StsErrorPack(const StsError& error, StsErrorPacked* packed);
void StsErrorUnpack(StsError* error, const StsErrorPacked& packed);

// The XML form: an element "Error" whose attributes "code", "server",
// "module" and "line" carry the numbers in decimal and "text" the text.
// With findChild the record is read from the child "Error" of element (when
// there is none the record is zeroed and false returned), else from element
// itself; missing numbers read as 0 and a missing text as null (otherwise it
// points into the document).
bool StsErrorRead(StsError* error, const RapidXml::IXElem* element, bool findChild);
// Writes only the numbers that are not 0 and the text when there is one.
void StsErrorWrite(RapidXml::IXBuilder* writer, const StsError& error);

// Logs "code (server:module:line): text" once per record and at most once a
// minute: a record among the four last seen is not logged again, and a call
// made while another thread logs is dropped. With a format, the text logged
// is the format expanded (at most 1,024 characters), else the record's text.
void StsErrorLog(LogSeverity severity, const StsError& error, const char* format = nullptr, ...);

// Tests replace the millisecond clock of the rate limit (null restores it)
// and forget what was logged.
using FStsErrorClock = uint32_t (*)();
void StsErrorSetLogClock(FStsErrorClock clock);
void StsErrorResetLog();
