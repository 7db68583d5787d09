#pragma once
// The map-cinematic portrait: a 256 x 256 rendered portrait of a
// character, masked, for the map-cinematic dialog. Create it with
// FrameCreate(parent, style, code, GmcPortraitProc, &params). Client
// context thread only.

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

// The portrait's mask (archive file id).
inline constexpr uint32_t GMC_PORTRAIT_ART_MASK = 156120;
inline constexpr float GMC_PORTRAIT_SIZE = 256;

void GmcPortraitProc(const FrameMsgHdr* hdr, void* param, void* out);

namespace Ui {

struct GmcPortraitCreateParams {
    uint32_t agentId;
};

class CGmcPortrait final : public TCtlInstance<CGmcPortrait> {
public:
    void OnCreate(const GmcPortraitCreateParams* params);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);

    uint32_t GetAgentId() const { return m_agentId; }

private:
    uint32_t m_agentId = 0;
};

}  // namespace Ui
