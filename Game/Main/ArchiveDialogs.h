#pragma once
// The two progress dialogs of the start-up's slow archive steps: copying
// the installed game data archive (`copydat`) and repairing a damaged
// archive. Both run on the thread that opens the archive and pump their
// own window; without a display the work goes on without them.

#include "Engine/Dialog/Dialog.h"

#include <cstdint>

enum : uint32_t {
    ARCHIVE_DLG_PROGRESS_MAX = 4096,  // a progress line's full value
};

// The progress line's value for done of total; a total of 0 counts as done.
uint32_t ArchiveDlgProgress(uint64_t done, uint64_t total);

// The copy's progress: the bytes copied so far of the total, shown as a
// line and as a percentage. One at a time (asserts "!s_singleton").
class CCopyDlg : public CDlg {
public:
    explicit CCopyDlg(uint64_t totalBytes);
    ~CCopyDlg() override;

    // Adds bytes to the bytes copied, shows them and pumps the window; true
    // while the copied bytes are below the total.
    bool Step(uint64_t bytes);
    uint64_t GetCopied() const { return m_copied; }
    const char* GetText() const { return m_text; }

    // The dialog being shown, or null.
    static CCopyDlg* Get();

private:
    void SetPercent(uint64_t done);

    uint64_t m_total;
    uint64_t m_copied = 0;
    char m_text[128] = {};
};

// With `copydat`, before the game data archive is opened: copies the
// installed copy's "Kx2.dat" to archivePath once (a ".cop" marker beside it
// records the copy), showing the copy's progress. Nothing happens when the
// program is not installed, the marker exists, or there is nothing to copy.
void CopyDatIfNeeded(const char16_t* archivePath);

// The archive repair's progress callback: shows the repair dialog while
// done differs from total and closes it once they are equal.
void RepairProgress(unsigned done, unsigned total);
// The repair dialog being shown, or null.
CDlg* RepairDlgGet();
