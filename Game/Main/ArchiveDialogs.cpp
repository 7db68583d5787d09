/*
 * Drives the progress windows shown while an archive is copied or repaired. CopyDatIfNeeded
 * decides whether a copy is due, runs it and leaves a marker on success; while it runs, a callback
 * feeds byte counts to the CCopyDlg found through s_singleton. RepairProgress creates, updates and
 * deletes its own dialog across successive calls. Both paths scale their progress with
 * ArchiveDlgProgress, write it to the line control and then refresh, so painting and message
 * handling happen only as often as progress is reported.
 */
#include "Game/Main/ArchiveDialogs.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/File.h"
#include "Core/Platform/Common/Path.h"
#include "Engine/Dialog/DialogErrorShow.h"
#include "Engine/Install/Install.h"
#include "Game/Const/ConstTxtEmb.h"
#include "Game/Main/MainArchive.h"
#include "Kits/Win32/Win32.h"

namespace {

constexpr WindowSize s_archiveDlgSize = {512, 360};
constexpr WinRect s_archiveDlgImageArea = {28, 50, 488, 186};
constexpr WinRect s_archiveDlgTextRect = {80, 298, 404, 326};
// The text rectangle moved by one to the right and down; move both together or the shadow no
// longer fits the text.
constexpr WinRect s_archiveDlgShadowRect = {81, 299, 405, 327};
constexpr WinRect s_archiveDlgLineRect = {80, 330, 404, 334};
constexpr uint32_t s_archiveDlgGrey = 0xFF464646;
constexpr uint32_t s_archiveDlgBlack = 0xFF000000;
constexpr uint32_t s_archiveDlgCyan = 0xFF00C0C0;
constexpr uint32_t s_copyDlgPattern[4] = {0xFF3C4650, 0xFF3C4650, 0xFF46505A, 0xFF46505A};
constexpr uint32_t s_repairDlgPattern[4] = {0xFF50463C, 0xFF50463C, 0xFF5A5046, 0xFF5A5046};
constexpr const char* s_copyDlgFormat = "Copying DAT file - %.2f%%";

// ARCHIVE_DLG_LINE_ID means the line in both dialogs, so ArchiveDlgSetLine serves either. Id 0 is
// shared by the background controls and the repair label, none of which is addressed after
// creation.
enum : unsigned {
    ARCHIVE_DLG_LABEL_ID = 0,
    ARCHIVE_DLG_LINE_ID = 1,
    COPY_DLG_SHADOW_ID = 2,
    COPY_DLG_TEXT_ID = 3,
};

// Not owning: the constructor sets it and the destructor clears it.
CCopyDlg* s_singleton;
// Owning: created and deleted by RepairProgress, and kept between its calls.
CDlg* s_repairDlg;

// The pattern and the background image that both dialogs start with.
void ArchiveDlgAddBackground(CDlg& dialog, const uint32_t* pattern) {
    const DlgImage& image = DlgGetBackgroundImage();
    // The pattern repeats the size in s_archiveDlgSize and takes four colours, so the pattern
    // arrays must keep that length. The null ends the list.
    CCtl* const controls[] = {
        new CCtlPattern(0, {0, 0, 512, 360}, 4, pattern),
        new CCtlImage(0, DlgPlaceRect(s_archiveDlgImageArea, {image.width, image.height}, s_archiveDlgSize),
                      image),
        nullptr};
    dialog.AddControls(controls);
}

void ArchiveDlgSetLine(CDlg& dialog, uint32_t value) {
    dialog.SetControlData(ARCHIVE_DLG_LINE_ID, &value, sizeof(value));
}

// Repaints what changed and handles every message waiting for the thread's
// windows.
void ArchiveDlgRefresh(CDlg& dialog) {
    dialog.Update();
    WinMsg msg;
    // Stops when no message is waiting or when WindowPump answers false.
    while (WinPeekMessage(&msg, false) && WindowPump(false)) {
    }
}

// The installed copy's game data archive, or false when there is none.
bool ArchiveDlgInstalledSource(char16_t* source, unsigned chars) {
    char16_t installed[ENV_MAX_PATH];
    InstallGetPath(ENV_MAX_PATH, installed, nullptr);
    if (!installed[0])
        return false;
    char16_t folder[ENV_MAX_PATH];
    PathGetDirectory(folder, installed, ENV_MAX_PATH);
    ArchiveNameInFolder(source, folder, chars);
    return true;
}

// Keeps the archive from being copied onto itself. If either path cannot be expanded, the two are
// compared as given.
bool ArchiveDlgSamePath(const char16_t* a, const char16_t* b) {
    char16_t fullA[ENV_MAX_PATH];
    char16_t fullB[ENV_MAX_PATH];
    if (!EnvGetFullPath(a, ENV_MAX_PATH, fullA) || !EnvGetFullPath(b, ENV_MAX_PATH, fullB))
        return !StrCmpI(a, b);
    return !StrCmpI(fullA, fullB);
}

// An empty file is enough, since only its existence is tested. If it cannot be created, the next
// call copies again.
void ArchiveDlgCreateMarker(const char16_t* path) {
    if (IFileAsync* file = FileOpenAsync(path, FILE_OPEN_WRITE, FILE_MODE_CREATE_ALWAYS, nullptr, nullptr))
        file->Close();
}

// Copies with the copy dialog showing the progress; the copy goes on
// whatever a step answers.
bool ArchiveDlgCopyShown(const char16_t* source, const char16_t* dest) {
    CCopyDlg dialog(DiskFileGetSize(source));
    // The lambda captures nothing and so reaches the dialog through s_singleton. It answers true
    // because Step turns false as soon as the total is reached.
    return DiskFileCopyWithProgress(source, dest, [](uint64_t bytes) {
        ASSERTMSG(s_singleton, "s_singleton");
        if (s_singleton)
            s_singleton->Step(bytes);
        return true;
    });
}

class CRepairDlg : public CDlg {
public:
    CRepairDlg() : CDlg("Vessari 2", s_archiveDlgSize, false, false) {
        ArchiveDlgAddBackground(*this, s_repairDlgPattern);
        CCtl* const controls[] = {
            new CCtlText(ARCHIVE_DLG_LABEL_ID, s_archiveDlgTextRect, s_archiveDlgGrey, TEXT_LARGE,
                         ConstTxtEmbGet(7)),
            new CCtlProgressLine(ARCHIVE_DLG_LINE_ID, s_archiveDlgLineRect, s_archiveDlgGrey, 0),
            nullptr};
        AddControls(controls);
    }
};

}  // namespace

