#pragma once
// An achievement's entry in the achievement list
// (Ui::Achievements::CEntryFrame): the name line, the points earned, the
// next tier's points (or the done text once complete), the requirement
// text with the count against the shown tier's target, and the progress
// bar with the tier medal. The entry follows the manager's notices about
// its own achievement. Client context thread only.

#include "Engine/Controls/CtlInstance.h"

#include <cstdint>

namespace Content {
class IAchievementDef;
}

enum : uint32_t {
    ACH_ENTRY_CHILD_NAME = 0,
    ACH_ENTRY_CHILD_POINTS = 1,
    ACH_ENTRY_CHILD_NEXT_POINTS = 2,
    ACH_ENTRY_CHILD_BAR = 3,
    ACH_ENTRY_CHILD_DONE = 4,
    ACH_ENTRY_CHILD_REQUIREMENT = 5,
    ACH_ENTRY_TEXT_DONE = 18943,
};

namespace Ui::Achievements {

class IEntryFrame {
public:
    // A null definition is asserted and changes nothing; another
    // definition refreshes the entry.
    virtual void SetAchievement(const Content::IAchievementDef* achievementDef) = 0;

protected:
    ~IEntryFrame() = default;
};

}  // namespace Ui::Achievements

void AchEntryProc(const FrameMsgHdr* hdr, void* param, void* out);
// The name line of an entry or a prerequisite entry: the achievement's
// name, its marker while in progress and not complete, its description.
void AchEntrySetNameLine(uint32_t entry, const Content::IAchievementDef& achievementDef);
