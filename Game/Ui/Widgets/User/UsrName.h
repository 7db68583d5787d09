#pragma once
// The user name widget: the name of the portal user of an id, as the
// player's contact list names him (a nickname first) or else by his
// account name, with his character name when he has one; text 49800 when
// neither the contacts nor the portal know the id. Its owner (notify
// target, INameNotify) hears of every new text once it is decoded.
// Client context thread only.

#include "Core/Common/Guid.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Game/Portal/Cli/PlCliContext.h"

#include <cstdint>

namespace Ui::User {

enum : uint32_t {
    USER_NAME_CHILD_TEXT = 0,
    // An id nobody knows.
    USER_NAME_TEXT_UNKNOWN = 49800,
};

class INameNotify {
public:
    // The shown text changed (decoded and laid out).
    virtual void OnNameChanged(uint32_t childCode) = 0;

protected:
    ~INameNotify() = default;
};

class IName {
public:
    using Notify = INameNotify;

    // The shown text (plain), cut to chars - 1 characters and ended.
    virtual void GetText(char16_t* text, uint32_t chars) const = 0;
    virtual void SetUser(const Guid& userId) = 0;
    virtual const Guid& GetUser() const = 0;
    // Packed ARGB; 0 is the text style's own colour.
    virtual void SetColor(uint32_t color) = 0;

protected:
    ~IName() = default;
};

// The coded name of a user of that id: the contact's name or the user's
// account name, with the user's character name; USER_NAME_TEXT_UNKNOWN
// when neither is known. A contact the portal is removing (leaving)
// counts as gone.
const char16_t* UserNameText(const Guid& userId, PortalClient::IContact* leaving = nullptr);

// The plain text of a text control (none for frame 0), cut to chars - 1
// characters and ended.
void UserTextCopyPlain(uint32_t textFrame, char16_t* text, uint32_t chars);

class CName final : public TFrame<CName, IName>, public ICtlTextNotify, public PortalClient::IContextNotify {
public:
    CName();
    ~CName();

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);

    void GetText(char16_t* text, uint32_t chars) const override;
    void SetUser(const Guid& userId) override;
    const Guid& GetUser() const override { return m_userId; }
    void SetColor(uint32_t color) override;

    // ICtlTextNotify
    void OnTextMouse(uint32_t, const CtlTextMouseMsg&) override {}
    void OnTextHover(uint32_t, const CtlTextHoverMsg&) override {}
    void OnTextEdited(uint32_t, TFArray<char16_t>*) override {}
    void OnTextReplaced(uint32_t childCode, uint32_t key) override;

    // PortalClient::IContextNotify
    void OnContactAdded(PortalClient::IContact* contact) override;
    void OnContactRemoved(PortalClient::IContact* contact) override;
    void OnContactUpdated(PortalClient::IContact* contact) override;
    void OnUserAdded(PortalClient::IUser* user) override;
    void OnUserNameChanged(PortalClient::IUser* user) override;
    void OnUserCharacterNameChanged(PortalClient::IUser* user, const char16_t* oldName) override;

private:
    void RefreshFor(const Guid& userId, PortalClient::IContact* leaving = nullptr);
    void Refresh(PortalClient::IContact* leaving = nullptr);

    Guid m_userId{};
};

}  // namespace Ui::User

void UserNameProc(const FrameMsgHdr* hdr, void* param, void* out);
