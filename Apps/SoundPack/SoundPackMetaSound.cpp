/*
 * Writes a meta sound as the text lines of a description block, which SoundPackWriteScript then
 * parses like lines typed by hand. Single numbers go out even when they are 0, while ranges of 0
 * are left out. The fixed volume and pitch and one block for each file follow.
 */
#include "Apps/SoundPack/SoundPack.h"

#include <sstream>

namespace {

void SoundPackAddRange(std::vector<std::string>& lines, const char* field, float value) {
    if (value == 0.0f)
        return;
    // Both ends get the same value, so 2.5 becomes "max 2.5" and "min 2.5" in a block of their
    // own.
    std::ostringstream max, min;
    max << "    max " << value;
    min << "    min " << value;
    lines.push_back(std::string("  ") + field + " {");
    lines.push_back(max.str());
    lines.push_back(min.str());
    lines.push_back("  }");
}

template <class T>
void SoundPackAddField(std::vector<std::string>& lines, const char* field, T value) {
    std::ostringstream line;
    // The unary plus promotes uint8_t to int; without it the stream would write a mode of 1 as the
    // character with code 1 and not as the digit.
    line << "  " << field << ' ' << +value;
    lines.push_back(line.str());
}

}  // namespace

std::vector<std::string> SoundPackMetaSoundLines(const SSoundPackMetaSound& sound) {
    std::vector<std::string> lines{"metaSound {", "  name " + sound.name, "  category " + sound.category};
    SoundPackAddField(lines, "playbackMode", sound.playbackMode);
    SoundPackAddField(lines, "fileIterateMode", sound.fileIterateMode);
    SoundPackAddField(lines, "positionMode", sound.positionMode);
    SoundPackAddField(lines, "flags", sound.flags);
    SoundPackAddField(lines, "loopMode", sound.loopMode);
    SoundPackAddField(lines, "loopCount", sound.loopCount);
    SoundPackAddField(lines, "repeatTimeFrom", sound.repeatTimeFrom);
    SoundPackAddField(lines, "channelMax", sound.channelMax);
    SoundPackAddField(lines, "fadeInTime", sound.fadeInTime);
    SoundPackAddField(lines, "fadeOutTime", sound.fadeOutTime);
    SoundPackAddField(lines, "channelFadeIn", sound.channelFadeIn);
    SoundPackAddField(lines, "channelFadeOut", sound.channelFadeOut);
    SoundPackAddRange(lines, "repeatCount", sound.repeatCount);
    SoundPackAddRange(lines, "repeatTime", sound.repeatTime);
    SoundPackAddRange(lines, "playLength", sound.playLength);
    SoundPackAddRange(lines, "initialDelay", sound.initialDelay);
    lines.insert(lines.end(), {"  volume {", "    value 1", "  }", "  pitch {", "    value 1", "  }"});
    // The outer fileName is a block of the array and the inner one a field of its record;
    // repeating the block adds the next element, in the order of files.
    for (const std::string& file : sound.files)
        lines.insert(lines.end(), {"  fileName {", "    fileName " + file, "    weight 1", "  }"});
    lines.push_back("}");
    return lines;
}
