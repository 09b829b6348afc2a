/*
 * Runs the runner and some X11 tools as child processes and collects what they print, draw or
 * write to a transcript. Each child writes to a temporary file, which is read back once it has
 * ended or while it still runs. Waiting is done by polling against a deadline, so a hanging child
 * costs a bounded time. On top of this sit a private X server with window captures, and a headless
 * driver whose transcript lines become JSON events. The route search replays the story from the
 * start with longer and longer lists of choices.
 */
#include "RunnerDriver.h"

#include <algorithm>
#include <chrono>
#include <cmath>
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

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string ReadWhole(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The process id separates test programs running at the same time, and the counter separates calls
// within one of them.
fs::path UniqueTempPath(const std::string& stem)
{
    static int counter = 0;
    return fs::temp_directory_path() / ("tessivo-runner-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + stem);
}

} // namespace

// A path fixed at build time wins over the environment. Without either, the runner is looked for
// in the current folder.
std::string RunnerProgramPath()
{
#ifdef TESSIVO_RUNNER_PATH
    return TESSIVO_RUNNER_PATH;
#else
    const char* root = std::getenv("TESSIVO_ROOT_DIR");
    return std::string(root ? root : ".") + "/Runner";
#endif
}

namespace {

// Starts the program with its standard output and error going to `outputPath`. -1 when it cannot start.
int Spawn(const std::vector<std::string>& argv, const ProgramOptions& options, const std::string& outputPath)
{
    // Everything the child needs is made before fork: only system calls run between fork and exec.
    // What the runner caches for later runs goes into the test's temporary folder, not the user's cache.
    std::vector<std::pair<std::string, std::string>> changes = options.env;
    // A caller's own entry for the cache folder is left alone, even an empty one, which removes
    // the variable from the child.
    if (std::none_of(changes.begin(), changes.end(), [](const auto& c) { return c.first == "XDG_CACHE_HOME"; }))
        changes.emplace_back("XDG_CACHE_HOME", (fs::temp_directory_path() / "cache").string());
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text(*entry);
        bool replaced = false;
        // The equals sign is part of the comparison, so a change to DISPLAY does not drop a
        // variable whose name merely starts with DISPLAY.
        for (const auto& change : changes)
            if (text.compare(0, change.first.size() + 1, change.first + "=") == 0) replaced = true;
        if (!replaced) environment.push_back(text);
    }
    // An empty value unsets the variable: the inherited entry was skipped above and no new one is
    // added.
    for (const auto& [name, value] : changes)
        if (!value.empty()) environment.push_back(name + "=" + value);
    std::vector<char*> envp, args;
    // These pointers lead into the strings of `environment` and `argv`, so neither may change
    // before exec.
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid != 0) return pid < 0 ? -1 : int(pid);
    // Both streams share one open file and therefore one write position, so neither overwrites the
    // other. If the file cannot be opened, the child keeps the inherited output.
    const int out = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out >= 0) {
        ::dup2(out, 1);
        ::dup2(out, 2);
        ::close(out);
    }
    // The folder changes before exec, so a relative program path is resolved in the new folder;
    // PATH is not searched. Exit code 126 stands for a failed folder change and 127 for a failed
    // exec. _exit leaves without running the exit handlers or flushing the stream buffers copied
    // from the parent.
    if (!options.workingFolder.empty() && ::chdir(options.workingFolder.c_str()) != 0) ::_exit(126);
    ::execve(args[0], args.data(), envp.data());
    ::_exit(127);
}

// Waits for the child until the deadline; kills it after that. The exit code as ProgramRun reports it.
int Reap(int pid, std::chrono::steady_clock::time_point deadline)
{
    int status = 0;
    // WNOHANG returns 0 while the child runs; a blocking wait could not keep the deadline.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            // The blocking wait after the kill collects the child, so no zombie is left. -2 tells
            // a timeout apart from a child ended by some other SIGKILL, which gives 128 + 9 = 137.
            return -2;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

std::chrono::steady_clock::time_point After(double seconds)
{
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
}

} // namespace

