#pragma once
// The objective rows: one frame class per objective kind, each showing its
// objective's progress through the progress text and bar widgets
// (OblProgress.h) or plain texts, following the objective's updates and
// telling its parent OBJECTIVE_NOTIFY_COMPLETE while the objective is
// complete. Rows are made by CreateObjectiveRow (OblInt.h); each answers
// FRAME_MSG_GET_OBJECT with its public interface, which derives
// ICommonObjective. Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace ObjectiveClient {
class IObjective;
}  // namespace ObjectiveClient

namespace Ui::ObjectiveList {

// Notification of a row to its parent while its objective is complete.
enum : uint32_t {
    OBJECTIVE_NOTIFY_COMPLETE = 4,
};

// Child codes of the rows' display children.
enum : uint32_t {
    OBL_ROW_CHILD_0 = 0,
    OBL_ROW_CHILD_1 = 1,
    OBL_ROW_CHILD_2 = 2,
    OBL_ROW_CHILD_3 = 3,
};

class ICommonObjective {
public:
    // Binds the row to the objective and builds its children; a second call
    // rebuilds the row. barStyle: OBL_BAR_STYLE_* (OblProgress.h).
    virtual void SetObjective(ObjectiveClient::IObjective* objective, uint32_t barStyle) = 0;

protected:
    ~ICommonObjective() = default;
};

// The public interfaces of the row classes, one per class.
class IBreakMorale : public ICommonObjective {};
class ICaptureLocation : public ICommonObjective {};
class ICollectItems : public ICommonObjective {};
class ICountKillsEnemy : public ICommonObjective {};
class ICounter : public ICommonObjective {};
class ICull : public ICommonObjective {};
class IDefendGadgets : public ICommonObjective {};
class IEscort : public ICommonObjective {};
class IEventStatus : public ICommonObjective {
public:
    // Brings the nested event frames up to date (a sub-event changed); the
    // key is not used.
    virtual void Refresh(uint32_t eventKey) = 0;
};
class IInteractWithGadget : public ICommonObjective {};
class IIntimidate : public ICommonObjective {};
class IIntimidateScaled : public ICommonObjective {};
class IRepairGadgets : public ICommonObjective {};
class ITimer : public ICommonObjective {};
class ITripwire : public ICommonObjective {};
class IWvwHold : public ICommonObjective {};
class IWvwOrbResetTimer : public ICommonObjective {};
class IWvwUpgrade : public ICommonObjective {};

// The objective kinds (ObjectiveClient::IObjective::GetType) that have no
// row.
inline constexpr uint32_t OBL_ROW_KIND_NONE_FIRST = 15;
inline constexpr uint32_t OBL_ROW_KIND_NONE_LAST = 16;
inline constexpr uint32_t OBL_ROW_KINDS = 23;

// The row procedure of an objective kind; null for 15, 16 and kinds of 23
// and above.
FFrameProc OblRowProcForKind(uint32_t kind);

}  // namespace Ui::ObjectiveList
