// Fonts and their ranges: creation, lazy loading from the data folder or
// the archive, purging, the glyph lookup and the level analysis.

#include "Engine/Gr/GrFontInt.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Gr/GrGlyphColor.h"
#include "Engine/Gr/GrGlyphHist.h"
#include "Engine/Gr/GrPerf.h"
#include "Services/File3/File.h"

#include <algorithm>
#include <cstring>

namespace {

// Each font links itself in on construction and out on destruction. GrFontPurgeUnused walks this
// list.
TList<CIGrFont> s_fontList;
// Set only at the end of a frame, so every use within one frame gets the same time. It is 0 until
// the first GrFontEndFrame.
uint32_t s_fontClock = 0;
FGrFontClock s_fontClockSource = nullptr;
// Empty means the directory of the executable.
TString<char16_t> s_fontDataFolder;

// The second span covers the accented letters of Latin-1 and Latin Extended-A. Digits, Greek and
// Cyrillic answer false. The result is passed to the glyph profile.
bool GrFontIsLetter(uint16_t code) {
    return (code >= u'A' && code <= u'Z') || (code >= u'a' && code <= u'z') || (code >= 0xC0 && code <= 0x17F);
}

// The data folder as a full path without a trailing separator.
bool GrFontDataFolder(char16_t* folder) {
    // The output buffer must hold ENV_MAX_PATH characters, the size given to EnvGetFullPath.
    char16_t given[ENV_MAX_PATH];
    if (!s_fontDataFolder.Length())
        PlatformGetExeDirectory(ENV_MAX_PATH, given);
    else
        StrCopy(given, s_fontDataFolder.Str(), ENV_MAX_PATH);
    if (!given[0] || !EnvGetFullPath(given, ENV_MAX_PATH, folder))
        return false;
    const unsigned length = StrLen(folder);
    // The root "/" keeps its separator, as removing it would leave an empty path; GrFontPathBelow
    // treats that case apart.
    if (length > 1 && folder[length - 1] == u'/')
        folder[length - 1] = 0;
    return true;
}

// The whole archive file of a file-id path, or false.
bool GrFontReadArchiveFile(const char16_t* path, TFArray<uint8_t>* data) {
    unsigned error = 0;
    File::CFileHandle* handle = FileOpen(path, FILE_OPEN_READ, &error);
    if (!handle)
        return false;
    // Taking the data waits for the read.
    uint32_t result = 0;
    // A non-zero result counts as a failed read, even when contents come back.
    FileIsReady(handle, true, &result);
    uint32_t bytes = 0;
    const void* contents = FileGetData(handle, &bytes);
    const bool read = contents && !result;
    if (read)
        data->Set(static_cast<const uint8_t*>(contents), bytes);
    // The contents are given back before the handle they came from, and both are released on
    // failed reads as well.
    if (contents)
        FileReleaseData(handle, contents);
    HandleRelease(handle);
    return read;
}

// The part of the full path below the folder (a full path without a
// trailing separator), or null when it names nothing below it.
const char16_t* GrFontPathBelow(const char16_t* full, const char16_t* folder) {
    const unsigned length = StrLen(folder);
    const bool root = length == 1 && folder[0] == u'/';
    // The character after the prefix must be a separator, so folder "/data/fonts" accepts
    // "/data/fonts/a" and gives "a", but refuses "/data/fonts2/a". The root already ends in one
    // and skips this test.
    if (memcmp(full, folder, length * sizeof(char16_t)) || (!root && full[length] != u'/'))
        return nullptr;
    const char16_t* below = full + length + (root ? 0 : 1);
    return *below ? below : nullptr;
}

// A range file: a file-id path from the archive; a relative plain path,
// with "." and ".." taken by its text, from inside the data folder, confined
// there by the opened file (FILE_CONFINED_*).
unsigned GrFontReadRangeFile(const char16_t* path, TFArray<uint8_t>* data) {
    if (ExtractArchiveFileId(path, nullptr))
        return GrFontReadArchiveFile(path, data) ? FILE_CONFINED_READ : FILE_CONFINED_NOT_READ;
    char16_t folder[ENV_MAX_PATH];
    char16_t full[ENV_MAX_PATH];
    // Empty and absolute paths are refused before any lookup. A path such as "../a" is resolved
    // first and then fails the prefix test in GrFontPathBelow.
    if (!path[0] || path[0] == u'/' || !GrFontDataFolder(folder) ||
        !EnvGetFullPathIn(path, ENV_MAX_PATH, full, folder))
        return FILE_CONFINED_OUTSIDE;
    const char16_t* below = GrFontPathBelow(full, folder);
    return below ? FileReadConfined(folder, below, data) : FILE_CONFINED_OUTSIDE;
}

}  // namespace

