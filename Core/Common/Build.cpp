#include "Core/Common/Build.h"

namespace {
constexpr uint32_t BUILD_ID = 14058;
}

uint32_t BuildGetId() {
    return BUILD_ID;
}
