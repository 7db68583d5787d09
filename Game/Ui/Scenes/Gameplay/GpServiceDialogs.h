#pragma once
// The gameplay scene's service dialogs: the controlled player's service
// sessions, which the server opens when the player talks to a banker, a
// trader or another service person, open and close that service's dialog.
// By the session's kind: 0 the account storage (dialog 1), 1 and 6
// commerce (4), 2 the emblem editor (10), 3 the forge (33), 4 the game
// browser (39), 5 the locker (41); other kinds open nothing. A session
// opened while its dialog is open destroys that dialog first, so the
// service starts afresh; a closed session asks its open dialog to close.
// Client context thread only.

#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Ui/Services/DialogManager/DialogMgrCommand.h"

#include <cstdint>

namespace Ui::Gameplay {

// The dialog of a service session's kind and the dialog manager's opener
// of it; false for a kind without one.
struct ServiceDialog {
    uint32_t dialogId;
    uint32_t (Ui::IDialogMgrCommand::*open)();
};
bool GpServiceDialogOf(uint32_t kind, ServiceDialog* dialog);

class CServiceDialogs final : public CharClient::IContextNotify, public CharClient::IPlayerNotify {
public:
    CServiceDialogs();
    ~CServiceDialogs();
    CServiceDialogs(const CServiceDialogs&) = delete;
    CServiceDialogs& operator=(const CServiceDialogs&) = delete;

    // Follows the controlled player when there is one.
    void OnCreate();

    // CharClient::IContextNotify
    void OnControlledPlayerChanged(CharClient::CPlayer* previous) override;
    // CharClient::IPlayerNotify
    void OnPlayerDestroyed(CharClient::IPlayer* player) override;
    void OnServiceSessionAdded(uint32_t kind, IAgent* agent) override;
    void OnServiceSessionRemoved(uint32_t kind) override;

private:
    void SetPlayer(CharClient::CPlayer* player);

    CharClient::CPlayer* m_player = nullptr;
};

}  // namespace Ui::Gameplay
