// The font compiler's command line.

#include "Apps/FontCompiler/FontCompiler.h"
#include "Apps/ToolFiles.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Both description commands start here. The && stops before the parse when the file can't be read,
// so *error keeps the message of the step that failed.
bool FontCompilerReadDescription(const char* path, SFontCompilerDesc* desc, std::string* error) {
    std::string text;
    return ToolReadText(path, &text, error) && FontCompilerParse(text, desc, error);
}

bool FontCompilerRunDescription(const char* path, const std::string& folder, std::string* error) {
    SFontCompilerDesc desc;
    return FontCompilerReadDescription(path, &desc, error) && FontCompilerBuild(desc, folder, error);
}

// The font file and its range files into an archive from the font file's id.
bool FontCompilerRunArchive(const char* path, const char* archive, const char* fontFileId, std::string* error) {
    SFontCompilerDesc desc;
    std::vector<SFontCompilerFile> files;
    // Base 0 lets strtoul take decimal, hexadecimal or octal: "0x10" is 16, "010" is 8. Text that
    // does not start with a number gives 0, which is refused as no id.
    const uint32_t fileId = uint32_t(std::strtoul(fontFileId, nullptr, 0));
    if (!fileId) {
        *error = std::string("not a file id: ") + fontFileId;
        return false;
    }
    // The archive is written last, once the whole set is in memory, so a failed parse or render
    // never reaches it.
    return FontCompilerReadDescription(path, &desc, error) && FontCompilerBuildFiles(desc, fileId, &files, error) &&
           ToolArchiveWrite(archive, files, error);
}

}  // namespace

int FontCompilerToolRun(int argc, char** argv) {
    std::string error;
    bool done = false;
    // Tested before the plain four-argument form, which has the same argc and would otherwise take
    // "--builtin" as a description's path.
    if (argc == 4 && std::string(argv[1]) == "--builtin")
        done = FontCompilerWriteBuiltin(argv[2], argv[3], &error);
    else if (argc == 4)
        done = FontCompilerRunArchive(argv[1], argv[2], argv[3], &error);
    else if (argc == 3)
        done = FontCompilerRunDescription(argv[1], argv[2], &error);
    else
        error = "usage: FontCompiler <description> <output folder> | <description> <archive> <font file id> | "
                "--builtin <face> <header>";
    if (!done)
        std::fprintf(stderr, "FontCompiler: %s\n", error.c_str());
    return done ? 0 : 1;
}
