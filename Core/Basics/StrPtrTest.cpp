/*
 * Checks that null alone hashes to 0, that dots are skipped unless the caller asks otherwise, and
 * that letter case changes the hash.
 */
#include "Core/Basics/StrPtr.h"

#include "Core/Basics/Str.h"

#include <gtest/gtest.h>

TEST(StrPtr, HashesSkipDotsAndKeepNullAtZero) {
    EXPECT_EQ(CStrPtr::Hash(nullptr), 0u);
    EXPECT_EQ(CStrPtr::Hash(u""), STR_PTR_ZERO_HASH);
    EXPECT_EQ(CStrPtr::Hash(u"Kx2.Common"), CStrPtr::Hash(u"Kx2Common"));
    EXPECT_NE(CStrPtr::Hash(u"Kx2.Common", false), CStrPtr::Hash(u"Kx2Common", false));
    EXPECT_EQ(CStrPtr::Hash(u"Kx2.Common", false), StrHash(u"Kx2.Common"));
    EXPECT_NE(CStrPtr::Hash(u"Foo"), CStrPtr::Hash(u"foo"));
}
