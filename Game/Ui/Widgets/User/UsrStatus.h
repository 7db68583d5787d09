#pragma once
// The user status widget: a portal user's presence status as a small
// square in the status colour (icon mode, with a tool tip naming the
// status while hovered) or, with USER_STATUS_STYLE_NAME, as the status
// name (text mode). A status outside the portal's statuses shows as
// offline; USER_STATUS_NONE (no status) draws a transparent square that
// takes no mouse input. Client context thread only.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Portal/Cli/PlCliContext.h"

#include <cstdint>

namespace Ui::User {

enum : uint32_t {
    // The status name instead of the icon.
    USER_STATUS_STYLE_NAME = 0x100,
    // Offline is named by its long text.
    USER_STATUS_STYLE_LONG_OFFLINE = 0x200,
};

// The widget's own value past the portal statuses: no status at all.
inline constexpr uint32_t USER_STATUS_NONE = PortalClient::PORTAL_STATUSES;

// Set-status flags: what the name adds (the first set wins) and what
// crosses out the icon.
enum : uint32_t {
    USER_STATUS_FLAG_NOT_REPRESENTING = 1,
    USER_STATUS_FLAG_ENEMY_WVW = 2,
};

enum : uint32_t {
    // Text mode: the name's text control.
    USER_STATUS_CHILD_NAME = 0,
    // Icon mode: the tool tip while hovered.
    USER_STATUS_CHILD_TOOL_TIP = 1,
};

// The icon's side on the screen.
inline constexpr float USER_STATUS_ICON_SIZE = 16;

// Text ids of the names.
enum : uint32_t {
    USER_STATUS_TEXT_OFFLINE = 18138,
    USER_STATUS_TEXT_OFFLINE_LONG = 181313,
    USER_STATUS_TEXT_AWAY = 18141,
    USER_STATUS_TEXT_ONLINE = 18139,
    // "%str1%": the literal names and notes.
    USER_STATUS_TEXT_LITERAL = 49787,
};

class IStatus {
public:
    // A status past USER_STATUS_NONE shows as offline.
    virtual void SetStatus(uint32_t status, uint32_t flags) = 0;
    virtual uint32_t GetStatus() const = 0;
    virtual uint32_t GetFlags() const = 0;

protected:
    ~IStatus() = default;
};

// The status as the widget keeps it: USER_STATUS_NONE stays, any other
// value outside the portal statuses is offline.
uint32_t UserStatusClamp(uint32_t status);
// The coded name of a portal status (offline for one outside them), with
// the note of the first flag set; longOffline picks offline's long text.
const char16_t* UserStatusNameText(uint32_t status, uint32_t flags, bool longOffline = false);
// The icon colour, packed ARGB (transparent for USER_STATUS_NONE).
uint32_t UserStatusColor(uint32_t status);
// The sort weight of a status: lighter sorts first.
uint32_t UserStatusSortWeight(uint32_t status);

class CStatus final : public TFrame<CStatus, IStatus> {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);

    void SetStatus(uint32_t status, uint32_t flags) override;
    uint32_t GetStatus() const override { return m_status; }
    uint32_t GetFlags() const override { return m_flags; }

private:
    bool ShowsName() const;
    void ShowName() const;
    // The open tool tip's status widget, or null.
    IStatus* ToolTipStatus() const;

    uint32_t m_status = USER_STATUS_NONE;
    uint32_t m_flags = 0;
};

}  // namespace Ui::User

void UserStatusProc(const FrameMsgHdr* hdr, void* param, void* out);