// ---- Font object ----

void* CIGrFont::operator new(size_t bytes) {
    return MemAllocDefaultAlign(MEM_ARENA_DEFAULT, unsigned(bytes), false, __FILE__, __LINE__, FONT_MEM_CATEGORY, 0);
}

void CIGrFont::operator delete(void* object) {
    MemFree(object);
}

// Without deriveAll only the spacing and the space width are derived, and the levels keep the
// values they have. The font takes the current glyph cache, or makes one when there is none, and
// holds a reference until it is destroyed.
CIGrFont::CIGrFont(bool deriveAll, uint32_t width, uint32_t height)
    : m_width(width),
      m_height(height),
      m_analysis(deriveAll ? 0xFFFFFFFFu : FONT_ANALYSE_SPACING | FONT_ANALYSE_SPACE_WIDTH),
      m_cache(GrFontCacheGet()) {
    m_ranges.SetGrowSize(3);
    if (!m_cache)
        m_cache = new CIGrFontCache;
    m_cache->IncRef();
    s_fontList.InsertTail(this, m_link);
}

// The colour purge runs while the ranges and the cache reference still exist. The ranges are owned
// by the font and deleted last.
CIGrFont::~CIGrFont() {
    FntColorPurge(true);
    m_cache->DecRef();
    m_link.Unlink();
    for (GrFontRange* range : m_ranges)
        delete range;
}

GrFontRange* CIGrFont::NewRange(uint16_t first, uint16_t terminating) {
    GrFontRange* range = new GrFontRange;
    range->first = first;
    range->term = terminating;
    range->lastUse = s_fontClock;
    // terminating is exclusive: 0x41 to 0x44 spans three codes. A reversed pair counts as empty
    // instead of wrapping to a huge size.
    range->table.SetSize(uint32_t(terminating > first ? terminating - first : 0) + 1);
    m_ranges.Add(range);
    // Forgetting both remembered ranges makes the next lookup search the list from its start.
    m_recent = nullptr;
    m_previous = nullptr;
    return range;
}

// Only records the name. The file is read at the first FindGlyph that lands in the range, so a bad
// path shows up there and not here.
void CIGrFont::AddRange(uint16_t first, uint16_t terminating, const char16_t* path) {
    GrFontRange* range = NewRange(first, terminating);
    range->state = FONT_RANGE_NAMED;
    range->path.Set(path ? path : u"");
}

bool CIGrFont::AddMemoryRange(uint16_t first, const uint8_t* bytes, uint32_t byteCount) {
    TFArray<uint32_t> offsets;
    // Scanned before a range is made, so refused bytes leave the font unchanged. 0xFFFF - first is
    // the largest count whose end still fits 16 bits: from 0xFF00 that is 255.
    if (!bytes || !FntRangeScan({bytes, byteCount}, 0xFFFFu - first, &offsets))
        return false;
    GrFontRange* range = NewRange(first, uint16_t(first + offsets.Count()));
    range->state = FONT_RANGE_MEMORY;
    range->data.Set(bytes, byteCount);
    EnterGlyphs(range, offsets);
    m_dirty = 1;
    return true;
}

void CIGrFont::EnterGlyphs(GrFontRange* range, const TFArray<uint32_t>& offsets) {
    // The range must already be in m_ranges, as its position is stored in each glyph. NewRange
    // only appends, which keeps earlier positions valid.
    const uint32_t rangeIndex = uint32_t(std::find(m_ranges.begin(), m_ranges.end(), range) - m_ranges.begin());
    for (uint32_t i = 0; i < offsets.Count(); ++i) {
        FntGlyph entry = {};
        entry.offset = offsets[i];
        entry.rangeIndex = rangeIndex;
        range->table.Add(uint16_t(range->first + i), entry);
    }
}

