/*
 * Registers playlist files under tokens and turns their entries into FileNameData records with
 * full names. Creating a playlist only stores its name and token in a hash table; a later call to
 * ExternalPlaylistsLoad opens the files through the audio device and removes the playlists that
 * cannot be read. Until then a playlist can be found by token but does not count as loaded. The
 * objects come from one pool and are reference counted, and taking one out of the table gives up
 * the table's reference. A loaded playlist holds a device sound until it is destroyed.
 */
#include "Engine/Audio/AuExternalPlaylist.h"

#include "Engine/Audio/AuLog.h"
#include "Engine/Audio/AuPool.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Common/Immortal.h"
#include "Core/Platform/Common/Mem.h"
#include "Services/File3/File.h"

#include <cstring>
#include <vector>

namespace Audio {
namespace {

// A local static is built on first use, so callers do not depend on the order in which static
// objects of different files are initialised.
TAudioPool<CExternalPlaylist>& ExternalPlaylistPool() {
    static TImmortal<TAudioPool<CExternalPlaylist>> s_pool(AUDIO_STRIPE_SCRIPT);
    return s_pool.Get();
}

using CExternalPlaylistTable = THashTable<CExternalPlaylist, THashKeyVal<Token64>>;

CExternalPlaylistTable& ExternalPlaylistTable() {
    static TImmortal<CExternalPlaylistTable> s_table;
    return s_table.Get();
}

bool ExternalIsSeparator(char16_t c) {
    return c == u'/' || c == u'\\';
}

// Testing name[0] first keeps an empty name from being read past its terminator.
bool ExternalIsAbsolute(const char16_t* name) {
    return ExternalIsSeparator(name[0]) || (name[0] && name[1] == u':');
}

// The playlist leaves the table before Release, which may delete it while the table still links to
// it. A caller walking the table must fetch the next playlist first.
void ExternalRemove(CExternalPlaylist* playlist) {
    ExternalPlaylistTable().Remove(playlist);
    playlist->Release();
}

}  // namespace

// --- one playlist ---------------------------------------------------------------

CExternalPlaylist* CExternalPlaylist::Create(const char16_t* fileName, Token64 token) {
    // A name of exactly EXTERNAL_PLAYLIST_NAME_CHARS is refused as well, since the buffer also
    // needs the terminator.
    if (!fileName || StrLen(fileName) >= EXTERNAL_PLAYLIST_NAME_CHARS)
        return nullptr;
    return ExternalPlaylistPool().New(fileName, token);
}

CExternalPlaylist::CExternalPlaylist(const char16_t* fileName, Token64 token) : THashKeyVal<Token64>(token) {
    StrCopy(m_fileName, fileName, EXTERNAL_PLAYLIST_NAME_CHARS);
    unsigned folderChars = 0;
    // Finds the end of the last separator: "music/a/list.m3u" gives 8 characters, "music/a/". A
    // name without a separator leaves the folder empty.
    for (unsigned i = 0; m_fileName[i]; ++i)
        if (ExternalIsSeparator(m_fileName[i]))
            folderChars = i + 1;
    std::memcpy(m_folder, m_fileName, folderChars * sizeof(char16_t));
    m_folder[folderChars] = 0;
}

CExternalPlaylist::~CExternalPlaylist() {
    FreeEntries();
    // The device is needed only if a sound was loaded, so a loaded playlist has to be destroyed
    // while the device still exists.
    if (m_sound)
        AudioDevice()->ReleasePlaylistSound(m_sound);
    m_sound = 0;
}

// The last release returns the object to its pool. A count already at zero asserts and is left
// alone instead of wrapping round.
void CExternalPlaylist::Release() {
    ASSERTMSG(m_refCount.load(), "m_refCount.count");
    if (!m_refCount.load() || --m_refCount)
        return;
    ExternalPlaylistPool().Delete(this);
}

// A failed load leaves no sound and no entries behind.
bool CExternalPlaylist::Load() {
    IDevice* device = AudioDevice();
    SoundHandle sound = 0;
    if (!device->CreatePlaylistSound(m_fileName, &sound) || !sound) {
        const CFileDisplayName name(m_fileName);
        LogPrint(AUDIO_LOG_INFO, u"Can't initialize playlist %s.  Could not open file.", name.Str());
        return false;
    }
    // Stored before ReadEntries, which reads the entries through m_sound.
    m_sound = sound;
    const int32_t count = device->GetPlaylistCount(sound);
    // An empty list, a failed allocation and a list without one usable name all end here, and the
    // sound is given back.
    if (count <= 0 || !ReadEntries(device, count)) {
        LogPrint(AUDIO_LOG_INFO, u"Playlist %s had no files.", m_fileName);
        device->ReleasePlaylistSound(m_sound);
        m_sound = 0;
        return false;
    }
    return true;
}

// Puts the playlist's folder before a relative entry: "music/" and "a.mp3" give 11 characters plus
// the terminator. An absolute entry is copied unchanged. The out buffer must hold
// EXTERNAL_PLAYLIST_NAME_CHARS.
bool CExternalPlaylist::MakeEntryName(const char16_t* entry, char16_t* out) const {
    const unsigned entryChars = StrLen(entry);
    if (!entryChars)
        return false;
    const unsigned folderChars = ExternalIsAbsolute(entry) ? 0 : StrLen(m_folder);
    if (folderChars + entryChars >= EXTERNAL_PLAYLIST_NAME_CHARS)
        return false;
    std::memcpy(out, m_folder, folderChars * sizeof(char16_t));
    std::memcpy(out + folderChars, entry, (entryChars + 1) * sizeof(char16_t));
    return true;
}

// Entries and their name buffers lie in one block, so that every entry's
// 32-bit self-relative name field reaches its buffer. An entry whose name
// does not fit is skipped.
bool CExternalPlaylist::ReadEntries(IDevice* device, int32_t count) {
    const size_t entryBytes = size_t(count) * sizeof(FileNameData);
    const size_t nameBytes = size_t(count) * EXTERNAL_PLAYLIST_NAME_CHARS * sizeof(char16_t);
    // Keeps the block below 2 GB, so its size fits the allocator's unsigned argument and the
    // offset from any entry to its name fits in 32 signed bits.
    if (entryBytes + nameBytes > UINT32_MAX / 2)
        return false;
    auto* block = static_cast<uint8_t*>(MemAlloc(MEM_ARENA_AUDIO, unsigned(entryBytes + nameBytes), 0, true, __FILE__,
                                                 __LINE__, AUDIO_MEM_CATEGORY, MEM_FLAG_MAY_FAIL));
    if (!block)
        return false;
    m_entries = reinterpret_cast<FileNameData*>(block);
    auto* names = reinterpret_cast<char16_t*>(block + entryBytes);
    std::vector<char16_t> text(EXTERNAL_PLAYLIST_READ_CHARS);
    m_entryCount = 0;
    for (int32_t i = 0; i < count; ++i) {
        // Cleared each time, so an entry the device does not fill in counts as empty instead of
        // repeating the one before.
        text[0] = 0;
        device->GetPlaylistEntry(m_sound, i, text.data(), EXTERNAL_PLAYLIST_READ_CHARS);
        text.back() = 0;
        // The slot follows the entries kept, not i: if the second of three is skipped, the third
        // takes slot 1 and the array has no gaps.
        char16_t* name = names + size_t(m_entryCount) * EXTERNAL_PLAYLIST_NAME_CHARS;
        if (!MakeEntryName(text.data(), name)) {
            LogPrint(AUDIO_LOG_INFO, u"Playlist %s: entry %d skipped, its name is empty or too long.", m_fileName,
                     int(i));
            continue;
        }
        FileNameData& entry = m_entries[m_entryCount++];
        entry.condition = 0;
        entry.language = 0;
        entry.volume = 1.0f;
        entry.weight = 1.0f;
        // The field stores a distance from itself, so the record must stay where it is in the
        // block.
        entry.fileName.Set(name);
        entry.audioType = 1;
        entry.noteBase = 0;
        entry.noteMin = 0;
        entry.noteMax = 0;
    }
    if (m_entryCount)
        return true;
    FreeEntries();
    return false;
}

// The names share the block and go with it. Clearing the pointer keeps the destructor from freeing
// the block again after a failed load.
void CExternalPlaylist::FreeEntries() {
    MemFree(m_entries);
    m_entries = nullptr;
    m_entryCount = 0;
}

// --- the engine's table -----------------------------------------------------------

bool ExternalPlaylistCreate(const char16_t* fileName, Token64 token) {
    if (ExternalPlaylistFind(token)) {
        const CLogTokenText name(token);
        LogPrint(AUDIO_LOG_ERROR, u"Playlist %s not created.  Token %s already in use.", fileName ? fileName : u"",
                 name.Str());
        return false;
    }
    CExternalPlaylist* playlist = CExternalPlaylist::Create(fileName, token);
    if (!playlist) {
        LogPrint(AUDIO_LOG_INFO, u"Can't initialize playlist %s.  Could not open file.", fileName ? fileName : u"");
        return false;
    }
    CExternalPlaylistTable& table = ExternalPlaylistTable();
    // The table gets its slots with the first playlist; until then lookups must check SlotCount.
    if (!table.SlotCount())
        table.Init();
    table.Add(playlist);
    return true;
}

void ExternalPlaylistsLoad() {
    CExternalPlaylistTable& table = ExternalPlaylistTable();
    for (CExternalPlaylist* playlist = table.Head(); playlist;) {
        CExternalPlaylist* next = table.Next(playlist);
        // Loaded playlists are passed over, so the call can be repeated after new ones are
        // created. A playlist that fails is removed, which frees its token.
        if (!playlist->IsLoaded() && !playlist->Load())
            ExternalRemove(playlist);
        playlist = next;
    }
}

// Returns a plain pointer without adding a reference, so it is good only while something else
// keeps the playlist alive.
CExternalPlaylist* ExternalPlaylistFind(Token64 token) {
    CExternalPlaylistTable& table = ExternalPlaylistTable();
    return table.SlotCount() ? table.Find(THashKeyVal<Token64>(token)) : nullptr;
}

// Token 0 means no playlist here and is not looked up.
CExternalPlaylist* ExternalPlaylistFindLoaded(Token64 token) {
    CExternalPlaylist* playlist = token ? ExternalPlaylistFind(token) : nullptr;
    return playlist && playlist->IsLoaded() ? playlist : nullptr;
}

// Walks the whole table and includes playlists that are not loaded yet.
unsigned ExternalPlaylistsCount() {
    unsigned count = 0;
    CExternalPlaylistTable& table = ExternalPlaylistTable();
    for (CExternalPlaylist* playlist = table.Head(); playlist; playlist = table.Next(playlist))
        ++count;
    return count;
}

// Each removal changes the head, so the loop reads it afresh until the table is empty. A playlist
// referenced elsewhere outlives this call.
void ExternalPlaylistsReleaseAll() {
    CExternalPlaylistTable& table = ExternalPlaylistTable();
    while (CExternalPlaylist* playlist = table.Head())
        ExternalRemove(playlist);
}

}  // namespace Audio
