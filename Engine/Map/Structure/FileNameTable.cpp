#include "Engine/Map/Structure/FileNameTable.h"

#include "Core/Platform/Common/Sync.h"
#include "Services/FileUtil/FileUtil.h"

namespace {

// Built on first use, whatever the order of static initialisation.
CCritSect& FileNameTableLock() {
    static CCritSect s_lock;
    return s_lock;
}

// Never freed: the names handed out stay valid for the process.
IFileTable* s_fileNameTable;

}  // namespace

const char16_t* FileNameTableIntern(const char16_t* fileName) {
    if (!fileName)
        return nullptr;
    CCritSectScope scope(FileNameTableLock());
    if (!s_fileNameTable)
        s_fileNameTable = FileTableCreate();
    return s_fileNameTable->Intern(fileName);
}
