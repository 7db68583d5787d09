#pragma once
// Test support: a fake opener program in place of xdg-open. Each run writes
// its argument count and arguments, one a line, into a FIFO that the test
// reads, so tests wait on the run itself and no browser is started.

#include "Services/Url/Url.h"

#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

class CUrlTestOpener {
public:
    CUrlTestOpener() {
        char dir[] = "/tmp/url-opener-XXXXXX";
        if (!mkdtemp(dir))
            return;
        m_dir = dir;
        m_fifo = m_dir + "/calls";
        m_program = m_dir + "/opener";
        if (mkfifo(m_fifo.c_str(), 0600))
            return;
        const std::string script = "#!/bin/sh\n{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '" +
                                   m_fifo + "'\n";
        const int fd = open(m_program.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0700);
        if (fd < 0)
            return;
        const bool written = write(fd, script.data(), script.size()) == ssize_t(script.size());
        close(fd);
        if (written)
            OpenReader();
        UrlSetOpenProgram(m_program.c_str());
    }
    ~CUrlTestOpener() {
        UrlSetOpenProgram(nullptr);
        if (m_reader >= 0)
            close(m_reader);
        unlink(m_program.c_str());
        unlink(m_fifo.c_str());
        rmdir(m_dir.c_str());
    }
    CUrlTestOpener(const CUrlTestOpener&) = delete;
    CUrlTestOpener& operator=(const CUrlTestOpener&) = delete;

    const std::string& Program() const { return m_program; }

    // The lines of the next run (count, then the arguments); empty when
    // none came within the time-out.
    std::vector<std::string> NextRun(int timeoutMs = 20000) {
        std::string text;
        char buffer[512];
        pollfd watch{m_reader, POLLIN, 0};
        while (m_reader >= 0 && poll(&watch, 1, timeoutMs) > 0) {
            const ssize_t got = read(m_reader, buffer, sizeof(buffer));
            if (got <= 0)
                break;
            text.append(buffer, size_t(got));
        }
        // A FIFO whose writer has gone reports its end for good: start anew.
        close(m_reader);
        OpenReader();
        std::vector<std::string> lines;
        for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(text.substr(start, end - start));
        return lines;
    }

private:
    void OpenReader() { m_reader = open(m_fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); }

    std::string m_dir;
    std::string m_fifo;
    std::string m_program;
    int m_reader = -1;
};
