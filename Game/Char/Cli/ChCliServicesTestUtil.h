#pragma once
// For tests of the view: character client calls that do nothing and a
// client without a controlled character. Tests derive from it to watch the
// calls.

#include "Game/Char/Cli/ChCliServices.h"

class CCharClientTestServices : public CharClient::IServices {
public:
    void CharInit() override {}
    void CharAdvance(uint32_t) override {}
    bool HasControlledCharacter() override { return false; }
    void CharClientReady() override {}
    void CharStop() override {}
    void CharDisconnect() override {}
};
