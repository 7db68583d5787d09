// ContentPack [--key-file <file>] <text file> <output folder>
// The content pack tool (docs/content-pack-tool.md): writes the eight
// content packs and the map-metadata pack from a short text, as
// <output folder>/<file id>.pack. --key-file names a file holding the
// content key as 64 hex digits, in place of the text's key line.

#include "Apps/ContentPack/ContentPackText.h"
#include "Apps/ToolFiles.h"

#include <cstdio>
#include <string>

namespace {

constexpr char CONTENT_PACK_USAGE[] = "usage: ContentPack [--key-file <file>] <text file> <output folder>\n";

int ContentPackFail(const std::string& text) {
    std::fprintf(stderr, "ContentPack: %s\n", text.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int next = 1;
    std::string keyFile;
    if (argc == 5 && std::string(argv[1]) == "--key-file") {
        keyFile = argv[2];
        next = 3;
    }
    if (argc - next != 2) {
        std::fprintf(stderr, "%s", CONTENT_PACK_USAGE);
        return 2;
    }
    const std::string textFile = argv[next];
    const char* folder = argv[next + 1];
    ContentPackSource source;
    std::string text, error;
    if (!keyFile.empty() && (!ToolReadText(keyFile.c_str(), &text, &error) || !ContentPackTextKey(text, &source.key)))
        return ContentPackFail(keyFile + ": " + (error.empty() ? "no key of 64 hex digits" : error));
    if (!ToolReadText(textFile.c_str(), &text, &error))
        return ContentPackFail(error);
    if (!ContentPackTextRead(text, &source, &error))
        return ContentPackFail(textFile + ": " + error);
    ContentPackFiles files;
    if (!ContentPackBuild(source, &files, &error) || !ContentPackWriteFolder(files, folder, &error))
        return ContentPackFail(error);
    std::printf("ContentPack: %zu namespaces, %zu maps written to %s\n", source.namespaces.size(), source.maps.size(),
                folder);
    return 0;
}
