/*
 * Declares the message handlers of the objective rows, which share one signature so that a lookup
 * by objective kind can answer them as plain function pointers. What param points to depends on
 * the message: a timer message, for one, brings a FrameTimerMsg. A message that carries no data
 * and wants no answer can be sent with param and out both null. The lookup answers null for kinds
 * 15 and 16, which have no row.
 */
#pragma once
// The frame procedures of the objective row classes (OblRowProcForKind
// answers them by kind). Client context thread only.

#include "Engine/Frame/FrameCore.h"

void OblRowBreakMoraleProc(const FrameMsgHdr* hdr, void* param, void* out);
void OblRowCaptureLocationProc(const FrameMsgHdr* hdr, void* param, void* out);
void OblRowCollectItemsProc(const FrameMsgHdr* hdr, void* param, void* out);
void OblRowCountKillsEnemyProc(const FrameMsgHdr* hdr, void* param, void* out);
void OblRowCounterProc(const FrameMsgHdr* hdr, void* param, void* out);
void OblRowCullProc(const FrameMsgHdr* hdr, void* param, void* out);
void OblRowDefendGadgetsProc(const FrameMsgHdr* hdr, void* param, void* out);
void OblRowEscortProc(const FrameMsgHdr* hdr, void* param, void* out);
void OblRowEventStatusProc(const FrameMsgHdr* hdr, void* param, void* out);
void OblRowInteractProc(const FrameMsgHdr* hdr, void* param, void* out);
void OblRowIntimidateProc(const FrameMsgHdr* hdr, void* param, void* out);
void OblRowIntimidateScaledProc(const FrameMsgHdr* hdr, void* param, void* out);
void OblRowRepairGadgetsProc(const FrameMsgHdr* hdr, void* param, void* out);
void OblRowTimerProc(const FrameMsgHdr* hdr, void* param, void* out);
void OblRowTripwireProc(const FrameMsgHdr* hdr, void* param, void* out);
void OblRowWvwHoldProc(const FrameMsgHdr* hdr, void* param, void* out);
void OblRowWvwOrbResetTimerProc(const FrameMsgHdr* hdr, void* param, void* out);
void OblRowWvwUpgradeProc(const FrameMsgHdr* hdr, void* param, void* out);
