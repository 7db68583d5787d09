/*
 * Places one stored file on disk: the name is first turned into a path below the art root, then
 * the times are compared, and only then are the directory and file made. A name that is refused or
 * a copy that is not newer therefore ends the work before anything on disk is changed.
 */
#include "Engine/Map/ToolFs/ToolFsExtract.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/File.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Path.h"
#include "Services/FileUtil/FileUtil.h"

namespace {

constexpr unsigned TOOL_FS_PATH_CHARS = 260;

}  // namespace

bool ToolFsArtPath(const char16_t* name, char16_t* path, unsigned capacity) {
    // The test uses >= to leave room for the terminator: with a capacity of 260, root and name may
    // total 259 characters.
    const char16_t* root = ArtRootGet();
    // The root ends with a separator, so the join is the root and the name.
    if (!PathIsConfined(name) || StrLen(root) + StrLen(name) >= capacity) {
        LogMsg(LOG_SEVERITY_ERROR, u"ToolFs refuses a file name outside the art root: %s", name ? name : u"");
        return false;
    }
    ArtRootMakePath(name, capacity, path);
    return true;
}

bool ToolFsExtractFile(const char16_t* name, const uint8_t* data, uint32_t size, uint64_t time) {
    char16_t path[TOOL_FS_PATH_CHARS];
    if (!ToolFsArtPath(name, path, TOOL_FS_PATH_CHARS))
        return true;
    // Equal times count as current, so a file stored with time 0 is never written, even where the
    // disk has none.
    if (time <= DiskFileGetWriteTime(path))
        return true;
    char16_t directory[TOOL_FS_PATH_CHARS];
    PathGetDirectory(directory, path, TOOL_FS_PATH_CHARS);
    if (DiskCreateDirectoryTree(directory, false) != DISK_DIR_CREATED) {
        LogMsg(LOG_SEVERITY_ERROR, u"ToolFs unable to create directory: %s", directory);
        return false;
    }
    unsigned error = 0;
    uint64_t oldSize = 0;
    IFileAsync* file = FileOpenAsync(path, FILE_OPEN_WRITE, FILE_MODE_CREATE_ALWAYS, &error, &oldSize);
    if (!file) {
        LogMsg(LOG_SEVERITY_ERROR, u"ToolFs unable to open file for write: %s", path);
        return false;
    }
    // An empty file skips the write, so data may be null; opening with FILE_MODE_CREATE_ALWAYS has
    // already made the file.
    if (size)
        file->WriteSync(0, size, data);
    file->Close(size);
    return true;
}
