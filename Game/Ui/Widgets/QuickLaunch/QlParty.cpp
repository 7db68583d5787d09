#include "Game/Ui/Widgets/QuickLaunch/QlParty.h"

void QuickLaunchBtnPartyProc(const FrameMsgHdr* hdr, void* param, void* out) {
    FrameDefProc(hdr, param, out);
}

void QuickLaunchBtnTournamentInviteProc(const FrameMsgHdr* hdr, void* param, void* out) {
    FrameDefProc(hdr, param, out);
}

void QuickLaunchPartyPopupProc(const FrameMsgHdr* hdr, void* param, void* out) {
    FrameDefProc(hdr, param, out);
}

void QuickLaunchPartySquadPanelProc(const FrameMsgHdr* hdr, void* param, void* out) {
    FrameDefProc(hdr, param, out);
}

uint32_t QuickLaunchCreatePartyButton(uint32_t partyBarFrame) {
    const uint32_t frame = FrameCreate(partyBarFrame, QUICK_LAUNCH_PARTY_BUTTON_STYLE, QUICK_LAUNCH_PARTY_CHILD_BUTTON,
                                       QuickLaunchBtnPartyProc, nullptr);
    if (frame)
        FrameSetLayer(frame, QUICK_LAUNCH_PARTY_BUTTON_LAYER);
    return frame;
}

uint32_t QuickLaunchCreateTournamentInviteButton(uint32_t partyBarFrame) {
    const uint32_t frame = FrameCreate(partyBarFrame, QUICK_LAUNCH_PARTY_BUTTON_STYLE,
                                       QUICK_LAUNCH_PARTY_CHILD_TOURNAMENT, QuickLaunchBtnTournamentInviteProc, nullptr);
    if (frame)
        FrameSetLayer(frame, QUICK_LAUNCH_PARTY_BUTTON_LAYER);
    return frame;
}

bool QuickLaunchTournamentInviteShown() {
    return false;
}
