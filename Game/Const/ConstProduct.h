#pragma once
// The product's identity: its number (the program id of the archive
// header, the patch mutex, the server host numbering and the connection
// records) and its names (window titles, the registry and install names).

#include <cstdint>

enum : uint32_t { CONST_PRODUCT_ID = 101 };

uint32_t ConstGetProductId();
// "Vessari 2".
const char16_t* ConstGetProductName();
// "Kx2", and its lower-case form "kx2".
const char16_t* ConstGetProductShortName();
const char16_t* ConstGetProductShortNameLower();
