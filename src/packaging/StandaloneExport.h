#pragma once
// The novel exported into a folder as a stand-alone game: `<name>`, a copy of the root's runner (mode 0755)
// carrying "ARCHIVE" (the package's name), the author's icon ("RAWICON" and icon group 110) and, when the
// content is compiled in, "CONTENT" (the package itself); otherwise `<name>.tsz` beside it. The external
// videos are copied beside it when asked, and `<name>.desktop` with `<name>.png` let desktops show the game
// with its icon (the entry's command starts the program beside the entry, wherever the folder lies; the
// picture is written whenever the entry names it, and an earlier export's picture goes when there is none). The program and the package are made under temporary names and renamed into place only when
// everything succeeded, so a failure leaves the previous game as it was (and a game still running is never
// written into).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tesStandaloneExport {

constexpr uint16_t kIconGroup = 110;

struct Settings
{
    std::string rootFolder;   // the installation's root: its runner, and folders an export must stay out of
    std::string outputFolder; // where the game goes
    std::string name;         // the program's file name: a plain name
    std::string iconFile;     // an icon file (.ico); empty or unreadable: the runner's own icon stays
    bool compileContent = false;
    // Writes the game package to the path given (the caller copies external videos beside it when asked);
    // true when the file was written, even without some of its assets (the log names them).
    std::function<bool(const std::string& packagePath)> writePackage;
};

// Why the name cannot be a program's file name ("" when it can): empty, ".", "..", a separator or a control
// character, or more than 240 bytes (the files named after the game must fit the file system's names).
std::string CheckName(const std::string& name);
// Why the game may not be written into the folder ("" when it may): the root's own Assets, Projects, Config,
// Temp and Save folders (and anything below them) hold what the editor loads at start-up; the root folder
// itself holds the runner.
std::string CheckOutputFolder(const std::string& rootFolder, const std::string& outputFolder);
// The runner's path in the root folder.
std::string RunnerPath(const std::string& rootFolder);
// The files of an earlier game that an export with these settings replaces, by full path.
std::vector<std::string> FilesReplaced(const Settings& settings);

struct Result
{
    bool ok = false;
    std::string program;               // the program's full path
    std::string error;                 // why it failed
    bool packageFailed = false;        // the package could not be written (the log says why)
    std::vector<std::string> warnings; // what was left out (the icon) without failing the export
};

// The whole export; the log tells each step. The output folder is made when missing.
Result Export(const Settings& settings);

// The README's list of runtime packages (one per line) is found beside the runner, as the build wrote it.
std::string RuntimePackagesFile(const std::string& rootFolder);

} // namespace tesStandaloneExport
