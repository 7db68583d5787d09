// A stand-in client for the self-patch tests. It starts as the client does,
// with PatchComplete. When it goes on and finds "update" beside itself (the
// new executable, with its signature in "update.sig"), it takes the files
// and hands them to PatchWriteAndRun, writing "marker" = "refused" when that
// refuses them. Otherwise it writes "marker" with its own path and its
// arguments, one a line.

#include "Core/Basics/Str.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Platform/Common/Env.h"
#include "Engine/Launch/Launch.h"
#include "Engine/Patch/SelfPatch.h"
#include "Services/Cmd/Cmd.h"

#include <cstdio>
#include <string>

namespace {

// The command line as the client's entry builds it: arguments with blanks
// in double quotes.
std::u16string SelfPatchProgramCommandLine(int argc, char** argv) {
    std::u16string line;
    for (int i = 0; i < argc; ++i) {
        char16_t wide[1024];
        StrUtf8ToUnicode(wide, argv[i], arrsize(wide));
        const bool quoted = !*wide || StrChr(wide, u' ');
        line += std::u16string(i ? u" " : u"") + (quoted ? u"\"" : u"") + wide + (quoted ? u"\"" : u"");
    }
    return line;
}

std::string SelfPatchProgramExePath() {
    char16_t exe[ENV_MAX_PATH];
    char system[ENV_SYSTEM_PATH_BYTES];
    EnvGetExePath(ENV_MAX_PATH, exe);
    return EnvGetSystemPath(exe, system, sizeof(system)) ? system : "";
}

void SelfPatchProgramWriteMarker(const std::string& folder, const std::string& text) {
    const std::string part = folder + "marker.part";
    if (FILE* file = fopen(part.c_str(), "wbe")) {
        fwrite(text.data(), 1, text.size(), file);
        fclose(file);
        rename(part.c_str(), (folder + "marker").c_str());
    }
}

std::string SelfPatchProgramRead(const std::string& path) {
    std::string bytes;
    if (FILE* file = fopen(path.c_str(), "rbe")) {
        char chunk[65536];
        size_t got;
        while ((got = fread(chunk, 1, sizeof(chunk), file)) > 0)
            bytes.append(chunk, got);
        fclose(file);
    }
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    const std::u16string commandLine = SelfPatchProgramCommandLine(argc, argv);
    CmdSetProcessCommandLine(commandLine.c_str());
    if (!PatchComplete())
        return 0;
    const std::string exe = SelfPatchProgramExePath();
    const std::string folder = exe.substr(0, exe.rfind('/') + 1);
    const std::string taken = folder + "update.taken";
    if (!rename((folder + "update").c_str(), taken.c_str())) {
        rename((folder + "update.sig").c_str(), (taken + ".sig").c_str());
        const std::string bytes = SelfPatchProgramRead(taken);
        std::string signature = SelfPatchProgramRead(taken + ".sig");
        signature.resize(LAUNCH_SIGNATURE_BYTES);
        if (!PatchWriteAndRun(bytes.data(), uint32_t(bytes.size()),
                              reinterpret_cast<const uint8_t*>(signature.data())))
            SelfPatchProgramWriteMarker(folder, "refused");
        return 0;
    }
    std::string marker = exe;
    for (int i = 1; i < argc; ++i)
        marker += std::string("\n") + argv[i];
    SelfPatchProgramWriteMarker(folder, marker);
    CmdSetProcessCommandLine(nullptr);
    return 0;
}
