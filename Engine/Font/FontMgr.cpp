// The font manager: the font file's records sorted by language set, size
// step and key id, and the fonts built from them on demand.

#include "Engine/Font/FontMgrInt.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrFont.h"
#include "Services/File3/File.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace FontMgr {

namespace {

constexpr uint32_t FONT_MGR_BUILTIN_HEIGHT = 14;
// At this floor the factor is 1.0 - 0.9 = 0.1, so it stays above zero however low the step.
constexpr int32_t FONT_MGR_MIN_SCALE = -9;

// The second word is widened before the shift, since shifting a 32-bit value by 32 is undefined.
uint64_t FontMgrKey(uint32_t keyFirst, uint32_t keySecond) {
    return uint64_t(keyFirst) | uint64_t(keySecond) << 32;
}

// The characters of the terminated path at target inside the chunk, with
// its terminator; 0 when it is not terminated inside or longer than a path.
uint32_t FontMgrPathLength(const uint8_t* target, const uint8_t* chunkEnd) {
    // Both bytes of character n must lie before chunkEnd, so an odd last byte is not read as half
    // a character.
    for (uint32_t n = 0; n < ENV_MAX_PATH && target + 2 * (n + 1) <= chunkEnd; ++n) {
        char16_t ch;
        // Copied bytewise because a path may start at an odd address.
        std::memcpy(&ch, target + 2 * n, sizeof(ch));
        if (!ch)
            return n + 1;
    }
    return 0;
}

}  // namespace

CContext::CContext() {
    m_names.SetGrowSize(128);
    m_ranges.SetGrowSize(32);
    m_cache.SetGrowSize(21);
}

CContext::~CContext() {
    // A manager that loaded a file must be shut down first: cached fonts are released by
    // EmptyCache and not here. Keys added without a successful load are still dropped below.
    ASSERT(m_initialized == false);
    m_keys.Destroy();
}

// Ids count up from 0 in the order keys are first met, and an unknown key is registered even by a
// mere lookup. The id indexes both the font data arrays and the cache.
uint32_t CContext::KeyToId(uint32_t keyFirst, uint32_t keySecond) {
    const uint64_t key = FontMgrKey(keyFirst, keySecond);
    if (!m_keys.SlotCount())
        m_keys.Init();
    if (const FontKeyEntry* entry = m_keys.Find(HashKey64(key)))
        return entry->id;
    m_keys.Add(new FontKeyEntry(key, m_nextId));
    return m_nextId++;
}

uint64_t CContext::GetKey(uint32_t n) {
    const FontKeyEntry* entry = m_keys.Head();
    for (uint32_t i = 0; entry && i < n; ++i)
        entry = m_keys.Next(entry);
    return entry ? entry->GetKey() : 0;
}

bool CContext::Load(const char16_t* path) {
    unsigned error = 0;
    File::CFileHandle* handle = FileOpen(path, FILE_OPEN_READ | FILE_OPEN_SHARE_READ, &error);
    if (!handle)
        return false;
    uint32_t bytes = 0;
    // These bytes are needed only until LoadData returns, because AddFontData copies the numbers
    // and AddPath the path characters.
    const void* data = FileGetData(handle, &bytes);
    const bool loaded = data && LoadData(bytes, data);
    FileReleaseData(handle, data);
    HandleRelease(handle);
    return loaded;
}

bool CContext::LoadData(uint32_t bytes, const void* data) {
    if (PackFileGetType(bytes, data) != FONT_FILE_TYPE)
        return false;
    IPackFile* packFile = PackFileCreateDefault(0, bytes, data);
    if (!packFile)
        return false;
    uint32_t chunkBytes = 0;
    const auto* chunk =
        static_cast<const uint8_t*>(packFile->LockChunk(FONT_FILE_CHUNK, FONT_FILE_CHUNK_VERSION, &chunkBytes));
    const bool loaded = chunk && AddChunk(chunk, chunkBytes);
    if (chunk)
        packFile->UnlockChunk(FONT_FILE_CHUNK);
    packFile->Release();
    if (loaded)
        m_initialized = 1;
    return loaded;
}

