/*
 * Gives each function that TtSmall.h declares a body with no behaviour of its own, so that code
 * naming these tool tips links and runs. The five procs at the end still pass messages to their
 * classes through FrameProc, but OnCreate builds no child frames there, and the size handlers
 * leave param and out as the caller set them. The free functions return fixed values whatever they
 * are given.
 */
#include "Game/Ui/Widgets/ToolTip/TtSmall.h"

namespace Ui::ToolTip {
void MarkerToolTipDataInit(MarkerToolTipData*, MarkerClient::IMarker*) {}
void CMarkerToolTipFrame::OnCreate(const MarkerToolTipData*) {}
void CMarkerToolTipFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void*, void*) {}
void CMarkerToolTipFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void*, void*) {}
void CWaypoint::OnCreate(const void*) {}
void CWaypoint::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void*, void*) {}
void CWaypoint::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void*, void*) {}
void CWaypoint::SetMarker(MarkerClient::IMarker*) {}
void CWaypoint::SetPoi(const Content::IPointOfInterestDef*) {}
// Ignores the amounts: 0 and 0 coins against a cost of 100 still gives true.
bool WaypointCanAfford(uint64_t, uint64_t, uint64_t) { return true; }
void CGuildToolTipFrame::OnCreate(const GuildToolTipData*) {}
void CGuildToolTipFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void*, void*) {}
void CGuildToolTipFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void*, void*) {}
const char16_t* GuildToolTipInfluenceText(uint64_t) { return u""; }
void CAttributeToolTipFrame::OnCreate(const AttributeToolTipData*) {}
void CAttributeToolTipFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void*, void*) {}
void CAttributeToolTipFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void*, void*) {}
void CAttributeEffectToolTipFrame::OnCreate(const AttributeEffectToolTipData*) {}
void CAttributeEffectToolTipFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void*, void*) {}
void CAttributeEffectToolTipFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void*, void*) {}
// Gives 0 for the valid attributes 1 to 7 too, and raises no assertion.
uint32_t AttributeToolTipDescriptionText(uint32_t) { return 0; }
}  // namespace Ui::ToolTip

// The procs share one signature, so pairing a name with the wrong class would still compile.
void MarkerToolTipProc(const FrameMsgHdr* hdr, void* param, void* out) { Ui::ToolTip::CMarkerToolTipFrame::FrameProc(hdr, param, out); }
void WaypointToolTipProc(const FrameMsgHdr* hdr, void* param, void* out) { Ui::ToolTip::CWaypoint::FrameProc(hdr, param, out); }
void GuildToolTipProc(const FrameMsgHdr* hdr, void* param, void* out) { Ui::ToolTip::CGuildToolTipFrame::FrameProc(hdr, param, out); }
void AttributeToolTipProc(const FrameMsgHdr* hdr, void* param, void* out) { Ui::ToolTip::CAttributeToolTipFrame::FrameProc(hdr, param, out); }
void AttributeEffectToolTipProc(const FrameMsgHdr* hdr, void* param, void* out) { Ui::ToolTip::CAttributeEffectToolTipFrame::FrameProc(hdr, param, out); }
