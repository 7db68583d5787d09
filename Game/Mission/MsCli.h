#pragma once
// The mission and instance clients as far as the UI's scenes use them. The
// clients come with their issues; until then the player has no mission
// flags and is in no instance. Client context thread only.

#include <cstdint>

namespace InstanceClient {

class IContext {
public:
    // Non-zero while the player is inside an instance.
    virtual uint32_t IsInInstance() = 0;

protected:
    ~IContext() = default;
};

}  // namespace InstanceClient

InstanceClient::IContext* InsCliContextGet();
// Bit 0x10 of the mission client's player flags.
uint32_t MsCliGetPlayerFlag10();
