#pragma once
// A contact of the client user: its relation to another portal user, as
// the portal's contact records give it. A friendship (following or mutual)
// watches the target user's presence.

#include "Game/Portal/Cli/PlCliContext.h"

#include <cstdint>
#include <string>

namespace PortalClient {

class CContext;

// The kind of a set of relation bits; the first that applies wins.
uint32_t PortalContactKindOf(uint32_t relationBits);
inline bool PortalContactKindIsFriend(uint32_t kind) {
    return kind > PORTAL_CONTACT_KIND_FOLLOWER;
}

class CContact final : public IContact, public IContextNotify {
public:
    CContact(CContext* context, const Guid& ownerId, const Guid& targetId, uint32_t serial);
    ~CContact() override;

    // IContact
    uint32_t GetSerial() override { return m_serial; }
    IUser* GetUser() override;
    const Guid& GetTargetUserId() override { return m_targetId; }
    const char16_t* GetContactName() override { return m_contactName.c_str(); }
    const char16_t* GetNickname() override { return m_nickname.c_str(); }
    uint32_t GetKind() override { return m_kind; }
    uint32_t GetValue() override { return m_value; }
    const char16_t* GetDisplayName() override;
    uint32_t GetUserStatus() override;
    uint32_t SetNickname(const char16_t* nickname) override;

    // A record's relation, nickname and value; a change of friendship adds
    // or drops the target's presence watch.
    void Update(uint32_t relationBits, const char16_t* nickname, uint32_t value);
    const Guid& GetOwnerId() const { return m_ownerId; }
    // Drops the presence watch of a friendship (before the contact goes).
    void DropWatch();

    // IContextNotify
    void OnUserAdded(IUser* user) override;
    void OnUserRemoved(IUser* user) override;

private:
    void SetKind(uint32_t kind);

    CContext* m_context;
    Guid m_ownerId;
    Guid m_targetId;
    std::u16string m_contactName;
    uint32_t m_kind = PORTAL_CONTACT_KIND_NONE;
    uint32_t m_value = 0;
    std::u16string m_nickname;
    uint32_t m_serial;
};

}  // namespace PortalClient
