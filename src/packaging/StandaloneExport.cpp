#include "packaging/StandaloneExport.h"

#include "engine/core/hcDebug.h"
#include "packaging/NameRules.h"
#include "platform/exe/IconGroup.h"
#include "platform/exe/IconPicture.h"
#include "platform/exe/ResourceTable.h"
#include "platform/os/ReadFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;
namespace exe = platform::exe;

namespace tesStandaloneExport {

namespace {

// Room for the longest file named after the game ("<name>.desktop") within the file system's 255 bytes.
constexpr size_t kMaxName = 240;
constexpr const char* kRuntimePackages = "Runner.packages.txt";
// Icon files hold a few small pictures; a larger file is no icon.
constexpr uint64_t kMaxIconBytes = 16u << 20;

// The real, absolute form of a folder that may not exist yet (its missing tail kept as written).
fs::path RealFolder(const std::string& folder)
{
    std::error_code error;
    fs::path path = fs::weakly_canonical(fs::absolute(folder, error), error);
    return error ? fs::path(folder).lexically_normal() : path;
}

bool IsSameOrBelow(const fs::path& path, const fs::path& folder)
{
    auto p = path.begin(), f = folder.begin();
    for (; f != folder.end(); ++f, ++p) {
        if (f->empty()) continue; // a trailing separator
        if (p == path.end() || *p != *f) return false;
    }
    return true;
}

// A name of its own for each temporary file of this export, beside its target (short, whatever the game's
// name, and apart from another editor's export into the same folder).
std::string TemporaryName(const fs::path& folder, const char* what)
{
    return (folder / (".tessivo-export-" + std::to_string(::getpid()) + "." + what)).string();
}

void RemoveQuietly(const std::string& path)
{
    std::error_code ignored;
    fs::remove(path, ignored);
}

bool WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    return static_cast<bool>(out);
}

// A desktop entry's string value: backslash, line feed, carriage return and tab escaped, so no text can end
// its line and add keys of its own.
std::string DesktopValue(const std::string& text)
{
    std::string value;
    for (char c : text) {
        switch (c) {
        case '\\': value += "\\\\"; break;
        case '\n': value += "\\n"; break;
        case '\r': value += "\\r"; break;
        case '\t': value += "\\t"; break;
        default: value += c;
        }
    }
    return value;
}

// One quoted argument of the Exec key: quote, backquote, dollar and backslash escaped inside the quotes and
// "%" doubled, so nothing in it is read as a field code or as a second argument.
std::string ExecArgument(const std::string& argument)
{
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    return quoted + "\"";
}

// A word for the shell in single quotes (a quote inside ends them, is escaped, and opens them again).
std::string ShellWord(const std::string& word)
{
    std::string quoted = "'";
    for (char c : word) {
        if (c == '\'') quoted += "'\\''";
        else quoted += c;
    }
    return quoted + "'";
}

// The desktop entry that starts the game. Its command holds no path: a shell started with the entry's own
// location (%k) changes into the entry's folder and runs the program there, so the entry works wherever
// the folder is copied or moved. Arguments after the location go to the game.
std::string DesktopEntry(const std::string& name, const std::string& icon)
{
    const std::string script = "cd \"$(dirname \"$0\")\" && exec ./" + ShellWord(name) + " \"$@\"";
    std::string entry = "[Desktop Entry]\nType=Application\nName=" + DesktopValue(name) +
                        "\nExec=" + DesktopValue("/bin/sh -c " + ExecArgument(script) + " %k");
    if (!icon.empty()) entry += "\nIcon=" + DesktopValue(icon);
    return entry + "\nTerminal=false\nCategories=Game;\n";
}

// The picture a desktop shows for the game, as a PNG file's bytes: the largest image of the program's
// icon (the author's, else the runner's own), or nothing when no image can be read.
std::vector<uint8_t> IconPicture(const exe::IconFile& icon)
{
    const exe::IconImage* largest = exe::LargestImage(icon);
    if (largest == nullptr) return {};
    if (exe::IsPngImage(*largest)) return largest->bytes;
    const std::optional<gfx::Image> picture = exe::DecodeIconImage(*largest);
    return picture ? gfx::EncodePng(*picture) : std::vector<uint8_t>();
}

bool HasControlCharacter(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), namerules::IsControlCharacter);
}

} // namespace

