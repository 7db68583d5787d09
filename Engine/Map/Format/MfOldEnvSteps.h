#pragma once
// The conversion steps of chunk "env", one for each version that has one
// (MfOldEnvFormat.h holds the table that names them).

#include "Services/Packfile/PackFile.h"

#define MF_ENV_STEP_VERSIONS(X)                                                                         \
    X(30) X(31) X(32) X(35) X(37) X(38) X(40) X(41) X(42) X(43) X(44) X(49) X(50) X(52) X(53) X(54) X(56) \
    X(58) X(59) X(60) X(61) X(62) X(63) X(64) X(65) X(66) X(68) X(70) X(71)

#define MF_ENV_DECLARE_STEP(version) \
    void MfOldEnvStep##version(void* context, const void* oldData, void* newData, NPackFile::CRecordHeap* heap);
MF_ENV_STEP_VERSIONS(MF_ENV_DECLARE_STEP)
#undef MF_ENV_DECLARE_STEP

// The step of a version, null for one without.
constexpr FPackFilterFunc MfOldEnvStepFor(uint32_t version) {
    switch (version) {
#define MF_ENV_STEP_CASE(v) \
    case v:                 \
        return MfOldEnvStep##v;
        MF_ENV_STEP_VERSIONS(MF_ENV_STEP_CASE)
#undef MF_ENV_STEP_CASE
    default:
        return nullptr;
    }
}

// The byte of a wind speed on the range 0 to 2 in 256 steps.
uint8_t MfOldEnvWindByte(float value);
