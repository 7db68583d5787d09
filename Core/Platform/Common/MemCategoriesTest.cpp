/*
 * Checks the category table of the running process, which must already hold the standard
 * categories. Lookups come first: valid names, the invalid id, and ids that have no entry. The
 * last test sends bad registrations and then reads names back, to show that each was refused
 * without a trace.
 */
#include "Core/Platform/Common/Mem.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MemCategory, StandardCategoriesAreRegistered) {
    // Includes the first and last id of both lists, 0 and 120, 121 and 156, so a list that is
    // shifted by one row shows up.
    const struct {
        unsigned id;
        const char16_t* name;
    } cases[] = {
        {MEM_CATEGORY_ROOT, u"Root"}, {1, u"Uncategorized"}, {2, u"Subheaps"},
        {8, u"Dictionary"},           {64, u"HeightMap"},    {120, u"Prop Packfile"},
        {121, u"FileCli"},            {137, u"Collide"},     {156, u"UI Model Packfile"},
    };
    CAssertCatcher catcher;
    for (const auto& c : cases)
        EXPECT_EQ(std::u16string(MemCategoryGetName(c.id)), c.name) << c.id;
    EXPECT_EQ(catcher.Count(), 0u);
}

TEST(MemCategory, InvalidHasAName) {
    CAssertCatcher catcher;
    EXPECT_EQ(std::u16string(MemCategoryGetName(MEM_CATEGORY_INVALID)), u"Invalid");
    // All bits set counts as the invalid id, so it is answered without an assertion.
    EXPECT_EQ(std::u16string(MemCategoryGetName(static_cast<unsigned>(-1))), u"Invalid");
    EXPECT_EQ(catcher.Count(), 0u);
}

TEST(MemCategory, UnknownIdsAssert) {
    CAssertCatcher catcher;
    // The first id past the end fails the range check; 160 is in range but unregistered, so it
    // fails the later check. The texts are compared in that order.
    EXPECT_EQ(std::u16string(MemCategoryGetName(MAX_MEM_CATEGORY_COUNT)), u"Invalid");
    EXPECT_EQ(std::u16string(MemCategoryGetName(160)), u"Invalid");
    EXPECT_EQ(catcher.Texts(),
              (std::vector<std::string>{
                  "(category == (unsigned)MEM_CATEGORY_INVALID) || (category < MAX_MEM_CATEGORY_COUNT)",
                  "(category == (unsigned)MEM_CATEGORY_INVALID) || s_categories[category].flags & MEM_CATEGORY_FLAGS_IS_REGISTERED"}));
}

TEST(MemCategory, RegistrationChecks) {
    // Each row breaks one rule of registration. Id 158 under 157 lies in range, but the standard
    // ids stop at 156, so its parent is missing.
    const struct {
        unsigned id;
        unsigned parent;
        const char* text;
    } cases[] = {
        {40, 41, "Parent categories must be declared before children"},
        {1, 0, "Category has already been registered. You cannot register it again."},
        {158, 157,
         "Category registered with unregistered parent.  Parent categories must be registered first."},
        {200, 0, "Category id is too large. Expand the maximum category count."},
        {MEM_CATEGORY_ROOT, 0,
         "(category == MEM_CATEGORY_ROOT && parentCategory == MEM_CATEGORY_INVALID) || (category != MEM_CATEGORY_ROOT && parentCategory < MAX_MEM_CATEGORY_COUNT)"},
        {5, MEM_CATEGORY_INVALID,
         "(category == MEM_CATEGORY_ROOT && parentCategory == MEM_CATEGORY_INVALID) || (category != MEM_CATEGORY_ROOT && parentCategory < MAX_MEM_CATEGORY_COUNT)"},
    };
    for (const auto& c : cases) {
        // A new catcher for each row keeps the text of one row from satisfying the next.
        CAssertCatcher catcher;
        MemCategoryRegister(u"Test", c.id, c.parent);
        // Looks for the text among those caught, as one call may raise several: id 5 with the
        // invalid parent fails the first check and also the parent order check.
        EXPECT_TRUE(catcher.Saw(c.text)) << c.id;
    }
    // Made after the loop, so it counts only the assertions of the three lookups below.
    CAssertCatcher catcher;
    EXPECT_EQ(std::u16string(MemCategoryGetName(1)), u"Uncategorized");
    EXPECT_EQ(std::u16string(MemCategoryGetName(40)), u"Gr Geometry");
    EXPECT_EQ(std::u16string(MemCategoryGetName(158)), u"Invalid");
    EXPECT_EQ(catcher.Count(), 1u);  // 158 stayed unregistered
}

}  // namespace
