#pragma once
// Programs the editor starts (the runner for stand-alone play, the markup design tool): an argument vector
// and a working folder, never a command line; each child is known by its process id. Tests install a
// spawner that records instead of starting anything.
#include <functional>
#include <string>
#include <vector>

class ProcessSpawner
{
public:
    // Called on the GUI thread with the process id and exit code when a watched child ends.
    using EndHandler = std::function<void(long pid, int exitCode)>;

    virtual ~ProcessSpawner() = default;
    // Starts argv[0] with the rest as its arguments in the folder cwd; onEnd (may be empty) is called when it
    // ends. The process id, or 0 when it could not be started.
    virtual long Start(const std::vector<std::string>& argv, const std::string& cwd, EndHandler onEnd) = 0;
    // The end of that child is no longer reported (its watcher is going away); the child keeps running.
    virtual void Forget(long pid) = 0;
};

// The spawner in use: the installed one, else the one that starts real processes.
ProcessSpawner& GetProcessSpawner();
// Installs a spawner (not owned); null restores the real one.
void SetProcessSpawner(ProcessSpawner* spawner);
