#pragma once
// Number texts of the UI. Coded texts of the calling thread's pool
// (Engine/Text/Text.h). Client context thread only.

// A value as a whole number and a quarter fraction: 1¼, 2½, ¾. The value
// is rounded to the nearest quarter and shows at least a quarter when it
// is above 0. A negative value is asserted and shows as 0; a value that is
// not finite shows as 0 and one past a million quarters as that many.
const char16_t* UiFormatQuarters(float value);
