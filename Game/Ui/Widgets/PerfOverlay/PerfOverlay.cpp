#include "Game/Ui/Widgets/PerfOverlay/PerfOverlay.h"

void UiPerfOverlay(const FrameMsgHdr*, void*, void*) {
}
