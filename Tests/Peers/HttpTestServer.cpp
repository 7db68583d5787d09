/*
 * Turns a request path into a canned reply, good or deliberately broken. Answer tries the path
 * prefixes in turn, reads the number behind the one that matches and builds head and body from it
 * with the helpers. Its result tells the base class whether to read another request on the
 * connection. It keeps no state between requests, so connection threads can run it side by side.
 */
#include "Tests/Peers/HttpTestServer.h"

#include <cstdio>
#include <cstdlib>
#include <sys/socket.h>

namespace {

std::string HttpTestHead(unsigned status, size_t bytes, bool close) {
    return "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Status") +
           "\r\nContent-Length: " + std::to_string(bytes) + (close ? "\r\nConnection: close" : "") +
           "\r\n\r\n";
}

// The number after prefix in path, or -1.
long HttpTestNumber(const std::string& path, const std::string& prefix) {
    // A path shorter than the prefix also compares unequal and gives -1.
    if (path.compare(0, prefix.size(), prefix))
        return -1;
    // strtol stops at the first character that is no digit, so "/chunked/100/7" gives 100. No
    // digits give 0, which callers take as a match, while a negative number counts as no match.
    return strtol(path.c_str() + prefix.size(), nullptr, 10);
}

std::string HttpTestChunked(const std::string& body, size_t chunk) {
    std::string out;
    // chunk must be above zero or the loop would not advance. A body of 10 bytes in chunks of 4
    // gives pieces of 4, 4 and 2, then the closing zero chunk; an empty body gives the zero chunk
    // alone.
    for (size_t at = 0; at < body.size(); at += chunk) {
        const std::string piece = body.substr(at, chunk);
        char size[32];
        snprintf(size, sizeof(size), "%zx\r\n", piece.size());
        out += size + piece + "\r\n";
    }
    return out + "0\r\n\r\n";
}

}  // namespace

std::string TestHttpBody(size_t bytes) {
    std::string body(bytes, '\0');
    // The letters a to w repeat every 23 bytes, a period that does not divide a power of two: a
    // block of 4096 bytes ends two letters into the cycle, so repeating or skipping it shows.
    for (size_t i = 0; i < bytes; ++i)
        body[i] = char('a' + i % 23);
    return body;
}

// False when the connection is to end.
bool CHttpTestServer::Answer(int socket, const std::string&, const std::string& path) {
    long n;
    if ((n = HttpTestNumber(path, "/bytes/")) >= 0)
        return Send(socket, HttpTestHead(200, size_t(n), false) + TestHttpBody(size_t(n)));
    if ((n = HttpTestNumber(path, "/close/")) >= 0) {
        Send(socket, HttpTestHead(200, size_t(n), true) + TestHttpBody(size_t(n)));
        // Serve leaves the descriptor open until Stop, so the client sees the end of the
        // connection only because of this shutdown.
        shutdown(socket, SHUT_RDWR);
        return false;
    }
    if ((n = HttpTestNumber(path, "/chunked/")) >= 0) {
        // sizeof counts the terminating null, hence the - 1: the search starts at index 9. In
        // "/chunked/100/7" it finds the slash at 12, and "/7" then gives pieces of 7 bytes. A
        // missing or zero size becomes 1.
        const size_t slash = path.find('/', sizeof("/chunked/") - 1);
        const long piece = slash == std::string::npos ? 1 : HttpTestNumber(path.substr(slash), "/");
        return Send(socket, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" +
                                HttpTestChunked(TestHttpBody(size_t(n)), piece > 0 ? size_t(piece) : 1));
    }
    if ((n = HttpTestNumber(path, "/trickle/")) >= 0) {
        const std::string reply = HttpTestHead(200, size_t(n), false) + TestHttpBody(size_t(n));
        for (char byte : reply) {
            if (!Send(socket, std::string(1, byte)))
                return false;
        }
        return true;
    }
    // True without a reply sends Serve back to reading, so the connection stays open and silent.
    if (path == "/stall")
        return true;
    if ((n = HttpTestNumber(path, "/junk/")) >= 0)
        return Send(socket, HttpTestHead(200, size_t(n), false) + TestHttpBody(size_t(n)) + "junk");
    if (path == "/endless") {
        // Chunk sizes are hexadecimal: 1000 is 4096.
        const std::string chunk = "1000\r\n" + TestHttpBody(4096) + "\r\n";
        bool sent = Send(socket, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
        // Ends when Send fails, either because the client has gone or because Stop shut the socket
        // down.
        while (sent)
            sent = Send(socket, chunk);
        return false;
    }
    if ((n = HttpTestNumber(path, "/drop/")) >= 0) {
        // For N = 9 the head announces 9 bytes and 4 follow.
        Send(socket, HttpTestHead(200, size_t(n), false) + TestHttpBody(size_t(n) / 2));
        shutdown(socket, SHUT_RDWR);
        return false;
    }
    if ((n = HttpTestNumber(path, "/status/")) >= 0)
        return Send(socket, HttpTestHead(unsigned(n), 5, false) + "error");
    return Send(socket, HttpTestHead(404, 9, false) + "not found");
}
