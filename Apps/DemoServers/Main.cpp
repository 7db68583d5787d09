// The demo servers (docs/demo-servers.md):
//   DemoServers --world <file> [--portal-port <n>] [--auth-port <n>] [--game-port <n>] [--log <file>]
//               [--quiet]
// serves the world's accounts on loopback until SIGINT or SIGTERM; it
// prints "portal 127.0.0.1:<port>", "auth 127.0.0.1:<port>" and
// "game <host>:<port>" once all listen (the game server's port is the
// client's game port, 6112, unless given; its host a free one of
// 127.0.0.0/8).
//   DemoServers --world <file> --add-account <name> [--character <name>]
// reads the account's password from standard input (one line) and writes
// its salt and verifier into the description, which it makes when missing.
//   DemoServers --world <file> --set-content-key <key file>
// writes the content key of the key file (64 hex digits) into the
// description, which it makes when missing: the login answer hands it out.
//   DemoServers --world <file> --set-progress <account> --progress <fields> [--flags <names>]
// gives the account configuration data holding that progress summary
// (fields as DemoProgress.h reads them) and the account's preferences with
// the named flags set, which its login hands out.

#include "Apps/DemoServers/DemoProgress.h"
#include "Apps/DemoServers/DemoServers.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Mem.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>

namespace {

constexpr char kDemoUsage[] =
    "usage: DemoServers --world <file> [--portal-port <n>] [--auth-port <n>] [--game-port <n>] [--log <file>]\n"
    "                   [--quiet]\n"
    "       DemoServers --world <file> --add-account <name> [--character <name>]  (password on standard input)\n"
    "       DemoServers --world <file> --set-content-key <key file>\n"
    "       DemoServers --world <file> --set-progress <account> --progress <fields> [--flags <names>]\n";

struct DemoArguments {
    std::string world;
    std::string addAccount;
    std::string character;
    std::string contentKeyFile;
    std::string progressAccount;
    std::string progress;
    std::string flags;
    DemoServersOptions options;
};

int DemoFail(const std::string& text) {
    std::fprintf(stderr, "DemoServers: %s\n", text.c_str());
    return 2;
}

bool DemoPort(const char* text, uint16_t* port) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (!*text || *end || value > 65535)
        return false;
    *port = uint16_t(value);
    return true;
}

bool DemoParse(int argc, char** argv, DemoArguments* arguments, std::string* error) {
    arguments->options.logToStderr = true;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--quiet") {
            arguments->options.logToStderr = false;
            continue;
        }
        if (i + 1 >= argc) {
            *error = option + " needs a value";
            return false;
        }
        const char* value = argv[++i];
        if (option == "--world")
            arguments->world = value;
        else if (option == "--add-account")
            arguments->addAccount = value;
        else if (option == "--character")
            arguments->character = value;
        else if (option == "--set-content-key")
            arguments->contentKeyFile = value;
        else if (option == "--set-progress")
            arguments->progressAccount = value;
        else if (option == "--progress")
            arguments->progress = value;
        else if (option == "--flags")
            arguments->flags = value;
        else if (option == "--log")
            arguments->options.logFile = value;
        else if (option == "--portal-port" && DemoPort(value, &arguments->options.portalPort))
            continue;
        else if (option == "--auth-port" && DemoPort(value, &arguments->options.authPort))
            continue;
        else if (option == "--game-port" && DemoPort(value, &arguments->options.gamePort))
            continue;
        else {
            *error = "unknown option or bad value: " + option;
            return false;
        }
    }
    if (arguments->world.empty()) {
        *error = "--world <file> is needed";
        return false;
    }
    return true;
}

// One line of standard input, without its line end, echo off on a
// terminal; false when none came or it is too long.
bool DemoReadPassword(std::string* password) {
    termios saved{};
    const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        std::fprintf(stderr, "password: ");
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    char line[DEMO_WORLD_PASSWORD_BYTES + 3] = {};
    const bool read = std::fgets(line, sizeof(line), stdin) != nullptr;
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fprintf(stderr, "\n");
    }
    size_t bytes = strnlen(line, sizeof(line));
    const bool whole = bytes < sizeof(line) - 1 || line[bytes - 1] == '\n';
    while (bytes && (line[bytes - 1] == '\n' || line[bytes - 1] == '\r'))
        --bytes;
    password->assign(line, bytes);
    MemSecureZero(line, sizeof(line));
    return read && whole;
}

