#include "Services/StsLib/StsAddress.h"

#include "Core/Basics/Str.h"
#include "Core/Common/CoreTypes.h"

namespace {

// Address texts are read with this port so that a text without one can be
// told apart; it then stands for "no port".
constexpr uint16_t STS_ADDRESS_NO_PORT = 9;
constexpr unsigned STS_ADDRESS_IDENTITY_NUMBERS = 4;

int StsAddressSign(uint32_t a, uint32_t b) {
    return (a > b) - (a < b);
}

const char* StsAddressSkipBlanks(const char* text) {
    while (*text == ' ')
        ++text;
    return text;
}

// Reads one decimal number below 2^32 at *cursor and moves past it.
bool StsAddressReadNumber(const char** cursor, uint32_t* value) {
    const char* text = *cursor;
    uint64_t number = 0;
    unsigned digits = 0;
    for (; *text >= '0' && *text <= '9'; ++text, ++digits) {
        number = number * 10 + static_cast<unsigned>(*text - '0');
        if (number > UINT32_MAX)
            return false;
    }
    if (!digits)
        return false;
    *value = static_cast<uint32_t>(number);
    *cursor = text;
    return true;
}

// Reads the address token (up to the first blank) at *cursor.
bool StsAddressReadNet(const char** cursor, NetAddress* address) {
    const char* text = *cursor;
    const char* end = text;
    while (*end && *end != ' ')
        ++end;
    char token[STS_ADDRESS_TEXT_CHARS];
    const unsigned length = static_cast<unsigned>(end - text);
    if (!length || length >= arrsize(token))
        return false;
    StrCopy(token, text, length + 1);
    if (!AddressFromString(address, token, STS_ADDRESS_NO_PORT))
        return false;
    if (AddressGetPort(*address) == STS_ADDRESS_NO_PORT)
        AddressSetPort(address, 0);
    *cursor = end;
    return true;
}

}  // namespace

StsAddress StsAddressFromNet(const NetAddress& address) {
    StsAddress sts{};
    sts.address = address;
    return sts;
}

int StsAddressCompare(const StsAddress& a, const StsAddress& b) {
    if (const int byAddress = AddressCompare(a.address, b.address))
        return byAddress;
    const uint32_t left[] = {AddressGetPort(a.address), a.productType, a.appIndex, a.deployment,
                             a.epoch};
    const uint32_t right[] = {AddressGetPort(b.address), b.productType, b.appIndex, b.deployment,
                              b.epoch};
    for (unsigned i = 0; i < arrsize(left); ++i) {
        if (const int byField = StsAddressSign(left[i], right[i]))
            return byField;
    }
    return 0;
}

unsigned StsAddressToText(const StsAddress& address, char* text, unsigned chars) {
    if (!chars)
        return 0;
    char net[STS_ADDRESS_TEXT_CHARS];
    const unsigned format =
        AddressGetPort(address.address) ? ADDRESS_FORMAT_WITH_PORT : ADDRESS_FORMAT_ADDRESS;
    AddressToString(address.address, net, arrsize(net), format);
    return StrPrintf(text, chars, "%s %u %u %u %u", net, address.productType, address.appIndex,
                     address.deployment, address.epoch);
}

bool StsAddressFromText(const char* text, StsAddress* address, uint32_t* extra) {
    StsAddress read{};
    uint32_t numbers[STS_ADDRESS_IDENTITY_NUMBERS + 1] = {};
    const char* cursor = StsAddressSkipBlanks(text);
    if (!StsAddressReadNet(&cursor, &read.address))
        return false;
    unsigned count = 0;
    while (*cursor && count < arrsize(numbers)) {
        cursor = StsAddressSkipBlanks(cursor);
        if (!StsAddressReadNumber(&cursor, &numbers[count]))
            return false;
        ++count;
    }
    if (*cursor || count < STS_ADDRESS_IDENTITY_NUMBERS)
        return false;
    read.productType = numbers[0];
    read.appIndex = numbers[1];
    read.deployment = numbers[2];
    read.epoch = numbers[3];
    *address = read;
    if (extra)
        *extra = numbers[STS_ADDRESS_IDENTITY_NUMBERS];
    return true;
}
