#include "editor/app/ChildProcess.h"

#include "engine/core/hcDebug.h"

#include <wx/process.h>
#include <wx/utils.h>

#include <map>
#include <memory>

namespace {

// One started child: reports its end to the handler (unless forgotten) and then deletes itself, so that its
// end event never reaches a deleted object.
class WatchedProcess : public wxProcess
{
public:
    WatchedProcess(std::map<long, WatchedProcess*>& live, ProcessSpawner::EndHandler onEnd)
        : m_live(live), m_onEnd(std::move(onEnd))
    {
    }
    void SetPid(long pid) { m_pid = pid; }
    void Forget() { m_onEnd = nullptr; }

    void OnTerminate(int pid, int status) override
    {
        m_live.erase(m_pid);
        ProcessSpawner::EndHandler onEnd = std::move(m_onEnd);
        delete this;
        if (onEnd) onEnd(pid, status);
    }

private:
    std::map<long, WatchedProcess*>& m_live;
    ProcessSpawner::EndHandler m_onEnd;
    long m_pid = 0;
};

class SystemSpawner : public ProcessSpawner
{
public:
    long Start(const std::vector<std::string>& argv, const std::string& cwd, EndHandler onEnd) override
    {
        if (argv.empty()) return 0;
        std::vector<const char*> args;
        for (const std::string& arg : argv) args.push_back(arg.c_str());
        args.push_back(nullptr);
        wxExecuteEnv env;
        env.cwd = wxString::FromUTF8(cwd);
        wxGetEnvMap(&env.env);
        auto* process = new WatchedProcess(m_live, std::move(onEnd));
        const long pid = wxExecute(args.data(), wxEXEC_ASYNC, process, &env);
        if (pid <= 0) {
            // The watcher of a child that never started is left alone (no end will be reported to it).
            LogError(hcDebug::Get(), "Unable to start %s", argv[0].c_str());
            return 0;
        }
        process->SetPid(pid);
        m_live[pid] = process;
        LogNotice(hcDebug::Get(), "Started %s (process %ld)", argv[0].c_str(), pid);
        return pid;
    }

    void Forget(long pid) override
    {
        const auto found = m_live.find(pid);
        if (found != m_live.end()) found->second->Forget();
    }

private:
    std::map<long, WatchedProcess*> m_live;
};

ProcessSpawner* g_installed = nullptr;

} // namespace

ProcessSpawner& GetProcessSpawner()
{
    static SystemSpawner system;
    return g_installed != nullptr ? *g_installed : system;
}

void SetProcessSpawner(ProcessSpawner* spawner) { g_installed = spawner; }
