#pragma once
// What the view asks of the character client: its start, its per-frame
// advance, the controlled character, and its end.

#include <cstdint>

namespace CharClient {

class IServices {
public:
    virtual void CharInit() = 0;
    virtual void CharAdvance(uint32_t ms) = 0;
    virtual bool HasControlledCharacter() = 0;
    virtual void CharClientReady() = 0;
    virtual void CharStop() = 0;
    virtual void CharDisconnect() = 0;

protected:
    ~IServices() = default;
};

}  // namespace CharClient

CharClient::IServices* CharClientServicesGet();
