#pragma once
// The character client, until it exists: there is no controlled character.
// Tests derive from this to watch the calls.

#include "Game/Char/Cli/ChCliServices.h"

class CSeamCharClient : public CharClient::IServices {
public:
    void CharInit() override {}
    void CharAdvance(uint32_t) override {}
    bool HasControlledCharacter() override { return false; }
    void CharRelocationDone() override {}
    void CharStop() override {}
    void CharDisconnect() override {}
};
