/*
 * Hands out one shared CSeamMission, built on the first call.
 */
#include "Game/Seams/Mission.h"

Mission::IClients* MissionClientsGet() {
    static CSeamMission s_mission;
    return &s_mission;
}
