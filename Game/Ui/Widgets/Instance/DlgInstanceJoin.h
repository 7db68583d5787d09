#pragma once
// The plain instance join dialog (dialog 19): one row per offered entry,
// each with the entry's name and a join and a decline button; declining
// closes the dialog without an answer. The dialog manager opens it with
// the instance client's join offer as the create parameter unless the
// offer holds a story entry (then the dungeon join dialog shows it) or the
// server asked for the plain dialog. Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace InstanceClient {
struct CInstanceEntry;
struct CInstanceJoinable;
}  // namespace InstanceClient

namespace Ui::DialogInstanceJoin {

enum : uint32_t {
    // A row's children.
    INSTANCE_ENTRY_CHILD_JOIN = 0,
    INSTANCE_ENTRY_CHILD_DECLINE = 1,
    INSTANCE_ENTRY_CHILD_NAME = 2,
    INSTANCE_ENTRY_TEXT_JOIN = 48630,
    INSTANCE_ENTRY_TEXT_DECLINE = 49263,
    // What a row tells the dialog, with the address of its entry's data id.
    INSTANCE_ENTRY_NOTIFY_JOIN = 3,
    INSTANCE_ENTRY_NOTIFY_DECLINE = 4,
    // Rows are the dialog's children 0 .. this - 1.
    INSTANCE_JOIN_ROWS_MAX = 100,
};

inline constexpr float INSTANCE_ENTRY_GAP = 5;

// A row of the dialog: one offered entry.
class IInstanceEntryFrame {
public:
    virtual void Init(const InstanceClient::CInstanceEntry& entry) = 0;

protected:
    ~IInstanceEntryFrame() = default;
};

}  // namespace Ui::DialogInstanceJoin

void InstanceJoinDialogProc(const FrameMsgHdr* hdr, void* param, void* out);
void InstanceEntryFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
// The join dialog for the offer: the plain one when the server asked for
// it or no entry is a story entry, else the dungeon join dialog.
FFrameProc InstanceJoinDialogProcFor(const InstanceClient::CInstanceJoinable* offer);
