#pragma once
// The error service as far as the UI root uses it: the error dialogs of a
// result, shown as a child of a frame. The dialogs come with the error
// service; until then an error goes to the log only. Client context
// thread only.

#include "Services/StsLib/StsError.h"

#include <cstdint>

// The error kinds of the UI root.
enum : uint32_t {
    ERROR_KIND_JOIN_FAILED = 29,
    ERROR_KIND_ACCOUNT = 31,
};

// The error dialog of a result as child childCode of parent; label names
// the caller in the log.
void ErrorShow(uint32_t parent, uint32_t childCode, const StsErrorPacked& result, const char16_t* label);
// The same for an error kind.
void ErrorShowKind(uint32_t parent, uint32_t childCode, uint32_t kind, const StsErrorPacked& result);
