// The converter registry: a plain list of the converter files' tables.

#include "Engine/ModelFileFormat/ModelFileConverters.h"
#include "Engine/ModelFileFormat/ModelFileConvertModl.h"

#include "Engine/ModelFileFormat/ModelFileConvertAnim.h"
#include "Engine/ModelFileFormat/ModelFileConvertModlLate.h"

namespace {

struct ModelFileConverterTable {
    const ModelFileConverterRow* rows;
    const unsigned* count;  // read at lookup, so the list needs no dynamic initialisation
};

// One line per converter file; the last row ends the list.
constexpr ModelFileConverterTable s_converterTables[] = {
    {ModelFileModlConverters, &ModelFileModlConverterCount},
    {ModelFileToolConverters, &ModelFileToolConverterCount},
    {ModelFileSkeletonConverters, &ModelFileSkeletonConverterCount},
    {ModelFileAnimConverters, &ModelFileAnimConverterCount},
    {ModelFileCollConverters, &ModelFileCollConverterCount},
    {ModelFileModlLateConverters, &ModelFileModlLateConverterCount},
    {nullptr, nullptr},
};

}  // namespace

FPackFilterFunc ModelFileFindConverter(uint32_t fourcc, uint32_t version) {
    for (const ModelFileConverterTable& table : s_converterTables) {
        if (!table.rows)
            break;
        for (unsigned i = 0; i < *table.count; ++i) {
            const ModelFileConverterRow& row = table.rows[i];
            if (row.fourcc == fourcc && row.version == version)
                return row.function;
        }
    }
    return nullptr;
}
