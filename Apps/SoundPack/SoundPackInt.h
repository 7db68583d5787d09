#pragma once
// Shared by the description's readers.

#include <string>

// The line without its "#" comment and surrounding blanks.
std::string SoundPackTrim(const std::string& text);
