/*
 * Wraps the package writer for the editor: it fills in the options, relays progress to the
 * application's observers and turns the report into a message box. WriteEditorPackage does this
 * work, and WritePreviewPackage calls it with a fixed path after making sure the folder exists.
 * The report separates a package that was not written from one written with files missing, and
 * both functions depend on that difference.
 */
#include "editor/app/EditorPackage.h"

#include "editor/app/EditorApp.h"
#include "editor/app/RootFolder.h"
#include "engine/core/hcDebug.h"
#include "packaging/PackageWriter.h"

#include <wx/msgdlg.h>

#include <filesystem>
#include <system_error>

namespace {

void TellAuthor(const std::string& text, const std::string& caption, long icon)
{
    wxMessageBox(wxString::FromUTF8(text), wxString::FromUTF8(caption), wxOK | icon);
}

} // namespace

// With 23 missing files, the list shows the first 20 and ends with "(and 3 more)".
std::string MissingList(const std::vector<std::string>& missing)
{
    constexpr size_t kShown = 20;
    std::string list;
    for (size_t i = 0; i < missing.size() && i < kShown; ++i) list += "\n" + missing[i];
    if (missing.size() > kShown) list += "\n(and " + std::to_string(missing.size() - kShown) + " more)";
    return list;
}

bool WriteEditorPackage(EditorApp& app, const std::string& path, bool copyExternals, tesPackageWriter::Report* result,
                        bool keepGameUid)
{
    hcObservable<EditorApp>& observers = app;
    tesPackageWriter::Options options;
    options.copyExternals = copyExternals;
    options.keepGameUid = keepGameUid;
    options.rootFolder = GetRootFolder();
    // The captured reference stays valid because the options live only as long as this call.
    options.progress = [&observers](float fraction, const std::string& message) {
        observers.NotifyAll(&hcObserver<EditorApp>::OnProgress, fraction, message);
    };
    tesPackageWriter::Report report;
    const bool complete = tesPackageWriter::WritePackage(app.GetStoryManager(), path, options, report);
    // Checked apart from the outcome of the write, since a new uid has to be saved with the
    // project even if the package failed.
    if (report.gameUidMade) app.SetModified(true);
    if (report.written) observers.NotifyAll(&hcObserver<EditorApp>::OnPackageWritten);
    if (!report.written)
        TellAuthor("Unable to write the game package " + path + ":\n" + report.error, "Error", wxICON_ERROR);
    else if (!complete)
        TellAuthor("The game package " + path + " was written without these files:" + MissingList(report.missing) +
                       "\n\nRead Editor.log.txt for further details.",
                   "Warning", wxICON_WARNING);
    // Moved out last, because the messages above still read the error and the missing list.
    if (result != nullptr) *result = std::move(report);
    return complete;
}

std::string WritePreviewPackage(EditorApp& app)
{
    const std::string folder = RootPath("Temp");
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The folder itself is tested, because create_directories also returns false when the folder
    // already exists.
    if (!std::filesystem::is_directory(folder, ec)) {
        LogError(hcDebug::Get(), "Unable to create the folder %s for the test-play package", folder.c_str());
        TellAuthor("Unable to create the folder " + folder + " for the test-play package.", "Error", wxICON_ERROR);
        return {};
    }
    const std::string path = RootPath("Temp/preview.tsz");
    tesPackageWriter::Report report;
    // The result is ignored on purpose: a package that lacks some files still counts as written,
    // and its path is returned.
    WriteEditorPackage(app, path, false, &report);
    return report.written ? path : std::string();
}
