#include "engine/core/hcDebug.h"

#include <cstdarg>
#include <mutex>

namespace {
hcDebug* g_log = nullptr;
// An entry of this level is no entry: it has no text, is not written to the file and tells the observers to
// empty what they show.
constexpr int kClearLevel = 5;
constexpr size_t kFormatBufferSize = 1024;

void WriteFormatted(hcDebug* log, int level, const char* format, va_list args)
{
    if (log == nullptr || format == nullptr) return;
    char buffer[kFormatBufferSize];
    vsnprintf(buffer, sizeof buffer, format, args);
    log->Write(buffer, level, true);
}
} // namespace

hcDebug* hcDebug::Get()
{
    if (g_log == nullptr) g_log = new hcDebug("log.txt");
    return g_log;
}

void hcDebug::Destroy()
{
    delete g_log;
    g_log = nullptr;
}

void hcDebug::Reopen(const std::string& path)
{
    Destroy();
    g_log = new hcDebug(path);
}

bool hcDebug::Exists() { return g_log != nullptr; }

hcDebug::hcDebug(const std::string& path) : m_path(path)
{
    // Truncated on open; other programs may read it while it is open.
    m_file = std::fopen(path.c_str(), "w");
}

hcDebug::~hcDebug()
{
    if (m_file != nullptr) std::fclose(m_file);
}

void hcDebug::Write(const char* message, int level, bool notify)
{
    // The runner's start has worker threads (fonts, the first page's pictures) that may log while the main
    // thread does: one entry at a time, observers included. An observer that logs in turn does so on the same
    // thread. The lock lives to the end of the program, as the last entries come at exit.
    static auto* writing = new std::recursive_mutex();
    std::lock_guard<std::recursive_mutex> lock(*writing);
    if (level == kClearLevel) {
        // Nothing goes to the file and the last message stays what it was.
        if (notify) NotifyAll(&hcObserver<hcDebug>::OnLogMessage, std::string(), level);
        return;
    }
    const char* prefix = level == Warning ? "[Warning] " : level == Error ? "[Error] " : "";
    if (message != nullptr && m_file != nullptr) std::fprintf(m_file, "%s%s\n", prefix, message);
    m_lastMessage = message != nullptr ? message : "";
    if (notify) {
        std::string text = m_lastMessage;
        NotifyAll(&hcObserver<hcDebug>::OnLogMessage, text, level);
    }
}

void hcDebug::Flush()
{
    if (m_file != nullptr) std::fflush(m_file);
}

#define HC_DEFINE_LOG_ENTRY(name, level)                 \
    void name(hcDebug* log, const char* format, ...)     \
    {                                                    \
        va_list args;                                    \
        va_start(args, format);                          \
        WriteFormatted(log, level, format, args);        \
        va_end(args);                                    \
    }

HC_DEFINE_LOG_ENTRY(LogInfo, hcDebug::Info)
HC_DEFINE_LOG_ENTRY(LogWarning, hcDebug::Warning)
HC_DEFINE_LOG_ENTRY(LogError, hcDebug::Error)
HC_DEFINE_LOG_ENTRY(LogNotice, hcDebug::Notice)
HC_DEFINE_LOG_ENTRY(LogDetail, hcDebug::Detail)
