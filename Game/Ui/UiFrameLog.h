#pragma once
// The frame log of the stage tests (Engine/Frame/FrameLog.h): the setting
// KX_STAGE_FRAME_LOG turns it on, with the names of the interface's
// control classes.

// Turns the log on when the setting holds a value other than "0"; before
// the interface draws its first frame.
void UiFrameLogStart();
// The control classes' names in the log.
void UiFrameLogNameClasses();
