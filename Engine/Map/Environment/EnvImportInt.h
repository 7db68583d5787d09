#pragma once
// What the steps of the "env" import share.

#include "Engine/Map/Environment/EnvFormat.h"
#include "Engine/Map/Environment/EnvImport.h"

namespace NMap::IEnv {

// The groups of a global or local record into environment, after clearing
// its presence mask; false when a group makes the import fail.
bool EnvImportCommon(IEnvImportContext* context, const PackMapEnvDataCommon& record, CIEnvironment* environment);

// The interned name of a stored file name, or null for a null or empty one.
const char16_t* EnvImportFileName(IEnvImportContext* context, const NPackFile::TPackPtr<char16_t>& field);

// The spawn groups of a record into the environment's spawn lists, one a
// spawn mode; groups past the modes are ignored (EnvSpawnImport.cpp).
void EnvImportSpawns(IEnvImportContext* context, const PackMapEnvDataSpawnGroups& groups,
                     CIEnvironment* environment);

// The shape of a local record's shape array, or null (EnvImportShape.cpp).
IMapShape* EnvImportShape(const NPackFile::TPackArray<PackMapEnvDataShape>& shapes);

}  // namespace NMap::IEnv
