// The water look of the frame and the material handed to the water
// surface, once per change of material for each under-water state.

#include "Core/Basics/Str.h"
#include "Engine/Map/Environment/EnvEnvironment.h"
#include "Engine/Map/Environment/EnvOutput.h"

namespace NMap::IEnv {

namespace {

bool EnvWaterNameEqual(const char16_t* a, const char16_t* b) {
    // A null name equals only another null, so StrCmp is reached with two real strings.
    if (!a || !b)
        return a == b;
    return StrCmp(a, b) == 0;
}

bool EnvWaterMaterialEqual(const MapEnvWaterMaterial& a, const MapEnvWaterMaterial& b) {
    // Equal counts are checked first so that the loops below can index both materials with one
    // bound. Order matters: the same textures in another order count as a change.
    if (!EnvWaterNameEqual(a.materialFile, b.materialFile) || a.textures.Count() != b.textures.Count() ||
        a.constantTokens.Count() != b.constantTokens.Count() ||
        a.constantValues.Count() != b.constantValues.Count())
        return false;
    for (unsigned i = 0; i < a.textures.Count(); ++i)
        if (!EnvWaterNameEqual(a.textures[i], b.textures[i]))
            return false;
    for (unsigned i = 0; i < a.constantTokens.Count(); ++i)
        if (a.constantTokens[i] != b.constantTokens[i])
            return false;
    for (unsigned i = 0; i < a.constantValues.Count(); ++i)
        if (!(a.constantValues[i] == b.constantValues[i]))
            return false;
    return true;
}

}  // namespace

void CEnvWaterOutput::BeginFrame() {
    m_accum.Clear();
    m_water = EnvDefaultWater();
}

void CEnvWaterOutput::AddEnvironment(const CIEnvironment& global, const CIEnvironment& env, float weight,
                                     bool underwater, float time) {
    MapEnvWater water = EnvDefaultWater();
    env.Resolve(global, underwater, time, &water);
    m_accum.Add(water, 1.0f, weight);
}

void CEnvWaterOutput::EndFrame(const CIEnvironment& global, IEnvWaterSurface* surface, bool underwater,
                               float time) {
    // The global environment resolved against itself serves as the fallback for the blend.
    MapEnvWater fallback = EnvDefaultWater();
    global.Resolve(global, underwater, time, &fallback);
    float side = 1.0f;
    m_accum.ResolveFill(fallback, &m_water, &side);
    // m_water is already up to date here. m_wasHanded stays untouched, so a material not yet
    // handed over still goes out in a later frame that has a surface.
    if (!surface)
        return;
    // Each under-water state remembers its own last material, so diving and coming back up with
    // both unchanged hands over nothing.
    const unsigned state = underwater ? 1 : 0;
    if (m_wasHanded[state] && EnvWaterMaterialEqual(m_handed[state], m_water.material))
        return;
    surface->SetMaterial(m_water.material, !underwater);
    m_handed[state] = m_water.material;
    m_wasHanded[state] = true;
}

}  // namespace NMap::IEnv
