/*
 * Pins the product's number and names, wrapping each name in a u16string so that characters are
 * compared and not pointers.
 */
#include "Game/Const/ConstProduct.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ConstProductTest, ProductNumberAndNames) {
    EXPECT_EQ(ConstGetProductId(), 101u);
    EXPECT_EQ(std::u16string(ConstGetProductName()), u"Vessari 2");
    EXPECT_EQ(std::u16string(ConstGetProductShortName()), u"Kx2");
    EXPECT_EQ(std::u16string(ConstGetProductShortNameLower()), u"kx2");
}

}  // namespace
