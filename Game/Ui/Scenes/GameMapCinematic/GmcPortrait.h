#pragma once
// The map-cinematic portrait: a 256 x 256 rendered portrait of a
// character, masked, for the map-cinematic dialog. Create it with
// FrameCreate(parent, style, code, GmcPortraitProc, &params). Client
// context thread only.

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace Ui::Portraits {
class PortraitCacheData;
}

// The portrait's mask (archive file id).
inline constexpr uint32_t GMC_PORTRAIT_ART_MASK = 156120;
inline constexpr float GMC_PORTRAIT_SIZE = 256;
// The UI shader of the masked portrait: the portrait and the mask.
inline constexpr uint32_t GMC_PORTRAIT_SHADER = 24;

void GmcPortraitProc(const FrameMsgHdr* hdr, void* param, void* out);

namespace Ui {

struct GmcPortraitCreateParams {
    uint32_t agentId;
};

// Paints the portrait manager's 256 x 256 portrait of the agent's
// character, asked for at the first paint that finds the character and
// released with the frame; nothing for an agent without a character.
class CGmcPortrait final : public TCtlInstance<CGmcPortrait> {
public:
    ~CGmcPortrait();

    void OnCreate(const GmcPortraitCreateParams* params);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);

    uint32_t GetAgentId() const { return m_agentId; }
    const Portraits::PortraitCacheData* GetPortrait() const { return m_portrait; }

private:
    uint32_t m_agentId = 0;
    Portraits::PortraitCacheData* m_portrait = nullptr;
};

}  // namespace Ui
