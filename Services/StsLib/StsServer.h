#pragma once
// The server directory (server modes): data centres, networks and their
// address ranges from "Network.ini", systems and their servers from
// "StServer.ini"; where this process stands and where the nearest servers
// of a system are.

#include "Services/StsLib/StsAddress.h"

#include "Core/Collections/Array.h"

#include <cstdint>

class CConfig;

// Lookup letters of a configuration name as flags: the localities a server
// may have ("p", "c", "d", "a": this process, this computer or closer, this
// data centre or closer, anywhere), then "C", "D" and "x".
enum : uint32_t {
    STS_FIND_PROCESS        = 0x1,
    STS_FIND_COMPUTER       = 0x11,
    STS_FIND_DATACENTER     = 0x111,
    STS_FIND_ANYWHERE       = 0x1111,
    STS_FIND_PREFER_COMPUTER   = 0x20000000,
    STS_FIND_PREFER_DATACENTER = 0x40000000,
    STS_FIND_NOT_SELF          = 0x80000000,
};
uint32_t StsServerLookupFlags(const char* letters);

// Registers the directory for both files, and the port table for
// "StServer.ini" (the start phase in server modes).
void StsServerRegister();
void StsServerUnregister();
// Applies one file's configuration (the directory's load steps; tests call
// them with configurations of their own).
void StsServerApplyNetwork(const CConfig* config);
void StsServerApplyServers(const CConfig* config);
// Forgets both models.
void StsServerReset();

// Who this process is, as the directory sees it: its stack index,
// application index, product name and the machine's addresses.
struct StsServerSelf {
    uint32_t stackIndex;
    uint32_t appIndex;
    const char* productName;
    unsigned hostAddressCount;
    const NetAddress* hostAddresses;
};
// Test support: the identity the next loads use (copied); null takes it from
// the library and the machine again.
void StsServerSetSelf(const StsServerSelf* self);

// The network and data-centre names of this process's own range; empty
// texts when it has none.
void StsServerGetOwnLocation(char16_t* network, unsigned networkChars, char16_t* datacenter,
                             unsigned datacenterChars);
// The host addresses of the server model (empty before it is loaded).
void StsServerGetHostAddresses(TFArray<NetAddress>* addresses);
// The ports of this process's own servers (its listening ports).
void StsServerGetOwnPorts(TFArray<uint16_t>* ports);
// The rights level (0 none, 1 basic, 2 server) of the range that holds
// address; 0 outside every range.
uint32_t StsServerGetRights(const NetAddress& address);
// The program id that the "Program" source of "StServer.ini" derives from
// the built-in one.
uint32_t StsServerGetProgramId(uint32_t builtInId);
// The servers of system (cut at its first ".") by the lookup flags;
// appIndex 0 means any. caller names the asker in the logs.
void StsServerFind(const char* caller, const char* system, uint32_t lookupFlags, uint32_t appIndex,
                   TFArray<StsAddress>* addresses);
// The servers a configuration name after its "@" names: a system type, ":"
// and lookup letters. qualifier (may be null) follows the system after a "."
// in the logs.
void StsServerFindByName(const char* caller, const char* name, const char* qualifier,
                         TFArray<StsAddress>* addresses);
