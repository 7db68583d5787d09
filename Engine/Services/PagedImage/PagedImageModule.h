#pragma once
// The paged-image module's shared state: the scratch heap of page file
// names and the statistics counters.

class CRollingTempHeap;

CRollingTempHeap& PagedImageNameHeap();
void PagedImageCountCreated(int change);
void PagedImageCountReady(int change);
