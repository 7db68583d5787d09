/*
 * Lets a description choose the version of its environment chunk and writes the chunk in that
 * version's layout. Parsing just stores the number; the write step builds the newest records in a
 * heap, serialises them to the older definition and hands a heap copy of the image to the file.
 * With no environment, or at the newest version, it succeeds without writing.
 */
#include "Apps/MapPack/MapPackOldEnv.h"

#include "Apps/MapPack/MapPack.h"
#include "Apps/MapPack/MapPackInt.h"
#include "Apps/MapPack/MapPackWords.h"
#include "Engine/Map/Format/MfOldEnvFormat.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackRecordHeap.h"
#include "Services/Packfile/PackWriter.h"

using namespace NPackFile;

bool MapPackOldEnvKnows(const std::string& keyword) {
    return keyword == "envversion";
}

bool MapPackOldEnvParse(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    uint32_t version = 0;
    // The reader enforces the upper limit and the second test the lower one: 75 fails in Number,
    // 28 in the comparison, and "40 41" at AtEnd.
    if (!words.Number(ENV_VERSION, &version) || version < MF_ENV_FIRST_LAYOUT || !words.AtEnd()) {
        *reason = "envversion takes one version from " + std::to_string(MF_ENV_FIRST_LAYOUT) + " to " +
                  std::to_string(ENV_VERSION);
        return false;
    }
    desc->env.version = version;
    return true;
}

bool MapPackOldEnvWrite(const SMapPackDesc& desc, IPackFile* file) {
    if (!MapPackHasEnv(desc) || desc.env.version == ENV_VERSION)
        return true;
    CRecordHeap heap;
    PackSerializeArgs args;
    // The source definition must describe what MapPackBuildEnv returns, which is the newest
    // layout; the requested version affects the destination alone.
    args.sourceDef = g_packMapEnvironmentDef;
    args.sourceData = MapPackBuildEnv(desc, &heap);
    args.destDef = MfOldEnvRootDef(desc.env.version);
    args.strip = true;
    // The image's references are relative to it: a copy in the heap holds
    // the older records as they lie.
    TFArray<uint8_t> image;
    uint32_t pointerTableOffset = 0;
    if (!args.sourceData || !PackSerialize(args, &image, &pointerTableOffset))
        return false;
    const void* records = heap.Dup(image.Ptr(), image.Count());
    return records && file->WriteChunk(ENV_FOURCC, desc.env.version, args.destDef, records);
}
