#pragma once
// The names of the map types, as crash reports and the content's map-type
// tokens spell them.

#include <cstdint>

// The map type's name ("AutoRedirect" ... "WvwRedHome" for 0 to 12); null
// for a value that is no map type.
const char16_t* ConstMapTypeGetName(uint32_t mapType);
