#pragma once
// Test support: map pack files of descriptions read back, and their modules,
// released at the end of their scope.

#include "Apps/MapPack/MapPack.h"
#include "Apps/ToolFiles.h"
#include "Engine/Map/MapModule.h"
#include "Services/File3/File.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackPtr.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

struct MapPackTestRelease {
    void operator()(IPackFile* file) const { file->Release(); }
    void operator()(IMapModule* module) const { delete module; }
};
using MapPackTestFile = std::unique_ptr<IPackFile, MapPackTestRelease>;
using MapPackTestModule = std::unique_ptr<IMapModule, MapPackTestRelease>;

inline MapPackTestFile MapPackTestOpen(const SMapPackDesc& desc) {
    std::string error;
    MapPackTestFile file(MapPackOpen(desc, &error));
    EXPECT_TRUE(file) << error;
    return file;
}

// A stored string field's text, "(null)" for a null field.
inline std::u16string MapPackTestText(const NPackFile::TPackPtr<char16_t>& field) {
    char16_t text[260];
    return NPackFile::PackReadString(field, text, 260) ? std::u16string(text) : u"(null)";
}

// The fault MapPackParse names for a text it refuses; empty when it reads it.
inline std::string MapPackTestParseFault(const std::string& text) {
    SMapPackDesc desc;
    std::string error;
    return MapPackParse(text, &desc, &error) ? std::string() : error;
}

// A description's lines and a part of the fault MapPackParse must give.
struct MapPackTestFaultCase {
    const char* lines;
    std::string error;
};
// Each case's lines after the map type's line are refused with its fault.
template <size_t N>
void MapPackTestExpectFaults(const char* typeLine, const MapPackTestFaultCase (&cases)[N]) {
    for (const MapPackTestFaultCase& c : cases) {
        const std::string fault = MapPackTestParseFault(std::string(typeLine) + c.lines);
        EXPECT_NE(fault.find(c.error), std::string::npos) << c.lines << " gave: " << fault;
    }
}

// A description read from text; a fault fails the test.
inline SMapPackDesc MapPackTestParse(const std::string& text) {
    SMapPackDesc desc;
    std::string error;
    EXPECT_TRUE(MapPackParse(text, &desc, &error)) << error;
    return desc;
}

// The demonstration map's description (Maps/Map15.map).
inline SMapPackDesc MapPackTestMap15() {
    std::string text, error;
    EXPECT_TRUE(ToolReadText((std::string(KX_MAP_PACK_MAPS) + "/Map15.map").c_str(), &text, &error)) << error;
    return MapPackTestParse(text);
}

// The file-id path of an archive file.
inline std::u16string MapPackTestIdPath(uint32_t fileId) {
    char16_t path[ARCHIVE_FILE_ID_PATH_CHARS] = {};
    MakeArchiveFileIdPath(fileId, path);
    return path;
}

// A description of a client map of project 0 with nothing in it.
inline SMapPackDesc MapPackTestClientMap() {
    SMapPackDesc desc;
    desc.fileType = PackFourcc('m', 'a', 'p', 'c');
    return desc;
}
