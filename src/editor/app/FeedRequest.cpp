/*
 * Runs one transfer on a worker thread and reports its end to the target's event queue. Start
 * launches Entry, which prepares the curl handle, lets Perform drive it, stores body and error
 * under a lock and then queues the event. Stop sets an atomic flag that the loop and both
 * callbacks check, and wakes the loop if it is waiting. The destructor stops and joins the worker,
 * so the object outlives its thread.
 */
#include "editor/app/FeedRequest.h"

#include "editor/app/StartFeed.h"

#include <curl/curl.h>

#include <system_error>

wxDEFINE_EVENT(wxEVT_WEB_REQUEST_DONE, wxCommandEvent);

namespace {

// What the transfer's callbacks share with the worker.
struct Transfer
{
    const std::atomic<bool>* stop = nullptr;
    std::string bytes;
    bool tooLarge = false;
};

size_t OnData(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // Returning fewer bytes than were offered makes curl end the transfer.
    if (transfer->stop->load()) return 0;
    // Subtracting from the cap cannot wrap around, because the stored size never passes the cap.
    // The check comes before the append, so an oversized block is not stored even in part.
    if (bytes > kFeedByteCap - transfer->bytes.size()) {
        transfer->tooLarge = true;
        return 0; // ends the transfer with a write error
    }
    transfer->bytes.append(data, bytes);
    return bytes;
}

// Called at least once a second, also while nothing arrives: a non-zero result ends the transfer.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<Transfer*>(user)->stop->load() ? 1 : 0;
}

} // namespace

wxAsyncWebRequest::wxAsyncWebRequest(wxEvtHandler* target, int eventId) : m_target(target), m_eventId(eventId) {}

// The join is needed because the worker uses members of this object until it returns.
wxAsyncWebRequest::~wxAsyncWebRequest()
{
    Stop();
    if (m_thread.joinable()) m_thread.join();
}

bool wxAsyncWebRequest::Start(const std::string& url)
{
    // A thread stays joinable after its function has ended, until it is joined. One object
    // therefore serves one request, even after that request has completed.
    if (m_thread.joinable()) return false;
    // Global set-up once, on the window's thread, before any worker uses the library.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    // The set-up result is kept in a static, so a failure is not retried by later requests.
    if (!initialised) return false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_body.clear();
        m_error.clear();
    }
    // Cleared before the thread exists, so a Stop made before Start does not affect this transfer.
    m_stop = false;
    try {
        // The thread keeps its own copy of the address, so the caller's string may go away at
        // once.
        m_thread = std::thread(&wxAsyncWebRequest::Entry, this, url);
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void wxAsyncWebRequest::Stop()
{
    // Set before the wake-up, so that the worker finds the flag when its wait returns.
    m_stop = true;
    // A transfer waiting for a slow server is woken at once instead of at its next progress call.
    std::lock_guard<std::mutex> lock(m_wakeLock);
    // Holding the lock keeps Perform from freeing the multi handle during this call.
    if (m_waiting != nullptr) curl_multi_wakeup(static_cast<CURLM*>(m_waiting));
}

wxString wxAsyncWebRequest::GetBody() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_body;
}

std::string wxAsyncWebRequest::GetError() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_error;
}

int wxAsyncWebRequest::Perform(void* handle)
{
    CURL* curl = static_cast<CURL*>(handle);
    CURLM* multi = curl_multi_init();
    if (multi == nullptr || curl_multi_add_handle(multi, curl) != CURLM_OK) {
        if (multi != nullptr) curl_multi_cleanup(multi);
        return int(CURLE_FAILED_INIT);
    }
    {
        std::lock_guard<std::mutex> lock(m_wakeLock);
        m_waiting = multi;
    }
    // This value stands when the loop ends because of the flag; the other ways out overwrite it.
    CURLcode result = CURLE_ABORTED_BY_CALLBACK;
    int running = 1;
    while (!m_stop) {
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        // No running transfer means the end was reached, well or badly. The outcome is in the
        // message queue, not in the result of curl_multi_perform.
        if (running == 0) {
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &left))
                if (message->msg == CURLMSG_DONE && message->easy_handle == curl) result = message->data.result;
            break;
        }
        // Waits for the socket, a time-out of the transfer or Stop's wake-up.
        if (curl_multi_poll(multi, nullptr, 0, 1000, nullptr) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
    }
    {
        std::lock_guard<std::mutex> lock(m_wakeLock);
        // Withdrawn under the lock before the clean-up below, so Stop cannot wake a handle that
        // has been freed.
        m_waiting = nullptr;
    }
    // The easy handle is detached before the multi handle is freed; it still belongs to Entry,
    // which cleans it up.
    curl_multi_remove_handle(multi, curl);
    curl_multi_cleanup(multi);
    return int(result);
}

void wxAsyncWebRequest::Entry(std::string url)
{
    Transfer transfer;
    transfer.stop = &m_stop;
    std::string error;
    char message[CURL_ERROR_SIZE] = {};
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        error = "the web library could not start";
    } else {
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        // Only web addresses, also after a redirect; never a local file or another protocol.
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
        // No signals from a worker thread (the time-outs would otherwise use SIGALRM).
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeout);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kLowSpeedTime);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, kTotalTimeout);
        // This limit works on a size announced by the server. A body of unannounced length is
        // caught by the count in OnData.
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(kFeedByteCap));
        // An error page is not the feed.
        curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnData);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
        // Curl leaves progress calls off by default, and OnProgress would not run without this.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
        curl_easy_setopt(curl, CURLOPT_USERAGENT, "Tessivo editor");
        const auto result = static_cast<CURLcode>(Perform(curl));
        curl_easy_cleanup(curl);
        // The size is tested first, because a stop by OnData reaches this point as a mere write
        // error.
        if (transfer.tooLarge || result == CURLE_FILESIZE_EXCEEDED) error = "the feed is larger than 1 MiB";
        else if (result != CURLE_OK) error = message[0] != '\0' ? message : curl_easy_strerror(result);
    }
    if (m_stop) return;

    wxString body;
    if (error.empty()) {
        body = wxString::FromUTF8(transfer.bytes.data(), transfer.bytes.size());
        // FromUTF8 yields an empty string for invalid input, so an empty text from received bytes
        // means a decoding failure. A reply of zero bytes counts as success.
        if (body.empty() && !transfer.bytes.empty()) error = "the feed is not UTF-8 text";
    }
    {
        // Stored before the event is queued, so the handler finds body and error in place.
        std::lock_guard<std::mutex> lock(m_lock);
        m_body = std::move(body);
        m_error = error;
    }
    auto* done = new wxCommandEvent(wxEVT_WEB_REQUEST_DONE, m_eventId);
    done->SetInt(error.empty() ? 0 : -1);
    // wxQueueEvent may be called from a worker thread and takes ownership of the event.
    wxQueueEvent(m_target, done);
}
