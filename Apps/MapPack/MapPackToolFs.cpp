// The tool file statement of a map description and chunk "tlfs":
//
//   toolfile <name> <file time> [<text>...]
//
// One file a line: its name (no spaces, unique without regard to case), its
// 64-bit file time (100-ns units since 1601) and the rest of the line as its
// bytes (none: an empty file).

#include "Apps/MapPack/MapPackInt.h"
#include "Apps/MapPack/MapPackWords.h"

#include "Core/Basics/Str.h"
#include "Engine/Map/ToolFs/ToolFsFormat.h"

namespace {

std::u16string MpkToolWide(const std::string& text) {
    std::u16string wide(text.size() + 1, u'\0');
    StrUtf8ToUnicode(wide.data(), text.c_str(), unsigned(wide.size()));
    wide.resize(StrLen(wide.c_str()));
    return wide;
}

bool MpkToolNameTaken(const SMapPackDesc& desc, const std::string& name) {
    const std::u16string wide = MpkToolWide(name);
    for (const SMapPackToolFile& file : desc.toolFiles)
        if (!StrCmpI(MpkToolWide(file.name).c_str(), wide.c_str()))
            return true;
    return false;
}

}  // namespace

bool MapPackToolFsKnows(const std::string& keyword) {
    return keyword == "toolfile";
}

bool MapPackToolFsParse(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    SMapPackToolFile file;
    if (!words.Word(&file.name) || !words.Token(&file.time)) {
        *reason = "toolfile is a name, a file time and the file's text";
        return false;
    }
    if (MpkToolNameTaken(*desc, file.name)) {
        *reason = "a tool file's name is its own";
        return false;
    }
    file.data = words.Rest();
    desc->toolFiles.push_back(file);
    return true;
}

bool MapPackHasToolFiles(const SMapPackDesc& desc) {
    return !desc.toolFiles.empty();
}

void* MapPackBuildToolFiles(const SMapPackDesc& desc, NPackFile::CRecordHeap* heap) {
    std::vector<std::u16string> names;
    for (const SMapPackToolFile& file : desc.toolFiles)
        names.push_back(MpkToolWide(file.name));
    std::vector<ToolFsFileView> views;
    for (size_t i = 0; i < desc.toolFiles.size(); ++i) {
        const SMapPackToolFile& file = desc.toolFiles[i];
        views.push_back({names[i].c_str(), file.time, file.data.data(), uint32_t(file.data.size())});
    }
    return ToolFsBuildRecords(heap, views.data(), uint32_t(views.size()));
}
