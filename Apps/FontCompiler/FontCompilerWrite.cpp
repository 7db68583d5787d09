// Writing what a description makes: the range files, the AFNT font file
// through the pack-file writer and the header of the built-in font.

#include "Apps/FontCompiler/FontCompiler.h"

#include "Engine/Font/FontFile.h"
#include "Engine/Gr/GrFont.h"
#include "Services/File3/File.h"
#include "Services/Packfile/PackRecordHeap.h"

#include <cstdio>
#include <map>
#include <set>
#include <string>

namespace {

// A heap for the records and their paths.
constexpr unsigned FONT_COMPILER_HEAP_SLACK = 4096;
// Budget for one path in the heap's size, counted for every range of every record whether used or
// not: room for 256 char16_t units with the terminator.
constexpr unsigned FONT_COMPILER_PATH_BYTES = 512;

// Widens byte by byte without decoding UTF-8, which is exact for ASCII names.
std::u16string FontCompilerWide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

bool FontCompilerWriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first in the condition so that the file is closed even after a short write. Its
    // result counts too, since buffered bytes may reach the disk only here.
    return std::fclose(file) == 0 && written;
}

// The path each range file goes by in the font file, by its name.
using FontCompilerPaths = std::map<std::string, std::u16string>;

// With a nonzero firstRangeFileId the paths are consecutive ids in the order of
// FontCompilerRangeFiles; with 0 they are the plain file names. FontCompilerBuildFiles numbers its
// files by the same walk, so the two must keep the same order.
FontCompilerPaths FontCompilerRangePaths(const SFontCompilerDesc& desc, uint32_t firstRangeFileId) {
    FontCompilerPaths paths;
    uint32_t fileId = firstRangeFileId;
    for (const SFontCompilerRangeFile& file : FontCompilerRangeFiles(desc)) {
        char16_t idPath[ARCHIVE_FILE_ID_PATH_CHARS];
        // idPath stays unset without ids; the choice below reads it under the same condition.
        if (firstRangeFileId)
            MakeArchiveFileIdPath(fileId++, idPath);
        paths[file.name] = firstRangeFileId ? std::u16string(idPath) : FontCompilerWide(file.name);
    }
    return paths;
}

void FontCompilerFillRecord(const SFontCompilerDesc& desc, const SFontCompilerFont& font,
                            const FontCompilerPaths& paths, FontFileRecord* record, NPackFile::CRecordHeap* heap) {
    record->languageSet = uint8_t(font.languageSet);
    record->sizeStep = uint8_t(font.sizeStep);
    record->key[0] = font.key[0];
    record->key[1] = font.key[1];
    record->value = font.value;
    record->cellWidth = uint8_t(font.cellWidth);
    record->cellHeight = uint8_t(font.cellHeight);
    for (uint32_t range : font.ranges) {
        // Must form the name exactly as FontCompilerRangeFiles does, fallback face included,
        // because paths.at throws for a name that is not in the map.
        const std::string name = FontCompilerRangeFileName(FontCompilerRangeFace(desc, font, range), font.cellWidth,
                                                           font.cellHeight, range);
        // The string is duplicated into the heap that also holds the records, so it lives as long
        // as they do.
        record->paths[range].Set(heap->StrDup(paths.at(name).c_str()));
    }
}

// file.range indexes the standard range table, which gives the characters to render. Clearing out
// first lets FontCompilerBuild pass one buffer for file after file.
bool FontCompilerRenderFile(const SFontCompilerRangeFile& file, std::vector<uint8_t>* out, std::string* error) {
    const FontRange& chars = FONT_STANDARD_RANGES[file.range];
    out->clear();
    return FontCompilerRenderRange(file.face, file.cellHeight, chars.first, chars.terminating, out, error);
}

// Drops the folders and everything from the first dot of the name: "Fonts/Sans.Bold.ttf" gives
// "Sans".
std::string FontCompilerBaseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.substr(0, name.find('.'));
}

}  // namespace

// The first fallback that lists the range wins over the font's own face, so the order of
// desc.fallbacks matters. The reference points into desc or font and is good only while they live.
const std::string& FontCompilerRangeFace(const SFontCompilerDesc& desc, const SFontCompilerFont& font,
                                         uint32_t range) {
    for (const SFontCompilerFallback& fallback : desc.fallbacks) {
        for (uint32_t r : fallback.ranges) {
            if (r == range)
                return fallback.face;
        }
    }
    return font.face;
}

// For example, face "Fonts/Sans.ttf", cell 16 by 21 and range 3 give "Sans-16x21-3.fnr". The name
// is also the key by which range files are shared and looked up.
std::string FontCompilerRangeFileName(const std::string& face, uint32_t cellWidth, uint32_t cellHeight,
                                      uint32_t range) {
    return FontCompilerBaseName(face) + "-" + std::to_string(cellWidth) + "x" + std::to_string(cellHeight) + "-" +
           std::to_string(range) + ".fnr";
}

// Lists each file name once, at its first use, so fonts with the same face, cell size and range
// share one file. The order follows the description and decides the archive ids.
std::vector<SFontCompilerRangeFile> FontCompilerRangeFiles(const SFontCompilerDesc& desc) {
    std::vector<SFontCompilerRangeFile> files;
    std::set<std::string> named;
    for (const SFontCompilerFont& font : desc.fonts) {
        for (uint32_t range : font.ranges) {
            const std::string& face = FontCompilerRangeFace(desc, font, range);
            std::string name = FontCompilerRangeFileName(face, font.cellWidth, font.cellHeight, range);
            // insert copies the name into the set, so it can still be moved into the list
            // afterwards.
            if (named.insert(name).second)
                files.push_back({std::move(name), face, font.cellHeight, range});
        }
    }
    return files;
}

