// Reads arbitrary text as a network address, narrow and wide: nothing may
// be read or written out of bounds, a failed parse leaves an empty record,
// and a parsed address written as text reads back as the same record.
#include "Core/Platform/Common/Address.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t ADDRESS_FUZZ_MAX_CHARS = 300;

bool AddressFuzzTerminated(const char16_t* text, unsigned chars) {
    for (unsigned i = 0; i < chars; ++i) {
        if (!text[i])
            return true;
    }
    return false;
}

void AddressFuzzCheck(bool parsed, const NetAddress& address) {
    static const NetAddress s_empty{};
    if (!parsed) {
        if (memcmp(&address, &s_empty, sizeof(address)))
            abort();
        return;
    }
    if (!AddressIsIPv4(address) && !AddressIsIPv6(address))
        abort();
    char16_t text[ADDRESS_V6_TEXT_CHARS + 1];
    const unsigned written = AddressToString(address, text, ADDRESS_V6_TEXT_CHARS + 1,
                                             ADDRESS_FORMAT_WITH_PORT);
    if (written > ADDRESS_V6_TEXT_CHARS || text[written])
        abort();
    static const char16_t s_invalid[] = u"InvalidAddr v6";
    if (!memcmp(text, s_invalid, sizeof(s_invalid)))
        return;
    NetAddress back;
    if (!AddressFromString(&back, text, 0) || memcmp(&back, &address, sizeof(back)))
        abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3 || size > ADDRESS_FUZZ_MAX_CHARS)
        return 0;
    // First byte: output size; second: default port low byte; then the text.
    const unsigned outChars = data[0] % (ADDRESS_V6_TEXT_CHARS + 2);
    const uint16_t defaultPort = data[1];
    data += 2;
    size -= 2;

    char narrow[ADDRESS_FUZZ_MAX_CHARS + 1] = {};
    memcpy(narrow, data, size);
    NetAddress address;
    AddressFuzzCheck(AddressFromString(&address, narrow, defaultPort), address);

    char16_t wide[ADDRESS_FUZZ_MAX_CHARS / 2 + 1] = {};
    memcpy(wide, data, size & ~size_t(1));
    AddressFuzzCheck(AddressFromString(&address, wide, defaultPort), address);

    char16_t out[ADDRESS_V6_TEXT_CHARS + 2];
    for (unsigned format = 0; format < ADDRESS_FORMATS; ++format) {
        AddressToString(address, out, outChars, format);
        if (outChars && !AddressFuzzTerminated(out, outChars))
            abort();
    }
    return 0;
}
