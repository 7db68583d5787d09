#pragma once
// The two instance notices, each one text that fills its dialog: the
// boundary notice (dialog 17), shown while the player stands at the
// instance's boundary, names what lies beyond by the current map's type;
// the closing notice (dialog 18) says the instance closes and names the
// map the player goes back to. The dialog manager opens and closes both.
// Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace Ui::DialogInstanceNotice {

enum : uint32_t {
    INSTANCE_NOTICE_CHILD_TEXT = 0,
    // The boundary notice by the current map's type.
    INSTANCE_BOUNDARY_TEXT_INSTANCE = 48375,
    INSTANCE_BOUNDARY_TEXT_PUBLIC = 49657,
    INSTANCE_BOUNDARY_TEXT_TUTORIAL = 46691,
    // 13: the last public map's name.
    INSTANCE_CLOSING_TEXT = 49616,
};

inline constexpr int32_t INSTANCE_NOTICE_TEXT_STYLE = 4;

}  // namespace Ui::DialogInstanceNotice

void InstanceBoundaryDialogProc(const FrameMsgHdr* hdr, void* param, void* out);
void InstanceClosingDialogProc(const FrameMsgHdr* hdr, void* param, void* out);
