/*
 * Checks that the null device opens no request, leaves a caller's buffer untouched and asserts on
 * bad arguments.
 */
#include "Engine/Input/InputAltText.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(InputAltTextTest, TheNullDeviceIsAlwaysAvailableAndReturnsNoText) {
    IAlternateTextInputDevice* device = InputGetAlternateTextDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(InputGetAlternateTextDevice(), device);  // one per process
    const std::u16string text = u"hello";
    EXPECT_EQ(device->Show(text.c_str(), uint32_t(text.size()), 0, 0), 0u);
    EXPECT_TRUE(device->IsAvailable());
    EXPECT_EQ(device->TextLength(), 0u);
    char16_t buffer[4] = {u'x', u'y', u'z', 0};
    // Installed before GetText so that the last check can show that a valid buffer and count raise
    // no assert.
    CAssertCatcher catcher;
    device->GetText(buffer, 4);
    EXPECT_EQ(std::u16string(buffer), u"xyz");  // nothing written
    device->Dismiss();
    EXPECT_TRUE(device->IsAvailable());
    EXPECT_TRUE(catcher.Texts().empty());
}

TEST(InputAltTextTest, GettingTextWithoutABufferAsserts) {
    CAssertCatcher catcher;
    // Both checks are reached: a caught assert lets GetText run on, so dest and then count are
    // reported.
    InputGetAlternateTextDevice()->GetText(nullptr, 0);
    EXPECT_EQ(catcher.Texts(), (std::vector<std::string>{"dest", "count"}));
}
