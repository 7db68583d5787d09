#pragma once
// The server directory's two models and the readers that build them.

#include "Services/StsLib/StsServer.h"

#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Address.h"

#include <cstdint>

class CConfig;

enum : uint32_t {
    STS_SERVER_NAME_CHARS        = 32,  // names of at most 31 characters
    STS_SERVER_CONFIG_NAME_CHARS = 64,  // configuration names keep 63
    STS_SERVER_LOCAL_CENTER_ID   = 63,
    // Servers one "StServer.ini" may define; the rest are refused.
    STS_SERVER_MAX_ENTRIES       = 16384,
};

// Localities of a server towards this process.
enum : uint32_t {
    STS_LOCALITY_SELF       = 0x1,
    STS_LOCALITY_COMPUTER   = 0x10,
    STS_LOCALITY_DATACENTER = 0x100,
    STS_LOCALITY_ANYWHERE   = 0x1000,
};

// Rights levels.
enum : uint32_t {
    STS_RIGHTS_NONE   = 0,
    STS_RIGHTS_BASIC  = 1,
    STS_RIGHTS_SERVER = 2,
};

struct StsServerIdentity {
    uint32_t stackIndex = 0;
    uint32_t appIndex = 0;
    char16_t productName[STS_SERVER_NAME_CHARS] = {};
    TFArray<NetAddress> hostAddresses;  // normalised, port 0
};

bool StsServerIsLoopbackOrLinkLocal(const NetAddress& address);
// Whether list holds address (ports aside).
bool StsServerListHas(const TFArray<NetAddress>& list, const NetAddress& address);

// ---- "Network.ini" ----

struct StsDataCenter {
    char16_t name[STS_SERVER_NAME_CHARS];
    uint32_t id;
    bool local;
};

struct StsAddressRange {
    NetAddress first;
    NetAddress last;
    unsigned center;  // index in the centers
    char16_t network[STS_SERVER_NAME_CHARS];
    unsigned line;    // 0 for the host's own addresses outside every range
    bool local;
    uint32_t rights;
};

struct StsNetworkModel {
    TFArray<StsDataCenter> centers;  // "<Local>" first
    TFArray<StsAddressRange> ranges;
    NetAddress primary{};  // the primary local address
};

// Reads the data centres and ranges and places the host's addresses.
void StsNetworkRead(const CConfig* config, const StsServerIdentity& self, StsNetworkModel* model);
// The range that holds address, or null.
const StsAddressRange* StsNetworkFindRange(const StsNetworkModel& model, const NetAddress& address);

// ---- "StServer.ini" ----

enum : uint32_t {
    STS_PROGRAM_SOURCE_BAKED    = 0,
    STS_PROGRAM_SOURCE_HASH     = 1,
    STS_PROGRAM_SOURCE_HASH100  = 2,
    STS_PROGRAM_SOURCE_OVERRIDE = 3,
};

struct StsServerEntry {
    // Addresses (port 0) in the model's address table, and ports in its
    // port table.
    unsigned firstAddress;
    unsigned addressCount;
    unsigned firstPort;
    unsigned portCount;
    uint32_t appIndex;
    char16_t configName[STS_SERVER_CONFIG_NAME_CHARS];
    char16_t type[STS_SERVER_NAME_CHARS];
    unsigned line;
    // Worked out once both files are loaded.
    uint32_t locality;
    char16_t network[STS_SERVER_NAME_CHARS];
    char16_t datacenter[STS_SERVER_NAME_CHARS];
};

struct StsRightsEntry {
    uint32_t level;
    char16_t network[STS_SERVER_NAME_CHARS];
    char16_t datacenter[STS_SERVER_NAME_CHARS];
};

struct StsServerModel {
    uint32_t programSource = STS_PROGRAM_SOURCE_BAKED;
    uint32_t programOverride = 0;
    TFArray<NetAddress> hostAddresses;
    TFArray<StsServerEntry> entries;  // by type, then as sorted
    TFArray<NetAddress> addresses;    // as read
    TFArray<NetAddress> resolved;     // loopback and link-local ones made the primary address
    TFArray<uint16_t> ports;
    TFArray<StsRightsEntry> rights;
};

// Reads the program source, the systems with their servers (sorted by type,
// address list and application index, equal ones merged) and the rights.
void StsServerRead(const CConfig* config, const StsServerIdentity& self, StsServerModel* model);
// Orders two servers' address lists address by address, a shorter list
// first when it starts the other.
int StsServerCompareAddresses(const TFArray<NetAddress>& table, const StsServerEntry& a,
                              const StsServerEntry& b);