bool CContext::AddChunk(const uint8_t* chunk, uint32_t chunkBytes) {
    // The count and the reference may be read only once the chunk is known to hold them.
    if (chunkBytes < sizeof(FontFileData))
        return false;
    const auto* root = reinterpret_cast<const FontFileData*>(chunk);
    const uint32_t count = root->records.Count();
    const auto* records = reinterpret_cast<const uint8_t*>(root->records.Data());
    // The product is 64-bit because 0x40000000 records of 68 bytes would wrap to 0 in 32 bits and
    // pass the check below.
    const uint64_t recordBytes = uint64_t(count) * sizeof(FontFileRecord);
    const uintptr_t start = reinterpret_cast<uintptr_t>(records);
    const uintptr_t base = reinterpret_cast<uintptr_t>(chunk);
    // Checked before any record is touched, so a refused chunk registers no keys. With one record
    // at offset 8 the end is 8 + 68 = 76; an empty list passes whatever its reference.
    if (count && (start < base || uint64_t(start - base) + recordBytes > chunkBytes)) {
        LogMsg(LOG_SEVERITY_ERROR, "Font file refused: its %u font records lie outside the chunk.", count);
        return false;
    }
    const auto* stored = reinterpret_cast<const FontFileRecord*>(records);
    // A bad record is logged and skipped, and the chunk still counts as loaded.
    for (uint32_t i = 0; i < count; ++i)
        AddFontData(i, stored[i], chunk, chunkBytes);
    return true;
}

void CContext::AddFontData(uint32_t index, const FontFileRecord& stored, const uint8_t* chunk,
                           uint32_t chunkBytes) {
    // The id is taken before the checks, so the key of a skipped record keeps its place in the
    // order that FindIndex falls back through.
    const uint32_t id = KeyToId(stored.key[0], stored.key[1]);
    if (!stored.cellHeight) {
        LogMsg(LOG_SEVERITY_ERROR, "Font record %u skipped: its cell height is 0.", index);
        return;
    }
    // The data is indexed by set, step and id. Each level grows on demand, and the gaps stay
    // empty.
    if (m_sets.size() <= stored.languageSet)
        m_sets.resize(stored.languageSet + 1u);
    std::vector<FontDataArray>& steps = m_sets[stored.languageSet];
    if (steps.size() <= stored.sizeStep)
        steps.resize(stored.sizeStep + 1u);
    FontDataArray& array = steps[stored.sizeStep];
    if (array.size() <= id)
        array.resize(id + 1u, FontData{});
    FontData& data = array[id];
    // The first definition of a set, step and key wins.
    if (data.fileCount) {
        LogMsg(LOG_SEVERITY_ERROR, "Font record %u skipped: set %u, step %u and its key are defined before.",
               index, unsigned(stored.languageSet), unsigned(stored.sizeStep));
        return;
    }
    // The two counts are read before the loop appends, so they mark where this font's names and
    // ranges begin.
    data = {stored.value, stored.cellWidth, stored.cellHeight, FONT_RANGE_COUNT, m_names.Count(), m_ranges.Count()};
    // Each range adds exactly one name, empty if there is no path, which lets Build walk names and
    // ranges in step.
    for (uint32_t r = 0; r < FONT_RANGE_COUNT; ++r) {
        AddPath(stored.paths[r], chunk, chunkBytes);
        m_ranges.Add(FONT_STANDARD_RANGES[r]);
    }
}

// A path that does not lie, terminated, inside the chunk counts as null.
void CContext::AddPath(const NPackFile::TPackPtr<char16_t>& field, const uint8_t* chunk, uint32_t chunkBytes) {
    const auto* target = reinterpret_cast<const uint8_t*>(field.Get());
    const uint8_t* chunkEnd = chunk + chunkBytes;
    // Compared as integers because a stored reference can point anywhere, even before the chunk.
    const bool inside = reinterpret_cast<uintptr_t>(target) >= reinterpret_cast<uintptr_t>(chunk) &&
                        reinterpret_cast<uintptr_t>(target) < reinterpret_cast<uintptr_t>(chunkEnd);
    const uint32_t length = inside ? FontMgrPathLength(target, chunkEnd) : 0;
    // A null reference is a normal missing range and is not logged.
    if (field && !length)
        LogMsg(LOG_SEVERITY_ERROR, "Font file: a range path outside the chunk or too long is taken as none.");
    const uint32_t start = m_names.Count();
    // At least one character is added: "ab" takes three with its terminator, and no path takes
    // one, the lone terminator set below.
    m_names.SetCount(start + std::max(length, 1u));
    m_names[start] = 0;
    if (length)
        std::memcpy(&m_names[start], target, length * sizeof(char16_t));
}

// An unknown or empty set falls back to set 0, and the step is clamped to those present: with
// steps 0 and 1, step 5 gives 1 and -3 gives 0. The result can be an empty array, and loading more
// data may move it.
const FontDataArray* CContext::ChooseArray(uint32_t set, int32_t step) const {
    if (m_sets.empty())
        return nullptr;
    if (set >= m_sets.size() || m_sets[set].empty())
        set = 0;
    const std::vector<FontDataArray>& steps = m_sets[set];
    if (steps.empty())
        return nullptr;
    const size_t index = std::min(size_t(std::max(step, 0)), steps.size() - 1);
    return &steps[index];
}

