#pragma once
// Material data: how map objects and content describe a material before it
// is made on the device. The material file, the texture files by texture
// slot, and shader constants as pairs of a token and four floats. File names
// are the map file-name table's shared copies (FileNameTableIntern), so two
// records naming one file (in any letter case) hold one pointer and compare
// by it. Not shared between threads.

#include "Core/Basics/Math.h"
#include "Core/Collections/Array.h"

#include <cstdint>

class CMaterialData {
public:
    CMaterialData();
    // Names may be null or empty (no file, no texture in that slot).
    CMaterialData(const char16_t* file, const char16_t* const* textureNames, unsigned textureCount,
                  const uint32_t* tokens, const Vec4* values, unsigned constantCount);
    CMaterialData(const CMaterialData& source);
    CMaterialData& operator=(const CMaterialData& source);

    // The material file, or null.
    const char16_t* File() const { return m_file; }
    unsigned TextureCount() const { return m_textures.Count(); }
    const TFArray<uint32_t>& Tokens() const { return m_tokens; }
    // values[i] belongs to tokens[i].
    const TFArray<Vec4>& Values() const { return m_values; }

private:
    friend void MaterialDataSetFile(CMaterialData* data, const char16_t* name);
    friend void MaterialDataSetTextures(CMaterialData* data, const char16_t* const* names, unsigned count);
    friend void MaterialDataSetConstants(CMaterialData* data, const uint32_t* tokens, const Vec4* values,
                                         unsigned count);
    friend const char16_t* const* MaterialDataGetTextures(const CMaterialData* data);
    friend bool MaterialDataEquals(const CMaterialData* data, const CMaterialData* other);
    friend void MaterialDataClear(CMaterialData* data);

    const char16_t* m_file = nullptr;
    TFArray<const char16_t*> m_textures;
    TFArray<uint32_t> m_tokens;  // the same count as m_values
    TFArray<Vec4> m_values;
};

// Null or an empty name clears the file; any other name is interned.
void MaterialDataSetFile(CMaterialData* data, const char16_t* name);
// Exactly count entries: entry i is name i interned, or null when name i is
// null or empty (all null when names is null).
void MaterialDataSetTextures(CMaterialData* data, const char16_t* const* names, unsigned count);
// Both arrays become count copied elements (none when either source is
// null, asserted).
void MaterialDataSetConstants(CMaterialData* data, const uint32_t* tokens, const Vec4* values, unsigned count);
// The first texture entry, or null when there are none.
const char16_t* const* MaterialDataGetTextures(const CMaterialData* data);
// The same file and texture pointers, tokens and values; the floats are
// compared exactly, so a NaN component makes two records differ.
bool MaterialDataEquals(const CMaterialData* data, const CMaterialData* other);
// No file, and the three arrays empty with their storage freed.
void MaterialDataClear(CMaterialData* data);
