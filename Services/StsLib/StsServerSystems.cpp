// "StServer.ini": the program source, the systems this host and the others
// run with their servers, and the rights of the networks.

#include "Services/StsLib/StsServerInt.h"

#include "Core/Basics/Str.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Platform/Common/Log.h"
#include "Services/Config/Config.h"

#include <algorithm>

namespace {

// Fills the server model from one configuration: the program source, the servers of each system
// type, and the rights. Entries don't hold their addresses or ports but a start and a count into
// two tables that grow as lines are read, so sorting can move entries freely. An address line is
// parsed, compared with this host, and then expanded into the servers of each system type it
// names. Only after the last such line are the entries sorted and equal ones merged. StsServerRead
// appends to the model, so it expects an empty one.
enum : unsigned {
    STS_SYSTEMS_TOKEN_CHARS      = 256,
    STS_SYSTEMS_MAX_CONFIG_CHARS = 128,  // a name this long is refused
    STS_SYSTEMS_MAX_PORT         = 65535,
    STS_SYSTEMS_DEFAULT_STACK    = 1,
};

const char16_t STS_SYSTEMS_BLANKS[] = u" \t";

// The model stays on the baked source unless another known name is found. "Override" counts only
// with a nonzero number; without one it ends in the error branch like an unknown name.
void StsServerReadProgramSource(const CConfig* config, StsServerModel* model) {
    model->programSource = STS_PROGRAM_SOURCE_BAKED;
    const CConfigLine* line = ConfigFindLine(config, u"Program", u"Source", nullptr);
    if (!line)
        return;
    const char16_t* source = ConfigGetValue(line, 0, u"");
    const uint32_t override = ConfigGetValueNumber(line, 1, 0);
    if (!StrCmpI(source, u"Baked"))
        return;
    if (!StrCmpI(source, u"Hash"))
        model->programSource = STS_PROGRAM_SOURCE_HASH;
    else if (!StrCmpI(source, u"Hash100"))
        model->programSource = STS_PROGRAM_SOURCE_HASH100;
    else if (!StrCmpI(source, u"Override") && override)
        model->programSource = STS_PROGRAM_SOURCE_OVERRIDE;
    else
        LogMsg(LOG_SEVERITY_ERROR, "StsServer: invalid program source, %S", source);
    model->programOverride = override;
}

// An "Addr" line of "Systems" as read.
struct StsSystemsLine {
    TFArray<NetAddress> addresses;  // "*" stands for the host's own addresses
    bool listsStar = false;
    bool hasStack = false;
    uint32_t stackIndex = STS_SYSTEMS_DEFAULT_STACK;
};

// One unreadable token refuses the whole line. A "*" makes the line valid even when the host has
// no addresses, which is why listsStar is tested at the end.
bool StsServerReadAddresses(const char16_t* text, const StsServerIdentity& self,
                            StsSystemsLine* read) {
    char16_t token[STS_SYSTEMS_TOKEN_CHARS];
    const char16_t* cursor = text;
    while (StrToken(&cursor, token, arrsize(token), STS_SYSTEMS_BLANKS)) {
        if (!StrCmp(token, u"*")) {
            read->listsStar = true;
            read->addresses.Add(self.hostAddresses.Ptr(), self.hostAddresses.Count());
            continue;
        }
        NetAddress address;
        if (!AddressFromString(&address, token, 0))
            return false;
        // Brought to the form of the identity's addresses, normalised and with port 0, so that the
        // two can be compared.
        NetAddress normal;
        AddressNormalize(&normal, address);
        AddressSetPort(&normal, 0);
        read->addresses.Add(normal);
    }
    return read->addresses.Count() || read->listsStar;
}

bool StsServerLineMatchesHost(const StsSystemsLine& read, const StsServerIdentity& self) {
    // The stack index comes first, so even "*" doesn't match a different stack; a line without one
    // counts as stack 1.
    if (read.stackIndex != self.stackIndex)
        return false;
    if (read.listsStar)
        return true;
    // From here one address is enough, and a loopback or link-local one matches on whatever
    // machine reads the file.
    for (const NetAddress& address : read.addresses) {
        if (StsServerIsLoopbackOrLinkLocal(address) ||
            StsServerListHas(self.hostAddresses, address))
            return true;
    }
    return false;
}

// Reads the ports of a "Systems.<type>" line into the model's port table;
// false (nothing added) when one is not a port.
bool StsServerReadPorts(const char16_t* text, StsServerModel* model, unsigned* first,
                        unsigned* count) {
    *first = model->ports.Count();
    char16_t token[STS_SYSTEMS_TOKEN_CHARS];
    const char16_t* cursor = text;
    while (StrToken(&cursor, token, arrsize(token), STS_SYSTEMS_BLANKS)) {
        const char16_t* end = nullptr;
        const uint32_t port = StrToUnsigned(token, &end, 0);
        if (*end || port > STS_SYSTEMS_MAX_PORT || end == token) {
            // Takes back the ports of earlier tokens: for "80 443 x" both are removed, and the
            // table ends where it did before this line.
            model->ports.Trim(*first);
            return false;
        }
        model->ports.Add(uint16_t(port));
    }
    *count = model->ports.Count() - *first;
    return true;
}

// Adds the servers of one system type for the addresses of an "Addr" line.
void StsServerReadSystem(const CConfig* config, const char16_t* type, unsigned addrLine,
                         unsigned firstAddress, unsigned addressCount, StsServerModel* model) {
    // Holds "Systems." (8 characters), a type of at most 31 and the terminator, 40 in all; the
    // caller cuts the type to fit.
    char16_t section[STS_SERVER_NAME_CHARS + 8];
    StrPrintf(section, arrsize(section), u"Systems.%s", type);
    const CConfigKey* key = ConfigFindFirstKey(config, section, 0, nullptr);
    if (!key) {
        LogMsg(LOG_SEVERITY_ERROR, "StsServer: no servers defined for system type, %S", type);
        return;
    }
    for (; key; key = ConfigGetNextKey(key, 0, nullptr)) {
        unsigned line = 0;
        for (const CConfigLine* entry = ConfigGetFirstLine(key, &line); entry;
             entry = ConfigGetNextLine(entry, &line)) {
            StsServerEntry server{};
            if (!StsServerReadPorts(ConfigGetValue(entry, 0, u""), model, &server.firstPort,
                                    &server.portCount)) {
                LogMsg(LOG_SEVERITY_ERROR, "StsServer: invalid port number on line %d", line);
                continue;
            }
            const char16_t* configName = ConfigGetValue(entry, 2, u"");
            if (StrLen(configName) >= STS_SYSTEMS_MAX_CONFIG_CHARS) {
                LogMsg(LOG_SEVERITY_ERROR,
                       "StsServer: config name on line %d was more than %u characters", line,
                       unsigned(STS_SERVER_CONFIG_NAME_CHARS - 1));
                continue;
            }
            // Counts entries before merging, so duplicates use up the limit too. Returning ends
            // this system type only; a later type gets here again and is refused in the same way.
            if (model->entries.Count() >= STS_SERVER_MAX_ENTRIES) {
                LogMsg(LOG_SEVERITY_ERROR, "StsServer: too many servers, line %d", line);
                return;
            }
            // All servers made from one address line share its run of addresses, and they keep
            // that line's number, not the number of their port line.
            server.firstAddress = firstAddress;
            server.addressCount = addressCount;
            server.appIndex = ConfigGetValueNumber(entry, 1, 0);
            StrCopy(server.configName, configName, STS_SERVER_CONFIG_NAME_CHARS);
            StrCopy(server.type, type, STS_SERVER_NAME_CHARS);
            server.line = addrLine;
            model->entries.Add(server);
        }
    }
}

void StsServerReadSystemsLine(const CConfig* config, const CConfigLine* entry, unsigned line,
                              const StsServerIdentity& self, bool* matched,
                              StsServerModel* model) {
    StsSystemsLine read;
    if (!StsServerReadAddresses(ConfigGetValue(entry, 0, u""), self, &read)) {
        LogMsg(LOG_SEVERITY_ERROR, "StsServer: missing or invalid address on line %d", line);
        return;
    }
    const char16_t* types = ConfigGetValue(entry, 1, u"");
    char16_t type[STS_SYSTEMS_TOKEN_CHARS];
    const char16_t* cursor = types;
    // Only checks that there is at least one type; the cursor goes back to the start for the real
    // pass below.
    if (!StrToken(&cursor, type, arrsize(type), STS_SYSTEMS_BLANKS)) {
        LogMsg(LOG_SEVERITY_ERROR, "StsServer: missing system type on line %d", line);
        return;
    }
    const char16_t* stack = ConfigGetValue(entry, 2, u"");
    read.hasStack = *stack != 0;
    if (read.hasStack)
        read.stackIndex = ConfigGetValueNumber(entry, 2, STS_SYSTEMS_DEFAULT_STACK);
    if (StsServerLineMatchesHost(read, self)) {
        // The flag is shared by all address lines. A second line that matches this host is dropped
        // with its servers before anything reaches the tables, whereas lines that don't match skip
        // this block and are added as usual.
        if (*matched) {
            LogMsg(LOG_SEVERITY_ERROR, "StsServer: duplicate matching system on line %d", line);
            return;
        }
        *matched = true;
        const TFArray<NetAddress>& hosts =
            !read.hasStack || read.listsStar ? self.hostAddresses : read.addresses;
        model->hostAddresses.Set(hosts.Ptr(), hosts.Count());
    }
    const unsigned firstAddress = model->addresses.Count();
    model->addresses.Add(read.addresses.Ptr(), read.addresses.Count());
    cursor = types;
    while (StrToken(&cursor, type, arrsize(type), STS_SYSTEMS_BLANKS)) {
        // Cut before use, so that the section looked up and the type stored in the entries are the
        // same name.
        type[STS_SERVER_NAME_CHARS - 1] = 0;
        StsServerReadSystem(config, type, line, firstAddress, read.addresses.Count(), model);
    }
}

// Ports and configuration names take no part, so entries that differ just in these become
// neighbours. StsServerEntrySame must test the same three keys, since merging compares neighbours
// only.
bool StsServerEntryLess(const StsServerModel& model, const StsServerEntry& a,
                        const StsServerEntry& b) {
    if (const int byType = StrCmpI(a.type, b.type))
        return byType < 0;
    if (const int byAddresses = StsServerCompareAddresses(model.addresses, a, b))
        return byAddresses < 0;
    return a.appIndex < b.appIndex;
}

bool StsServerEntrySame(const StsServerModel& model, const StsServerEntry& a,
                        const StsServerEntry& b) {
    return !StrCmpI(a.type, b.type) && !StsServerCompareAddresses(model.addresses, a, b) &&
           a.appIndex == b.appIndex;
}

// Gives into, as a new run of the port table, its ports and those of from
// that it lacks.
void StsServerMergePorts(StsServerModel* model, StsServerEntry* into, const StsServerEntry& from) {
    // A run can't grow in place, since another server's ports may follow it directly. Ports 80 and
    // 443 merged with 443 and 8080 give a new run 80, 443, 8080 at the end of the table; the old
    // runs stay there unreferenced.
    const unsigned first = model->ports.Count();
    for (unsigned i = 0; i < into->portCount; ++i) {
        // Copied out first, because Add may move the table that holds the element.
        const uint16_t port = model->ports[into->firstPort + i];
        model->ports.Add(port);
    }
    for (unsigned i = 0; i < from.portCount; ++i) {
        const uint16_t port = model->ports[from.firstPort + i];
        bool present = false;
        for (unsigned j = first; j < model->ports.Count() && !present; ++j)
            present = model->ports[j] == port;
        if (!present)
            model->ports.Add(port);
    }
    into->firstPort = first;
    into->portCount = model->ports.Count() - first;
}

void StsServerSortAndMerge(StsServerModel* model) {
    TFArray<StsServerEntry>& entries = model->entries;
    // Stable, so among equal entries the one read first stays first, and its configuration name
    // and line survive the merge.
    std::stable_sort(entries.begin(), entries.end(),
                     [model](const StsServerEntry& a, const StsServerEntry& b) {
                         return StsServerEntryLess(*model, a, b);
                     });
    unsigned kept = 0;
    for (unsigned i = 0; i < entries.Count(); ++i) {
        // The write position never passes i, so no entry still to be read is overwritten. Merging
        // leaves the sort keys alone, so a run of equal entries folds into its first: A, A, A, B
        // ends as two entries.
        if (kept && StsServerEntrySame(*model, entries[kept - 1], entries[i]))
            StsServerMergePorts(model, &entries[kept - 1], entries[i]);
        else
            entries[kept++] = entries[i];
    }
    entries.Trim(kept);
}

void StsServerReadSystems(const CConfig* config, const StsServerIdentity& self,
                          StsServerModel* model) {
    bool matched = false;
    unsigned line = 0;
    for (const CConfigLine* entry = ConfigFindLine(config, u"Systems", u"Addr", &line); entry;
         entry = ConfigGetNextLine(entry, &line))
        StsServerReadSystemsLine(config, entry, line, self, &matched, model);
    StsServerSortAndMerge(model);
}

bool StsServerReadLevel(const char16_t* text, uint32_t* level) {
    static const struct {
        const char16_t* name;
        uint32_t level;
    } s_levels[] = {{u"None", STS_RIGHTS_NONE}, {u"Basic", STS_RIGHTS_BASIC},
                    {u"Server", STS_RIGHTS_SERVER}};
    for (const auto& known : s_levels) {
        if (!StrCmpI(text, known.name)) {
            *level = known.level;
            return true;
        }
    }
    return false;
}

void StsServerReadRights(const CConfig* config, StsServerModel* model) {
    unsigned line = 0;
    for (const CConfigLine* entry = ConfigFindLine(config, u"Rights", u"Right", &line); entry;
         entry = ConfigGetNextLine(entry, &line)) {
        StsRightsEntry rights{};
        const char16_t* network = ConfigGetValue(entry, 1, u"");
        const char16_t* datacenter = ConfigGetValue(entry, 2, u"");
        // A network name is required, but the data centre may be empty and is stored that way.
        // Neither name is compared with the network model here, so an unknown one isn't reported
        // at this point.
        if (!StsServerReadLevel(ConfigGetValue(entry, 0, u""), &rights.level)) {
            LogMsg(LOG_SEVERITY_ERROR, "StsServer: invalid rights on line %d", line);
        } else if (!*network || StrLen(network) >= STS_SERVER_NAME_CHARS) {
            LogMsg(LOG_SEVERITY_ERROR, "StsServer: invalid network, line %d", line);
        } else if (StrLen(datacenter) >= STS_SERVER_NAME_CHARS) {
            LogMsg(LOG_SEVERITY_ERROR, "StsServer: invalid datacenter, line %d", line);
        } else {
            StrCopy(rights.network, network, STS_SERVER_NAME_CHARS);
            StrCopy(rights.datacenter, datacenter, STS_SERVER_NAME_CHARS);
            model->rights.Add(rights);
        }
    }
}

}  // namespace

int StsServerCompareAddresses(const TFArray<NetAddress>& table, const StsServerEntry& a,
                              const StsServerEntry& b) {
    const unsigned shorter = std::min(a.addressCount, b.addressCount);
    for (unsigned i = 0; i < shorter; ++i) {
        if (const int order = AddressCompare(table[a.firstAddress + i], table[b.firstAddress + i]))
            return order;
    }
    return int(a.addressCount) - int(b.addressCount);
}

void StsServerRead(const CConfig* config, const StsServerIdentity& self, StsServerModel* model) {
    StsServerReadProgramSource(config, model);
    StsServerReadSystems(config, self, model);
    StsServerReadRights(config, model);
}
