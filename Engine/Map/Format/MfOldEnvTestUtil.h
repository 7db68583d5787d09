#pragma once
// Test support for the "env" conversion steps: records of an older version
// built by field name in a heap, written into a pack file and converted.

#include "Engine/Map/Format/MfOldEnvFormat.h"
#include "Engine/Map/Format/MfOldEnvRecord.h"
#include "Engine/Map/MapData.h"
#include "Engine/Map/MapModule.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackRecordHeap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

struct MfEnvTestRelease {
    void operator()(IPackFile* file) const { file->Release(); }
};
using MfEnvTestFile = std::unique_ptr<IPackFile, MfEnvTestRelease>;

// The records of one version: the root with a global record and `locals`
// local ones, all zero.
struct MfEnvTestRecords {
    explicit MfEnvTestRecords(uint32_t version, unsigned locals = 0) : version(version), heap(16u << 20) {
        const NPackFile::PackTypeDef* def = MfOldEnvRootDef(version);
        root = CMfEnvRecord(def, heap.Alloc(NPackFile::PackDefSize(def)));
        global = root.NewPointer("dataGlobal", &heap);
        EXPECT_TRUE(root.NewArray("dataLocalArray", locals, &heap));
    }
    CMfEnvRecord Local(unsigned index) const { return root.Element("dataLocalArray", index); }
    // A new element array of count records (each record of a pointer
    // array its own), answered as element 0.
    CMfEnvRecord New(const CMfEnvRecord& record, const char* name, unsigned count = 1) {
        EXPECT_TRUE(record.NewArray(name, count, &heap)) << name;
        return record.Element(name, 0);
    }

    uint32_t version;
    NPackFile::CRecordHeap heap;
    CMfEnvRecord root;
    CMfEnvRecord global;
};

// A placement (a local's before version 66, a shape's after) at the point
// (5, 10, centerZ) over heights 10 to 30, fades 1, 2 and 3, and the three
// points (0, 0), (8, 0), (8, 8).
inline void MfEnvTestPlace(MfEnvTestRecords& r, const CMfEnvRecord& place, float centerZ) {
    const float center[3] = {5, 10, centerZ};
    for (unsigned k = 0; k < 3; ++k)
        place.SetFloat("center", center[k], k);
    place.SetFloat("zRange", 10.0f, 0);
    place.SetFloat("zRange", 30.0f, 1);
    place.SetFloat("fadeHorizInner", 1.0f);
    place.SetFloat("fadeHorizOuter", 2.0f);
    place.SetFloat("fadeVertical", 3.0f);
    EXPECT_TRUE(place.NewArray("vertexArray", 3, &r.heap));
    const float points[6] = {0, 0, 8, 0, 8, 8};
    std::memcpy(place.ElementBytes("vertexArray", 0), points, sizeof(points));
}

// A text of the records, read byte-wise (texts lie unaligned); "(null)"
// for none.
inline std::u16string MfEnvTestText(const char16_t* text) {
    if (!text)
        return u"(null)";
    std::u16string result;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text);
    for (char16_t unit;; bytes += sizeof(unit)) {
        std::memcpy(&unit, bytes, sizeof(unit));
        if (!unit)
            return result;
        result += unit;
    }
}

// A client map file holding the records' chunk at their version.
inline MfEnvTestFile MfEnvTestWrite(const MfEnvTestRecords& records) {
    MfEnvTestFile file(PackFileCreateEmpty(MapFileType(MAP_TYPE_CLIENT, 0)));
    EXPECT_TRUE(file->WriteChunk(ENV_FOURCC, records.version, MfOldEnvRootDef(records.version), records.root.Data()));
    return file;
}

// The chunk of a file after the conversion up to version `to` (with the
// table's steps, or those of `versions`), locked; a null root when the
// chunk was refused.
inline CMfEnvRecord MfEnvTestConvert(IPackFile* file, uint32_t to,
                                     const PackFilterVersion* versions = g_mfEnvVersions.data()) {
    const PackFilter row = {ENV_FOURCC, to + 1, versions};
    MapFilterContext context = {MAP_TYPE_CLIENT, file, u"maps/test"};
    file->Filter(1, &row, &context);
    return CMfEnvRecord(MfOldEnvRootDef(to), PackFileLockChunkChecked(file, ENV_FOURCC, to, MfOldEnvRootDef(to)));
}
