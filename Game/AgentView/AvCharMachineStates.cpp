/*
 * Sorts state numbers into idle, control and reaction groups by searching small fixed arrays; a
 * state may belong to several groups, as 46 is both control and reaction, and a number found in no
 * array belongs to none.
 */
#include "Game/AgentView/AvCharMachineStates.h"

#include <algorithm>

namespace AvChar {

namespace {

constexpr uint32_t s_avStatesIdle[] = {29, 47, 83, 94};
constexpr uint32_t s_avStatesControl[] = {30, 46, 48, 49, 50, 51, 71, 93, 95, 96, 125};
constexpr uint32_t s_avStatesReaction[] = {31, 32, 34, 35, 36, 37, 46, 48, 49, 84, 92, 93, 95, 96, 123};

template <size_t N>
bool AvStatesHold(const uint32_t (&group)[N], uint32_t state) {
    return std::find(group, group + N, state) != group + N;
}

}  // namespace

bool StateIsIdle(uint32_t state) {
    return AvStatesHold(s_avStatesIdle, state);
}

bool StateIsControl(uint32_t state) {
    return AvStatesHold(s_avStatesControl, state);
}

bool StateIsReaction(uint32_t state) {
    return AvStatesHold(s_avStatesReaction, state);
}

}  // namespace AvChar
