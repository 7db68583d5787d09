#pragma once
// Top-level windows of any process on the display, found by class and
// title: the way one client brings another to the front.

// Brings the first top-level window whose class name begins with
// classPrefix and whose title is title to the front (mapped, raised and
// activated); false when there is none or no display.
bool WinActivateTopLevel(const char* classPrefix, const char* title);
