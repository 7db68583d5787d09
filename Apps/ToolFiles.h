#pragma once
// The data tools' files: the numbers and the text of a description, and
// the files made from it (each with a fileId and its bytes) written
// compressed into an archive, created when missing.

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Thread.h"
#include "Game/Const/ConstProduct.h"
#include "Services/File3/File.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// A whole word of decimal or 0x hexadecimal digits up to limit.
inline bool ToolReadNumber(const std::string& word, uint32_t limit, uint32_t* value) {
    if (word.empty() || word[0] < '0' || word[0] > '9')
        return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long number = std::strtoull(word.c_str(), &end, 0);
    if (errno || *end || number > limit)
        return false;
    *value = uint32_t(number);
    return true;
}

// A file name of a description: "file:N" names archive file N by its
// file-id path; any other text is the name as written (ASCII).
inline std::u16string ToolFileName(const std::string& text) {
    uint32_t fileId = 0;
    if (text.rfind("file:", 0) == 0 && ToolReadNumber(text.substr(5), ARCHIVE_FILE_ID_MAX, &fileId) && fileId) {
        char16_t path[ARCHIVE_FILE_ID_PATH_CHARS];
        MakeArchiveFileIdPath(fileId, path);
        return path;
    }
    return std::u16string(text.begin(), text.end());
}

inline bool ToolReadText(const char* path, std::string* text, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = std::string("cannot read ") + path;
        return false;
    }
    text->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

template <class TFile>
bool ToolArchiveWrite(const char* path, const std::vector<TFile>& files, std::string* error) {
    char16_t widePath[1024];
    StrUtf8ToUnicode(widePath, path, 1024);
    unsigned code = 0;
    IArchive* archive =
        ArchiveOpen(widePath, CONST_PRODUCT_ID, FILE_OPEN_READ | FILE_OPEN_WRITE, &code, nullptr, nullptr, 1);
    if (!archive) {
        *error = std::string("cannot open the archive ") + path + " (error " + std::to_string(code) + ")";
        return false;
    }
    for (const TFile& file : files)
        archive->WriteFileCompressed(file.fileId, 0, uint32_t(file.bytes.size()), file.bytes.data(), 0, nullptr);
    while (!archive->IsIdle())
        ThreadSleep(1);
    archive->Release();
    return true;
}
