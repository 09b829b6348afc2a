#pragma once
// A small HTTP server on 127.0.0.1 for tests of the editor's web fetches (no test touches the network). It
// answers one connection at a time with what the handler returns for the request's path.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace editortest {

struct HttpReply
{
    HttpReply() = default;
    HttpReply(int status, std::string body, std::vector<std::string> headers = {}, bool declareLength = true)
        : status(status), body(std::move(body)), headers(std::move(headers)), declareLength(declareLength)
    {
    }

    int status = 200;
    std::string body;
    std::vector<std::string> headers; // extra header lines ("Location: /next")
    bool declareLength = true;        // false: no Content-Length, the body ends when the connection closes
    int trickleMs = 0;                // above 0: a long body is declared and one byte sent at this interval
};

class LoopbackHttp
{
public:
    using Handler = std::function<HttpReply(const std::string& path)>;

    explicit LoopbackHttp(Handler handler);
    ~LoopbackHttp();
    LoopbackHttp(const LoopbackHttp&) = delete;
    LoopbackHttp& operator=(const LoopbackHttp&) = delete;

    // "http://127.0.0.1:PORT/"
    std::string Address() const;
    // The paths asked for so far, in order.
    std::vector<std::string> Paths() const;

private:
    void Serve();
    void Answer(int connection);

    Handler m_handler;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_lock;
    std::vector<std::string> m_paths;
    std::thread m_thread;
};

} // namespace editortest
