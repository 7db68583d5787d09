#pragma once
// File-name services: a table that keeps one copy of every name given to it
// (names compared without case), so that callers can keep and compare name
// pointers; and the art root, the development art folder that relative art
// names are joined to and stripped of.

#include "Core/Basics/Str.h"
#include "Core/Collections/Hash.h"
#include "Services/TempHeap/TempHeap.h"

class IFileTable {
public:
    virtual ~IFileTable() = default;
    // The stored copy of name: the first name stored that equals it without
    // regard to case, else a new copy. Null for null.
    virtual const char16_t* Intern(const char16_t* name) = 0;
    // Forgets every name; the copies handed out so far become invalid.
    virtual void Clear() = 0;
};

// No lock: the owner serialises its use.
class CFileTable final : public IFileTable {
public:
    CFileTable();
    ~CFileTable() override;
    CFileTable(const CFileTable&) = delete;
    CFileTable& operator=(const CFileTable&) = delete;

    const char16_t* Intern(const char16_t* name) override;
    void Clear() override;

private:
    using FileKey = THashKeyStrPtr<char16_t, THashKeyStrCmpI<char16_t>>;

    // A stored name; entries and names both live in the string heap.
    class FileEntry : public FileKey {
    public:
        explicit FileEntry(const char16_t* name) : FileKey(name) {}
    };

    THashTable<FileEntry, FileKey> m_table;
    CTempHeap m_stringHeap;
};

// A new table; delete it when done.
IFileTable* FileTableCreate();

// The art root: the folder named by the environment variable "ArtRoot2",
// made absolute, with "\" separators and a trailing "\"; "R:\" when the
// variable is unset or empty, or its folder cannot be made absolute. Read on
// first use (before other threads use it) and kept for the process.
const char16_t* ArtRootGet();
// The art root joined with name (PathCombine), at most capacity characters.
void ArtRootMakePath(const char16_t* name, unsigned capacity, char16_t* out);
// path without the art root when it begins with it (letters compared
// without case, "/" and "\" alike), else path whole; at most capacity
// characters. Nothing is written when the root does not fit in capacity.
void ArtRootStripPath(const char16_t* path, unsigned capacity, char16_t* out);
// For tests only: forgets the art root, so that the next use reads
// "ArtRoot2" again.
void ArtRootReset();