// Blocks until the program ends or its time limit passes; output written before a timeout is still
// returned. An empty `argv` or a failed fork gives a default result.
ProgramRun RunProgram(const std::vector<std::string>& argv, const ProgramOptions& options)
{
    ProgramRun run;
    if (argv.empty()) return run;
    const fs::path outputPath = UniqueTempPath(".out");
    const int pid = Spawn(argv, options, outputPath.string());
    if (pid < 0) return run;
    run.exitCode = Reap(pid, After(options.timeLimitSeconds));
    run.output = ReadWhole(outputPath.string());
    std::error_code ec;
    fs::remove(outputPath, ec);
    return run;
}

// A child still held here is killed and collected, so it does not outlive its owner.
ChildProgram::~ChildProgram()
{
    if (m_pid > 0) Stop(SIGKILL);
}

bool ChildProgram::Start(const std::vector<std::string>& argv, const ProgramOptions& options)
{
    // One object holds one child at a time; starting another first would lose the process id
    // needed to stop the old one.
    if (argv.empty() || m_pid > 0) return false;
    m_outputPath = UniqueTempPath(".out").string();
    m_timeLimit = options.timeLimitSeconds;
    m_pid = Spawn(argv, options, m_outputPath);
    return m_pid > 0;
}

bool ChildProgram::IsRunning()
{
    if (m_pid <= 0) return false;
    int status = 0;
    if (::waitpid(m_pid, &status, WNOHANG) == 0) return true;
    // A successful wait uses up the exit status, so it is stored here for a later Stop. The output
    // file stays until Stop reads and removes it.
    m_run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
    m_pid = -1;
    return false;
}

// Also valid after the child has ended by itself, when it just gathers the output. A child that
// ignores the signal is killed after the time limit given at the start. A second call finds no
// file, so its output is empty.
ProgramRun ChildProgram::Stop(int signal)
{
    if (m_pid > 0) {
        ::kill(m_pid, signal);
        m_run.exitCode = Reap(m_pid, After(m_timeLimit));
        m_pid = -1;
    }
    m_run.output = ReadWhole(m_outputPath);
    std::error_code ec;
    fs::remove(m_outputPath, ec);
    return m_run;
}

std::string ChildProgram::OutputSoFar() const { return ReadWhole(m_outputPath); }

PrivateDisplay::~PrivateDisplay()
{
    // SIGTERM lets the X server remove its lock and socket files, which the SIGKILL in the
    // member's own destructor would not.
    if (m_server.IsRunning()) m_server.Stop(SIGTERM);
}

bool PrivateDisplay::Start()
{
    if (!fs::exists("/usr/bin/Xvfb")) return false;
    // A server that announced its number but does not take connections is replaced by a new one.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (StartServer()) {
            ProgramOptions options;
            options.env = {{"DISPLAY", m_name}};
            options.timeLimitSeconds = 10;
            // An exit code of 0 from xdpyinfo shows that the display takes connections, which the
            // announced number alone does not.
            if (RunProgram({"/usr/bin/xdpyinfo"}, options).exitCode == 0) return true;
        }
        // The old server has to be stopped before the next attempt, because Start refuses while a
        // child is held.
        if (m_server.IsRunning()) m_server.Stop(SIGTERM);
        m_name.clear();
    }
    return false;
}

