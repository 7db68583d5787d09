#pragma once
// The shorter entry of an achievement that requires another
// (Ui::Achievements::CEntryPrereqFrame): its name line and the text that
// names the achievement it requires. Client context thread only.

#include "Engine/Controls/CtlInstance.h"

#include <cstdint>

namespace Content {
class IAchievementDef;
}

enum : uint32_t {
    ACH_PREREQ_CHILD_NAME = 0,
    ACH_PREREQ_CHILD_TEXT = 1,
    ACH_PREREQ_TEXT_REQUIRES = 172122,
};

namespace Ui::Achievements {

class IEntryPrereqFrame {
public:
    // A null definition or one without a prerequisite is asserted and
    // changes nothing.
    virtual void SetAchievement(const Content::IAchievementDef* achievementDef) = 0;
    virtual const Content::IAchievementDef* GetAchievement() const = 0;

protected:
    ~IEntryPrereqFrame() = default;
};

}  // namespace Ui::Achievements

void AchEntryPrereqProc(const FrameMsgHdr* hdr, void* param, void* out);
