#include "Game/Hint/HintWvwSupply.h"

#include "Core/Common/Assert.h"
#include "Game/Char/Cli/ChCliCharacter.h"

namespace HintClient {

namespace {

// The name the kind's inventory listener is registered under.
constexpr const char* HINT_WVW_SUPPLY_LISTENER = "HintWvwSupply";

}  // namespace

CHintWvwSupply::CHintWvwSupply(CContext* context) : CHintKind(context, u"Kx2.Common.Hint.WvW Supply") {}

void CHintWvwSupply::Watch() {
    m_character = HintControlledCharacter();
    if (!m_character)
        return;
    m_character->AddNotify(this);
    m_inventory = m_character->GetInventory();
    if (m_inventory)
        m_inventory->AddNotify(this, HINT_WVW_SUPPLY_LISTENER);
}

void CHintWvwSupply::Unwatch() {
    if (m_inventory)
        m_inventory->RemoveNotify(this, HINT_WVW_SUPPLY_LISTENER);
    m_inventory = nullptr;
    if (m_character)
        m_character->RemoveNotify(this);
    m_character = nullptr;
}

void CHintWvwSupply::OnWvwSupplyCounterShown() {
    if (IsAvailable() && !StopWhenDone())
        Show();
}

void CHintWvwSupply::OnSupplyChanged(CharClient::CCharacter* owner, uint32_t supply) {
    ASSERTMSG(owner == m_character, "owner == m_character");
    if (!StopWhenDone() && supply)
        Complete();
}

void CHintWvwSupply::OnFlag5Changed(CharClient::CCharacter* character, uint32_t value) {
    ASSERTMSG(character == m_character, "character == m_character");
    if (!StopWhenDone() && !value)
        Withdraw();
}

void CHintWvwSupply::OnCharacterDestroyed(CharClient::CCharacter* character) {
    ASSERTMSG(character == m_character, "character == m_character");
    Stop();
}

void CHintWvwSupply::OnInventoryDestroyed(CharClient::CCharacter* owner) {
    ASSERTMSG(owner == m_character, "owner == m_character");
    Stop();
}

}  // namespace HintClient
