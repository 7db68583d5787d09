/*
 * Saves the static chat channels to numbered text files. The command strings the chosen channels'
 * lines into one coded text and hands it to TextDecodeAsync; the decoded text comes back through a
 * callback, which picks the folder and has the file written. That callback gets no host from the
 * command, so it asks CommCliHostGet again. The writer makes the folder, takes the next number and
 * reports to the feedback channel. Nothing is remembered between dumps: the numbering is read from
 * the folder's file names each time.
 */
#include "Game/Comm/CommCliActions.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Env.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextDecode.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace {

// A line break; "%str1%" with the folder path: the folder is full; with the
// file path: the dump was written.
constexpr uint32_t COMM_TEXT_LINE_BREAK = 49801;
constexpr uint32_t COMM_TEXT_PIECE = 49787;
constexpr uint32_t COMM_TEXT_DUMP_FOLDER_FULL = 46438;
constexpr uint32_t COMM_TEXT_DUMP_WRITTEN = 48517;
constexpr unsigned COMM_PATH_CHARS = 1024;

bool CommIsSpace(char16_t c) {
    return c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r' || c == u' ';
}

// Plain characters go in as the parameter of a coded text, because the text stays a chain of codes
// until it is decoded.
const char16_t* CommConcatLiteral(const char16_t* text, const char16_t* literal) {
    return TextConcat(text, COMM_TEXT_PIECE, TEXT_PARAM_LITERAL1, literal, TEXT_PARAM_END);
}

// The coded text of one channel's lines; the unchanged text when it has none.
const char16_t* CommChatDumpChannel(ICommCliHost& host, uint32_t channel, const char16_t* text) {
    const char16_t* line = host.GetChannelLine(channel, 0);
    if (!line)
        return text;
    text = TextConcatCoded(text, host.GetChannelName(channel));
    text = TextConcatId(text, COMM_TEXT_LINE_BREAK);
    text = CommConcatLiteral(text, u"--------------------");
    for (uint32_t index = 1; line; line = host.GetChannelLine(channel, index++)) {
        text = TextConcatId(text, COMM_TEXT_LINE_BREAK);
        text = TextConcatCoded(text, line);
    }
    text = TextConcatId(text, COMM_TEXT_LINE_BREAK);
    return TextConcatId(text, COMM_TEXT_LINE_BREAK);
}

void CommChatDumpDecoded(uint32_t, const char16_t* text) {
    CommChatDumpWrite(*CommCliHostGet(), CommChatDumpFolder(), text);
}

// The decimal number of three characters, -1 when they are not digits.
int CommChatDumpDigits(const char16_t* digits) {
    int number = 0;
    for (int i = 0; i < 3; ++i) {
        if (digits[i] < u'0' || digits[i] > u'9')
            return -1;
        number = number * 10 + (digits[i] - u'0');
    }
    return number;
}

// "kx???.txt", letters of the fixed parts without case.
bool CommChatDumpNameMatches(const std::u16string& name) {
    // The size is tested first so that substr(5) is in range: 2 letters, 3 characters, 4 for the
    // ending. The middle three are not checked here; kxabc.txt passes and CommChatDumpNumber drops
    // it.
    return name.size() == 9 && StrCmpI(name.substr(0, 2).c_str(), u"kx") == 0 &&
           StrCmpI(name.substr(5).c_str(), u".txt") == 0;
}

// CommChatDumpNumber looks only at the three characters before the last dot, so without this
// filter a foreign notes999.txt would count as dump 999.
std::vector<std::u16string> CommChatDumpList(const std::filesystem::path& folder) {
    std::vector<std::u16string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::u16string name = entry.path().filename().u16string();
        if (CommChatDumpNameMatches(name))
            names.push_back(std::move(name));
    }
    return names;
}

// The text with each line feed as CR LF, then one zero character, as
// UTF-16 little-endian bytes.
std::vector<char> CommChatDumpBytes(const char16_t* text) {
    std::vector<char> bytes;
    auto put = [&bytes](char16_t c) {
        bytes.push_back(char(c & 0xFF));
        bytes.push_back(char(c >> 8));
    };
    for (const char16_t* pos = text; *pos; ++pos) {
        if (*pos == u'\n')
            put(u'\r');
        put(*pos);
    }
    put(0);
    return bytes;
}

