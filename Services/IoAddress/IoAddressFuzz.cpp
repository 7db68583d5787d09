// Reads arbitrary UTF-16 text as an address, against the platform's own
// parser: nothing may be read or written out of bounds, a failed parse
// leaves an empty record, whatever the platform reads is read the same, and
// only a bracketed text (up to 54 characters inside the brackets) may be
// read where the platform reads none. A parsed address is then written at
// every capacity up to its full length and must stay terminated within it.
#include "Services/IoAddress/IoAddress.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t IO_ADDRESS_FUZZ_MAX_CHARS = 200;

bool IoAddressFuzzSame(const NetAddress& a, const NetAddress& b) {
    return !memcmp(&a, &b, sizeof(NetAddress));
}

void IoAddressFuzzWrite(const NetAddress& address) {
    char16_t text[ADDRESS_V6_TEXT_CHARS + 2];
    for (unsigned chars = 1; chars <= ADDRESS_V6_TEXT_CHARS + 1; ++chars) {
        memset(text, 0xFF, sizeof(text));
        IoAddressToString(address, ADDRESS_FORMAT_WITH_PORT, text, chars);
        if (!memchr(text, 0, chars * sizeof(char16_t)) || text[chars] != 0xFFFF)
            abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 2 * IO_ADDRESS_FUZZ_MAX_CHARS + 1)
        return 0;
    // First byte: the default port; then the text.
    const uint16_t defaultPort = data[0];
    char16_t text[IO_ADDRESS_FUZZ_MAX_CHARS + 1] = {};
    memcpy(text, data + 1, (size - 1) & ~size_t(1));

    NetAddress address;
    const bool parsed = IoAddressParse(&address, text, defaultPort);
    NetAddress platform;
    const bool platformParsed = AddressFromString(&platform, text, defaultPort);
    if (!parsed && !IoAddressFuzzSame(address, NetAddress()))
        abort();
    if (platformParsed && (!parsed || !IoAddressFuzzSame(address, platform)))
        abort();
    if (parsed && !platformParsed && text[0] != u'[')
        abort();
    if (parsed)
        IoAddressFuzzWrite(address);
    return 0;
}
