#include "Apps/AssetContent/ContentDemo.h"

#include "Apps/ArtPack/ArtPack.h"
#include "Apps/FontCompiler/FontCompiler.h"
#include "Apps/TextPack/TextPack.h"
#include "Apps/ToolFiles.h"
#include "Engine/Text/TextFile.h"
#include "Services/Asset/AssetManifest.h"

#include <cstdio>

namespace {

std::string ContentDemoHex(uint32_t id) {
    char text[16];
    std::snprintf(text, sizeof(text), "%x", id);
    return text;
}

// Leaves the file out, with a line, when no manifest may name its base id.
void ContentDemoAdd(uint32_t baseId, const std::string& name, std::vector<uint8_t> bytes,
                    std::vector<ContentDemoFile>* files) {
    if (!AssetManifestAcceptsBaseId(baseId)) {
        std::fprintf(stderr, "%s (base id %u) left out: the base id is reserved for Local.dat\n", name.c_str(),
                     baseId);
        return;
    }
    files->push_back({baseId, ContentDemoHex(baseId) + "-" + name, std::move(bytes)});
}

bool ContentDemoFail(const std::string& path, const std::string& error) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
    return false;
}

bool ContentDemoArt(const std::string& path, std::vector<ContentDemoFile>* files) {
    std::string text, error;
    SArtPackDesc desc;
    std::vector<SArtPackFile> art;
    if (!ToolReadText(path.c_str(), &text, &error) || !ArtPackParse(text, &desc, &error) ||
        !ArtPackBuild(desc, &art, &error))
        return ContentDemoFail(path, error);
    for (SArtPackFile& file : art)
        ContentDemoAdd(file.fileId, file.name + ".qtex", std::move(file.bytes), files);
    return true;
}

bool ContentDemoFonts(const std::string& path, std::vector<ContentDemoFile>* files) {
    std::string text, error;
    SFontCompilerDesc desc;
    std::vector<SFontCompilerFile> fonts;
    if (!ToolReadText(path.c_str(), &text, &error) || !FontCompilerParse(text, &desc, &error) ||
        !FontCompilerBuildFiles(desc, CONTENT_DEMO_FONT_FILE_ID, &fonts, &error))
        return ContentDemoFail(path, error);
    for (SFontCompilerFile& file : fonts)
        ContentDemoAdd(file.fileId, file.name, std::move(file.bytes), files);
    return true;
}

// The text tables' names by their place after the first id.
std::string ContentDemoTextName(uint32_t fileId) {
    switch (fileId - TEXT_FILE_ID_MANIFEST) {
    case TEXTPACK_MANIFEST_OFFSET:
        return "TextManifest.txtm";
    case TEXTPACK_VOICES_OFFSET:
        return "TextVoices.txtv";
    case TEXTPACK_VARIANTS_OFFSET:
        return "TextVariants.txtV";
    default:
        return "Strings.strs";
    }
}

bool ContentDemoText(const std::string& path, std::vector<ContentDemoFile>* files) {
    std::string text, error;
    STextPackTable table;
    std::vector<STextPackFile> built;
    if (!ToolReadText(path.c_str(), &text, &error) || !TextPackParse(text, &table, &error) ||
        !TextPackBuild(table, TEXT_FILE_ID_MANIFEST, &built, &error))
        return ContentDemoFail(path, error);
    for (STextPackFile& file : built)
        ContentDemoAdd(file.fileId, ContentDemoTextName(file.fileId), std::move(file.bytes), files);
    return true;
}

}  // namespace

bool ContentDemoInterfaceFiles(const std::string& sourceDir, const ContentDemoSources& sources,
                               std::vector<ContentDemoFile>* files) {
    files->clear();
    return ContentDemoArt(sourceDir + "/" + sources.art, files) &&
           ContentDemoFonts(sourceDir + "/" + sources.fonts, files) &&
           ContentDemoText(sourceDir + "/" + sources.text, files);
}
