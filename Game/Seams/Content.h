#pragma once
// The character client and the content context, until they exist: there is
// no controlled character and no map content.
// Tests derive from these to watch the calls.

#include "Game/Content/Content.h"

class CSeamContent : public Content::IServices {
public:
    void CharInit() override {}
    void CharAdvance(uint32_t ms) override {}
    bool HasControlledCharacter() override { return false; }
    void CharRelocationDone() override {}
    void CharStop() override {}
    void CharDisconnect() override {}
    uint32_t GetContentKind(uint32_t mapId) override { return 0; }
    bool HasMapDef(uint32_t mapId) override { return false; }
    bool LoadMapContent(uint32_t mapId) override { return false; }
    void TakeLoginBlock(const uint8_t* data, uint32_t bytes) override {}
};