// Reads and scans the file, then enters its glyphs. Any failure leaves the state at FAILED, which
// MakePresent does not retry, so a bad file is logged once and not at every lookup.
void CIGrFont::LoadRange(GrFontRange* range) {
    if (range->state == FONT_RANGE_FAILED)
        return;
    const unsigned read = GrFontReadRangeFile(range->path.Str(), &range->data);
    if (read == FILE_CONFINED_OUTSIDE) {
        LogMsg(LOG_SEVERITY_ERROR, u"Font range path outside the data folder: %s", range->path.Str());
        range->state = FONT_RANGE_FAILED;
        return;
    }
    if (read != FILE_CONFINED_READ) {
        LogMsg(LOG_SEVERITY_ERROR, "Failed to load font range 0x%x - 0x%x", range->first, range->term);
        range->state = FONT_RANGE_FAILED;
        return;
    }
    TFArray<uint32_t> offsets;
    // The scan gets the span of the range as its limit, or 0 when first lies above term.
    if (!FntRangeScan(range->Data(), uint32_t(range->term - std::min(range->first, range->term)), &offsets)) {
        range->data.Free();
        range->state = FONT_RANGE_FAILED;
        return;
    }
    EnterGlyphs(range, offsets);
    // New glyphs have no profile yet; the flag makes the next Analyse compute levels and profiles
    // again.
    m_dirty = 1;
    range->state = FONT_RANGE_LOADED;
}

void CIGrFont::MakePresent(GrFontRange* range) {
    if (range->state == FONT_RANGE_NAMED || range->state == FONT_RANGE_PURGED)
        LoadRange(range);
    // Stamped even when loading failed or was not needed; PurgeUnused measures idle time from
    // here.
    range->lastUse = s_fontClock;
}

// Tries the last two ranges used before searching the list, which helps text that alternates
// between two scripts. A space has no glyph and gives null, as does a code no range holds. The
// returned entry lives in the range's table, which PurgeUnused clears, so it must not be kept
// across a purge.
const FntGlyph* CIGrFont::FindGlyph(uint16_t code, const GrFontRange** found) {
    *found = nullptr;
    if (code == u' ')
        return nullptr;
    GrFontRange* range = nullptr;
    if (m_recent && m_recent->Holds(code)) {
        range = m_recent;
    } else if (m_previous && m_previous->Holds(code)) {
        range = m_previous;
        // Swapping keeps both ranges remembered with the one just used in front.
        std::swap(m_recent, m_previous);
    } else {
        GrFontRange* const* it =
            std::find_if(m_ranges.begin(), m_ranges.end(), [code](const GrFontRange* r) { return r->Holds(code); });
        if (it == m_ranges.end())
            return nullptr;
        range = *it;
        m_previous = m_recent;
        m_recent = range;
    }
    MakePresent(range);
    *found = range;
    return range->table.Find(code);
}

void CIGrFont::AnalyseLevels() {
    // Each level starts at the far end of its scale, so that the min and max below can only move
    // it toward the data.
    if (m_analysis & FONT_ANALYSE_COLOR_LOW)
        m_colorLow = 255;
    if (m_analysis & FONT_ANALYSE_ALPHA_HIGH)
        m_alphaHigh = 0;
    if (m_analysis & FONT_ANALYSE_COLOR_HIGH)
        m_colorHigh = 0;
    for (const GrFontRange* range : m_ranges) {
        // A range without data (not loaded, failed or purged) has no
        // coverage to take levels from.
        FntHist hist;
        if (!range->data.Count() || !hist.Build(range->Data()))
            continue;
        if (m_analysis & FONT_ANALYSE_COLOR_LOW)
            m_colorLow = std::min(m_colorLow, hist.Peak(hist.Percentile(1, 254, 50), 254));
        // These bracket the low colour: 100 gives 99 and 101. At 255 hi stays put so that the byte
        // does not wrap, and at 0 or 1 lo stays as well.
        const uint8_t lo = m_colorLow > 1 ? uint8_t(m_colorLow - 1) : m_colorLow;
        const uint8_t hi = m_colorLow < 255 ? uint8_t(m_colorLow + 1) : m_colorLow;
        if (m_analysis & FONT_ANALYSE_ALPHA_LOW)
            m_alphaLow = 0;
        if (m_analysis & FONT_ANALYSE_ALPHA_HIGH)
            m_alphaHigh = std::max(m_alphaHigh, hist.Percentile(1, lo, 90));
        if (m_analysis & FONT_ANALYSE_COLOR_HIGH)
            m_colorHigh = std::max(m_colorHigh, hist.Percentile(hi, 255, 95));
    }
}

