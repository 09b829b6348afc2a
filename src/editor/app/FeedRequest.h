#pragma once
// One HTTP(S) GET on a worker thread that never holds up the window: the body (at most kFeedByteCap bytes,
// decoded from UTF-8) is kept for the owner, and the end is posted to a window's event queue as a
// wxEVT_WEB_REQUEST_DONE command event with the request's id and the integer 0 (a body was received) or -1.
// Deleting the request stops a transfer under way and returns within about a second.
#include <wx/event.h>
#include <wx/string.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

wxDECLARE_EVENT(wxEVT_WEB_REQUEST_DONE, wxCommandEvent);

class wxAsyncWebRequest
{
public:
    // Limits of one transfer, in seconds.
    static constexpr long kConnectTimeout = 10;
    static constexpr long kLowSpeedTime = 10; // less than one byte a second for this long ends it
    static constexpr long kTotalTimeout = 30;
    static constexpr long kMaxRedirects = 3;

    wxAsyncWebRequest(wxEvtHandler* target, int eventId);
    ~wxAsyncWebRequest();
    wxAsyncWebRequest(const wxAsyncWebRequest&) = delete;
    wxAsyncWebRequest& operator=(const wxAsyncWebRequest&) = delete;

    // Starts the worker for an http or https address; false (nothing posted) when it was started before or
    // the thread cannot be made.
    bool Start(const std::string& url);
    // Asks the worker to give up; returns at once. A stopped request posts nothing.
    void Stop();

    // After the completion: the received text, and why nothing was received (empty on success).
    wxString GetBody() const;
    std::string GetError() const;

private:
    void Entry(std::string url);
    // Runs the prepared transfer (a library handle) until it ends or Stop is called; the library's result code
    // (aborted when stopped).
    int Perform(void* curl);

    wxEvtHandler* m_target;
    int m_eventId;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_lock; // guards the body and the error
    // The running transfer's wait, which Stop wakes (guarded by m_wakeLock; null when nothing runs).
    std::mutex m_wakeLock;
    void* m_waiting = nullptr;
    wxString m_body;
    std::string m_error;
    std::thread m_thread;
};
