/*
 * Turns m3u and pls text into one flat list of name and value tags, and tells by content or by
 * file name whether something looks like a playlist. SoundPlaylistRead drops the byte-order mark,
 * picks a reader by the first line, and both readers walk the text through SoundPlaylistLines. Up
 * to SoundPlaylistAdd, which copies, values are views into the caller's image, so the image has to
 * last for the call but no longer. Tags from m3u keep the order of the lines, while pls entries
 * are collected first and sorted by number.
 */
#include "Kits/Sound/SoundPlaylist.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string_view>

namespace {

bool SoundPlaylistStartsWith(std::string_view text, std::string_view start) {
    if (text.size() < start.size())
        return false;
    for (size_t i = 0; i < start.size(); ++i)
        if (std::tolower(uint8_t(text[i])) != std::tolower(uint8_t(start[i])))
            return false;
    return true;
}

std::string_view SoundPlaylistText(const void* image, size_t bytes) {
    std::string_view text(static_cast<const char*>(image), bytes);
    // Left in place, the mark would keep the first line from matching "#EXTM3U" or "[playlist]".
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    return text;
}

std::string_view SoundPlaylistTrim(std::string_view text) {
    // Lines are split at LF alone, so a CRLF file leaves its CR here at the end.
    while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    return text;
}

// Calls line(text) for each line, trimmed, empty ones skipped.
template <typename TLine>
void SoundPlaylistLines(std::string_view text, TLine&& line) {
    while (!text.empty()) {
        const size_t end = std::min(text.find('\n'), text.size());
        const std::string_view one = SoundPlaylistTrim(text.substr(0, end));
        if (!one.empty())
            line(one);
        // The last line may have no LF, and then end + 1 lies past the text. For "a\nb" the rounds
        // remove 2 characters and then min(2, 1) = 1.
        text.remove_prefix(std::min(end + 1, text.size()));
    }
}

void SoundPlaylistAdd(TSoundVector<SoundPlaylistTag>* tags, const char* name, std::string_view value) {
    tags->push_back({name, std::string(value)});
}

void SoundPlaylistReadM3u(std::string_view text, TSoundVector<SoundPlaylistTag>* tags) {
    SoundPlaylistLines(text, [&](std::string_view line) {
        if (SoundPlaylistStartsWith(line, "#EXTINF:")) {
            line.remove_prefix(8);
            // Only the first comma splits, so a title may hold more of them. "#EXTINF:123, One"
            // gives LENGTH "123" and TITLE "One"; without a comma the whole rest is the length and
            // no title is added.
            const size_t comma = line.find(',');
            SoundPlaylistAdd(tags, "LENGTH", SoundPlaylistTrim(line.substr(0, comma)));
            if (comma != std::string_view::npos)
                SoundPlaylistAdd(tags, "TITLE", SoundPlaylistTrim(line.substr(comma + 1)));
        } else if (line.front() != '#') {
            // Other lines starting with '#', the "#EXTM3U" header among them, are dropped. The
            // front() above relies on empty lines being skipped.
            SoundPlaylistAdd(tags, "FILE", line);
        }
    });
}

struct SoundPlsEntry {
    uint32_t number;
    uint32_t rank;  // File, Title, Length
    const char* name;
    std::string_view value;
};

void SoundPlaylistReadPls(std::string_view text, TSoundVector<SoundPlaylistTag>* tags) {
    static constexpr struct {
        std::string_view key;
        const char* name;
    } kKeys[] = {{"File", "FILE"}, {"Title", "TITLE"}, {"Length", "LENGTH"}};
    TSoundVector<SoundPlsEntry> entries;
    SoundPlaylistLines(text, [&](std::string_view line) {
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            return;
        for (uint32_t rank = 0; rank < std::size(kKeys); ++rank) {
            const auto& key = kKeys[rank];
            // At least one character must stand between key and '='. "File=x" has its '=' at 4,
            // the key's own size, and is passed over; "File12=x" has it at 6 and leaves "12".
            if (!SoundPlaylistStartsWith(line, key.key) || equals <= key.key.size())
                continue;
            const std::string_view digits = line.substr(key.key.size(), equals - key.key.size());
            // Nine digits reach 999999999 at most, which fits uint32_t. Signs and blanks are
            // refused too.
            if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos)
                continue;
            const uint32_t number = uint32_t(std::strtoul(std::string(digits).c_str(), nullptr, 10));
            entries.push_back({number, rank, key.name, SoundPlaylistTrim(line.substr(equals + 1))});
        }
    });
    // Entries by number, each its file first.
    std::stable_sort(entries.begin(), entries.end(), [](const SoundPlsEntry& a, const SoundPlsEntry& b) {
        // Numbers compare as values, so File10 comes after File2. The stable sort keeps repeated
        // keys in the order of the text.
        return a.number != b.number ? a.number < b.number : a.rank < b.rank;
    });
    for (const SoundPlsEntry& entry : entries)
        SoundPlaylistAdd(tags, entry.name, entry.value);
}

}  // namespace

bool SoundPlaylistSniff(const void* image, size_t bytes) {
    // Not trimmed, unlike the first line in SoundPlaylistRead: a blank before the header makes
    // this answer false.
    const std::string_view text = SoundPlaylistText(image, bytes);
    return SoundPlaylistStartsWith(text, "#EXTM3U") || SoundPlaylistStartsWith(text, "[playlist]");
}

bool SoundPlaylistNamed(const char* fileName) {
    const std::string_view name(fileName);
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return false;
    const std::string_view extension = name.substr(dot);
    for (std::string_view known : {".m3u", ".m3u8", ".pls"})
        if (extension.size() == known.size() && SoundPlaylistStartsWith(extension, known))
            return true;
    return false;
}

bool SoundPlaylistRead(const void* image, size_t bytes, TSoundVector<SoundPlaylistTag>* tags) {
    const std::string_view text = SoundPlaylistText(image, bytes);
    // Tested before the clear, so this refusal leaves the caller's tags as they were; the one for
    // a foreign section leaves them empty.
    if (text.find('\0') != std::string_view::npos)
        return false;
    tags->clear();
    const std::string_view first = SoundPlaylistTrim(text.substr(0, text.find('\n')));
    if (SoundPlaylistStartsWith(first, "[playlist]"))
        SoundPlaylistReadPls(text, tags);
    else if (SoundPlaylistStartsWith(first, "["))
        return false;
    else
        SoundPlaylistReadM3u(text, tags);
    return true;
}
