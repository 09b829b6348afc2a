/*
 * Listens on a loopback port and answers HTTP requests from one background thread. The constructor
 * opens the socket before it starts Serve, so the port is known once the object exists; Serve
 * accepts a client, then Answer reads the request, records its path and sends the handler's reply.
 * The handler runs on the server thread, so whatever it shares with the test needs its own
 * locking. Waits are short polls so that m_stop is soon noticed.
 */
#include "LoopbackHttp.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace editortest {
namespace {

// Sends all bytes; false when the client has gone.
bool SendAll(int connection, const char* data, size_t size)
{
    while (size > 0) {
        // send may take part of the data, so the loop goes on from there. MSG_NOSIGNAL turns a
        // closed connection into an error instead of a SIGPIPE that would end the test program.
        const ssize_t sent = ::send(connection, data, size, MSG_NOSIGNAL);
        if (sent <= 0) return false;
        data += sent;
        size -= size_t(sent);
    }
    return true;
}

const char* Reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    default: return "Status";
    }
}

} // namespace

LoopbackHttp::LoopbackHttp(Handler handler) : m_handler(std::move(handler))
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, which getsockname reads back.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 8) != 0 || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ADD_FAILURE() << "the loopback server cannot listen";
        return;
    }
    m_port = ntohs(address.sin_port);
    m_thread = std::thread(&LoopbackHttp::Serve, this);
}

LoopbackHttp::~LoopbackHttp()
{
    m_stop = true;
    // The thread must have ended before the listener closes, or it could poll a descriptor that is
    // gone or reused.
    if (m_thread.joinable()) m_thread.join();
    if (m_listener >= 0) ::close(m_listener);
}

std::string LoopbackHttp::Address() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }

std::vector<std::string> LoopbackHttp::Paths() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_paths;
}

void LoopbackHttp::Serve()
{
    while (!m_stop) {
        pollfd wait{m_listener, POLLIN, 0};
        if (::poll(&wait, 1, 20) <= 0) continue;
        const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        Answer(connection);
        ::close(connection);
    }
}

void LoopbackHttp::Answer(int connection)
{
    std::string request;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (request.find("\r\n\r\n") == std::string::npos) {
        if (m_stop || std::chrono::steady_clock::now() > until) return;
        pollfd wait{connection, POLLIN, 0};
        if (::poll(&wait, 1, 20) <= 0) continue;
        char buffer[4096];
        const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0) return;
        request.append(buffer, size_t(got));
    }
    // "GET /path HTTP/1.1"
    const size_t start = request.find(' ') + 1, end = request.find(' ', start);
    // For "GET /a?b=1 HTTP/1.1" start is 4 and end is 10, giving "/a?b=1"; the query stays in the
    // path.
    const std::string path = request.substr(start, end - start);
    {
        // The path is recorded before the reply, so a client that has its answer finds it in
        // Paths(). The lock is released before the handler runs, which may therefore call Paths().
        std::lock_guard<std::mutex> lock(m_lock);
        m_paths.push_back(path);
    }
    const HttpReply reply = m_handler(path);
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + Reason(reply.status) + "\r\nConnection: close\r\n";
    // The declared million bytes keep the client waiting for more.
    if (reply.trickleMs > 0) head += "Content-Length: 1000000\r\n";
    else if (reply.declareLength) head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    for (const std::string& line : reply.headers) head += line + "\r\n";
    head += "\r\n";
    if (!SendAll(connection, head.data(), head.size())) return;
    if (reply.trickleMs <= 0) {
        SendAll(connection, reply.body.data(), reply.body.size());
        return;
    }
    // One byte at a time until the client goes away or the server stops.
    while (!m_stop && SendAll(connection, "x", 1)) {
        const auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(reply.trickleMs);
        while (!m_stop && std::chrono::steady_clock::now() < next) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace editortest