// Multiplies before dividing to keep the fraction: 300 of 1200 gives 300 * 4096 / 1200 = 1024. The
// result is not clamped, so done above total exceeds the maximum.
uint32_t ArchiveDlgProgress(uint64_t done, uint64_t total) {
    return total ? uint32_t(done * ARCHIVE_DLG_PROGRESS_MAX / total) : ARCHIVE_DLG_PROGRESS_MAX;
}

CCopyDlg::CCopyDlg(uint64_t totalBytes) : CDlg("Vessari 2", s_archiveDlgSize, false, false), m_total(totalBytes) {
    ASSERTMSG(!s_singleton, "!s_singleton");
    s_singleton = this;
    ArchiveDlgAddBackground(*this, s_copyDlgPattern);
    StrPrintf(m_text, sizeof(m_text), s_copyDlgFormat, 0.0);
    CCtl* const controls[] = {
        new CCtlText(COPY_DLG_SHADOW_ID, s_archiveDlgShadowRect, s_archiveDlgBlack, TEXT_LARGE, m_text),
        new CCtlText(COPY_DLG_TEXT_ID, s_archiveDlgTextRect, s_archiveDlgCyan, TEXT_LARGE, m_text),
        new CCtlProgressLine(ARCHIVE_DLG_LINE_ID, s_archiveDlgLineRect, s_archiveDlgGrey, 0),
        nullptr};
    AddControls(controls);
}

CCopyDlg::~CCopyDlg() {
    // Clears the pointer only if it still names this dialog, so that another one registered later
    // stays reachable.
    if (s_singleton == this)
        s_singleton = nullptr;
}

CCopyDlg* CCopyDlg::Get() {
    return s_singleton;
}

// Takes the bytes added since the last call, not a running total. With a total of 0 it answers
// false at once.
bool CCopyDlg::Step(uint64_t bytes) {
    m_copied += bytes;
    ArchiveDlgSetLine(*this, ArchiveDlgProgress(m_copied, m_total));
    SetPercent(m_copied);
    ArchiveDlgRefresh(*this);
    return m_copied < m_total;
}

void CCopyDlg::SetPercent(uint64_t done) {
    // A total of 0 shows 100.00%, in agreement with the full line; 1 of 3 shows 33.33%.
    const double percent = m_total ? double(done) * 100.0 / double(m_total) : 100.0;
    StrPrintf(m_text, sizeof(m_text), s_copyDlgFormat, percent);
    SetControlText(COPY_DLG_SHADOW_ID, m_text);
    SetControlText(COPY_DLG_TEXT_ID, m_text);
}

void CopyDatIfNeeded(const char16_t* archivePath) {
    if (!InstallIsInstalled())
        return;
    char16_t marker[ENV_MAX_PATH];
    PathReplaceExtension(marker, archivePath, u".cop", ENV_MAX_PATH);
    if (DiskFileExists(marker))
        return;
    char16_t source[ENV_MAX_PATH];
    // The path comparison comes last because it matters only for a source that exists.
    if (!ArchiveDlgInstalledSource(source, ENV_MAX_PATH) || !DiskFileExists(source) ||
        ArchiveDlgSamePath(source, archivePath))
        return;

    // A failed copy leaves no archive behind: it is tried again next time.
    if (DlgHasDisplay() ? ArchiveDlgCopyShown(source, archivePath) : DiskFileCopy(source, archivePath))
        ArchiveDlgCreateMarker(marker);
}

// Created at the first unfinished report: (0, 10) opens the dialog, (10, 10) fills the line and
// closes it. A first call with equal values, such as (0, 0), shows nothing.
void RepairProgress(unsigned done, unsigned total) {
    if (done != total && !s_repairDlg && DlgHasDisplay())
        s_repairDlg = new CRepairDlg();
    if (!s_repairDlg)
        return;
    ArchiveDlgSetLine(*s_repairDlg, ArchiveDlgProgress(done, total));
    ArchiveDlgRefresh(*s_repairDlg);
    // Comes after the refresh, so the full line is painted before the dialog goes. Resetting the
    // pointer lets a later repair open a new one.
    if (done == total) {
        delete s_repairDlg;
        s_repairDlg = nullptr;
    }
}

CDlg* RepairDlgGet() {
    return s_repairDlg;
}
