#pragma once
// Runs the runner program as a child process (headless or in a window) and reads what it wrote: its exit
// status, its standard output and error, and the events of its JSON Lines transcript. Story tests play
// fixture projects through it as a reader would.
#include "JsonValue.h"
#include "platform/gfx/Image.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct ProgramRun
{
    int exitCode = -1;  // -1: could not start; -2: killed after the time limit; 128 + n: ended by signal n
    std::string output; // standard output and error, interleaved
};

struct ProgramOptions
{
    std::string workingFolder;                               // empty: the test's own
    std::vector<std::pair<std::string, std::string>> env;    // set; an empty value removes the variable
    double timeLimitSeconds = 120;
};

// Runs a program with arguments (argv[0] is the program's path) and waits for it.
ProgramRun RunProgram(const std::vector<std::string>& argv, const ProgramOptions& options = {});

// A program left running while the test works with it (a runner's window); killed when still running at
// destruction.
class ChildProgram
{
public:
    ChildProgram() = default;
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;
    ~ChildProgram();

    bool Start(const std::vector<std::string>& argv, const ProgramOptions& options = {});
    bool IsRunning();
    // Sends the signal and waits for the end (killing it after the time limit of Start's options).
    ProgramRun Stop(int signal);
    // What the program has written so far.
    std::string OutputSoFar() const;
    // The process, while it runs.
    int Pid() const { return m_pid; }

private:
    int m_pid = -1;
    std::string m_outputPath;
    double m_timeLimit = 120;
    ProgramRun m_run;
};

// An X display of the test's own (a virtual frame buffer server), so that windows of tests that run at the
// same time never cover each other.
class PrivateDisplay
{
public:
    PrivateDisplay() = default;
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;
    // Ends the server the way it cleans up after itself (its lock file and socket).
    ~PrivateDisplay();
    // False when no virtual frame buffer server can be started.
    bool Start();
    // ":N", for the DISPLAY of the programs that use it.
    const std::string& Name() const { return m_name; }

private:
    bool StartServer();

    ChildProgram m_server;
    std::string m_name;
};

// A top-level window on an X display, found by its title.
struct WindowPlace
{
    std::string display;
    int x = 0, y = 0, width = 0, height = 0;
};
// Waits up to `seconds` for a window with that title; false when none appears.
bool FindWindow(const std::string& display, const std::string& title, WindowPlace& place, double seconds = 20);
// Starts a program that opens a window with that title on `place.display` (set in the options' DISPLAY too)
// and waits for the window. A program that ends before its window appears (a connection the busy server
// refused) is started again, up to three times. False when no window appears.
bool StartWindowProgram(ChildProgram& program, const std::vector<std::string>& argv, const ProgramOptions& options,
                        const std::string& title, WindowPlace& place);
// The window's pixels as the X server shows them (without the pointer); an empty image on failure.
gfx::Image CaptureWindow(const WindowPlace& place);
// The picture in an image file (a shot, a capture); an empty image when the file is missing or not an image.
gfx::Image ReadImageFile(const std::string& path);
// Captures the window again and again until the test accepts the picture or `seconds` pass (the first frames
// of a program that has just opened its window may still be on their way). The last capture is returned.
gfx::Image CaptureWindowUntil(const WindowPlace& place, const std::function<bool(const gfx::Image&)>& accept,
                              double seconds = 20);
// Whether the pixel's red, green and blue lie within `tolerance` of the 0xRRGGBB colour.
bool PixelNear(const gfx::Image& image, int x, int y, uint32_t rgb, int tolerance = 24);

struct DriverRun : ProgramRun
{
    std::string transcript;          // the file's text
    std::vector<JsonValue> events;   // one per line, in order
    bool transcriptValid = true;     // every line parsed as a JSON object

    // The events of one kind ("page", "say", "menu", "error", "end"), in order.
    std::vector<JsonValue> Events(const std::string& kind) const;
    // The last event when it is the "end" event, else a null value.
    JsonValue End() const;
};

struct DriverOptions
{
    std::string choices;             // the --choices list as given ("" = none)
    double maxSeconds = 0;           // 0: the driver's default
    std::string shotsFolder;         // "" = no shots
    std::vector<std::string> extra;  // further arguments, before the path
    ProgramOptions program;
};

// The runner staged in the build's root folder.
std::string RunnerProgramPath();

// Plays `path` headless and reads the transcript (written into a temporary file that is removed again).
DriverRun RunHeadlessDriver(const std::string& path, const DriverOptions& options = {});

// One route through a novel: the choices made at its menus and the run that followed them.
struct RouteRun
{
    std::string choices;
    DriverRun run;
};

// Plays the novel on every route, as readers would: each menu is answered with each option it offers in
// turn (the driver's status 3 tells where a menu waits for a choice and where an option is not offered).
// A route ends with any other status. At most `maxRuns` runs are made; the routes in choice order.
std::vector<RouteRun> PlayEveryRoute(const std::string& path, const DriverOptions& options = {}, size_t maxRuns = 64);

} // namespace testsupport
