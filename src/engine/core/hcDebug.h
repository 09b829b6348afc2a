#pragma once
// The system's single log: one line per entry in a text file, and every announced entry to the observers.
#include "engine/core/hcObservable.h"

#include <cstdio>
#include <string>

class hcDebug;

template <>
class hcObserver<hcDebug> : public hcObserverBase
{
public:
    virtual ~hcObserver() = default;
    virtual void OnLogMessage(const std::string& message, int level) = 0;
};

class hcDebug : public hcObservable<hcDebug>
{
public:
    enum Level { Info = 0, Warning = 1, Error = 2, Notice = 3, Detail = 4 };

    static hcDebug* Get();
    static void Destroy();
    // Closes the current log and starts a new one on the path; observers are not carried over.
    static void Reopen(const std::string& path);
    static bool Exists();

    explicit hcDebug(const std::string& path);
    ~hcDebug();

    void Write(const char* message, int level, bool notify);
    const std::string& GetLastMessage() const { return m_lastMessage; }
    const std::string& GetPath() const { return m_path; }
    bool IsFileOpen() const { return m_file != nullptr; }
    void Flush();

private:
    std::string m_lastMessage;
    std::string m_path;
    FILE* m_file = nullptr;
};

#if defined(__GNUC__)
#define HC_PRINTF_LIKE(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define HC_PRINTF_LIKE(fmt, args)
#endif

// printf-style entry points; each formats into a 1024-byte buffer and announces the entry.
void LogInfo(hcDebug* log, const char* format, ...) HC_PRINTF_LIKE(2, 3);
void LogWarning(hcDebug* log, const char* format, ...) HC_PRINTF_LIKE(2, 3);
void LogError(hcDebug* log, const char* format, ...) HC_PRINTF_LIKE(2, 3);
void LogNotice(hcDebug* log, const char* format, ...) HC_PRINTF_LIKE(2, 3);
void LogDetail(hcDebug* log, const char* format, ...) HC_PRINTF_LIKE(2, 3);
