#pragma once
// The sort groups' quicksort: the middle element is the pivot, an explicit
// stack of GR_SORT_STACK ranges holds the larger parts while the smaller
// one goes on. after(a, b) answers whether element a sorts after element b;
// the order depends on its answers alone, so that records carrying the
// keys of the elements they stand for sort as those elements would.

#include <cstdint>
#include <utility>


enum : uint32_t { GR_SORT_STACK = 32 };

struct GrSortRange {
    uint32_t first;
    uint32_t last;  // inclusive
};

// Puts the middle element first as pivot and partitions [first, last]
// around it; answers the pivot's final place.
template <class T, class After>
uint32_t GrSortPartition(T* items, uint32_t first, uint32_t last, After after) {
    std::swap(items[first], items[first + (last - first) / 2]);
    const T& pivot = items[first];  // stays in place until the partition ends
    uint32_t left = first + 1;
    uint32_t right = last;
    for (;;) {
        // Both scans stop at elements equal to the pivot, so records of equal
        // keys split evenly instead of all going to one side.
        while (left <= right && after(pivot, items[left]))
            ++left;
        while (left <= right && after(items[right], pivot))
            --right;
        if (left > right)
            break;
        std::swap(items[left++], items[right--]);
    }
    std::swap(items[first], items[right]);
    return right;
}

template <class T, class After>
void GrSortQuick(T* items, uint32_t count, After after) {
    if (count < 2)
        return;
    GrSortRange stack[GR_SORT_STACK];
    uint32_t depth = 0;
    GrSortRange range = {0, count - 1};
    for (;;) {
        while (range.first < range.last) {
            const uint32_t pivot = GrSortPartition(items, range.first, range.last, after);
            // The larger part waits; the smaller one goes on, so the stack
            // holds at most log2(count) ranges.
            const GrSortRange lower = {range.first, pivot == range.first ? pivot : pivot - 1};
            const GrSortRange upper = {pivot + 1, range.last};
            const bool lowerLarger = pivot - range.first > range.last - pivot;
            stack[depth++] = lowerLarger ? lower : upper;
            range = lowerLarger ? upper : lower;
        }
        if (!depth)
            return;
        range = stack[--depth];
    }
}
