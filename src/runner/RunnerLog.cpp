/*
 * Observes the log singleton for as long as the object lives; errors are counted and sent to the
 * transcript before the level filter for stderr is applied.
 */
#include "runner/RunnerLog.h"

#include "runner/Transcript.h"

#include <cstdio>

RunnerLog::RunnerLog(bool everyLevelToStderr, Transcript* transcript)
    : m_everyLevel(everyLevelToStderr), m_transcript(transcript)
{
    hcDebug::Get()->AddObserver(this);
}

RunnerLog::~RunnerLog()
{
    // The log singleton may already be gone at shutdown, and Get() must not be called then.
    if (hcDebug::Exists()) hcDebug::Get()->RemoveObserver(this);
}

void RunnerLog::OnLogMessage(const std::string& message, int level)
{
    // Level 5 asks observers to clear their view; it carries no entry.
    if (level > hcDebug::Detail) return;
    const bool error = level == hcDebug::Error;
    if (error) {
        ++m_errors;
        if (m_transcript) m_transcript->Error(message);
    }
    if (!m_everyLevel && !error) return;
    const char* prefix = error ? "[Error] " : level == hcDebug::Warning ? "[Warning] " : "";
    std::fprintf(stderr, "%s%s\n", prefix, message.c_str());
}

