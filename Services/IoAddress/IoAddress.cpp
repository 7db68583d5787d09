/*
 * Hands address text and ports to the platform's functions, choosing the IPv6 reader for a text
 * with a leading '[' and the general one for the rest.
 */
#include "Services/IoAddress/IoAddress.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"

void IoAddressToString(const NetAddress& address, unsigned format, char16_t* text,
                       unsigned chars) {
    switch (format) {
        case ADDRESS_FORMAT_ADDRESS:
        case ADDRESS_FORMAT_WITH_PORT:
            AddressToString(address, text, chars, format);
            break;
        default:
            ASSERT_SWITCH_DEFAULT(format);
            // With chars 0 there is no room even for the terminator, so text is left alone.
            if (chars)
                text[0] = 0;
            break;
    }
}

bool IoAddressParse(NetAddress* address, const char16_t* text, uint16_t defaultPort) {
    if (*text != u'[')
        return AddressFromString(address, text, defaultPort);
    // The address inside the brackets is limited by the IPv6 reader itself.
    const char16_t* close = StrChr(text, u']');
    if (!close) {
        *address = NetAddress();
        return false;
    }
    // close + 1 is just past the bracket: in "[::1]:6600" it points at ":6600".
    return AddressV6FromText(address, text, close + 1, defaultPort) != 0;
}

uint16_t IoAddressGetPort(const NetAddress& address) {
    return AddressGetPort(address);
}

void IoAddressSetPort(NetAddress* address, uint16_t port) {
    AddressSetPort(address, port);
}
