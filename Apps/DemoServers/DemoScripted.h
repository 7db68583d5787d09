#pragma once
// The scripted player's words: its answer to what the player says, on the
// say channel, in a whisper or in a channel they share, and the text
// conversions the answers need.

#include <string>

// UTF-16 text as UTF-8 and back (ill-formed UTF-8 sequences are skipped).
std::string DemoScriptedUtf8(const std::u16string& text);
std::u16string DemoScriptedWide(const std::string& text);

// The answer to a line the listener said: a greeting for a line that
// starts with the word "hello", "hi" or "hey" (any case), else a nod to
// the listener.
std::u16string DemoScriptedAnswer(const std::u16string& line, const std::u16string& listener);
