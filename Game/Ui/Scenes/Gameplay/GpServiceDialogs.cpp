/*
 * Turns the followed player's service session notices into calls on the dialog manager. The
 * context registration spans the object's lifetime, while the player registration moves through
 * SetPlayer on creation, on a change of controlled player and on the followed player's
 * destruction. Added and removed sessions both look their kind up in the same table.
 */
#include "Game/Ui/Scenes/Gameplay/GpServiceDialogs.h"

#include "Game/Ui/Services/DialogManager/DialogManager.h"

#include <iterator>

namespace Ui::Gameplay {

namespace {

// By kind, from 0.
const ServiceDialog kServiceDialogs[] = {
    {DIALOG_ID_ACCOUNT_STORAGE, &IDialogMgrCommand::OpenAccountStorage},
    {DIALOG_ID_COMMERCE, &IDialogMgrCommand::OpenCommerce},
    {DIALOG_ID_EMBLEM, &IDialogMgrCommand::OpenEmblem},
    {DIALOG_ID_VORLAITH, &IDialogMgrCommand::OpenVorlaith},
    {DIALOG_ID_GAME_BROWSER, &IDialogMgrCommand::OpenGameBrowser},
    {DIALOG_ID_LOCKER, &IDialogMgrCommand::OpenLocker},
    {DIALOG_ID_COMMERCE, &IDialogMgrCommand::OpenCommerce},
};

}  // namespace

bool GpServiceDialogOf(uint32_t kind, ServiceDialog* dialog) {
    // The kind is unsigned, so this one comparison stops 0xFFFFFFFF as well as 7; on false the
    // output is left untouched.
    if (kind >= std::size(kServiceDialogs))
        return false;
    *dialog = kServiceDialogs[kind];
    return true;
}

CServiceDialogs::CServiceDialogs() {
    CharClientContext()->AddNotify(this);
}

CServiceDialogs::~CServiceDialogs() {
    SetPlayer(nullptr);
    CharClientContext()->RemoveNotify(this);
}

void CServiceDialogs::OnCreate() {
    SetPlayer(CharClientContext()->GetControlledPlayer());
}

// Leaves the former player before joining the new one, so at most one player notifies this object;
// null just lets go.
void CServiceDialogs::SetPlayer(CharClient::CPlayer* player) {
    if (m_player)
        m_player->RemoveNotify(this);
    m_player = player;
    if (m_player)
        m_player->AddNotify(this);
}

void CServiceDialogs::OnControlledPlayerChanged(CharClient::CPlayer*) {
    SetPlayer(CharClientContext()->GetControlledPlayer());
}

void CServiceDialogs::OnPlayerDestroyed(CharClient::IPlayer* player) {
    if (player == m_player)
        SetPlayer(nullptr);
}

void CServiceDialogs::OnServiceSessionAdded(uint32_t kind, IAgent*) {
    ServiceDialog dialog;
    if (!GpServiceDialogOf(kind, &dialog))
        return;
    Ui::CDialogMgr* dialogs = UiDialogMgr();
    // Kinds 1 and 6 share a dialog, so a session of one also replaces a dialog opened for the
    // other.
    if (dialogs->IsDialogOpen(dialog.dialogId))
        dialogs->DestroyDialog(dialog.dialogId);
    (dialogs->*dialog.open)();
}

void CServiceDialogs::OnServiceSessionRemoved(uint32_t kind) {
    ServiceDialog dialog;
    Ui::CDialogMgr* dialogs = UiDialogMgr();
    if (GpServiceDialogOf(kind, &dialog) && dialogs->IsDialogOpen(dialog.dialogId))
        dialogs->CloseDialog(dialog.dialogId);
}

}  // namespace Ui::Gameplay
