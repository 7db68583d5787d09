// The particle-field statement of a map description (see MapPackEnv.cpp's
// list), the fields' records in chunk "env" and their generated textures.
//
//   envpfield <type> <flags> <count> <seed> <extent> <8 ranges> <direction>
//             [mote <file id>]
//
// Without "mote" the field takes its default texture; with it, the field's
// texture is a soft pale speck generated at that archive file id.

#include "Apps/MapPack/MapPackInt.h"
#include "Apps/MapPack/MapPackWords.h"

#include "Services/Packfile/PackRecordHeap.h"

// Carries particle fields from statement to file in three steps: the parser appends a checked
// field to the current environment record, the writer lays a record's fields out in the pack heap,
// and the last function collects the textures they name. The parsed description is all they share,
// so it must be complete before the other two run.
bool MapPackEnvParticleField(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    uint32_t type = 0;
    uint32_t flags = 0;
    uint32_t count = 0;
    uint32_t seed = 0;
    uint32_t extent = 0;
    float ranges[8];
    float direction[3];
    SMapPackEnvField given;
    // Words are consumed from left to right, so the order of these calls is the statement's
    // grammar. The limits make the narrowing casts below lossless, and an extent of 0 is refused.
    // Nothing reaches the description unless the whole test passes.
    if (!words.Number(3, &type) || !words.Number(0xFFFF, &flags) || !words.Number(0xFFFF, &count) ||
        !words.Number(0xFFFFFFFF, &seed) || !words.Number(0xFFFF, &extent) || !words.Floats(ranges, 8) ||
        !words.Floats(direction, 3) || !extent || !MapPackOptionalArt(words, "mote", &given.art, &given.artFileId)) {
        *reason = "envpfield is a type, flags, a count, a seed, an extent, four ranges, a direction and "
                  "optionally mote and a file id";
        return false;
    }
    PackMapEnvDataPField& field = given.field;
    field.type = uint8_t(type);
    field.flags = uint16_t(flags);
    field.particleCount = uint16_t(count);
    field.seed = seed;
    field.extent = uint16_t(extent);
    // One range sets both axes: 1.5 and 3 give a scale of 1.5 to 3 in x and in y.
    field.scaleX[0] = field.scaleY[0] = ranges[0];
    field.scaleX[1] = field.scaleY[1] = ranges[1];
    field.opacity[0] = ranges[2];
    field.opacity[1] = ranges[3];
    field.speed[0] = ranges[4];
    field.speed[1] = ranges[5];
    // The last range serves as both period and lifetime.
    field.period[0] = field.lifetime[0] = ranges[6];
    field.period[1] = field.lifetime[1] = ranges[7];
    field.fieldDirection[0] = direction[0];
    field.fieldDirection[1] = direction[1];
    field.fieldDirection[2] = direction[2];
    // The sway grows with the field: an extent of 400 gives 20.
    field.deviation = float(extent) / 20.0f;
    field.deviationSpeed[0] = 0.2f;
    field.deviationSpeed[1] = 0.6f;
    field.fade = 0.25f;
    field.texColRow[0] = field.texColRow[1] = 1;
    MapPackEnvCurrent(desc).particleFields.push_back(given);
    return true;
}

void MapPackEnvWriteParticleFields(const SMapPackEnvRecord& record, NPackFile::CRecordHeap* heap,
                                   PackMapEnvDataCommon* stored) {
    if (record.particleFields.empty())
        return;
    const auto count = uint32_t(record.particleFields.size());
    // The chunk holds an array of pointers here, so each field gets its own heap record.
    auto* refs = MpkNew<NPackFile::TPackPtr<PackMapEnvDataPField>>(heap, count);
    for (uint32_t i = 0; i < count; ++i) {
        auto* field = MpkNew<PackMapEnvDataPField>(heap, 1);
        *field = record.particleFields[i].field;
        // The name is set after the copy, which would otherwise overwrite it. File id 0 leaves it
        // null.
        field->texPath.Set(MapPackArtFileName(heap, record.particleFields[i].artFileId));
        refs[i].Set(field);
    }
    stored->particleFields.Set(refs, count);
}

bool MapPackEnvFieldArtFiles(const SMapPackDesc& desc, std::vector<SMapPackFile>* files, std::string* error) {
    for (const SMapPackEnvRecord& record : desc.env.records)
        for (const SMapPackEnvField& field : record.particleFields)
            if (!MapPackArtFile(field.art, field.artFileId, files, error))
                return false;
    return true;
}
