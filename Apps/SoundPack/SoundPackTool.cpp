/*
 * Turns a text description into script, tone, Ogg and FLAC files below an output folder. The
 * command-line entry reads the lines, and the runner makes a statement of each one, adding the
 * block that follows a script line. A statement is carried out before the next line is parsed, so
 * an encoder line can use a WAV file that an earlier tone line wrote. The first failure ends the
 * run, and files already written stay.
 */
#include "Apps/SoundPack/SoundPack.h"
#include "Apps/SoundPack/SoundPackInt.h"

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Writes the low byte first, as WAV files need: 8000 in 4 bytes becomes 40 1F 00 00 in hex.
void SoundPackPut(std::vector<uint8_t>* out, uint32_t value, unsigned bytes) {
    for (unsigned i = 0; i < bytes; ++i)
        out->push_back(uint8_t(value >> (8 * i)));
}

void SoundPackPutTag(std::vector<uint8_t>* out, const char* tag) {
    for (unsigned i = 0; i < 4; ++i)
        out->push_back(uint8_t(tag[i]));
}

// A file of the description: a relative path that stays below the folder.
bool SoundPackOutputPath(const std::string& folder, const std::string& name, std::string* path) {
    // Normalizing moves any remaining ".." to the front, so a look at the first part is enough:
    // a/../../Tone.wav becomes ../Tone.wav. The empty name is tested first because an empty path
    // has no first part to read.
    const std::filesystem::path relative = std::filesystem::path(name).lexically_normal();
    if (name.empty() || relative.is_absolute() || *relative.begin() == "..")
        return false;
    *path = (std::filesystem::path(folder) / relative).string();
    std::filesystem::create_directories(std::filesystem::path(*path).parent_path());
    return true;
}

bool SoundPackWriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

// Runs an encoder on its own arguments (no shell); true when it succeeded.
bool SoundPackRunTool(std::vector<std::string> args) {
    // The pointers lead into the strings of args, which this function owns until the child has
    // been waited for.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[0], argv.data());
        // Leaves the child at once if the program could not be started, without running the
        // parent's exit handlers. The non-zero status makes the parent return false.
        _exit(127);
    }
    int status = 0;
    // The test for a positive child comes first: after a failed fork it is -1, and waitpid would
    // then wait for any child. An encoder ended by a signal counts as failed.
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct SSoundPackStatement {
    std::string word;
    std::vector<std::string> args;
    std::vector<std::string> block;  // the lines of a script block
    unsigned line = 0;
};

bool SoundPackRunStatement(const SSoundPackStatement& s, const std::string& folder, std::string* error) {
    std::string path;
    // Every statement names its output first, so the path is settled before the word is looked at.
    if (s.args.empty() || !SoundPackOutputPath(folder, s.args[0], &path)) {
        *error = "line " + std::to_string(s.line) + ": no file below the output folder";
        return false;
    }
    if (s.word == "script") {
        std::vector<uint8_t> file;
        return SoundPackWriteScript(s.block, &file, error) && SoundPackWriteFile(path, file);
    }
    if (s.word == "tone" && (s.args.size() == 3 || s.args.size() == 4)) {
        const double frequency = std::strtod(s.args[1].c_str(), nullptr);
        const double seconds = std::strtod(s.args[2].c_str(), nullptr);
        const unsigned long rate = s.args.size() == 4 ? std::strtoul(s.args[3].c_str(), nullptr, 10) : 48000;
        // Text that is not a number converts to 0 and is refused here. The longest tone, 600
        // seconds at 192000 Hz, takes 230400000 bytes, which fits the 32-bit sizes of the header.
        if (frequency > 0.0 && seconds > 0.0 && seconds <= 600.0 && rate >= 8000 && rate <= 192000)
            return SoundPackWriteFile(path, SoundPackToneWav(frequency, seconds, uint32_t(rate)));
        *error = "line " + std::to_string(s.line) + ": tone <file> <frequency> <seconds> [rate]";
        return false;
    }
    std::string source;
    if ((s.word == "ogg" || s.word == "flac") && s.args.size() == 2 &&
        SoundPackOutputPath(folder, s.args[1], &source)) {
        const bool encoded = s.word == "ogg" ? SoundPackRunTool({"oggenc", "-Q", "-o", path, source})
                                             : SoundPackRunTool({"flac", "-s", "-f", "-o", path, source});
        if (!encoded)
            *error = "line " + std::to_string(s.line) + ": " + s.word + " failed";
        return encoded;
    }
    *error = "line " + std::to_string(s.line) + ": cannot read \"" + s.word + "\"";
    return false;
}

}  // namespace