std::string CheckName(const std::string& name)
{
    if (name.empty()) return "The game needs a name";
    if (namerules::NamesNoFile(name)) return "\"" + name + "\" cannot name a program";
    if (name.size() > kMaxName) return "The name is longer than " + std::to_string(kMaxName) + " bytes";
    if (std::any_of(name.begin(), name.end(), namerules::IsRefusedOnDisk))
        return "The name \"" + name + "\" must be a plain file name";
    return "";
}

std::string CheckOutputFolder(const std::string& rootFolder, const std::string& outputFolder)
{
    if (outputFolder.empty()) return "No output folder is set";
    if (HasControlCharacter(outputFolder))
        return "The output folder's name holds a line break or another control character: choose another one";
    const fs::path output = RealFolder(outputFolder);
    const fs::path root = RealFolder(rootFolder);
    if (output == root) return "The root folder holds the runner itself: choose another output folder";
    for (const char* reserved : {"Assets", "Projects", "Config", "Temp", "Save"})
        if (IsSameOrBelow(output, root / reserved))
            return "The output folder lies in the root's " + std::string(reserved) +
                   " folder, which the editor reads at start-up: choose another one";
    return "";
}

std::string RunnerPath(const std::string& rootFolder) { return (fs::path(rootFolder) / "Runner").string(); }

std::string RuntimePackagesFile(const std::string& rootFolder) { return (fs::path(rootFolder) / kRuntimePackages).string(); }

std::vector<std::string> FilesReplaced(const Settings& settings)
{
    std::vector<std::string> replaced;
    const fs::path folder(settings.outputFolder);
    std::error_code error;
    for (const std::string& file : {settings.name, settings.name + ".tsz", settings.name + ".desktop",
                                    settings.name + ".png", std::string("README.txt")})
        if (fs::exists(folder / file, error)) replaced.push_back((folder / file).string());
    return replaced;
}

