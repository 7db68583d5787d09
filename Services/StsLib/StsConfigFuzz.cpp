// Reads arbitrary text as one of the library's configuration files, chosen
// by the first byte: "Network.ini" and "StServer.ini" (each beside a fixed
// partner, so that both models meet) or the "Tcpip" port lines. The rest of
// the bytes are the file's characters. Every answer must keep its bounds:
// found servers carry a port and the asked application index, the process's
// own ports are listed once, and every port setting is in its range.
#include "Services/StsLib/StsConfig.h"
#include "Services/StsLib/StsServer.h"

#include "Services/Config/Config.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

const char16_t STS_CONFIG_FUZZ_NETWORK[] =
    u"[Datacenters]\ncenter = East, 1\ncenter = West, 2\n"
    u"[Addresses]\nAddr = East, Net, 10.0.0.*\nAddr = West, Net, 10.0.1.0-99, 200-250\n";
const char16_t STS_CONFIG_FUZZ_SERVERS[] =
    u"[Systems]\nAddr = 10.0.0.5 127.0.0.1, Auth Lobby\nAddr = 10.0.1.7, Auth\n"
    u"[Systems.Auth]\nServer = 6000 6001, 1, auth\n[Systems.Lobby]\nServer = 7000, 2\n"
    u"[Rights]\nRight = Basic, Net\n";

void StsConfigFuzzSetSelf() {
    static NetAddress s_hosts[2];
    AddressFromString(&s_hosts[0], "10.0.0.5", 0);
    AddressFromString(&s_hosts[1], "10.0.1.50", 0);
    const StsServerSelf self = {1, 1, "Auth", 2, s_hosts};
    StsServerSetSelf(&self);
}

void StsConfigFuzzCheckFind(const char* system, const char* letters, uint32_t appIndex) {
    TFArray<StsAddress> found;
    StsServerFind("Fuzz", system, StsServerLookupFlags(letters), appIndex, &found);
    for (const StsAddress& address : found) {
        if (AddressIsEmpty(address.address) || (appIndex && address.appIndex != appIndex))
            abort();
    }
}

void StsConfigFuzzCheckDirectory() {
    static const char* const s_letters[] = {"", "p", "c", "d", "a", "Cx", "CDx", "Dx"};
    for (const char* letters : s_letters) {
        StsConfigFuzzCheckFind("Auth", letters, 0);
        StsConfigFuzzCheckFind("Lobby.Q", letters, 2);
    }
    TFArray<StsAddress> found;
    StsServerFindByName("Fuzz", "Auth:Cx", "Q", &found);
    TFArray<uint16_t> ports;
    StsServerGetOwnPorts(&ports);
    for (unsigned i = 0; i < ports.Count(); ++i) {
        for (unsigned j = i + 1; j < ports.Count(); ++j) {
            if (ports[i] == ports[j])
                abort();
        }
    }
    char16_t network[32];
    char16_t datacenter[32];
    StsServerGetOwnLocation(network, 32, datacenter, 32);
    TFArray<NetAddress> hosts;
    StsServerGetHostAddresses(&hosts);
    NetAddress address;
    AddressFromString(&address, "10.0.0.5", 0);
    if (StsServerGetRights(address) > 2)
        abort();
    StsServerGetProgramId(101);
}

using FStsConfigFuzzApply = void (*)(const CConfig* config);

// Loads the fixed partner file first, then the input, and checks the answers.
void StsConfigFuzzDirectory(const char16_t* partnerText, FStsConfigFuzzApply applyPartner,
                            const CConfig* config, FStsConfigFuzzApply apply) {
    CConfig* partner = ConfigCreate(u"partner.ini", partnerText);
    applyPartner(partner);
    apply(config);
    ConfigDestroy(partner);
    StsConfigFuzzCheckDirectory();
}

bool StsConfigFuzzBufferFits(uint32_t bytes) {
    return !bytes || (bytes >= 16384 && bytes <= 1048576);
}

void StsConfigFuzzCheckSide(const StsPortSideSettings& side) {
    if (!StsConfigFuzzBufferFits(side.sendBuffer) && side.sendBuffer != 65535)
        abort();
    if (!StsConfigFuzzBufferFits(side.receiveBuffer) && side.receiveBuffer != 65535)
        abort();
    if (side.nagle > 1)
        abort();
}

void StsConfigFuzzCheckPorts() {
    static const uint16_t s_ports[] = {0, 1, 80, 6112, 6124, 7000, 65535};
    for (uint16_t port : s_ports) {
        const StsPortSettings settings = StsPortLookup(port);
        if (settings.port != port)
            abort();
        StsConfigFuzzCheckSide(settings.accepted);
        StsConfigFuzzCheckSide(settings.outgoing);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!size || size > (1u << 16))
        return 0;
    StsConfigFuzzSetSelf();
    // Each byte one character, so that seeds are plain text.
    std::vector<char16_t> chars(data + 1, data + size);
    CConfig* config = ConfigCreate(u"fuzz.ini", chars.data(), unsigned(chars.size()));
    switch (data[0] % 3) {
    case 0:
        StsConfigFuzzDirectory(STS_CONFIG_FUZZ_SERVERS, StsServerApplyServers, config,
                               StsServerApplyNetwork);
        break;
    case 1:
        StsConfigFuzzDirectory(STS_CONFIG_FUZZ_NETWORK, StsServerApplyNetwork, config,
                               StsServerApplyServers);
        break;
    default:
        StsPortApplyConfig(config);
        StsConfigFuzzCheckPorts();
        break;
    }
    ConfigDestroy(config);
    StsServerReset();
    return 0;
}