// Builds the records in a temporary heap, then has the pack-file writer turn them into bytes. The
// heap has to outlive WriteChunk, which reads the records and their paths through root.
bool FontCompilerWriteFontFile(const SFontCompilerDesc& desc, std::vector<uint8_t>* out, uint32_t firstRangeFileId) {
    const size_t count = desc.fonts.size();
    NPackFile::CRecordHeap heap(
        unsigned(FONT_COMPILER_HEAP_SLACK + count * (sizeof(FontFileRecord) + FONT_RANGE_COUNT * FONT_COMPILER_PATH_BYTES)));
    auto* root = static_cast<FontFileData*>(heap.Alloc(sizeof(FontFileData)));
    auto* records = static_cast<FontFileRecord*>(heap.Alloc(unsigned(count * sizeof(FontFileRecord))));
    // A description without fonts may get a null record array; that is no failure.
    if (!root || (count && !records))
        return false;
    root->records.Set(records, uint32_t(count));
    const FontCompilerPaths paths = FontCompilerRangePaths(desc, firstRangeFileId);
    for (size_t i = 0; i < count; ++i)
        FontCompilerFillRecord(desc, desc.fonts[i], paths, &records[i], &heap);
    IPackFile* packFile = PackFileCreateEmpty(FONT_FILE_TYPE);
    const bool written = packFile->WriteChunk(FONT_FILE_CHUNK, FONT_FILE_CHUNK_VERSION, FontFileDataDef, root);
    TFArray<uint8_t> image;
    if (written)
        packFile->Save(&image);
    // Released whether or not the chunk was written; image is still read afterwards.
    packFile->Release();
    out->assign(image.begin(), image.end());
    // An empty image counts as a failure as well, which covers a Save that produced nothing.
    return written && !out->empty();
}

// Range files go out before the font file that names them. A failure stops at once and leaves the
// files already written. The folder must exist, as fopen creates none.
bool FontCompilerBuild(const SFontCompilerDesc& desc, const std::string& folder, std::string* error) {
    std::vector<uint8_t> data;
    for (const SFontCompilerRangeFile& file : FontCompilerRangeFiles(desc)) {
        if (!FontCompilerRenderFile(file, &data, error))
            return false;
        if (!FontCompilerWriteBytes(folder + "/" + file.name, data)) {
            *error = "cannot write " + folder + "/" + file.name;
            return false;
        }
    }
    std::vector<uint8_t> fontFile;
    if (!FontCompilerWriteFontFile(desc, &fontFile) || !FontCompilerWriteBytes(folder + "/" + desc.fileName, fontFile)) {
        *error = "cannot write " + folder + "/" + desc.fileName;
        return false;
    }
    return true;
}

bool FontCompilerBuildFiles(const SFontCompilerDesc& desc, uint32_t fontFileId, std::vector<SFontCompilerFile>* files,
                            std::string* error) {
    // Replaces whatever the caller's list held; the font file is always entry 0.
    files->assign(1, {fontFileId, desc.fileName, {}});
    // Range ids start right after the font file's own: for font file 500 the records name 501, 502
    // and so on.
    if (!FontCompilerWriteFontFile(desc, &files->front().bytes, fontFileId + 1)) {
        *error = "cannot write the font file " + desc.fileName;
        return false;
    }
    uint32_t fileId = fontFileId;
    for (const SFontCompilerRangeFile& file : FontCompilerRangeFiles(desc)) {
        // The increment comes before the use, so the first range file gets fontFileId + 1,
        // matching the paths already stored in the font file.
        files->push_back({++fileId, file.name, {}});
        // back() is taken anew after each push_back, which may move the entries. When rendering
        // fails the list stays partly filled, so callers must go by the result.
        if (!FontCompilerRenderFile(file, &files->back().bytes, error))
            return false;
    }
    return true;
}

// Renders only the first standard range, at the default line height, and writes the bytes out as a
// C++ array.
bool FontCompilerWriteBuiltin(const std::string& face, const std::string& path, std::string* error) {
    std::vector<uint8_t> data;
    const FontRange& chars = FONT_STANDARD_RANGES[0];
    if (!FontCompilerRenderRange(face, GR_FONT_DEFAULT_HEIGHT, chars.first, chars.terminating, &data, error))
        return false;
    // The line height and '!' in this heading are fixed text, while GR_FONT_DEFAULT_FIRST comes
    // from the range; a change of height or range has to be made here too.
    std::string text = "#pragma once\n// The built-in font: glyph records of " + FontCompilerBaseName(face) +
                       " in 21-pixel lines from '!',\n// written by FontCompiler --builtin.\n\n"
                       "#include <cstdint>\n\ninline constexpr uint16_t GR_FONT_DEFAULT_FIRST = " +
                       std::to_string(chars.first) + ";\ninline constexpr uint8_t GR_FONT_DEFAULT_DATA[] = {";
    for (size_t i = 0; i < data.size(); ++i) {
        char byte[16];
        // Sixteen bytes a line: indexes 0, 16, 32 start a new indented line, the others follow a
        // space. The longest piece is 10 characters and its terminator, within the 16 of byte.
        std::snprintf(byte, sizeof(byte), "%s0x%02X,", i % 16 ? " " : "\n    ", data[i]);
        text += byte;
    }
    text += "\n};\n";
    if (!FontCompilerWriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()))) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}
