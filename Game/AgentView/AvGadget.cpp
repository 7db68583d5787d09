#include "Game/AgentView/AvGadget.h"
