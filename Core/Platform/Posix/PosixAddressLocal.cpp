// The machine's own addresses: the host name resolved for IPv4 and IPv6.

#include "Core/Platform/Posix/PosixAddress.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Mem.h"

#include <algorithm>

namespace {

// A computer name of more characters does not fit and counts as unknown.
constexpr unsigned ADDRESS_COMPUTER_NAME_CHARS = 16;

}  // namespace

void AddressGetLocalListOf(const char* hostName, TFArray<NetAddress>* list) {
    TFArray<NetAddress> found(MEM_ARENA_TEMP);
    AddressResolve(hostName, AF_INET, &found);
    AddressResolve(hostName, AF_INET6, &found);
    if (!found.Count()) {
        NetAddress loopback;
        AddressFromString(&loopback, "127.0.0.1", 0);
        list->Add(loopback);
        return;
    }
    std::sort(found.begin(), found.end(), [](const NetAddress& a, const NetAddress& b) {
        return AddressCompareByClass(a, b) < 0;
    });
    list->Add(found.Ptr(), found.Count());
}

void AddressGetLocalList(TFArray<NetAddress>* list) {
    char16_t wide[ADDRESS_COMPUTER_NAME_CHARS];
    EnvGetComputerName(ADDRESS_COMPUTER_NAME_CHARS, wide);
    char name[ADDRESS_COMPUTER_NAME_CHARS * 3];
    if (wide[0])
        StrUnicodeToUtf8(name, wide, sizeof(name));
    else
        StrCopy(name, "localhost", sizeof(name));
    AddressGetLocalListOf(name, list);
}
