#pragma once
// The crash dialog: offers to send the crash report to the maker's report
// mailbox with the user's notes and, when the user ticks it, the reply
// address; shows the report on request and counts the send down. Sending
// is the user's choice every time: the reply box starts unticked and
// "Don't send" is always there.
//
// Layout in dialog units as the Windows dialog, turned into pixels for the
// DejaVu Sans font of 11 pixels (8 points at 96 dpi): its average character
// is 7 pixels wide and its cell 14 high, so one unit is 7/4 pixels both ways.

#include "Core/Platform/Common/CrashHandler.h"
#include "Engine/Dialog/Dialog.h"
#include "Engine/Dialog/MessageBox.h"

#include <memory>

// Control ids.
enum : unsigned {
    CRASH_DLG_SEND          = 1,
    CRASH_DLG_DONT_SEND     = 2,
    CRASH_DLG_MESSAGE       = 1000,
    CRASH_DLG_THANKS        = 1001,
    CRASH_DLG_NOTES_LABEL   = 1002,
    CRASH_DLG_REPORT        = 1003,
    CRASH_DLG_NOTES         = 1004,
    CRASH_DLG_INCLUDE_REPLY = 1005,
    CRASH_DLG_DETAILS       = 1006,
};

enum : unsigned {
    CRASH_DLG_TICK_MS     = 50,
    CRASH_DLG_LABEL_CHARS = 64,
};

// Dialog units to pixels.
constexpr int32_t CrashDlgPixels(int32_t units) {
    return (units * 7 + 2) / 4;
}

class CCrashDialog;

// The dialog's window; rebuilt larger when the details are shown.
class CCrashDlg : public CDlg {
public:
    CCrashDlg(CCrashDialog& owner, const char* title, bool grown);
    void OnCommand(unsigned id) override;
    void OnEvent(const InputEvent& event) override;

    CCtlEdit& Notes() { return *m_notes; }
    CCtlEdit& Report() { return *m_report; }
    CCtlCheck& IncludeReply() { return *m_includeReply; }
    CCtl& SendButton() { return *m_send; }

private:
    CCrashDialog& m_owner;
    CCtlEdit* m_notes;
    CCtlEdit* m_report;
    CCtlCheck* m_includeReply;
    CCtl* m_send;
};

// One run of the dialog. The report and the settings (null: no mail server
// is set, and a send fails at once with text 7) must outlive the object.
class CCrashDialog {
public:
    CCrashDialog(const ErrorMailReport& report, const ErrorMailSettings* settings);
    ~CCrashDialog();
    CCrashDialog(const CCrashDialog&) = delete;
    CCrashDialog& operator=(const CCrashDialog&) = delete;

    // Turns the thread's window pump once; false once the dialog has ended.
    bool Pump(bool wait);
    // Pumps until the dialog ends.
    void Run();

    CCrashDlg* GetWindow() { return m_window.get(); }
    // The message box of the result, null while none is shown.
    MessageBox::CErrorDlg* GetResultBox() { return m_box.get(); }
    bool IsGrown() const { return m_grown; }

    // From the window.
    void OnCommand(unsigned id);
    void OnWindowEvent(bool timer);

private:
    enum Request { REQUEST_NONE, REQUEST_GROW, REQUEST_END };

    void Send();
    void Tick();
    void UpdateCountdown(uint32_t now);
    void Finish(unsigned textIndex, bool endAfterBox);
    void Grow();
    void End();

    const ErrorMailReport& m_report;
    const ErrorMailSettings* m_settings;
    std::unique_ptr<CCrashDlg> m_window;
    std::unique_ptr<MessageBox::CErrorDlg> m_box;
    CErrorMailJob* m_job = nullptr;
    unsigned m_sends = 0;
    bool m_startFailed = false;
    bool m_ticking = false;
    bool m_grown = false;
    bool m_ended = false;
    bool m_endAfterBox = false;
    unsigned m_boxText = 0;  // text index of a box still to show, 0 for none
    Request m_request = REQUEST_NONE;
    uint32_t m_deadline = 0;
    unsigned m_lastShown = ~0u;
};

// Shows the dialog for a report on the calling thread until it ends.
void CrashDialogRun(const ErrorMailReport& report, const ErrorMailSettings* settings);
