/*
 * Scans the numbered folders of a process tree and stops at the first process that carries a known
 * voice-chat name. Each name read from a file or link is cut to its last path part, lowercased and
 * stripped of ".exe" before the compare. What cannot be opened or read gives an empty name, which
 * matches nothing, so a process that exits during the scan is passed over.
 */
#include "Engine/Audio/AuVoiceChat.h"

#include <dirent.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

// Entries must be lower case and without ".exe", the form names are brought to before the compare.
constexpr std::array<std::string_view, 3> s_voiceChatPrograms = {"ventrilo", "teamspeak", "mumble"};

// The last part of a path, either slash.
std::string_view AuVoiceBaseName(std::string_view path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Compares whole names: "C:\Program Files\Ventrilo\VENTRILO.EXE" becomes "ventrilo" and matches,
// "teamspeak3" does not.
bool AuVoiceIsProgram(std::string_view name) {
    std::string lower;
    for (char c : AuVoiceBaseName(name))
        lower += char(std::tolower(static_cast<unsigned char>(c)));
    constexpr std::string_view exe = ".exe";
    if (lower.size() > exe.size() && lower.compare(lower.size() - exe.size(), exe.size(), exe) == 0)
        lower.resize(lower.size() - exe.size());
    for (std::string_view program : s_voiceChatPrograms)
        if (lower == program)
            return true;
    return false;
}

// The first line (comm) or first zero-terminated field (cmdline) of a file.
std::string AuVoiceReadField(const std::string& path) {
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return {};
    char buffer[4096];
    const size_t got = fread(buffer, 1, sizeof(buffer), file);
    fclose(file);
    std::string field(buffer, got);
    // The explicit length 2 keeps the zero byte in the set; a view of the bare literal would end
    // before it.
    const size_t end = field.find_first_of(std::string_view("\n\0", 2));
    if (end != std::string::npos)
        field.resize(end);
    return field;
}

std::string AuVoiceReadLink(const std::string& path) {
    char buffer[4096];
    // readlink adds no terminator, so the returned length bounds the string; -1 on failure gives
    // an empty one.
    const ssize_t got = readlink(path.c_str(), buffer, sizeof(buffer));
    return got > 0 ? std::string(buffer, size_t(got)) : std::string();
}

bool AuVoiceProcessIsProgram(const std::string& folder) {
    return AuVoiceIsProgram(AuVoiceReadField(folder + "/comm")) ||
           AuVoiceIsProgram(AuVoiceReadField(folder + "/cmdline")) ||
           AuVoiceIsProgram(AuVoiceReadLink(folder + "/exe"));
}

bool AuVoiceIsProcessFolder(const char* name) {
    if (!*name)
        return false;
    for (; *name; ++name)
        if (!std::isdigit(static_cast<unsigned char>(*name)))
            return false;
    return true;
}

}  // namespace

bool AudioVoiceChatRunning(const char* procRoot) {
    DIR* root = opendir(procRoot);
    if (!root)
        return false;
    bool running = false;
    while (const dirent* entry = readdir(root)) {
        if (AuVoiceIsProcessFolder(entry->d_name) &&
            AuVoiceProcessIsProgram(std::string(procRoot) + "/" + entry->d_name)) {
            running = true;
            break;
        }
    }
    closedir(root);
    return running;
}