float CContext::GetScaleFactor() {
    // Negative steps scale by a tenth each, so -3 gives 0.7. ChooseArray clamps them to step 0, so
    // they change this factor and not the font chosen.
    if (m_curScale < 0)
        return 1.0f + 0.1f * float(std::max(m_curScale, FONT_MGR_MIN_SCALE));
    const FontDataArray* base = ChooseArray(0, 0);
    const FontDataArray* current = ChooseArray(m_language, m_curScale);
    if (!base || !current || base == current || base->empty() || current->empty() || !(*base)[0].height)
        return 1.0f;
    // Heights of id 0 stand for their steps: 15 against a base of 10 gives 1.5.
    return float((*current)[0].height) / float((*base)[0].height);
}

void CContext::SetLanguage(uint32_t set) {
    m_language = set;
    // Cache slots are keyed by id alone, so fonts of the former set would otherwise be served for
    // the new one.
    EmptyCache();
}

void CContext::SetScale(int32_t step) {
    m_curScale = step;
    EmptyCache();
}

void CContext::EmptyCache() {
    // Each filled slot owns one reference, also where several slots share a font.
    for (FontCacheEntry& entry : m_cache)
        GrFontRelease(entry.font);
    m_cache.SetCount(0);
}

// The cache goes even without a Load: fonts of GetFont are the built-in one.
void CContext::Shutdown() {
    EmptyCache();
    if (!m_initialized)
        return;
    // Cleared so that the destructor's assertion holds. The font data, names and ranges stay.
    m_initialized = 0;
    m_keys.Destroy();
}

// The entry the id falls back to: the nearest lower defined one, else 0.
uint32_t CContext::FindIndex(const FontDataArray* array, uint32_t id) const {
    if (!array || array->empty())
        return 0;
    // With ids 0 and 2 defined, id 1 falls to 0 and id 3 is clamped to 2. The search stops at 0
    // even if that entry is empty, and Build then supplies the built-in font.
    uint32_t index = std::min(id, uint32_t(array->size() - 1));
    while (index > 0 && !(*array)[index].height)
        --index;
    return index;
}

// The slot must exist and hold no font, since it is overwritten without a release. It takes over
// the new font's reference.
void CContext::Build(uint32_t index, const FontDataArray* array) {
    FontCacheEntry& entry = m_cache[index];
    const FontData* data = array && index < array->size() ? &(*array)[index] : nullptr;
    if (!data || !data->height) {
        // Nothing loaded, or no font at entry 0 of the array: the built-in font.
        entry = {GrFontCreateDefault(), 0, FONT_MGR_BUILTIN_HEIGHT};
        return;
    }
    CIGrFont* font = GrFontCreate(false, data->width, data->height);
    const char16_t* name = &m_names[data->firstName];
    for (uint32_t r = 0; r < data->fileCount; ++r) {
        const FontRange& range = m_ranges[data->firstRange + r];
        // An empty name adds no range, but the pointer still moves past its terminator to stay
        // level with m_ranges.
        if (*name)
            GrFontAddRange(font, uint16_t(range.first), uint16_t(range.terminating), name);
        name += std::char_traits<char16_t>::length(name) + 1;
    }
    uint32_t width = 0;
    uint32_t height = 0;
    // The cached height is the one the finished font reports, not the record's.
    GrFontGetExtents(font, &width, &height);
    entry = {font, data->value, height};
}

void CContext::GetFont(uint32_t keyFirst, uint32_t keySecond, CIGrFont** font, float* height,
                       uint32_t* value) {
    const uint32_t id = KeyToId(keyFirst, keySecond);
    if (m_cache.Count() <= id || !m_cache[id].font) {
        if (m_cache.Count() <= id) {
            const uint32_t start = m_cache.Count();
            m_cache.SetCount(id + 1);
            // A null font marks a slot as not built yet.
            std::memset(&m_cache[start], 0, (id + 1 - start) * sizeof(FontCacheEntry));
        }
        const FontDataArray* array = ChooseArray(m_language, m_curScale);
        const uint32_t index = FindIndex(array, id);
        // The substitute is built in its own slot, so all ids falling back to it share one font.
        // Its index is at most id, so the slot exists.
        if (!m_cache[index].font)
            Build(index, array);
        if (index != id) {
            // This slot needs a reference of its own because EmptyCache releases once per slot.
            // The substitute's value is not passed on; the slot gets 0.
            GrFontAddRef(m_cache[index].font);
            m_cache[id] = {m_cache[index].font, 0, m_cache[index].height};
        }
    }
    const FontCacheEntry& entry = m_cache[id];
    if (font) {
        GrFontAddRef(entry.font);
        *font = entry.font;
    }
    if (height)
        *height = float(entry.height);
    if (value)
        *value = entry.value;
}

}  // namespace FontMgr

FontMgr::IContext* FontMgrGetContext() {
    // Created on the first call and destroyed at program exit, so a loaded manager must have been
    // shut down by then.
    static FontMgr::CContext s_context;
    return &s_context;
}
