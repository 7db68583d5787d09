/*
 * Runs a chain of independent tests over a marker definition's flag word and linked value. The
 * first test that hides the marker ends the chain, and a definition that passes them all is shown.
 * No state is kept, so the answer depends on the arguments alone.
 */
#include "Game/Marker/Cli/MarkerConst.h"

#include "Core/Common/Assert.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Marker/Cli/MkrCliContext.h"

namespace {

enum : uint32_t {
    MARKER_CONST_INSTANCE_MAP_TYPE = 4,
    MARKER_CONST_PROFESSIONS = 8,
};

// The definition flag that hides a marker from each profession 1 .. 8.
constexpr uint32_t s_markerConstProfessionBits[MARKER_CONST_PROFESSIONS] = {15, 20, 14, 18, 19, 13, 16, 17};

bool MarkerConstIsProfessionHidden(uint32_t defFlags, uint32_t profession) {
    if (profession < 1 || profession > MARKER_CONST_PROFESSIONS)
        return false;
    // Professions count from 1 and the table from 0: profession 2 reads entry 1, which is 20, and
    // so tests flag 0x100000.
    return defFlags & (1u << s_markerConstProfessionBits[profession - 1]);
}

}  // namespace

bool MarkerConstIsDisciplineHidden(const MarkerClient::IMarkerDef* markerDef, uint32_t disciplineMask) {
    ASSERTMSG(markerDef, "markerDef");
    if (!markerDef)
        return false;
    const uint32_t all = (1u << MarkerClient::MARKER_DEF_DISCIPLINES) - 1;
    const uint32_t disciplines = (markerDef->GetFlags() >> MarkerClient::MARKER_DEF_FLAG_DISCIPLINE_FIRST) & all;
    if (!disciplines)
        return false;
    if (!disciplineMask)
        return true;
    return !(disciplineMask & disciplines);
}

bool MarkerConstIsHidden(const MarkerClient::IMarkerDef* markerDef, uint32_t markerType, uint32_t disciplineMask,
                         uint32_t profession, uint32_t value, const Content::IMapDef* mapDef, bool playerFlag) {
    if (MarkerConstIsDisciplineHidden(markerDef, disciplineMask))
        return true;
    // A null definition was already reported by the discipline test, which lets it through; it
    // counts as shown.
    if (!markerDef)
        return false;
    const uint32_t flags = markerDef->GetFlags();
    if ((flags & MarkerClient::MARKER_DEF_FLAG_INSTANCE_HIDDEN) && mapDef &&
        mapDef->GetMapType() == MARKER_CONST_INSTANCE_MAP_TYPE && !playerFlag)
        return true;
    if (MarkerConstIsProfessionHidden(flags, profession))
        return true;
    // Without a linked value, or with one of 0, this last test hides nothing.
    uint32_t linked = 0;
    return markerType != MarkerCommon::MARKER_TYPE_13 && markerDef->GetLinkedValue(&linked) && linked != value;
}
