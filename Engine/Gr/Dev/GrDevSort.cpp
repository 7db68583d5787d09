// Sorting the sort groups: an iterative quicksort with an explicit range
// stack, by state front to back (type 1) or back to front (type 2).

#include "Core/Common/Assert.h"
#include "Engine/Gr/Dev/GrDevRender.h"
#include "Engine/Gr/Dev/GrDevSortQuick.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/Gr/Model/Windows/GrSubmodelWin.h"

#include <utility>

namespace {

const uint32_t s_sortType[GR_SORTS] = {0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 0, 2, 2, 2, 2};

// -1, 0 or 1 as a sorts before, with or after b.
template <class T>
int GrSortOrder(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Shader, material key, collage, frustum and geometry: the state keys both
// types share.
int GrSortCompareStateKeys(const GrSubmodel& a, const GrSubmodel& b) {
    if (int c = GrSortOrder(a.shaderId, b.shaderId))
        return c;
    if (int c = GrSortOrder(GrSubmodelGetShaderKey(a.renderData), GrSubmodelGetShaderKey(b.renderData)))
        return c;
    if (int c = GrSortOrder(a.collageId, b.collageId))
        return c;
    if (int c = GrSortOrder(a.viewId, b.viewId))
        return c;
    return GrSortOrder(a.geometryId, b.geometryId);
}

int GrSortCompareState(const GrSubmodel& a, const GrSubmodel& b) {
    if (int c = GrSortOrder(a.callerValue, b.callerValue))
        return c;
    if (int c = GrSortCompareStateKeys(a, b))
        return c;
    if (int c = GrSortOrder(a.depth, b.depth))
        return c;
    return GrSortOrder(a.userFlags, b.userFlags);
}

int GrSortCompareBackToFront(const GrSubmodel& a, const GrSubmodel& b) {
    if (int c = GrSortOrder(a.callerValue, b.callerValue))
        return c;
    if (int c = GrSortOrder(b.depth, a.depth))
        return c;
    if (int c = GrSortCompareStateKeys(a, b))
        return c;
    return GrSortOrder(a.userFlags, b.userFlags);
}

}  // namespace

uint32_t GrDevGetSortType(uint32_t group) {
    ASSERT(group < GR_SORTS);
    return group < GR_SORTS ? s_sortType[group] : GR_SORT_TYPE_NONE;
}

bool GrDevSortsAfter(uint32_t sortType, const GrSubmodel& a, const GrSubmodel& b) {
    if (sortType == GR_SORT_TYPE_STATE)
        return GrSortCompareState(a, b) > 0;
    ASSERT(sortType == GR_SORT_TYPE_BACK_TO_FRONT);
    return GrSortCompareBackToFront(a, b) > 0;
}

void GrDevSortSubmodels(GrSubmodel** items, uint32_t count, uint32_t sortType) {
    switch (sortType) {
    case GR_SORT_TYPE_STATE:
        GrSortQuick(items, count,
                    [](const GrSubmodel& a, const GrSubmodel& b) { return GrSortCompareState(a, b) > 0; });
        return;
    case GR_SORT_TYPE_BACK_TO_FRONT:
        GrSortQuick(items, count,
                    [](const GrSubmodel& a, const GrSubmodel& b) { return GrSortCompareBackToFront(a, b) > 0; });
        return;
    default:
        ASSERT_SWITCH_DEFAULT(s_sortType[sortGroup]);
    }
}

void GrDevSortGroup(uint32_t group) {
    GrSortList& list = GrDevGetSortGroups()[group < GR_SORTS ? group : 0];
    const uint32_t sortType = GrDevGetSortType(group);
    if (sortType == GR_SORT_TYPE_NONE) {
        ASSERTMSG(list.Count() == 0, "s_sort[sortGroup].Count() == 0");
        return;
    }
    GrDevSortSubmodels(list.Ptr(), list.Count(), sortType);
}
