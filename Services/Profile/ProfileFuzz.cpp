// Parses arbitrary file bytes, made UTF-16 text as the caller does, into a
// profile, reads some entries back and releases it.
#include "Services/Profile/Profile.h"

#include "Core/Basics/Str.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16))
        return 0;
    TFArray<char16_t> text;
    StrFileTextToUnicode(data, unsigned(size), text);
    IProfile::Profile* profile = ProfileCreate();
    ProfileParse(profile, text.Ptr());
    ProfileParse(profile, text.Ptr());
    const char16_t* const sections[] = {u"", u"Prefs", u"S"};
    const char16_t* const keys[] = {u"a", u"Width", u"k"};
    for (const char16_t* section : sections) {
        for (const char16_t* key : keys) {
            for (unsigned index = 0; index < 3; ++index) {
                ProfileGetUnsigned(profile, section, key, 0, index);
                const char16_t* value = ProfileGetString(profile, section, key, u"", index);
                if (!value)
                    abort();
            }
        }
    }
    profile->DecRef();
    return 0;
}
