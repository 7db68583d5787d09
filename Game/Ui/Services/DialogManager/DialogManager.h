#pragma once
// The game-wide dialog manager: which game dialogs are open (a 64-bit mask,
// one bit per dialog id, kept by the dialogs' own base class CDialogBase),
// the listeners told when a dialog opens or closes, and the command target,
// the scene's dialog manager that carries requests out. One object for the
// process, reached through UiDialogMgr. Client context thread only.

#include "Core/Collections/NotifyList.h"

#include <cstdint>

namespace Ui {

// Dialog ids lie below this.
inline constexpr uint32_t DIALOG_ID_LIMIT = 64;

// The dialog ids this manager treats itself.
enum : uint32_t {
    DIALOG_ID_INSTANCE_BOUNDARY = 17,  // closed when the instance kick opens
    DIALOG_ID_INSTANCE_KICK = 20,
    DIALOG_ID_OPTIONS = 34,  // the root frame's; closed by broadcast
};

// The root frame closes its options dialog on this broadcast.
inline constexpr uint32_t DIALOG_MGR_MSG_CLOSE_OPTIONS = 0x10000028;

class IDialogMgrNotify {
public:
    virtual void OnDialogOpened(uint32_t dialogId) = 0;
    virtual void OnDialogClosed(uint32_t dialogId) = 0;

protected:
    ~IDialogMgrNotify() = default;
};

// What the scene's dialog manager does for this one.
class IDialogMgrCommand {
public:
    // The dialog exists: close it the way that dialog closes.
    virtual void RequestCloseDialog(uint32_t dialogId) = 0;

protected:
    ~IDialogMgrCommand() = default;
};

class CDialogMgr {
public:
    // The UI manager's calls.
    void Startup();
    void Shutdown();
    void GameEntered();
    void GameLeft();
    bool IsStarted() const { return m_isStarted; }
    bool HasEnteredGame() const { return m_hasEnteredGame; }

    bool IsDialogOpen(uint32_t dialogId) const;
    uint64_t GetOpenMask() const { return m_openMask; }

    void AddNotify(IDialogMgrNotify* notify);
    void RemoveNotify(IDialogMgrNotify* notify);

    // One target at a time: a second one while one is set is refused
    // (asserted); null clears it.
    void SetCommandTarget(IDialogMgrCommand* target);
    IDialogMgrCommand* GetCommandTarget() const { return m_commandTarget; }

    // The options dialog closes by broadcast; any other open dialog through
    // the command target. A dialog that is not open is left alone.
    void RequestCloseDialog(uint32_t dialogId);

    // CDialogBase's: the bit of the id, then the listeners.
    void MarkOpen(uint32_t dialogId);
    void MarkClosed(uint32_t dialogId);

private:
    uint64_t m_openMask = 0;
    TNotifyList<IDialogMgrNotify> m_notify;
    IDialogMgrCommand* m_commandTarget = nullptr;
    bool m_isStarted = false;
    bool m_hasEnteredGame = false;
};

// The base of every widget that fills a game dialog: the dialog counts as
// open exactly as long as the widget object lives. It holds no virtual
// operation. An id of DIALOG_ID_LIMIT or more, or of a dialog already open,
// is refused (asserted) and marks nothing.
class CDialogBase {
public:
    explicit CDialogBase(uint32_t dialogId);
    ~CDialogBase();
    CDialogBase(const CDialogBase&) = delete;
    CDialogBase& operator=(const CDialogBase&) = delete;

    uint32_t GetDialogId() const { return m_dialogId; }

private:
    uint32_t m_dialogId;
    bool m_marked = false;
};

}  // namespace Ui

Ui::CDialogMgr* UiDialogMgr();
