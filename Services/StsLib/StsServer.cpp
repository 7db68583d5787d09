// The server directory: both models behind one reader-writer lock, what
// follows once both are loaded (rights, each server's place and locality),
// and the lookups of servers by system.

#include "Services/StsLib/StsServerInt.h"

#include "Services/StsLib/StsConfig.h"
#include "Services/StsLib/StsMain.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Hash.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Sync.h"

#include <algorithm>

namespace {

enum : uint32_t {
    STS_FIND_MAX_PASSES    = 3,
    STS_FIND_TEXT_CHARS    = 128,
};

// Each model is replaced whole; null until its file is loaded.
struct StsServerDirectory {
    CLock lock;
    StsServerIdentity self;  // of the last "StServer.ini" load
    StsNetworkModel* network = nullptr;
    StsServerModel* servers = nullptr;
};
StsServerDirectory s_stsServer;

// The identity a test set, if any.
struct StsServerSelfOverride {
    CCritSect lock;
    bool set = false;
    StsServerIdentity self;
};
StsServerSelfOverride s_stsServerSelf;

void StsServerCopyIdentity(const StsServerIdentity& from, StsServerIdentity* to) {
    to->stackIndex = from.stackIndex;
    to->appIndex = from.appIndex;
    StrCopy(to->productName, from.productName, STS_SERVER_NAME_CHARS);
    to->hostAddresses.Set(from.hostAddresses.Ptr(), from.hostAddresses.Count());
}

void StsServerSetHosts(unsigned count, const NetAddress* addresses, StsServerIdentity* self) {
    self->hostAddresses.SetCount(0);
    for (unsigned i = 0; i < count; ++i) {
        NetAddress normal;
        AddressNormalize(&normal, addresses[i]);
        AddressSetPort(&normal, 0);
        self->hostAddresses.Add(normal);
    }
}

void StsServerGetIdentity(StsServerIdentity* self) {
    {
        CCritSectScope hold(s_stsServerSelf.lock);
        if (s_stsServerSelf.set) {
            StsServerCopyIdentity(s_stsServerSelf.self, self);
            return;
        }
    }
    self->stackIndex = StsAppStackIndex();
    self->appIndex = StsAppIndex();
    StrUtf8ToUnicode(self->productName, StsAppProductName(), STS_SERVER_NAME_CHARS);
    TFArray<NetAddress> hosts;
    AddressGetAll(&hosts);
    StsServerSetHosts(hosts.Count(), hosts.Ptr(), self);
}

uint32_t StsServerRangeRights(const StsNetworkModel& network, const StsServerModel& servers,
                              const StsAddressRange& range) {
    if (range.local)
        return STS_RIGHTS_SERVER;
    uint32_t level = STS_RIGHTS_NONE;
    const char16_t* center = network.centers[range.center].name;
    for (const StsRightsEntry& rights : servers.rights) {
        if (!StrCmpI(rights.network, range.network) &&
            (!rights.datacenter[0] || !StrCmpI(rights.datacenter, center)))
            level = std::max(level, rights.level);
    }
    return level;
}

// The server's network, data centre and locality towards this process.
void StsServerPlaceEntry(const StsServerDirectory& directory, StsServerEntry* entry) {
    const StsServerModel& servers = *directory.servers;
    const StsNetworkModel& network = *directory.network;
    const StsAddressRange* range = nullptr;
    bool onHost = false;
    for (unsigned i = 0; i < entry->addressCount; ++i) {
        const NetAddress& address = servers.resolved[entry->firstAddress + i];
        onHost = onHost || StsServerListHas(servers.hostAddresses, address);
        if (!range)
            range = StsNetworkFindRange(network, address);
    }
    entry->network[0] = 0;
    entry->datacenter[0] = 0;
    if (range) {
        StrCopy(entry->network, range->network, STS_SERVER_NAME_CHARS);
        StrCopy(entry->datacenter, network.centers[range->center].name, STS_SERVER_NAME_CHARS);
    } else {
        LogMsg(LOG_SEVERITY_ERROR, "StsServer: server on line %d wasn't specified in %S section",
               entry->line, u"Addresses");
    }
    const StsServerIdentity& self = directory.self;
    if (onHost && entry->appIndex && entry->appIndex == self.appIndex &&
        !StrCmpI(entry->type, self.productName))
        entry->locality = STS_LOCALITY_SELF;
    else if (onHost)
        entry->locality = STS_LOCALITY_COMPUTER;
    else if (range && network.centers[range->center].local)
        entry->locality = STS_LOCALITY_DATACENTER;
    else
        entry->locality = STS_LOCALITY_ANYWHERE;
}

// Once both models are there; under the write lock.
void StsServerCombine(StsServerDirectory* directory) {
    if (!directory->network || !directory->servers)
        return;
    StsNetworkModel& network = *directory->network;
    StsServerModel& servers = *directory->servers;
    servers.resolved.Set(servers.addresses.Ptr(), servers.addresses.Count());
    for (NetAddress& address : servers.resolved) {
        if (StsServerIsLoopbackOrLinkLocal(address) && !AddressIsEmpty(network.primary))
            address = network.primary;
    }
    for (StsAddressRange& range : network.ranges)
        range.rights = StsServerRangeRights(network, servers, range);
    for (StsServerEntry& entry : servers.entries)
        StsServerPlaceEntry(*directory, &entry);
    std::stable_sort(servers.entries.begin(), servers.entries.end(),
                     [&servers](const StsServerEntry& a, const StsServerEntry& b) {
                         if (const int byType = StrCmpI(a.type, b.type))
                             return byType < 0;
                         if (a.locality != b.locality)
                             return a.locality < b.locality;
                         return StsServerCompareAddresses(servers.resolved, a, b) < 0;
                     });
}

// The localities each pass accepts.
unsigned StsServerFindPasses(uint32_t flags, uint32_t masks[STS_FIND_MAX_PASSES]) {
    const bool computer = flags & STS_FIND_PREFER_COMPUTER;
    const bool datacenter = flags & STS_FIND_PREFER_DATACENTER;
    if (computer) {
        masks[0] = STS_FIND_COMPUTER;
        masks[1] = STS_FIND_DATACENTER;
        masks[2] = STS_FIND_ANYWHERE;
        return datacenter ? 3 : 2;
    }
    if (datacenter) {
        masks[0] = STS_FIND_DATACENTER;
        masks[1] = STS_FIND_ANYWHERE;
        return 2;
    }
    masks[0] = flags & STS_FIND_ANYWHERE;
    return 1;
}

bool StsServerEntryFits(const StsServerEntry& entry, uint32_t mask, uint32_t appIndex,
                        bool notSelf) {
    return (entry.locality & mask) && (!appIndex || entry.appIndex == appIndex) &&
           !(notSelf && entry.locality == STS_LOCALITY_SELF);
}

void StsServerAddAddresses(const StsServerModel& servers, const StsServerEntry& entry,
                           TFArray<StsAddress>* addresses) {
    if (!entry.addressCount)
        return;
    for (unsigned i = 0; i < entry.portCount; ++i) {
        StsAddress address = StsAddressFromNet(servers.resolved[entry.firstAddress]);
        AddressSetPort(&address.address, servers.ports[entry.firstPort + i]);
        address.appIndex = entry.appIndex;
        addresses->Add(address);
    }
}

// Under the read lock: the servers of the first pass that has any; the
// number of passes run, 0 when none had any.
unsigned StsServerFindLocked(const char16_t* type, uint32_t flags, uint32_t appIndex,
                             TFArray<StsAddress>* addresses) {
    uint32_t masks[STS_FIND_MAX_PASSES];
    const unsigned passes = StsServerFindPasses(flags, masks);
    const bool notSelf = flags & STS_FIND_NOT_SELF;
    if (!s_stsServer.servers)
        return 0;
    const StsServerModel& servers = *s_stsServer.servers;
    for (unsigned pass = 0; pass < passes; ++pass) {
        bool matched = false;
        for (const StsServerEntry& entry : servers.entries) {
            if (StrCmpI(entry.type, type) || !StsServerEntryFits(entry, masks[pass], appIndex, notSelf))
                continue;
            matched = true;
            StsServerAddAddresses(servers, entry, addresses);
        }
        if (matched)
            return pass + 1;
    }
    return 0;
}

uint32_t StsServerHashEntries(const StsServerModel& servers) {
    uint32_t hash = HashBytes(nullptr, 0);
    for (const StsServerEntry& entry : servers.entries) {
        hash = HashBytesContinue(hash, entry.type, StrLen(entry.type) * sizeof(char16_t));
        for (unsigned i = 0; i < entry.addressCount; ++i)
            hash = HashBytesContinue(hash, &servers.addresses[entry.firstAddress + i],
                                     sizeof(NetAddress));
        for (unsigned i = 0; i < entry.portCount; ++i)
            hash = HashBytesContinue(hash, &servers.ports[entry.firstPort + i], sizeof(uint16_t));
        hash = HashBytesContinue(hash, &entry.appIndex, sizeof(entry.appIndex));
    }
    return hash;
}

CStsConfigProcNotify s_stsServerNetworkNotify{StsServerApplyNetwork};
CStsConfigProcNotify s_stsServerServersNotify{StsServerApplyServers};

}  // namespace

