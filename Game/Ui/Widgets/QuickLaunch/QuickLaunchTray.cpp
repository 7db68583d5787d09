#include "Game/Ui/Widgets/QuickLaunch/QuickLaunchTray.h"

void UiQuickLaunchTray(const FrameMsgHdr* hdr, void* param, void* out) {
    FrameDefProc(hdr, param, out);
}
