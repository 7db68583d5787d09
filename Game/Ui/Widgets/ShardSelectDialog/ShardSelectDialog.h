#pragma once
// The world selection dialogs of character select, without their world
// grid yet: the first-choice dialog (the account has no world) offers to
// log out and a choose button that stays disabled; the world selection
// dialog shows the account's current world, with its guest and transfer
// buttons disabled. Their parent hears the frame system's destroy
// notification when they close. Client context thread only.

#include "Engine/Controls/CtlInstance.h"

#include <cstdint>

namespace Ui::ShardSelectDialog {

enum : uint32_t {
    SHARD_SELECT_CHILD_GUEST = 0,     // world selection
    SHARD_SELECT_CHILD_TRANSFER = 1,  // world selection
    SHARD_SELECT_CHILD_NOTE = 5,
    SHARD_SELECT_CHILD_CURRENT = 6,
};

enum : uint32_t {
    FIRST_SHARD_SELECT_CHILD_LOGOUT = 0,
    FIRST_SHARD_SELECT_CHILD_CHOOSE = 1,
};

enum : uint32_t {
    SHARD_SELECT_TEXT_TITLE = 74287,
    SHARD_SELECT_TEXT_CURRENT = 74294,  // s1 the world's name
    SHARD_SELECT_TEXT_NOTE = 74298,
    SHARD_SELECT_TEXT_GUEST = 74288,
    SHARD_SELECT_TEXT_TRANSFER = 74289,
    FIRST_SHARD_SELECT_TEXT_TITLE = 103776,
    FIRST_SHARD_SELECT_TEXT_LOGOUT = 49022,
    FIRST_SHARD_SELECT_TEXT_CHOOSE = 74313,
    SHARD_TEXT_UNKNOWN_NAME = 49780,  // n1 the world id
};

inline constexpr float SHARD_SELECT_WIDTH = 700;
inline constexpr float SHARD_SELECT_HEIGHT = 500;

class IShardSelectDialog {
protected:
    ~IShardSelectDialog() = default;
};

class IFirstShardSelectDialog {
protected:
    ~IFirstShardSelectDialog() = default;
};

}  // namespace Ui::ShardSelectDialog

// A world's displayed name: the name text of its world definition, else
// the id as a whole number.
const char16_t* ShardGetName(uint32_t shardId);

// The dialogs' frame procedures (dialog pages; no create parameter).
void UiShardSelectDialogProc(const FrameMsgHdr* hdr, void* param, void* out);
void UiFirstShardSelectDialogProc(const FrameMsgHdr* hdr, void* param, void* out);