uint32_t StsServerLookupFlags(const char* letters) {
    static const struct {
        char letter;
        uint32_t flags;
    } s_letters[] = {
        {'p', STS_FIND_PROCESS},              {'c', STS_FIND_COMPUTER},
        {'d', STS_FIND_DATACENTER},           {'a', STS_FIND_ANYWHERE},
        {'C', STS_FIND_PREFER_COMPUTER},      {'D', STS_FIND_PREFER_DATACENTER},
        {'x', STS_FIND_NOT_SELF},
    };
    uint32_t flags = 0;
    for (const char* cursor = letters ? letters : ""; *cursor; ++cursor) {
        for (const auto& known : s_letters) {
            if (*cursor == known.letter)
                flags |= known.flags;
        }
    }
    // Without a letter of where to look: prefer this data centre.
    if (!(flags & (STS_FIND_ANYWHERE | STS_FIND_PREFER_COMPUTER | STS_FIND_PREFER_DATACENTER)))
        flags |= STS_FIND_PREFER_DATACENTER;
    return flags;
}

void StsServerRegister() {
    s_stsServerNetworkNotify.Register(u"Network.ini");
    s_stsServerServersNotify.Register(u"StServer.ini");
    StsPortRegister();
}

void StsServerUnregister() {
    StsPortUnregister();
    s_stsServerServersNotify.Unregister();
    s_stsServerNetworkNotify.Unregister();
}

