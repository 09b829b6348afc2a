#include "RunnerDriver.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace testsupport {
namespace fs = std::filesystem;

namespace {

std::string ReadWhole(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

fs::path UniqueTempPath(const std::string& stem)
{
    static int counter = 0;
    return fs::temp_directory_path() / ("tessivo-runner-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + stem);
}

} // namespace

std::string RunnerProgramPath()
{
#ifdef TESSIVO_RUNNER_PATH
    return TESSIVO_RUNNER_PATH;
#else
    const char* root = std::getenv("TESSIVO_ROOT_DIR");
    return std::string(root ? root : ".") + "/Runner";
#endif
}

ProgramRun RunProgram(const std::vector<std::string>& argv, const ProgramOptions& options)
{
    ProgramRun run;
    if (argv.empty()) return run;
    const fs::path outputPath = UniqueTempPath(".out");
    // Everything the child needs is made before fork: only system calls run between fork and exec.
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text(*entry);
        bool replaced = false;
        for (const auto& change : options.env)
            if (text.compare(0, change.first.size() + 1, change.first + "=") == 0) replaced = true;
        if (!replaced) environment.push_back(text);
    }
    for (const auto& [name, value] : options.env)
        if (!value.empty()) environment.push_back(name + "=" + value);
    std::vector<char*> envp, args;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return run;
    if (pid == 0) {
        const int out = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out >= 0) {
            ::dup2(out, 1);
            ::dup2(out, 2);
            ::close(out);
        }
        if (!options.workingFolder.empty() && ::chdir(options.workingFolder.c_str()) != 0) ::_exit(126);
        ::execve(args[0], args.data(), envp.data());
        ::_exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<long long>(options.timeLimitSeconds * 1000));
    int status = 0;
    bool killed = false;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            killed = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (killed) run.exitCode = -2;
    else if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status)) run.exitCode = 128 + WTERMSIG(status);
    run.output = ReadWhole(outputPath.string());
    std::error_code ec;
    fs::remove(outputPath, ec);
    return run;
}

std::vector<JsonValue> DriverRun::Events(const std::string& kind) const
{
    std::vector<JsonValue> found;
    for (const JsonValue& event : events)
        if (event["event"].Str() == kind) found.push_back(event);
    return found;
}

JsonValue DriverRun::End() const
{
    if (events.empty() || events.back()["event"].Str() != "end") return JsonValue();
    return events.back();
}

DriverRun RunHeadlessDriver(const std::string& path, const DriverOptions& options)
{
    const fs::path transcriptPath = UniqueTempPath(".jsonl");
    std::vector<std::string> argv{RunnerProgramPath(), "--headless", "--transcript", transcriptPath.string()};
    if (!options.choices.empty()) argv.insert(argv.end(), {"--choices", options.choices});
    if (options.maxSeconds > 0) argv.insert(argv.end(), {"--max-seconds", std::to_string(options.maxSeconds)});
    if (!options.shotsFolder.empty()) argv.insert(argv.end(), {"--shots", options.shotsFolder});
    argv.insert(argv.end(), options.extra.begin(), options.extra.end());
    argv.push_back(path);

    DriverRun run;
    static_cast<ProgramRun&>(run) = RunProgram(argv, options.program);
    run.transcript = ReadWhole(transcriptPath.string());
    std::error_code ec;
    fs::remove(transcriptPath, ec);
    std::istringstream lines(run.transcript);
    for (std::string line; std::getline(lines, line);) {
        JsonValue event;
        if (!JsonValue::Parse(line, event) || event.type != JsonValue::Type::Object) run.transcriptValid = false;
        run.events.push_back(std::move(event));
    }
    return run;
}

} // namespace testsupport
