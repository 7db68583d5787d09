#pragma once
// Profiles: tables of sections, keys and values read from UTF-16 text in the
// manner of an initialisation file. Section and key names match without
// regard to the case of ASCII letters; the section with the empty name holds
// the keys before the first section header. A profile is read-only once
// parsed.

#include "Core/Collections/Array.h"
#include "Core/Collections/Hash.h"
#include "Core/Common/RefObject.h"

#include <cstddef>
#include <cstdint>

namespace IProfile {

using NameKey = THashKeyStrCopy<char16_t, THashKeyStrCmpI<char16_t>>;
using NamePtr = THashKeyStrPtr<char16_t, THashKeyStrCmpI<char16_t>>;

// A key and its values by index; an index never assigned holds null.
class Key : public NameKey {
public:
    explicit Key(const char16_t* name);
    ~Key() override;

    // The value at index, or null.
    const char16_t* Value(unsigned index) const;
    // Stores a copy of count units of text at index, replacing the value
    // there.
    void SetValue(unsigned index, const char16_t* text, unsigned count);

    static void* operator new(size_t bytes);
    static void operator delete(void* address);

private:
    TFArray<char16_t*> m_values;
};

class Section : public NameKey {
public:
    explicit Section(const char16_t* name);
    ~Section() override;

    // (Key alone names the base's key type here.)
    IProfile::Key* FindKey(const char16_t* name) const;
    IProfile::Key* FindOrAddKey(const char16_t* name);

    static void* operator new(size_t bytes);
    static void operator delete(void* address);

private:
    THashTable<IProfile::Key, NameKey> m_keys;
};

// Reference-counted; the last DecRef deletes it with its sections and keys.
class Profile : public CRefObject {
public:
    Profile();

    Section* FindSection(const char16_t* name) const;
    Section* FindOrAddSection(const char16_t* name);

    static void* operator new(size_t bytes);
    static void operator delete(void* address);

private:
    ~Profile() override;

    THashTable<Section, NameKey> m_sections;
};

}  // namespace IProfile

// A new empty profile; the caller holds its one reference.
IProfile::Profile* ProfileCreate();

// Parses NUL-terminated UTF-16 text that starts with the byte order mark
// U+FEFF into the profile; text without the mark is logged and adds nothing.
// Parsing again adds entries and replaces values at indexes already set.
void ProfileParse(IProfile::Profile* prof, const char16_t* buffer);

// The value at index of the key, read as an unsigned number (a leading "0x"
// for hexadecimal, "0" for octal, leading white space skipped). Missing
// entries answer defaultValue; a value without digits is logged and answers
// defaultValue; trailing characters other than white space are logged and
// the number answered.
uint32_t ProfileGetUnsigned(IProfile::Profile* profile, const char16_t* sectionStr,
                            const char16_t* keyStr, uint32_t defaultValue, unsigned index);

// The stored value at index, or defaultValue when it is missing or empty.
// The answer lives as long as the profile.
const char16_t* ProfileGetString(IProfile::Profile* profile, const char16_t* sectionStr,
                                 const char16_t* keyStr, const char16_t* defaultValue,
                                 unsigned index);