void CommFeedback(ICommCliHost& host, uint32_t textId, const std::u16string& path) {
    host.AddLine(COMM_CHAT_CHANNEL_FEEDBACK, COMM_CHAT_DISPLAY_FEEDBACK,
                 TextFormat(textId, TEXT_PARAM_LITERAL1, path.c_str(), TEXT_PARAM_END));
}

}  // namespace

void CommCliChatDump(ICommCliHost& host, const char16_t* rest) {
    while (CommIsSpace(*rest))
        ++rest;
    const bool dev = StrCmpI(rest, u"dev") == 0;
    const char16_t* text = u"";
    for (uint32_t channel = 0; channel < COMM_CHAT_STATIC_CHANNELS; ++channel) {
        // With dev set this holds for channel 2 alone, without it for the other 12 of channels 0
        // to 12.
        if ((channel == COMM_CHAT_CHANNEL_DEV) == dev)
            text = CommChatDumpChannel(host, channel, text);
    }
    // Channels without lines add nothing, so an empty text means there is nothing to save, and
    // neither folder nor message appears.
    if (*text)
        TextDecodeAsync(text, CommChatDumpDecoded, 0);
}

std::u16string CommChatDumpFolder() {
    char16_t userData[COMM_PATH_CHARS];
    PlatformGetUserDataPath(COMM_PATH_CHARS, userData);
    return std::u16string(userData) + u"/ChatDumps";
}

int CommChatDumpNumber(std::span<const std::u16string> fileNames) {
    std::array<bool, COMM_CHAT_DUMP_FILES> used = {};
    int highest = -1;
    for (const std::u16string& name : fileNames) {
        if (name.size() <= 5)
            continue;
        const size_t dot = name.rfind(u'.');
        if (dot == std::u16string::npos || dot < 3)
            continue;
        // For kx041.txt the dot is at 5 and the digits start at 2, giving 41. The dot test above
        // keeps the start from falling before the name.
        const int number = CommChatDumpDigits(name.c_str() + dot - 3);
        if (number < 0 || number >= int(COMM_CHAT_DUMP_FILES))
            continue;
        used[size_t(number)] = true;
        highest = std::max(highest, number);
    }
    // An empty folder leaves highest at -1 and gives 0; 41 gives 42. Gaps below the highest stay
    // unused until 999 is taken, and then the search below hands out the lowest free number.
    if (highest + 1 < int(COMM_CHAT_DUMP_FILES))
        return highest + 1;
    const auto free = std::find(used.begin(), used.end(), false);
    return free == used.end() ? -1 : int(free - used.begin());
}

bool CommChatDumpWrite(ICommCliHost& host, const std::u16string& folder, const char16_t* text) {
    const std::filesystem::path folderPath(folder);
    std::error_code error;
    std::filesystem::create_directories(folderPath, error);
    // create_directories also returns false for a folder that already exists, so failure is read
    // from the error code instead.
    if (error || !std::filesystem::is_directory(folderPath, error))
        return false;
    const std::vector<std::u16string> names = CommChatDumpList(folderPath);
    const int number = CommChatDumpNumber(names);
    if (number < 0) {
        CommFeedback(host, COMM_TEXT_DUMP_FOLDER_FULL, folder);
        return false;
    }
    char16_t fileName[16];
    StrPrintf(fileName, 16, u"kx%03u.txt", unsigned(number));
    const std::u16string path = folder + u"/" + fileName;
    const std::vector<char> bytes = CommChatDumpBytes(text);
    std::ofstream file(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
    if (!file.write(bytes.data(), std::streamsize(bytes.size())))
        return false;
    // Closing flushes the stream, so this comes before the chat names the file.
    file.close();
    CommFeedback(host, COMM_TEXT_DUMP_WRITTEN, path);
    return true;
}