// The description, or an empty world when there is no file yet.
bool DemoLoadOrNew(const std::string& path, DemoWorld* world, std::string* error) {
    struct stat info{};
    return stat(path.c_str(), &info) != 0 || DemoWorldLoad(path, world, error);
}

int DemoAddAccount(const DemoArguments& arguments) {
    DemoWorld world;
    std::string error;
    if (!DemoLoadOrNew(arguments.world, &world, &error))
        return DemoFail(error);
    std::string password;
    const bool read = DemoReadPassword(&password);
    char16_t character[DEMO_WORLD_CHARACTER_CHARS + 2] = {};
    const unsigned characterChars = StrUtf8ToUnicode(character, arguments.character.c_str(), DEMO_WORLD_CHARACTER_CHARS + 2,
                                                     unsigned(arguments.character.size()));
    const bool set = read && DemoWorldSetPassword(&world, arguments.addAccount, password,
                                                  std::u16string(character, characterChars), &error);
    MemSecureZero(password.data(), password.size());
    if (!read)
        return DemoFail("no password of 1 to 63 bytes on standard input");
    if (!set)
        return DemoFail(error);
    if (!DemoWorldSave(arguments.world, world, &error))
        return DemoFail(error);
    std::fprintf(stderr, "DemoServers: account %s written to %s\n", arguments.addAccount.c_str(),
                 arguments.world.c_str());
    return 0;
}

int DemoSetContentKey(const DemoArguments& arguments) {
    DemoWorld world;
    std::string error, text;
    std::ifstream file(arguments.contentKeyFile, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (!file || !DemoWorldParseContentKey(text, &world.contentKey))
        return DemoFail(arguments.contentKeyFile + ": no content key of 64 hex digits");
    const std::vector<uint8_t> key = world.contentKey;
    if (!DemoLoadOrNew(arguments.world, &world, &error))
        return DemoFail(error);
    world.contentKey = key;
    if (!DemoWorldSave(arguments.world, world, &error))
        return DemoFail(error);
    std::fprintf(stderr, "DemoServers: content key written to %s\n", arguments.world.c_str());
    return 0;
}

int DemoSetProgress(const DemoArguments& arguments) {
    DemoWorld world;
    std::string error;
    std::vector<uint8_t> config;
    if (!DemoProgressConfig(arguments.progress, arguments.flags, &config, &error) ||
        !DemoWorldLoad(arguments.world, &world, &error))
        return DemoFail(error);
    if (!DemoWorldKeepConfig(&world, arguments.progressAccount, config))
        return DemoFail(arguments.world + " holds no account " + arguments.progressAccount);
    if (!DemoWorldSave(arguments.world, world, &error))
        return DemoFail(error);
    std::fprintf(stderr, "DemoServers: progress of %s written to %s\n", arguments.progressAccount.c_str(),
                 arguments.world.c_str());
    return 0;
}

int DemoServe(const DemoArguments& arguments) {
    // The servers' threads inherit the mask: the signals reach sigwait
    // alone.
    sigset_t quit;
    sigemptyset(&quit);
    sigaddset(&quit, SIGINT);
    sigaddset(&quit, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &quit, nullptr);
    CDemoServers servers;
    std::string error;
    if (!servers.Start(arguments.world, arguments.options, &error))
        return DemoFail(error);
    std::printf("portal 127.0.0.1:%u\nauth 127.0.0.1:%u\ngame %s\n", unsigned(servers.GetPortalPort()),
                unsigned(servers.GetAuthPort()), servers.GetGameAddressText().c_str());
    std::fflush(stdout);
    int signal = 0;
    sigwait(&quit, &signal);
    servers.Stop();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    DemoArguments arguments;
    std::string error;
    if (!DemoParse(argc, argv, &arguments, &error)) {
        std::fprintf(stderr, "DemoServers: %s\n%s", error.c_str(), kDemoUsage);
        return 2;
    }
    if (!arguments.contentKeyFile.empty())
        return DemoSetContentKey(arguments);
    if (!arguments.progressAccount.empty())
        return DemoSetProgress(arguments);
    return arguments.addAccount.empty() ? DemoServe(arguments) : DemoAddAccount(arguments);
}
