#pragma once
// Where the runner's log entries go besides the log file: every level to standard error with "-debug",
// errors to standard error and to the transcript in a headless run.
#include "engine/core/hcDebug.h"

class Transcript;

class RunnerLog : public hcObserver<hcDebug>
{
public:
    RunnerLog(bool everyLevelToStderr, Transcript* transcript);
    ~RunnerLog() override;
    RunnerLog(const RunnerLog&) = delete;
    RunnerLog& operator=(const RunnerLog&) = delete;

    void OnLogMessage(const std::string& message, int level) override;
    int GetErrorCount() const { return m_errors; }

private:
    bool m_everyLevel;
    Transcript* m_transcript;
    int m_errors = 0;
};