void CIGrFont::Analyse() {
    // Does nothing until a range has been loaded or added from memory since the last run.
    if (!m_dirty)
        return;
    m_dirty = 0;
    if (m_analysis & FONT_ANALYSE_LEVELS)
        AnalyseLevels();
    // The midpoint is taken before the high level is raised: low 40 and high 20 give 30, whereas
    // the raised pair would give 40.
    m_threshold = uint8_t((m_alphaLow + m_alphaHigh) / 2);
    m_alphaHigh = std::max(m_alphaHigh, m_alphaLow);
    // Keeps high from lying below low. With no data to analyse, low may be 255 and high 0, and
    // high then becomes 255.
    m_colorHigh = std::max(m_colorHigh, m_colorLow);
    for (GrFontRange* range : m_ranges) {
        uint16_t code = 0;
        for (FntGlyph* entry = range->table.Next(nullptr, &code); entry; entry = range->table.Next(entry, &code))
            FntGlyphProfile(entry, range->Data(), m_height, m_threshold, GrFontIsLetter(code));
    }
    if (m_analysis & FONT_ANALYSE_SPACING)
        m_spacing = (m_height + 23) / 24;
    if (m_analysis & FONT_ANALYSE_SPACE_WIDTH)
        m_spaceWidth = (m_height + 3) / 4;
}

// Only ranges loaded from a file are dropped, as their path allows reading them again at the next
// lookup; a memory range has no file to return to.
void CIGrFont::PurgeUnused(uint32_t clock) {
    for (GrFontRange* range : m_ranges) {
        // Unsigned subtraction survives the clock wrapping: a last use at 0xFFFFFFF0 and a clock
        // of 0x10 are 32 ms apart.
        if (range->state != FONT_RANGE_LOADED || clock - range->lastUse <= FONT_PURGE_AFTER_MS)
            continue;
        range->data.Free();
        range->table.Clear();
        range->state = FONT_RANGE_PURGED;
    }
}

// ---- Clock and frame ----

uint32_t GrFontGetClock() {
    return s_fontClock;
}

// Takes effect at the next GrFontEndFrame; null returns to TimeGetMs.
void GrFontSetClock(FGrFontClock clock) {
    s_fontClockSource = clock;
}

void GrFontEndFrame() {
    if (const CIGrFontCache* cache = GrFontCacheGet())
        GrPerfAddCounter(GR_COUNTER_GLYPH_SHEETS, cache->SheetCount());
    s_fontClock = s_fontClockSource ? s_fontClockSource() : TimeGetMs();
}

// Compares against the time of the last frame end, so calling it twice within one frame drops
// nothing more.
void GrFontPurgeUnused() {
    for (CIGrFont* font = s_fontList.Head(); font; font = s_fontList.Next(font))
        font->PurgeUnused(s_fontClock);
}

// Affects later loads only. Ranges already loaded keep their data until purged, after which they
// are read from the new folder.
void GrFontSetDataFolder(const char16_t* folder) {
    s_fontDataFolder.Set(folder ? folder : u"");
}

// ---- Public handle functions ----

CIGrFont* GrFontCreate(bool deriveAll, uint32_t width, uint32_t height) {
    CIGrFont* font = new CIGrFont(deriveAll, width, height);
    // The caller owns this reference and gives it back through GrFontRelease.
    font->IncRef();
    return font;
}

void GrFontAddRef(CIGrFont* font) {
    ASSERTMSG(font, "fontPtr");
    if (font)
        font->IncRef();
}

// Null is accepted silently here, unlike in GrFontAddRef, which asserts.
void GrFontRelease(CIGrFont* font) {
    if (font)
        font->DecRef();
}

void GrFontAddRange(CIGrFont* font, uint16_t first, uint16_t terminating, const char16_t* path) {
    ASSERTMSG(font, "fontPtr");
    if (font)
        font->AddRange(first, terminating, path);
}

// A null font asserts and answers false, the same answer as for bytes that are refused.
bool GrFontAddMemoryRange(CIGrFont* font, uint16_t first, const uint8_t* bytes, uint32_t byteCount) {
    ASSERTMSG(font, "fontPtr");
    return font && font->AddMemoryRange(first, bytes, byteCount);
}

void GrFontGetExtents(const CIGrFont* font, uint32_t* width, uint32_t* height) {
    ASSERTMSG(font, "fontPtr");
    *width = font ? font->Width() : 0;
    *height = font ? font->Height() : 0;
}