bool PrivateDisplay::StartServer()
{
    // The server picks a free display number and writes it on its standard output.
    if (!m_server.Start({"/usr/bin/Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}))
        return false;
    // The wait also ends as soon as the server exits, for example when it cannot open a display.
    const auto deadline = After(20);
    while (std::chrono::steady_clock::now() < deadline && m_server.IsRunning()) {
        // The number comes on a line of its own; the server's warnings share the output.
        std::istringstream lines(m_server.OutputSoFar());
        for (std::string line; std::getline(lines, line);) {
            // Reaching the end of the stream means that the line has no newline yet. Without that
            // test a half-written "12" could be taken for display ":1".
            if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos && !lines.eof()) {
                m_name = ":" + line;
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Looks at least once, even when `seconds` is 0. `place` is changed only when the window is found.
bool FindWindow(const std::string& display, const std::string& title, WindowPlace& place, double seconds)
{
    const auto deadline = After(seconds);
    ProgramOptions options;
    options.env = {{"DISPLAY", display}};
    do {
        const ProgramRun info = RunProgram({"/usr/bin/xwininfo", "-name", title}, options);
        // Reads the integer after a label, so "Width: 640" gives 640; an absent label gives -1.
        auto number = [&](const std::string& label) {
            const size_t at = info.output.find(label);
            return at == std::string::npos ? -1 : std::atoi(info.output.c_str() + at + label.size());
        };
        if (info.exitCode == 0) {
            place = {display, number("Absolute upper-left X:"), number("Absolute upper-left Y:"), number("Width:"),
                     number("Height:")};
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

// `place.display` is an input and must name the display the program opens its window on; the rest
// of `place` is filled in. On success the program is left running for the caller to stop.
bool StartWindowProgram(ChildProgram& program, const std::vector<std::string>& argv, const ProgramOptions& options,
                        const std::string& title, WindowPlace& place)
{
    const std::string display = place.display;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!program.Start(argv, options)) return false;
        const auto deadline = After(30);
        while (std::chrono::steady_clock::now() < deadline) {
            if (FindWindow(display, title, place, 0.2)) return true;
            // The window is looked for before this check, so an exited program ends the attempt at
            // once instead of using up its 30 seconds.
            if (!program.IsRunning()) break;
        }
        // Needed even if the program has exited: it removes the output file before the next
        // attempt makes a new one.
        program.Stop(SIGKILL);
    }
    return false;
}

// Grabs a rectangle of the screen, not the window itself, so anything lying over it is captured
// too. A place at (10, 20) on display ":5" becomes the input ":5+10,20".
gfx::Image CaptureWindow(const WindowPlace& place)
{
    const fs::path png = UniqueTempPath(".png");
    const std::string input = place.display + "+" + std::to_string(place.x) + "," + std::to_string(place.y);
    const std::string size = std::to_string(place.width) + "x" + std::to_string(place.height);
    RunProgram({"/usr/bin/ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "x11grab", "-draw_mouse", "0",
                "-video_size", size, "-i", input, "-frames:v", "1", png.string()});
    gfx::Image image = ReadImageFile(png.string());
    std::error_code ec;
    fs::remove(png, ec);
    return image;
}

gfx::Image ReadImageFile(const std::string& path)
{
    const std::string bytes = ReadWhole(path);
    std::optional<gfx::Image> image = gfx::DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return image ? std::move(*image) : gfx::Image{};
}

// `accept` sees only images with a width above 0. When time runs out, the last capture is returned
// although it was not accepted, so callers must check the result themselves.
gfx::Image CaptureWindowUntil(const WindowPlace& place, const std::function<bool(const gfx::Image&)>& accept,
                              double seconds)
{
    const auto deadline = After(seconds);
    gfx::Image image;
    do {
        image = CaptureWindow(place);
        if (image.w > 0 && accept(image)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (std::chrono::steady_clock::now() < deadline);
    return image;
}

// A point outside the image counts as not near. Alpha is ignored, and each colour channel is
// compared alone: 0x80 against 0x83 fails with a tolerance of 2.
bool PixelNear(const gfx::Image& image, int x, int y, uint32_t rgb, int tolerance)
{
    if (x < 0 || y < 0 || x >= image.w || y >= image.h) return false;
    const uint32_t argb = image.PixelArgb(x, y);
    for (int shift : {0, 8, 16})
        if (std::abs(int((argb >> shift) & 0xFF) - int((rgb >> shift) & 0xFF)) > tolerance) return false;
    return true;
}

std::vector<JsonValue> DriverRun::Events(const std::string& kind) const
{
    std::vector<JsonValue> found;
    for (const JsonValue& event : events)
        if (event["event"].Str() == kind) found.push_back(event);
    return found;
}

// A transcript that stops early, as after a kill, gives a null value instead of its last event.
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
    // The story path goes last, after the caller's extra arguments.
    argv.push_back(path);

    DriverRun run;
    // Fills only the ProgramRun part of the result; the transcript and events are added below.
    static_cast<ProgramRun&>(run) = RunProgram(argv, options.program);
    run.transcript = ReadWhole(transcriptPath.string());
    std::error_code ec;
    fs::remove(transcriptPath, ec);
    std::istringstream lines(run.transcript);
    for (std::string line; std::getline(lines, line);) {
        JsonValue event;
        // A bad line clears the flag but still adds an entry, so event indexes keep matching
        // transcript lines. An empty line counts as bad.
        if (!JsonValue::Parse(line, event) || event.type != JsonValue::Type::Object) run.transcriptValid = false;
        run.events.push_back(std::move(event));
    }
    return run;
}

namespace {

// The exit code taken here to mean that the run stopped at a menu it had no usable choice for.
constexpr int kNoChoiceLeft = 3;

// Depth-first search in which Branch and Follow call each other, one level per menu. `path` is a
// reference and must outlive the search; `options` is a copy because its choices are rewritten for
// each run.
struct RouteExplorer
{
    const std::string& path;
    DriverOptions options;
    size_t runsLeft;
    std::vector<RouteRun> routes;

    DriverRun Play(const std::vector<int>& choices)
    {
        // The count is unsigned, so callers make sure that it is above 0 first.
        --runsLeft;
        options.choices.clear();
        for (size_t i = 0; i < choices.size(); ++i) options.choices += (i ? "," : "") + std::to_string(choices[i]);
        return RunHeadlessDriver(path, options);
    }
    static std::string Text(const std::vector<int>& choices)
    {
        std::string text;
        for (size_t i = 0; i < choices.size(); ++i) text += (i ? "," : "") + std::to_string(choices[i]);
        return text;
    }
    // `run` played `choices` and stopped at the next menu: each option of that menu is a route of its own.
    void Branch(std::vector<int> choices)
    {
        // A placeholder that the loop raises before each run, so options are numbered from 1.
        choices.push_back(0);
        while (runsLeft > 0) {
            ++choices.back();
            DriverRun run = Play(choices);
            const size_t answered = run.Events("menu").size();
            // Fewer menu events than choices means that the last choice was not taken. The refused
            // run uses up budget too: a story with one menu of two options needs four runs, with
            // no choice, 1, 2 and the refused 3.
            if (run.exitCode == kNoChoiceLeft && answered < choices.size()) return; // not offered: no more options
            Follow(choices, std::move(run));
        }
    }
    void Follow(const std::vector<int>& choices, DriverRun run)
    {
        // As many menus answered as choices given, and still stopped: another menu follows. Other
        // outcomes, including crashes and timeouts, are recorded as routes.
        if (run.exitCode == kNoChoiceLeft && run.Events("menu").size() == choices.size()) {
            Branch(choices);
            return;
        }
        routes.push_back({Text(choices), std::move(run)});
    }
};

} // namespace

// At most `maxRuns` runs are made. If they are used up at a menu, the routes beyond it do not
// appear in the result. A story without menus gives one route with empty text.
std::vector<RouteRun> PlayEveryRoute(const std::string& path, const DriverOptions& options, size_t maxRuns)
{
    RouteExplorer explorer{path, options, maxRuns, {}};
    if (maxRuns == 0) return {};
    explorer.Follow({}, explorer.Play({}));
    // A member is not moved implicitly on return; without std::move all transcripts would be
    // copied.
    return std::move(explorer.routes);
}

} // namespace testsupport
