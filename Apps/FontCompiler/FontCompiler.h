#pragma once
// The font compiler: renders the faces a font description names with
// FreeType at each font's cell size into range files of glyph records, and
// writes the AFNT font file that lists them (docs/fonts-files.md).

#include <cstdint>
#include <string>
#include <vector>

struct SFontCompilerFont {
    uint32_t languageSet = 0;
    uint32_t sizeStep = 0;
    uint32_t key[2] = {0, 0};
    uint32_t value = 0;
    uint32_t cellWidth = 0;
    uint32_t cellHeight = 0;
    std::string face;
    std::vector<uint32_t> ranges;  // standard range indices
};

// The face that draws the listed standard ranges of every font instead of
// the font's own.
struct SFontCompilerFallback {
    std::vector<uint32_t> ranges;
    std::string face;
};

struct SFontCompilerDesc {
    std::string fileName = "Fonts.afnt";
    std::vector<SFontCompilerFallback> fallbacks;
    std::vector<SFontCompilerFont> fonts;
};

// False with the line and the fault in *error. A font's two key words may
// be given as one font name of letters and underscores, whose 64-bit token
// (Services/Token/Token.h: its first 12 characters) is the key, low word
// first.
bool FontCompilerParse(const std::string& text, SFontCompilerDesc* desc, std::string* error);

// The face that draws a standard range of the font.
const std::string& FontCompilerRangeFace(const SFontCompilerDesc& desc, const SFontCompilerFont& font,
                                         uint32_t range);
// The range file's name: face, cell size and range.
std::string FontCompilerRangeFileName(const std::string& face, uint32_t cellWidth, uint32_t cellHeight,
                                      uint32_t range);

// The range files that the fonts use, each once, in the order the fonts
// first name them.
struct SFontCompilerRangeFile {
    std::string name;
    std::string face;
    uint32_t cellHeight = 0;
    uint32_t range = 0;
};
std::vector<SFontCompilerRangeFile> FontCompilerRangeFiles(const SFontCompilerDesc& desc);

// Appends one record per character first <= code < terminating of the face
// drawn into lines of cellHeight pixels; a character the face lacks gets an
// empty record.
bool FontCompilerRenderRange(const std::string& face, uint32_t cellHeight, uint32_t first,
                             uint32_t terminating, std::vector<uint8_t>* out, std::string* error);

// The font file of the description: each present range names its range
// file by file name, or, with a first range file id, by the archive file-id
// path of its id (the range files numbered from it in the order of
// FontCompilerRangeFiles).
bool FontCompilerWriteFontFile(const SFontCompilerDesc& desc, std::vector<uint8_t>* out, uint32_t firstRangeFileId = 0);

// Writes the range files and the font file into folder (which exists).
bool FontCompilerBuild(const SFontCompilerDesc& desc, const std::string& folder, std::string* error);

// The files for an archive: the font file at fontFileId, its range files
// at the ids after it, named by their file-id paths.
struct SFontCompilerFile {
    uint32_t fileId = 0;
    std::string name;
    std::vector<uint8_t> bytes;
};
bool FontCompilerBuildFiles(const SFontCompilerDesc& desc, uint32_t fontFileId, std::vector<SFontCompilerFile>* files,
                            std::string* error);

// The built-in font as a C++ header of its range data.
bool FontCompilerWriteBuiltin(const std::string& face, const std::string& path, std::string* error);

// FontCompiler <description> <output folder> | <description> <archive> <font
// file id> | --builtin <face> <header>
int FontCompilerToolRun(int argc, char** argv);
