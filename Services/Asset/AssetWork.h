#pragma once
// The asset CPU worker: one thread ("AssetWorkerCpu0") that runs queued CPU
// jobs of patching one at a time, in the order queued.

#include "Core/Collections/List.h"

using FAssetWorkCallback = void (*)(void* data);

// A job; embedded in the object that owns the work.
struct AssetWorkNode {
    TLink<AssetWorkNode> link;
    FAssetWorkCallback callback = nullptr;
    void* data = nullptr;
};

// Starts the worker and the serial loader's worker unless the worker runs,
// and registers the shut-down once per process (a shut-down worker can be
// started again).
void AssetWorkInitialize();
// Appends the node and wakes the worker; without a worker that is the
// assertion "AssetWorkInitialize was not called." (the node stays queued).
void AssetWorkQueue(AssetWorkNode* node);
// Unlinks a node that is still queued; false once the worker took it.
bool AssetWorkCancel(AssetWorkNode* node);
// Stops the serial loader's worker and this one, which first runs the work
// queued so far; work still queued afterwards is an assertion.
void AssetWorkShutdown();
