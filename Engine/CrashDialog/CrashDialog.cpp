#include "Engine/CrashDialog/CrashDialog.h"

#include "Core/Basics/Str.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Platform/Common/Time.h"
#include "Services/Url/Url.h"

namespace {

constexpr uint32_t s_crashDlgBlack = 0xFF000000;
constexpr uint32_t s_crashDlgFace = 0xFFD4D0C8;
constexpr int s_crashDlgFontHeights[3] = {-11, -13, -16};
constexpr int32_t s_crashDlgWidth = 420;
constexpr int32_t s_crashDlgHeight = 122;

struct CrashDlgBox {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

constexpr CrashDlgBox s_crashDlgMessageBox = {10, 3, 399, 24};
constexpr CrashDlgBox s_crashDlgThanksBox = {10, 30, 399, 16};
constexpr CrashDlgBox s_crashDlgDetailsBox = {10, 49, 66, 14};
constexpr CrashDlgBox s_crashDlgSendBox = {212, 49, 120, 14};
constexpr CrashDlgBox s_crashDlgDontSendBox = {339, 49, 70, 14};
constexpr CrashDlgBox s_crashDlgReplyBox = {212, 64, 185, 10};
constexpr CrashDlgBox s_crashDlgNotesLabelBox = {10, 73, 399, 8};
constexpr CrashDlgBox s_crashDlgNotesBox = {10, 84, 399, 33};
constexpr CrashDlgBox s_crashDlgReportBox = {10, 121, 399, 126};

WinRect CrashDlgRect(const CrashDlgBox& box) {
    return {CrashDlgPixels(box.x), CrashDlgPixels(box.y), CrashDlgPixels(box.x + box.width),
            CrashDlgPixels(box.y + box.height)};
}

// The details grow the dialog by the distance between the bottoms of the
// report and the notes.
unsigned CrashDlgHeight(bool grown) {
    const int32_t growth = CrashDlgRect(s_crashDlgReportBox).bottom - CrashDlgRect(s_crashDlgNotesBox).bottom;
    return unsigned(CrashDlgPixels(s_crashDlgHeight) + (grown ? growth : 0));
}

// A label without its mnemonic marks: "&&" stands for "&", a single "&"
// goes (the kit draws no mnemonic underlines).
void CrashDlgLabel(char* dest, unsigned bytes, const char* text) {
    unsigned used = 0;
    for (; text && *text && used + 1 < bytes; ++text) {
        if (*text == '&' && text[1] != '&')
            continue;
        if (*text == '&')
            ++text;
        dest[used++] = *text;
    }
    dest[used] = 0;
}

// The countdown text: the first "%u" becomes the seconds and "%%" a
// percent sign; anything else is copied as it stands, so a localised text
// cannot make the formatter read arguments that are not there.
void CrashDlgFormatCount(char* dest, unsigned bytes, const char* format, unsigned seconds) {
    unsigned used = 0;
    bool placed = false;
    for (; format && *format && used + 1 < bytes; ++format) {
        if (format[0] == '%' && format[1] == '%') {
            dest[used++] = '%';
            ++format;
        } else if (!placed && format[0] == '%' && format[1] == 'u') {
            char number[16];
            StrFromUnsigned(number, arrsize(number), seconds);
            for (const char* digit = number; *digit && used + 1 < bytes; ++digit)
                dest[used++] = *digit;
            placed = true;
            ++format;
        } else {
            dest[used++] = *format;
        }
    }
    dest[used] = 0;
}

void CrashDlgSetLabel(CDlg& dlg, unsigned id, unsigned textIndex) {
    char label[1024];
    CrashDlgLabel(label, arrsize(label), ErrorGetDialogText(textIndex));
    dlg.SetControlText(id, label);
}

}  // namespace

CCrashDlg::CCrashDlg(CCrashDialog& owner, const char* title, bool grown)
    : CDlg(title, {unsigned(CrashDlgPixels(s_crashDlgWidth)), CrashDlgHeight(grown)}, true, false,
           s_crashDlgFontHeights),
      m_owner(owner) {
    m_notes = new CCtlEdit(CRASH_DLG_NOTES, CrashDlgRect(s_crashDlgNotesBox),
                           EDIT_BORDER | EDIT_VSCROLL | EDIT_WANT_RETURN, 0, ERROR_MAIL_NOTES_CHARS);
    // The kit has one face, DejaVu Sans, and no fixed-pitch one: the report
    // shows in the dialog's font.
    m_report = new CCtlEdit(CRASH_DLG_REPORT, CrashDlgRect(s_crashDlgReportBox),
                            EDIT_BORDER | EDIT_VSCROLL | EDIT_READ_ONLY, 0, 0);
    m_includeReply = new CCtlCheck(CRASH_DLG_INCLUDE_REPLY, CrashDlgRect(s_crashDlgReplyBox), s_crashDlgBlack,
                                   0, nullptr);
    m_send = new CCtlButton(CRASH_DLG_SEND, CrashDlgRect(s_crashDlgSendBox), s_crashDlgFace, s_crashDlgBlack,
                            CTL_DEFAULT, nullptr);
    CCtl* const controls[] = {
        new CCtlText(CRASH_DLG_MESSAGE, CrashDlgRect(s_crashDlgMessageBox), s_crashDlgBlack, TEXT_WRAP, nullptr),
        new CCtlText(CRASH_DLG_THANKS, CrashDlgRect(s_crashDlgThanksBox), s_crashDlgBlack, TEXT_WRAP, nullptr),
        new CCtlButton(CRASH_DLG_DETAILS, CrashDlgRect(s_crashDlgDetailsBox), s_crashDlgFace, s_crashDlgBlack, 0,
                       nullptr),
        m_send,
        new CCtlButton(CRASH_DLG_DONT_SEND, CrashDlgRect(s_crashDlgDontSendBox), s_crashDlgFace,
                       s_crashDlgBlack, 0, nullptr),
        m_includeReply,
        new CCtlText(CRASH_DLG_NOTES_LABEL, CrashDlgRect(s_crashDlgNotesLabelBox), s_crashDlgBlack, TEXT_WRAP,
                     nullptr),
        m_notes,
        m_report,
        nullptr};
    AddControls(controls);
    const struct {
        unsigned id;
        unsigned textIndex;
    } labels[] = {{CRASH_DLG_SEND, 0},        {CRASH_DLG_DONT_SEND, 1},     {CRASH_DLG_MESSAGE, 2},
                  {CRASH_DLG_THANKS, 3},      {CRASH_DLG_NOTES_LABEL, 4},   {CRASH_DLG_INCLUDE_REPLY, 5},
                  {CRASH_DLG_DETAILS, 9}};
    for (const auto& label : labels)
        CrashDlgSetLabel(*this, label.id, label.textIndex);
    ShowControl(CRASH_DLG_REPORT, false);
    SetFocusControl(CRASH_DLG_NOTES);
}

void CCrashDlg::OnCommand(unsigned id) {
    m_owner.OnCommand(id);
}

// The kit's hover logic shares the window's one timer and stops it on
// input, so the owner sees every event and starts the timer again.
void CCrashDlg::OnEvent(const InputEvent& event) {
    CDlg::OnEvent(event);
    m_owner.OnWindowEvent(event.kind == INPUT_EVENT_TIMER);
}

CCrashDialog::CCrashDialog(const ErrorMailReport& report, const ErrorMailSettings* settings)
    : m_report(report), m_settings(settings),
      m_window(std::make_unique<CCrashDlg>(*this, report.app, false)) {
    m_window->Report().SetText(report.text);
}

CCrashDialog::~CCrashDialog() {
    End();
}

void CCrashDialog::OnCommand(unsigned id) {
    switch (id) {
        case CRASH_DLG_DETAILS: m_request = REQUEST_GROW; break;
        case CRASH_DLG_SEND:
            if (m_job)
                m_request = REQUEST_END;  // the button reads "Cancel send" now
            else
                Send();
            break;
        case CRASH_DLG_DONT_SEND: m_request = REQUEST_END; break;
        default: break;
    }
}

void CCrashDialog::OnWindowEvent(bool timer) {
    if (!m_ticking)
        return;
    Tick();
    if (!timer && m_ticking && m_window)
        m_window->StartTimer(CRASH_DLG_TICK_MS);
}

// One server entry, one attempt: a second send never starts.
void CCrashDialog::Send() {
    if (m_sends)
        return;
    ++m_sends;
    CCrashDlg& window = *m_window;
    m_ticking = true;
    window.StartTimer(CRASH_DLG_TICK_MS);
    window.ShowControl(CRASH_DLG_INCLUDE_REPLY, false);
    window.ShowControl(CRASH_DLG_DONT_SEND, false);
    const bool includeReply = window.IncludeReply().IsChecked();
    window.EnableControl(CRASH_DLG_INCLUDE_REPLY, false);
    window.EnableControl(CRASH_DLG_NOTES, false);
    char notes[ERROR_MAIL_NOTES_BYTES];
    StrUtf8Copy(notes, window.Notes().GetText(), arrsize(notes));
    if (m_settings) {
        m_job = ErrorMailStart(*m_settings, m_report, notes, false, includeReply);
        m_startFailed = !m_job;
    }
    const uint32_t now = TimeGetMs();
    m_deadline = now + ERROR_MAIL_TIMEOUT_MS;
    UpdateCountdown(now);
}

void CCrashDialog::UpdateCountdown(uint32_t now) {
    const int32_t left = int32_t(m_deadline - now);
    const unsigned seconds = left > 0 ? unsigned(left) / 1000 : 0;
    if (seconds == m_lastShown)
        return;
    m_lastShown = seconds;
    char label[CRASH_DLG_LABEL_CHARS];
    CrashDlgFormatCount(label, arrsize(label), ErrorGetDialogText(8), seconds);
    m_window->SetControlText(CRASH_DLG_SEND, label);
}

void CCrashDialog::Tick() {
    const uint32_t now = TimeGetMs();
    UpdateCountdown(now);
    uint32_t exitCode = 1;
    const bool done = !m_settings || m_startFailed || ErrorMailIsDone(m_job, &exitCode);
    if (done && exitCode == 0) {
        Finish(6, true);
        return;
    }
    // A send that failed or ran past its deadline is reported as failed;
    // a worker still running is stopped when the dialog closes.
    if (done || int32_t(now - m_deadline) >= 0)
        Finish(7, false);
}

void CCrashDialog::Finish(unsigned textIndex, bool endAfterBox) {
    m_ticking = false;
    m_window->StopTimer();
    m_window->ShowControl(CRASH_DLG_SEND, false);
    m_boxText = textIndex;
    m_endAfterBox = endAfterBox;
}

// The window cannot grow, so a larger one takes over the state of the
// controls; both are centred on the screen, so the dialog grows by half
// upwards and half downwards.
void CCrashDialog::Grow() {
    m_grown = true;
    auto grown = std::make_unique<CCrashDlg>(*this, m_report.app, true);
    grown->CopyControlStates(*m_window);
    grown->ShowControl(CRASH_DLG_DETAILS, false);
    grown->ShowControl(CRASH_DLG_REPORT, true);
    m_window = std::move(grown);
    if (m_ticking)
        m_window->StartTimer(CRASH_DLG_TICK_MS);
}

void CCrashDialog::End() {
    if (m_ended)
        return;
    m_ended = true;
    m_ticking = false;
    ErrorMailAbort(m_job);
    m_job = nullptr;
    m_box.reset();
    m_window.reset();
}

// Windows are made and destroyed here, outside their own event handlers.
bool CCrashDialog::Pump(bool wait) {
    if (m_ended)
        return false;
    if (m_request == REQUEST_END || !m_window->GetHandle()) {
        End();
        return false;
    }
    if (m_box && m_box->IsDone()) {
        m_box.reset();
        if (m_endAfterBox) {
            End();
            return false;
        }
    }
    if (m_request == REQUEST_GROW) {
        m_request = REQUEST_NONE;
        Grow();
    }
    if (m_boxText) {
        m_box = std::make_unique<MessageBox::CErrorDlg>(m_report.app, ErrorGetDialogText(m_boxText), "OK",
                                                        URL_ID_NONE);
        m_boxText = 0;
    }
    WindowPump(wait);
    return true;
}

void CCrashDialog::Run() {
    while (Pump(true)) {
    }
}

void CrashDialogRun(const ErrorMailReport& report, const ErrorMailSettings* settings) {
    CCrashDialog dialog(report, settings);
    dialog.Run();
}
