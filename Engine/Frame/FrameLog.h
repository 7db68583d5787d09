#pragma once
// The frame log: a setting for tests that drive the real client. Once the
// screen has settled it logs the line "Frame log: screen settled", then one
// line per visible frame in draw order with its class, its rectangle in
// window pixels and the text drawn in it, and a closing count "Frame log:
// <n> frames"; again each time the screen changes and settles anew. The
// first drawn frame whose listing differs from the one logged last logs
// "Frame log: screen changed", and the next settled screen is logged even
// when it is the same again. Client context thread only.
//
// The screen has settled when the listing (rectangles included) has stayed
// the same over FRAME_LOG_SETTLED_RENDERS drawn frames in a row with
// nothing left to do: no frame queued for paint, no fade running. A screen
// whose frames keep repainting (a pulse that lasts as long as its state, a
// fade) settles once the listing has stayed the same over
// FRAME_LOG_REPAINTING_SETTLED_RENDERS frames, and one whose world view
// keeps moving (an orbit) over FRAME_LOG_MOVING_VIEW_SETTLED_RENDERS, a
// run that a camera easing into place never lasts. No frame counts while a
// coded text is still decoding for a frame or the text context, nor, for
// up to FRAME_LOG_LOADING_WAIT_RENDERS frames in a row, while the check
// the interface sets finds its art still loading.
//
// A line reads "Frame log: <class> <x> <y> <width> <height> "<text>"", the
// corner from the window's top left, the text as drawn (none for a secret
// frame, below), each drawing of one frame's text joined by " | ",
// newlines written \n, cut after FRAME_LOG_TEXT_CHARS characters.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

inline constexpr uint32_t FRAME_LOG_SETTLED_RENDERS = 3;
inline constexpr uint32_t FRAME_LOG_REPAINTING_SETTLED_RENDERS = 30;
inline constexpr uint32_t FRAME_LOG_MOVING_VIEW_SETTLED_RENDERS = 300;
inline constexpr uint32_t FRAME_LOG_TEXT_CHARS = 300;
inline constexpr uint32_t FRAME_LOG_LOADING_WAIT_RENDERS = 100;

// Whether art that frames draw is still loading.
using FFrameLogLoadingCheck = bool (*)();

// Off at the frame system's start; turning it on starts a new listing.
void FrameLogEnable(bool on);
bool FrameLogIsEnabled();
// The name the log gives a frame whose chain holds the class: the top-most
// named class of the chain names it, "Frame" without one. A frame of the
// class whose style holds any of secretStyles (a password edit's) is listed
// without text. A null name forgets the class.
void FrameLogNameClass(FFrameProc proc, const char* name, uint32_t secretStyles = 0);
// The world's view moved in the frame being drawn (a camera easing into
// place, an orbit), which settles only over the longest run; said again
// for each such frame.
void FrameLogViewMoved();
// The check of art still loading; null (the start) checks nothing.
void FrameLogSetLoadingCheck(FFrameLogLoadingCheck check);