// Swaps model in for the directory's and works out what follows.
template <class TModel>
void StsServerReplace(TModel** slot, TModel* model, const StsServerIdentity* self) {
    s_stsServer.lock.WriteLock();
    TModel* old = *slot;
    *slot = model;
    if (self)
        StsServerCopyIdentity(*self, &s_stsServer.self);
    StsServerCombine(&s_stsServer);
    s_stsServer.lock.WriteUnlock();
    delete old;
}

void StsServerApplyNetwork(const CConfig* config) {
    StsServerIdentity self;
    StsServerGetIdentity(&self);
    auto* network = new StsNetworkModel;
    StsNetworkRead(config, self, network);
    StsServerReplace(&s_stsServer.network, network, nullptr);
}

void StsServerApplyServers(const CConfig* config) {
    StsServerIdentity self;
    StsServerGetIdentity(&self);
    auto* servers = new StsServerModel;
    StsServerRead(config, self, servers);
    StsServerReplace(&s_stsServer.servers, servers, &self);
}

void StsServerReset() {
    StsServerReplace<StsNetworkModel>(&s_stsServer.network, nullptr, nullptr);
    StsServerReplace<StsServerModel>(&s_stsServer.servers, nullptr, nullptr);
}

void StsServerSetSelf(const StsServerSelf* self) {
    CCritSectScope hold(s_stsServerSelf.lock);
    s_stsServerSelf.set = self != nullptr;
    if (!self)
        return;
    s_stsServerSelf.self.stackIndex = self->stackIndex;
    s_stsServerSelf.self.appIndex = self->appIndex;
    StrUtf8ToUnicode(s_stsServerSelf.self.productName, self->productName ? self->productName : "",
                     STS_SERVER_NAME_CHARS);
    StsServerSetHosts(self->hostAddressCount, self->hostAddresses, &s_stsServerSelf.self);
}

