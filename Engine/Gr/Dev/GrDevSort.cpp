// Sorting the sort groups: an iterative quicksort with an explicit range
// stack, by state front to back (type 1) or back to front (type 2).

#include "Core/Common/Assert.h"
#include "Engine/Gr/Dev/GrDevRender.h"
#include "Engine/Gr/Dev/GrDevSortQuick.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/Gr/Model/Windows/GrSubmodelWin.h"

#include <utility>
#include <vector>

namespace {

const uint32_t s_sortType[GR_SORTS] = {0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 0, 2, 2, 2, 2};

// -1, 0 or 1 as a sorts before, with or after b.
template <class T>
int GrSortOrder(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// What the comparisons read of a submodel, copied out once before a sort so
// that the sort's many comparisons stay in one array instead of going back
// to every submodel and its render data.
struct GrSortKey {
    uint64_t shaderKey;
    uint32_t callerValue;
    int32_t shaderId;
    int32_t collageId;
    int32_t viewId;
    int32_t geometryId;
    float depth;
    uint32_t userFlags;
    GrSubmodel* submodel;
};

uint64_t GrSortShaderKey(const GrSubmodel& submodel) {
    return GrSubmodelGetShaderKey(submodel.renderData);
}
uint64_t GrSortShaderKey(const GrSortKey& key) {
    return key.shaderKey;
}

GrSortKey GrSortKeyOf(GrSubmodel* submodel) {
    return {GrSortShaderKey(*submodel), submodel->callerValue, submodel->shaderId, submodel->collageId,
            submodel->viewId, submodel->geometryId, submodel->depth, submodel->userFlags, submodel};
}

// Shader, material key, collage, frustum and geometry: the state keys both
// types share.
template <class T>
int GrSortCompareStateKeys(const T& a, const T& b) {
    if (int c = GrSortOrder(a.shaderId, b.shaderId))
        return c;
    if (int c = GrSortOrder(GrSortShaderKey(a), GrSortShaderKey(b)))
        return c;
    if (int c = GrSortOrder(a.collageId, b.collageId))
        return c;
    if (int c = GrSortOrder(a.viewId, b.viewId))
        return c;
    return GrSortOrder(a.geometryId, b.geometryId);
}

template <class T>
int GrSortCompareState(const T& a, const T& b) {
    if (int c = GrSortOrder(a.callerValue, b.callerValue))
        return c;
    if (int c = GrSortCompareStateKeys(a, b))
        return c;
    if (int c = GrSortOrder(a.depth, b.depth))
        return c;
    return GrSortOrder(a.userFlags, b.userFlags);
}

template <class T>
int GrSortCompareBackToFront(const T& a, const T& b) {
    if (int c = GrSortOrder(a.callerValue, b.callerValue))
        return c;
    if (int c = GrSortOrder(b.depth, a.depth))
        return c;
    if (int c = GrSortCompareStateKeys(a, b))
        return c;
    return GrSortOrder(a.userFlags, b.userFlags);
}

// Sorts the items through their key records with the comparison given as
// a template argument, so that the sort's loops inline it rather than call
// through a pointer for every comparison.
template <int (*Compare)(const GrSortKey&, const GrSortKey&)>
void GrSortByKeys(GrSubmodel** items, uint32_t count) {
    static std::vector<GrSortKey> s_keys;
    s_keys.resize(count);
    for (uint32_t i = 0; i < count; ++i)
        s_keys[i] = GrSortKeyOf(items[i]);
    GrSortQuick(s_keys.data(), count, [](const GrSortKey& a, const GrSortKey& b) { return Compare(a, b) > 0; });
    for (uint32_t i = 0; i < count; ++i)
        items[i] = s_keys[i].submodel;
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
        GrSortByKeys<GrSortCompareState<GrSortKey>>(items, count);
        return;
    case GR_SORT_TYPE_BACK_TO_FRONT:
        GrSortByKeys<GrSortCompareBackToFront<GrSortKey>>(items, count);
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
