#pragma once
// What both instance join dialogs do alike: they keep the offered group,
// watch the controlled character and the instance client, answer by
// joining an entry of the group, and close when the character goes down
// or away or the server withdraws the group. Client context thread only.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliCharacterNotify.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Instance/Cli/InsCliContext.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"

#include <cstdint>

namespace Ui::DialogInstanceJoinBase {

template <class C>
class TInstanceJoinDialog : public TCtlInstance<C>,
                            public CharClient::ICharacterNotify,
                            public InstanceClient::IContextNotify,
                            public CDialogBase {
public:
    TInstanceJoinDialog() : CDialogBase(DIALOG_ID_INSTANCE_JOIN) {}
    ~TInstanceJoinDialog() {
        if (m_listening)
            InsCliContextGet()->RemoveNotify(this);
        if (m_character)
            m_character->RemoveNotify(this);
    }

    // CharClient::ICharacterNotify
    void OnDeath(CharClient::CCharacter* character, const CharClient::CharacterLifeEvent&) override {
        CloseFor(character);
    }
    void OnDowned(CharClient::CCharacter* character, const CharClient::CharacterLifeEvent&) override {
        CloseFor(character);
    }
    void OnCharacterDestroyed(CharClient::CCharacter* character) override {
        ASSERTMSG(m_character == character, "m_character == character");
        if (m_character != character)
            return;
        m_character->RemoveNotify(this);
        m_character = nullptr;
        Close();
    }
    // InstanceClient::IContextNotify
    void OnInstanceJoinWithdrawn(int32_t groupIndex) override {
        if (groupIndex == m_groupIndex)
            Close();
    }

protected:
    // Keeps the group and starts listening; false (asserted, and the
    // dialog closes) without an offer or a controlled character.
    bool Begin(const InstanceClient::CInstanceJoinable* offer) {
        ASSERTMSG(offer, "msg.createParam");
        if (!offer) {
            Close();
            return false;
        }
        m_groupIndex = offer->instanceEntryGroupIndex;
        InsCliContextGet()->AddNotify(this);
        m_listening = true;
        m_character = CharClientContext()->GetControlledCharacter();
        ASSERTMSG(m_character, "m_character");
        if (!m_character) {
            Close();
            return false;
        }
        m_character->AddNotify(this);
        return true;
    }
    // Joins the entry of the offered group, and closes.
    void Join(uint32_t instanceEntryDataId) {
        InsCliContextGet()->JoinInstance(m_groupIndex, instanceEntryDataId);
        Close();
    }
    void Close() const { FrameClose(this->ThisFrame()); }
    CharClient::CCharacter* GetCharacter() const { return m_character; }

private:
    void CloseFor(CharClient::CCharacter* character) {
        ASSERTMSG(m_character == character, "m_character == character");
        if (m_character == character)
            Close();
    }

    CharClient::CCharacter* m_character = nullptr;
    int32_t m_groupIndex = -1;
    bool m_listening = false;
};

}  // namespace Ui::DialogInstanceJoinBase
