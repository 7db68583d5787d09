#pragma once
// The party icon (one of twelve symbols, 0 draws nothing) and the
// profession badge: a member's profession symbol with the level number on
// a small plate, following the portal's level and profession changes.
// Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace PortalClient {
class IUser;
}

enum : uint32_t {
    PTY_ICON_MSG_SET_ICON = 72,  // const uint32_t*: the icon, null for none
    PTY_ICON_NONE = 0,
    PTY_ICONS = 12,
    PTY_ICON_SHADER = 1,
    // The badge's children, plate and text.
    PTY_BADGE_CHILD_ICON = 0,
    PTY_BADGE_CHILD_LEVEL = 1,
    PTY_BADGE_ART_PLATE = 156984,
    PTY_BADGE_TEXT_LEVEL = 49780,
};
inline constexpr float PTY_BADGE_SIZE = 32;
inline constexpr float PTY_BADGE_ICON_SIZE = 20;

// The art file of an icon 1..12; 0 for any other.
uint32_t PartyIconFile(uint32_t icon);
// The icon of a profession; PTY_ICON_NONE for none and for a profession
// outside the table (server data: it draws no badge).
uint32_t PartyIconFromProfession(uint32_t profession);

namespace Ui::Party {

class IProfessionLevelFrame {
public:
    virtual void SetUser(PortalClient::IUser* user) = 0;

protected:
    ~IProfessionLevelFrame() = default;
};

// What tests may ask of an icon (CtlInstanceFromFrame).
class IPartyIcon {
public:
    virtual uint32_t GetIcon() const = 0;

protected:
    ~IPartyIcon() = default;
};

}  // namespace Ui::Party

void PartyIconProc(const FrameMsgHdr* hdr, void* param, void* out);
void PartyProfessionLevelProc(const FrameMsgHdr* hdr, void* param, void* out);
