#include "Game/Ui/Widgets/AgentStatus/AsBang.h"

float AgentStatusBangDistanceFade(uint32_t, float) { return 0; }

void AgentStatusBangProc(const FrameMsgHdr*, void*, void*) {}
