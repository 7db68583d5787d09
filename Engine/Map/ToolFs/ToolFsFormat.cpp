#include "Engine/Map/ToolFs/ToolFsFormat.h"

using namespace NPackFile;

const PackTypeDef g_packMapToolFsFileDef[] = {
    {PACK_TYPE_WSTRING, "filename", nullptr, 0},
    {PACK_TYPE_QWORD, "time", nullptr, 0},
    {PACK_TYPE_ARRAY, "dataPtr", PackDefByte, 0},
    {PACK_TYPE_TERMINATOR, "PackMapToolFsFile", nullptr, sizeof(PackMapToolFsFile)},
};

const PackTypeDef g_packMapToolFsDef[] = {
    {PACK_TYPE_ARRAY, "filePtr", g_packMapToolFsFileDef, 0},
    {PACK_TYPE_TERMINATOR, "PackMapToolFs", nullptr, sizeof(PackMapToolFs)},
};
