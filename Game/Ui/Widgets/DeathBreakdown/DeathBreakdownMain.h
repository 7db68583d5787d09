#pragma once
// The death breakdown: a dialog page that shows what hurt the controlled
// character, read from the damage log (UiDamageLog) at each choice of the
// drop list: the recent hits (0), the skills that did the most damage (1,
// the page opens on it), or the top skills of each of the three attackers
// that did the most (2). The page sets its dialog's title and background.
// Its opener, the competitive-play part of the gameplay scene, creates it
// with CtlDialogCreate(parent, dialogStyle, code, 0,
// DeathBreakdownDialogPageProc, nullptr). Client context thread only.

#include "Engine/Controls/CtlInstance.h"

#include <cstdint>

enum : uint32_t {
    DEATH_BREAKDOWN_PAGE_CHILD_DROP_LIST = 0,
    DEATH_BREAKDOWN_PAGE_CHILD_INSET = 1,
    // The display types: the drop list's entry codes.
    DEATH_BREAKDOWN_RECENT_HITS = 0,
    DEATH_BREAKDOWN_TOP_SKILLS = 1,
    DEATH_BREAKDOWN_TOP_ATTACKERS = 2,
    DEATH_BREAKDOWN_DISPLAY_TYPES = 3,
    // The texts: the title, then the captions of the display types.
    DEATH_BREAKDOWN_TEXT_TITLE = 186601,
    DEATH_BREAKDOWN_TEXT_RECENT_HITS = 186602,
    DEATH_BREAKDOWN_TEXT_TOP_SKILLS = 186603,
    DEATH_BREAKDOWN_TEXT_TOP_ATTACKERS = 186604,
    DEATH_BREAKDOWN_DIALOG_BACKGROUND = 3,
};

namespace Ui {

class IDeathBreakdownDialogPage {
protected:
    ~IDeathBreakdownDialogPage() = default;
};

}  // namespace Ui

void DeathBreakdownDialogPageProc(const FrameMsgHdr* hdr, void* param, void* out);
