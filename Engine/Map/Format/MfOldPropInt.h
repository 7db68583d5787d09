#pragma once
// The conversion steps of "prp2", "phys" and "pnvm" (MfOldProp.cpp,
// MfOldPropPhys.cpp), named in the version tables.

#include "Services/Packfile/PackRecordHeap.h"

#define MF_STEP(name) void name(void* context, const void* oldData, void* newData, NPackFile::CRecordHeap* heap)

// "prp2"
MF_STEP(MfPropStepLodFractions);   // 6
MF_STEP(MfPropStepColor);          // 7
MF_STEP(MfPropStepLodScale);       // 9
MF_STEP(MfPropStepToolLayer);      // 10
MF_STEP(MfPropStepIndex);          // 11
MF_STEP(MfPropStepSplitTools);     // 12
MF_STEP(MfPropStepBucket);         // 14
MF_STEP(MfPropStepColorDefaults);  // 17

// "phys" and "pnvm"
MF_STEP(MfPhysicsStepClearV1);        // "phys" 1
MF_STEP(MfPhysicsStepNoZoneModels);   // "phys" 2
MF_STEP(MfPhysicsStepClearV4);        // "phys" 4, 5 and 6
MF_STEP(MfPhysicsStepSceneFiles);     // "phys" 9
MF_STEP(MfPhysicsNavMeshStepClear);   // "pnvm" 1

#undef MF_STEP