Result Export(const Settings& settings)
{
    Result result;
    hcDebug* log = hcDebug::Get();
    const auto fail = [&](const std::string& why) {
        result.error = why;
        LogError(log, "Export failed: %s", why.c_str());
        return result;
    };
    if (std::string why = CheckName(settings.name); !why.empty()) return fail(why);
    if (std::string why = CheckOutputFolder(settings.rootFolder, settings.outputFolder); !why.empty()) return fail(why);
    const fs::path folder(settings.outputFolder);
    std::error_code error;
    if (!fs::is_directory(folder, error) && !fs::create_directories(folder, error))
        return fail("Output folder is missing and Tessivo was unable to create it (" + folder.string() + ")");

    const std::string runner = RunnerPath(settings.rootFolder);
    const std::string program = (folder / settings.name).string();
    result.program = program;
    if (RealFolder(program) == RealFolder(runner)) return fail("The game would replace the runner itself");
    if (!fs::is_regular_file(runner, error)) return fail("Couldn't find file: " + runner);
    if (::access(runner.c_str(), R_OK) != 0) return fail("Unable to read " + runner);
    LogNotice(log, "Building stand-alone...");

    // The package first, under a temporary name: the previous game stays whole until the end.
    const std::string package = TemporaryName(folder, "tsz");
    const std::string temporaryProgram = TemporaryName(folder, "program");
    struct Cleanup
    {
        std::vector<std::string> files;
        ~Cleanup()
        {
            for (const std::string& file : files) RemoveQuietly(file);
        }
    } cleanup{{package, temporaryProgram}};
    if (!settings.writePackage || !settings.writePackage(package) || !fs::is_regular_file(package, error)) {
        result.packageFailed = true;
        return fail("An error occurred while writing the game package");
    }

    if (!fs::copy_file(runner, temporaryProgram, fs::copy_options::overwrite_existing, error))
        return fail("Unable to create " + program + " (" + error.message() + ")");
    fs::permissions(temporaryProgram, fs::perms(0755), fs::perm_options::replace, error);

    LogNotice(log, "Creating stand-alone executable");
    // The author's icon: a bad or missing one leaves the runner's own and the export goes on.
    std::vector<uint8_t> iconBytes;
    exe::IconFile icon;
    if (!settings.iconFile.empty()) {
        std::string why, text;
        if (platform::os::ReadWholeFile(settings.iconFile, kMaxIconBytes, text) != platform::os::ReadStatus::Ok)
            why = "it cannot be read";
        iconBytes.assign(text.begin(), text.end());
        if (why.empty() && !exe::ParseIconFile(iconBytes.data(), iconBytes.size(), icon, &why)) iconBytes.clear();
        if (why.empty() && !exe::ReplaceIconGroup(temporaryProgram, exe::ResourceName::Id(kIconGroup),
                                                  exe::kLanguageUserDefault, icon))
            why = "the runner has no icon group to replace";
        if (why.empty()) {
            LogInfo(log, "Changing icon");
        } else {
            iconBytes.clear();
            icon.images.clear();
            result.warnings.push_back("Failed to change icon: " + settings.iconFile + ": " + why);
            LogError(log, "Failed to change icon (%s: %s)", settings.iconFile.c_str(), why.c_str());
        }
    }

    // One rewrite of the table: the package's name, the icon file, and the package itself when compiled in.
    exe::ResourceUpdater update;
    if (!update.Begin(temporaryProgram)) return fail("Unable to write to executable: " + update.GetError());
    std::vector<uint8_t> archive(settings.name.begin(), settings.name.end());
    archive.push_back(0);
    update.Put(exe::kResourceRawData, "ARCHIVE", exe::kLanguageNeutral, archive);
    if (!iconBytes.empty()) update.Put(exe::kResourceRawData, "RAWICON", exe::kLanguageUserDefault, iconBytes);
    if (settings.compileContent) {
        LogInfo(log, "Compiling content with executable");
        if (!update.PutFile(exe::kResourceRawData, "CONTENT", exe::kLanguageNeutral, package))
            return fail("Unable to read the package " + package);
    }
    if (!update.Commit()) return fail("Unable to write to executable: " + update.GetError());

    // Everything is made: into place. A rename over a running program leaves the running copy alone.
    const std::string packageTarget = (folder / (settings.name + ".tsz")).string();
    fs::rename(temporaryProgram, program, error);
    if (error) return fail("Unable to create " + program + " (" + error.message() + ")");
    if (settings.compileContent) {
        // A package left by an earlier export without compiling would only mislead.
        RemoveQuietly(packageTarget);
    } else {
        fs::rename(package, packageTarget, error);
        if (error) return fail("Unable to create " + packageTarget + " (" + error.message() + ")");
    }

    // What a desktop needs to show the game with its icon, and what the game needs to run. The picture is
    // written whenever the entry names it; one left by an earlier export goes when there is none now.
    exe::IconFile shown = icon;
    if (shown.images.empty()) exe::ReadIconGroup(program, exe::ResourceName::Id(kIconGroup), shown);
    const std::vector<uint8_t> png = IconPicture(shown);
    const fs::path pictureFile = folder / (settings.name + ".png");
    bool pictureWritten = false;
    if (!png.empty()) {
        std::ofstream out(pictureFile, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        out.close();
        pictureWritten = static_cast<bool>(out);
        if (!pictureWritten) result.warnings.push_back("Unable to write " + pictureFile.filename().string());
    }
    if (!pictureWritten) RemoveQuietly(pictureFile.string());
    const fs::path absoluteFolder = fs::absolute(folder, error);
    const std::string iconPath = pictureWritten ? (absoluteFolder / pictureFile.filename()).string() : std::string();
    if (!WriteText(folder / (settings.name + ".desktop"), DesktopEntry(settings.name, iconPath)))
        result.warnings.push_back("Unable to write " + settings.name + ".desktop");
    fs::permissions(folder / (settings.name + ".desktop"), fs::perms(0755), fs::perm_options::replace, error);
    std::string packages;
    if (platform::os::ReadWholeFile(RuntimePackagesFile(settings.rootFolder), 1u << 20, packages) !=
        platform::os::ReadStatus::Ok)
        packages.clear();
    const std::string readme = settings.name + "\n\nStart the game with ./" + settings.name +
                               " from this folder, or from the desktop entry " + settings.name +
                               ".desktop beside it (which starts the game wherever this folder lies).\n\n"
                               "On Debian the game needs these packages:\n" +
                               (packages.empty() ? std::string("(the list was not found beside the runner)\n") : packages);
    if (!WriteText(folder / "README.txt", readme)) result.warnings.push_back("Unable to write README.txt");

    LogNotice(log, "Successfully created %s", program.c_str());
    result.ok = true;
    return result;
}

} // namespace tesStandaloneExport
