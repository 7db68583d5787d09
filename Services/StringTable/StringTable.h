#pragma once
// Interned wide strings: one reference-counted copy of each distinct text,
// so that holders of the same name share one pointer and compare names by
// pointer. Texts compare with case. The table belongs to the thread of its
// owner; only the strings' reference counts are interlocked.

#include "Core/Platform/Common/Thread.h"

class IStringTable : public IRefCount {
public:
    // The table's copy of text with one more reference (null for null).
    // file and line (file may be null) record where a new copy was made, for
    // the leak report.
    virtual const char16_t* Intern(const char16_t* text, const char* file, unsigned line) = 0;
    // The table's copy of text, or null; no reference is added.
    virtual const char16_t* Find(const char16_t* text) = 0;
    // Drops one reference of an interned text; the last frees the copy.
    // Null does nothing.
    virtual void ReleaseString(const char16_t* text) = 0;
};

// A new table with one reference. The last release logs every string still
// referenced as an error and frees it.
IStringTable* StringTableCreate();
