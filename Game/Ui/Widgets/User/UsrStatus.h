#pragma once
// The user status widget: a portal user's presence status, as its icon or,
// with USER_STATUS_STYLE_NAME, as its name. Status names and icons are the
// game data's (text ids and the icon art below). Client context thread
// only.

#include "Engine/Controls/CtlInstance.h"

#include <cstdint>

namespace Ui::User {

enum : uint32_t {
    // The status name instead of the icon.
    USER_STATUS_STYLE_NAME = 0x100,
};

// Set-status flags: what the name adds.
enum : uint32_t {
    USER_STATUS_FLAG_NOT_REPRESENTING = 1,
    USER_STATUS_FLAG_ENEMY_WVW = 2,
};

// The icons: one 32 x 32 cell a status (0 to 3) from the left of a
// 128 x 32 texture file.
inline constexpr uint32_t USER_STATUS_ICON_FILE_ID = 0x7300;
inline constexpr float USER_STATUS_ICON_CELL = 32;
// The icon's side on the screen.
inline constexpr float USER_STATUS_ICON_SIZE = 16;

// Text ids: the status names 0 to 3, then the name with each flag's note.
enum : uint32_t {
    USER_STATUS_TEXT_NAME_FIRST = 97100,
    USER_STATUS_TEXT_NOT_REPRESENTING = 97104,
    USER_STATUS_TEXT_ENEMY_WVW = 97105,
};

class IStatus {
public:
    // A status of PORTAL_STATUSES or more shows as the default status.
    virtual void SetStatus(uint32_t status, uint32_t flags) = 0;
    virtual uint32_t GetStatus() const = 0;

protected:
    ~IStatus() = default;
};

// The coded name of the status (a status past the table names the default
// one), with the note of the first flag set.
const char16_t* UserStatusNameText(uint32_t status, uint32_t flags);

class CStatus final : public TFrame<CStatus, IStatus> {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);

    void SetStatus(uint32_t status, uint32_t flags) override;
    uint32_t GetStatus() const override { return m_status; }

private:
    bool ShowsName() const;

    uint32_t m_status;
    uint32_t m_flags = 0;
};

}  // namespace Ui::User

void UserStatusProc(const FrameMsgHdr* hdr, void* param, void* out);
