#pragma once
// The sector context itself: the current sector, the reveal words and the
// listeners.

#include "Core/Collections/BitArray.h"
#include "Core/Collections/TagList.h"
#include "Game/Sector/Cli/SctCliContext.h"

#include <cstdint>

namespace SectorClient {

class CContext final : public IContext {
public:
    CContext() = default;
    // Tells the listeners first; each must have removed itself.
    ~CContext();
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    const Content::ISectorDef* GetCurrentSector() override { return m_currentSector; }
    void GetRevealBits(TFArray<uint32_t>* out) override;
    bool IsSectorRevealed(uint32_t sectorId) override { return m_revealBits.Test(sectorId); }
    void SetCurrentSector(const Content::ISectorDef* sectorDef) override;
    void RevealSector(const Content::ISectorDef* sectorDef, uint8_t flag) override;
    void Clear() override;
    void AddNotify(ISectorNotify* notify) override;
    void RemoveNotify(ISectorNotify* notify) override;

    // Message 482: the reveal words, sized for the content's largest
    // sector id; words beyond that size are left out, missing ones stay
    // cleared.
    void ReplaceRevealBits(const uint32_t* words, uint32_t count);
    unsigned GetRevealWordCount() const { return m_revealBits.WordCount(); }

private:
    const Content::ISectorDef* m_currentSector = nullptr;
    TTagList<ISectorNotify> m_notifyList;
    TBitArray<> m_revealBits;
};

// The calling thread's context itself (made on first use).
CContext* SctCliContextOwn();

}  // namespace SectorClient
