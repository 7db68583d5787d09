/*
 * Builds, copies, compares and clears material records. Names pass through MaterialDataIntern on
 * their way into a record, so it holds pointers from the shared file-name table rather than the
 * caller's, and MaterialDataEquals can compare names by address alone. The constructors and the
 * assignment go through the same setters, except that assignment copies the two constant arrays
 * directly.
 */
#include "Engine/Services/MaterialData.h"

#include "Engine/Map/Structure/FileNameTable.h"

namespace {

enum : unsigned {
    MATERIAL_DATA_TEXTURE_GROWTH = 64,
    MATERIAL_DATA_TOKEN_GROWTH = 64,
    MATERIAL_DATA_VALUE_GROWTH = 16,
};

// The shared copy of a name; null for null and for an empty name.
const char16_t* MaterialDataIntern(const char16_t* name) {
    // An empty name is stored just like a missing one, so the two also compare equal.
    return name && name[0] ? FileNameTableIntern(name) : nullptr;
}

}  // namespace

CMaterialData::CMaterialData() {
    m_textures.SetGrowSize(MATERIAL_DATA_TEXTURE_GROWTH);
    m_tokens.SetGrowSize(MATERIAL_DATA_TOKEN_GROWTH);
    m_values.SetGrowSize(MATERIAL_DATA_VALUE_GROWTH);
}

CMaterialData::CMaterialData(const char16_t* file, const char16_t* const* textureNames, unsigned textureCount,
                             const uint32_t* tokens, const Vec4* values, unsigned constantCount)
    : CMaterialData() {
    MaterialDataSetFile(this, file);
    MaterialDataSetTextures(this, textureNames, textureCount);
    MaterialDataSetConstants(this, tokens, values, constantCount);
}

// Delegating to the default constructor sets the growth sizes before the assignment fills the
// arrays.
CMaterialData::CMaterialData(const CMaterialData& source) : CMaterialData() {
    *this = source;
}

// Safe on itself: names are interned again into arrays built apart, and the
// constant arrays skip copying onto themselves.
CMaterialData& CMaterialData::operator=(const CMaterialData& source) {
    MaterialDataSetFile(this, source.m_file);
    MaterialDataSetTextures(this, source.m_textures.Ptr(), source.m_textures.Count());
    ASSERTMSG(source.m_tokens.Count() == source.m_values.Count(), "tokens.Count() == values.Count()");
    m_tokens = source.m_tokens;
    m_values = source.m_values;
    return *this;
}

void MaterialDataSetFile(CMaterialData* data, const char16_t* name) {
    data->m_file = MaterialDataIntern(name);
}

void MaterialDataSetTextures(CMaterialData* data, const char16_t* const* names, unsigned count) {
    // Built apart, since names may be the record's own entries.
    TFArray<const char16_t*> textures;
    textures.SetGrowSize(MATERIAL_DATA_TEXTURE_GROWTH);
    textures.SetAlloc(count, count);
    for (unsigned i = 0; i < textures.Count(); ++i)
        textures[i] = names ? MaterialDataIntern(names[i]) : nullptr;
    data->m_textures.Swap(textures);
}

void MaterialDataSetConstants(CMaterialData* data, const uint32_t* tokens, const Vec4* values, unsigned count) {
    // A count of 0 is valid even with null sources. Otherwise one null source empties both arrays,
    // because filling only the other would break the pairing: count 3 with null values stores 0
    // tokens and 0 values.
    const bool given = !count || (tokens && values);
    ASSERT(given);
    data->m_tokens.Set(tokens, given ? count : 0);
    data->m_values.Set(values, given ? count : 0);
}

const char16_t* const* MaterialDataGetTextures(const CMaterialData* data) {
    return data->m_textures.Count() ? data->m_textures.Ptr() : nullptr;
}

bool MaterialDataEquals(const CMaterialData* data, const CMaterialData* other) {
    // With the counts known to be equal, the loops below can index both records by one bound.
    if (data->m_file != other->m_file || data->m_textures.Count() != other->m_textures.Count() ||
        data->m_tokens.Count() != other->m_tokens.Count() || data->m_values.Count() != other->m_values.Count())
        return false;
    for (unsigned i = 0; i < data->m_textures.Count(); ++i) {
        if (data->m_textures[i] != other->m_textures[i])
            return false;
    }
    for (unsigned i = 0; i < data->m_tokens.Count(); ++i) {
        if (data->m_tokens[i] != other->m_tokens[i])
            return false;
    }
    for (unsigned i = 0; i < data->m_values.Count(); ++i) {
        // Float comparison: a NaN component differs from everything.
        if (!(data->m_values[i] == other->m_values[i]))
            return false;
    }
    return true;
}

void MaterialDataClear(CMaterialData* data) {
    // Only the pointer is dropped, as the name itself belongs to the file-name table.
    data->m_file = nullptr;
    data->m_textures.Free();
    data->m_tokens.Free();
    data->m_values.Free();
}
