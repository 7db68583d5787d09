// The content tool: writes the content folder that scripts/asset-server
// serves to the client, checks one, and manages the signing key.
// docs/content-service.md describes the folder and the description syntax.

#include "Apps/AssetContent/ContentCheck.h"
#include "Apps/AssetContent/ContentDemo.h"
#include "Apps/AssetContent/ContentDesc.h"
#include "Apps/AssetContent/ContentFs.h"
#include "Apps/AssetContent/ContentWrite.h"
#include "Core/Platform/Common/Log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

const char s_usage[] =
    "usage:\n"
    "  Kx2AssetContent --write <folder> --key <pem> <description>\n"
    "  Kx2AssetContent --demo <folder> --key <pem> [--exe <path>] [--source <checkout>]\n"
    "  Kx2AssetContent --select <folder> <build> [--program <id>]\n"
    "  Kx2AssetContent --check <folder> [--key <pem>] [--program <id>]\n"
    "  Kx2AssetContent --new-key <pem>\n"
    "  Kx2AssetContent --public-key <pem>\n";

// Filled by MainParse and then only read. Options are not matched against the mode, so an option
// that a mode has no use for is accepted and ignored there.
struct MainArgs {
    std::string mode;    // the first option, without its dashes
    std::string target;  // its value
    std::string key, exe, description;
    std::string source;  // the checkout of the demonstration set's descriptions
    // 0 stands for none given: MainParse takes a number only while this is 0, and MainRun refuses
    // to select with it.
    uint32_t build = 0;
    // Used by select and check; write and demo take the program id from the description instead.
    uint32_t programId = 101;
};

// strtoul skips leading blanks and takes a sign, so the digit test on the first character is what
// refuses "-1", " 5" and an empty text. A partly read text such as "12x" fails on *end. The value
// is written even on failure, which is harmless because MainParse then gives up.
bool MainNumber(const char* text, uint32_t* value) {
    char* end = nullptr;
    const unsigned long parsed = std::strtoul(text, &end, 10);
    *value = uint32_t(parsed);
    return *text >= '0' && *text <= '9' && !*end && parsed <= UINT32_MAX;
}

bool MainParse(int argc, char** argv, MainArgs* args) {
    if (argc < 3 || std::strncmp(argv[1], "--", 2))
        return false;
    args->mode = argv[1] + 2;
    args->target = argv[2];
    // For "--select out 1234 --program 7" the target is "out", 1234 becomes the build and 7 the
    // program id. A second bare number matches no branch, since build is no longer 0, and ends the
    // parse.
    for (int index = 3; index < argc; ++index) {
        const std::string option = argv[index];
        // Null at the last word, so an option without its value falls through to the final return
        // false.
        const char* value = index + 1 < argc ? argv[index + 1] : nullptr;
        if (option == "--key" && value)
            args->key = argv[++index];
        else if (option == "--exe" && value)
            args->exe = argv[++index];
        else if (option == "--source" && value)
            args->source = argv[++index];
        else if (option == "--program" && value && MainNumber(value, &args->programId))
            ++index;
        else if (args->mode == "select" && !args->build && MainNumber(option.c_str(), &args->build))
            continue;
        else if (args->mode == "write" && args->description.empty() && option[0] != '-')
            args->description = option;
        else
            return false;
    }
    return true;
}

bool MainLoadKey(const MainArgs& args, CContentSigner* signer) {
    if (args.key.empty()) {
        std::fprintf(stderr, "--key <pem> is needed to sign the executables\n");
        return false;
    }
    return signer->Load(args.key);
}

// Writes the content of description text into the target folder.
bool MainWriteText(const MainArgs& args, const std::string& text, const std::string& baseDir) {
    CContentSigner signer;
    ContentDesc desc;
    // The order matters: a bad key or a description that does not parse stops the run before
    // ContentWrite starts on the folder.
    if (!MainLoadKey(args, &signer) || !ContentDescParse(text, baseDir, &desc) ||
        !ContentWrite(desc, signer, args.target))
        return false;
    // back() relies on the parsed description holding at least one build.
    const ContentBuild& latest = desc.builds.back();
    std::printf("wrote %zu builds of program %u into %s; latest build %u\n", desc.builds.size(),
                desc.programId, args.target.c_str(), latest.buildId);
    return true;
}

