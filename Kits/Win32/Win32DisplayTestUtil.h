#pragma once
// Test support for clipped and captured pointers: whether another X client
// could take the pointer now.

#include <X11/Xlib.h>

inline bool Win32TestPointerIsFree(Display* display) {
    const int grabbed = XGrabPointer(display, DefaultRootWindow(display), False, 0, GrabModeAsync,
                                     GrabModeAsync, 0, 0, CurrentTime);
    XUngrabPointer(display, CurrentTime);
    XSync(display, False);
    return grabbed == GrabSuccess;
}
