/*
 * Hands out the product's number and names as constants; the strings are literals that callers
 * must not free.
 */
#include "Game/Const/ConstProduct.h"

uint32_t ConstGetProductId() {
    return CONST_PRODUCT_ID;
}

const char16_t* ConstGetProductName() {
    return u"Vessari 2";
}

const char16_t* ConstGetProductShortName() {
    return u"Kx2";
}

const char16_t* ConstGetProductShortNameLower() {
    return u"kx2";
}