std::vector<uint8_t> SoundPackToneWav(double frequency, double seconds, uint32_t rate) {
    const uint32_t frames = uint32_t(std::lround(seconds * rate));
    std::vector<uint8_t> wav;
    SoundPackPutTag(&wav, "RIFF");
    // The size counts what follows it: the 44-byte header without its first 8 bytes, plus the
    // samples.
    SoundPackPut(&wav, 36 + frames * 2, 4);
    SoundPackPutTag(&wav, "WAVE");
    SoundPackPutTag(&wav, "fmt ");
    SoundPackPut(&wav, 16, 4);
    SoundPackPut(&wav, 1, 2);  // PCM
    SoundPackPut(&wav, 1, 2);  // mono
    SoundPackPut(&wav, rate, 4);
    SoundPackPut(&wav, rate * 2, 4);
    SoundPackPut(&wav, 2, 2);
    SoundPackPut(&wav, 16, 2);
    SoundPackPutTag(&wav, "data");
    SoundPackPut(&wav, frames * 2, 4);
    const double pi = 3.14159265358979323846;
    for (uint32_t i = 0; i < frames; ++i) {
        const double sample = 0.5 * std::sin(2.0 * pi * frequency * double(i) / double(rate));
        // The mask keeps the low 16 bits of the two's complement value, so -1 is stored as FF FF.
        // At 440 Hz and 8000 Hz, sample 5 is 16182.
        SoundPackPut(&wav, uint32_t(int32_t(std::lround(sample * 32767.0))) & 0xFFFF, 2);
    }
    return wav;
}

bool SoundPackRunDescription(const std::vector<std::string>& lines, const std::string& outputFolder,
                             std::string* error) {
    for (size_t i = 0; i < lines.size(); ++i) {
        std::istringstream in(lines[i].substr(0, lines[i].find('#')));
        SSoundPackStatement statement;
        statement.line = unsigned(i + 1);
        if (!(in >> statement.word))
            continue;
        for (std::string arg; in >> arg;)
            statement.args.push_back(arg);
        if (statement.word == "script") {
            // The block runs to the "}" that closes its "{".
            if (statement.args.size() != 2 || statement.args[1] != "{") {
                *error = "line " + std::to_string(statement.line) + ": script <file> {";
                return false;
            }
            int depth = 1;
            // Moves the outer loop's own index, so parsing goes on after the closing brace.
            for (++i; i < lines.size(); ++i) {
                const std::string text = SoundPackTrim(lines[i]);
                // Only a brace alone on its line lowers the depth. With one inner block, its brace
                // takes the depth from 2 to 1 and stays in the block; the next takes it to 0 and
                // is dropped.
                if (text == "}" && !--depth)
                    break;
                if (!text.empty() && text.back() == '{')
                    ++depth;
                statement.block.push_back(lines[i]);
            }
            if (depth) {
                *error = "line " + std::to_string(statement.line) + ": the script block is not closed";
                return false;
            }
        }
        if (!SoundPackRunStatement(statement, outputFolder, error))
            return false;
    }
    return true;
}

// Returns 2 for a wrong argument count, 1 for a description that cannot be read or carried out,
// and 0 on success.
int SoundPackToolRun(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: SoundPack <description> <output folder>\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "SoundPack: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::string error;
    if (!SoundPackRunDescription(lines, argv[2], &error)) {
        std::fprintf(stderr, "SoundPack: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    return 0;
}
