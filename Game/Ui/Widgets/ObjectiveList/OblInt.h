#pragma once
// The objective row factory that every tracker entry uses (event frames,
// dungeon events, task regions, the bullet points of quest steps).
// Client context thread only.

#include <cstdint>

namespace ObjectiveClient {
class IObjective;
}  // namespace ObjectiveClient

namespace Ui::ObjectiveList {

// Creates the row of the objective's kind as the parent's child of the code
// (style 0x30) and binds it (SetObjective (objective, barStyle)). A null
// objective, or a kind without a row (15, 16, out of range), creates
// nothing: an Error line, once per kind, and 0.
uint32_t CreateObjectiveRow(uint32_t parentFrame, uint32_t childCode, ObjectiveClient::IObjective* objective,
                            uint32_t barStyle);

}  // namespace Ui::ObjectiveList