void StsServerGetOwnLocation(char16_t* network, unsigned networkChars, char16_t* datacenter,
                             unsigned datacenterChars) {
    StrCopy(network, u"", networkChars);
    StrCopy(datacenter, u"", datacenterChars);
    s_stsServer.lock.ReadLock();
    if (s_stsServer.network && s_stsServer.servers) {
        for (const StsServerEntry& entry : s_stsServer.servers->entries) {
            if (entry.locality != STS_LOCALITY_SELF)
                continue;
            StrCopy(network, entry.network, networkChars);
            StrCopy(datacenter, entry.datacenter, datacenterChars);
            break;
        }
    }
    s_stsServer.lock.ReadUnlock();
}

void StsServerGetHostAddresses(TFArray<NetAddress>* addresses) {
    addresses->SetCount(0);
    s_stsServer.lock.ReadLock();
    if (const StsServerModel* servers = s_stsServer.servers)
        addresses->Set(servers->hostAddresses.Ptr(), servers->hostAddresses.Count());
    s_stsServer.lock.ReadUnlock();
}

void StsServerGetOwnPorts(TFArray<uint16_t>* ports) {
    ports->SetCount(0);
    s_stsServer.lock.ReadLock();
    if (s_stsServer.network && s_stsServer.servers) {
        const StsServerModel& servers = *s_stsServer.servers;
        for (const StsServerEntry& entry : servers.entries) {
            if (entry.locality != STS_LOCALITY_SELF)
                continue;
            for (unsigned i = 0; i < entry.portCount; ++i) {
                const uint16_t port = servers.ports[entry.firstPort + i];
                if (std::find(ports->begin(), ports->end(), port) == ports->end())
                    ports->Add(port);
            }
        }
    }
    s_stsServer.lock.ReadUnlock();
}

uint32_t StsServerGetRights(const NetAddress& address) {
    s_stsServer.lock.ReadLock();
    const StsAddressRange* range =
        s_stsServer.network ? StsNetworkFindRange(*s_stsServer.network, address) : nullptr;
    const uint32_t rights = range ? range->rights : STS_RIGHTS_NONE;
    s_stsServer.lock.ReadUnlock();
    return rights;
}

uint32_t StsServerGetProgramId(uint32_t builtInId) {
    uint32_t id = builtInId;
    s_stsServer.lock.ReadLock();
    if (const StsServerModel* servers = s_stsServer.servers) {
        switch (servers->programSource) {
        case STS_PROGRAM_SOURCE_HASH:
            id = 1000000 + StsServerHashEntries(*servers) % 9000000;
            break;
        case STS_PROGRAM_SOURCE_HASH100:
            id = 1000000 + StsServerHashEntries(*servers) % 90000 * 100 + builtInId % 100;
            break;
        case STS_PROGRAM_SOURCE_OVERRIDE:
            id = servers->programOverride;
            break;
        default:
            break;
        }
    }
    s_stsServer.lock.ReadUnlock();
    return id;
}

void StsServerFind(const char* caller, const char* system, uint32_t lookupFlags, uint32_t appIndex,
                   TFArray<StsAddress>* addresses) {
    addresses->SetCount(0);
    char16_t type[STS_SERVER_NAME_CHARS];
    StrUtf8ToUnicode(type, system, STS_SERVER_NAME_CHARS);
    if (char16_t* dot = StrChr(type, u'.'))
        *dot = 0;
    s_stsServer.lock.ReadLock();
    const unsigned passes = StsServerFindLocked(type, lookupFlags, appIndex, addresses);
    s_stsServer.lock.ReadUnlock();
    if (!passes)
        LogMsg(LOG_SEVERITY_ERROR, "%s: %s (%s)", caller, "no servers found in config file",
               system);
    else if (passes > 1)
        LogMsg(LOG_SEVERITY_DEBUG, "%s: %s (%s)", caller,
               "no local servers found in config file; using remote servers", system);
}

void StsServerFindByName(const char* caller, const char* name, const char* qualifier,
                         TFArray<StsAddress>* addresses) {
    char system[STS_FIND_TEXT_CHARS];
    StrCopy(system, name, arrsize(system));
    const char* letters = "";
    if (char* colon = StrChr(system, ':')) {
        *colon = 0;
        letters = name + (colon - system) + 1;
    }
    if (qualifier && *qualifier) {
        StrCat(system, ".", arrsize(system));
        StrCat(system, qualifier, arrsize(system));
    }
    StsServerFind(caller, system, StsServerLookupFlags(letters), 0, addresses);
}
