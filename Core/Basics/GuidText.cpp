/*
 * Formats a GUID in upper case for both character widths through one template, and forwards the
 * text-first parsers to the GUID-first ones.
 */
#include "Core/Basics/GuidText.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Guid.h"

namespace {

// The format must hold eleven conversions in this argument order: one of eight digits, two of four
// and eight of two.
template <typename C>
unsigned GuidFormatT(C* buf, unsigned count, const Guid& guid, const C* format) {
    return StrPrintf(buf, count, format, guid.data1, guid.data2, guid.data3, guid.data4[0],
                     guid.data4[1], guid.data4[2], guid.data4[3], guid.data4[4], guid.data4[5],
                     guid.data4[6], guid.data4[7]);
}

}  // namespace

unsigned GuidFormat(char16_t* buf, unsigned count, const Guid& guid) {
    return GuidFormatT(buf, count, guid, u"%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X");
}

unsigned GuidFormat(char* buf, unsigned count, const Guid& guid) {
    return GuidFormatT(buf, count, guid, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X");
}

// The swapped arguments select the overload of Str.h, so this does not call itself.
bool GuidFromStr(const char16_t* text, Guid* guid) {
    return GuidFromStr(guid, text);
}

bool GuidFromStr(const char* text, Guid* guid) {
    return GuidFromStr(guid, text);
}