bool MainWrite(const MainArgs& args) {
    ContentBytes text;
    if (args.description.empty() || !ContentReadFile(args.description, &text))
        return false;
    // "sets/a.txt" gives "sets"; a bare "a.txt" has an empty parent path, which is passed on as
    // ".".
    const std::string baseDir = std::filesystem::path(args.description).parent_path().string();
    return MainWriteText(args, std::string(text.begin(), text.end()), baseDir.empty() ? "." : baseDir);
}

// The interface data and the content packs written into the data folder of
// the set, as the files of the description.
bool MainDemoData(const MainArgs& args, std::vector<ContentFile>* files) {
    std::vector<ContentDemoFile> data;
    if (!ContentDemoInterfaceFiles(args.source.empty() ? ContentDemoSourceDir() : args.source, ContentDemoSources(),
                                   &data) ||
        !ContentDemoContentPackFiles(ContentDemoContentPackDir(), &data))
        return false;
    for (const ContentDemoFile& file : data) {
        // The path is kept relative to the target folder because MainDemo passes that folder as
        // the base of the description.
        const std::string path = "data/" + file.name;
        if (!ContentWriteFile(args.target + "/" + path, file.bytes.data(), file.bytes.size()))
            return false;
        // The second id is the base id plus a fixed offset, so it differs between files as long as
        // their base ids do.
        files->push_back({file.baseId, file.baseId + CONTENT_DEMO_VERSION_OFFSET, path, 0, 0});
    }
    return true;
}

// The demonstration set; its description is kept beside it as demo.txt.
bool MainDemo(const MainArgs& args) {
    std::error_code error;
    // Made absolute because the path goes into a description whose base is the target folder, not
    // the working directory. An empty --exe stays empty.
    const std::string exe = args.exe.empty() ? "" : std::filesystem::absolute(args.exe, error).string();
    std::vector<ContentFile> data;
    if (!MainDemoData(args, &data))
        return false;
    const std::string text = ContentDescDemoText(exe, data);
    // demo.txt is written first, so it stays behind for inspection when writing the content fails.
    return ContentWriteText(args.target + "/demo.txt", text) && MainWriteText(args, text, args.target);
}

bool MainCheck(const MainArgs& args) {
    CContentSigner signer;
    if (!args.key.empty() && !signer.Load(args.key))
        return false;
    // The key is optional for a check: the signer is passed only when --key was given and loaded,
    // otherwise null.
    return ContentCheck(args.target, args.programId, args.key.empty() ? nullptr : &signer);
}

bool MainKey(const MainArgs& args) {
    CContentSigner signer;
    // main lets only new-key and public-key get this far, so anything but new-key loads an
    // existing key. Both print the public half.
    if (!(args.mode == "new-key" ? signer.Create(args.target) : signer.Load(args.target)))
        return false;
    std::printf("%s\n", signer.PublicKeyHex().c_str());
    return true;
}

bool MainRun(const MainArgs& args) {
    if (args.mode == "write")
        return MainWrite(args);
    if (args.mode == "demo")
        return MainDemo(args);
    if (args.mode == "select")
        return args.build && ContentSelect(args.target, args.programId, args.build);
    if (args.mode == "check")
        return MainCheck(args);
    return MainKey(args);
}

}  // namespace

int main(int argc, char** argv) {
    MainArgs args;
    // MainParse does not check the mode's name, so it is checked here; MainRun depends on that
    // because it treats whatever is left over as a key mode.
    const bool known = MainParse(argc, argv, &args) &&
                       (args.mode == "write" || args.mode == "demo" || args.mode == "select" ||
                        args.mode == "check" || args.mode == "new-key" || args.mode == "public-key");
    if (!known) {
        std::fputs(s_usage, stderr);
        // 2 marks a command line that was not understood, 1 a run that failed.
        return 2;
    }
    // Registered only around the run, so that messages logged during it reach stderr.
    LogAddCallback(LogToStderr);
    const bool done = MainRun(args);
    LogRemoveCallback(LogToStderr);
    return done ? 0 : 1;
}
