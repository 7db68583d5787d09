#include "Game/Ui/Widgets/Options/OptionsDialog.h"

void OptionsDialogProc(const FrameMsgHdr*, void*, void*) {
}
