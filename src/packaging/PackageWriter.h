#pragma once
// Writes a game package (".tsz"), the whole novel in one zip archive that the runner plays and the export
// binds to it: "index.xml" first (the project header, the definitions of every asset the story uses or
// owns, a splash chapter of two pages before the author's story, the script meta data; UTF-8 with CR LF),
// then the three splash pictures, then each asset file once under its "/" name. The package replaces an
// older one atomically: a runner still reading the old file keeps reading it, and a package that cannot be
// written leaves the old one as it was.
//
// Asset files are taken from the archives the asset manager's provider has loaded, else below the root
// folder (through the stored-path resolver); absolute sources and sources with ".." are refused. When asked,
// the story's external videos are copied beside the package into the folders their relative paths name.
#include <functional>
#include <string>
#include <vector>

class hcXML;
class tesStoryManager;
class ZipWriter;

namespace tesPackageWriter {

struct Options
{
    // Copy the external videos the story plays into the package's folder (the stand-alone export).
    bool copyExternals = false;
    // The folder asset sources and external files are read below; empty: the asset manager's root folder.
    std::string rootFolder;
    // Told the progress: a fraction from 0 to 1 and what is being done.
    std::function<void(float fraction, const std::string& message)> progress;
    // The package carries the project's game uid (a project setting made at the first such export) instead
    // of a fresh uid: the stand-alone export, so that a new version of a game finds its players' saves,
    // which the runner keeps by that uid. The project's own uid is left as it is.
    bool keepGameUid = false;
};

struct Report
{
    // The package file was written (an older one replaced).
    bool written = false;
    // Asset files and external videos that were left out, as the project names them.
    std::vector<std::string> missing;
    // Why the package was not written.
    std::string error;
    // The project got its game uid in this export: the project file must be saved to keep it.
    bool gameUidMade = false;
};

// The project setting that holds the uid exported games carry ("Meta" of the project file only; packages
// and templates drop it with the other export settings).
extern const char* const kGameUidSetting;

// The entry names of the splash pictures, as the index names them.
extern const char* const kSplashEntries[3];

// Puts the files that the asset definitions under `definitions`' root name into `zip`, each "/" name once
// (a name the archive holds already is skipped): taken from the archives the asset manager's provider has
// loaded, else from below `rootFolder` through the stored-path resolver (absolute sources and sources with
// ".." are refused). With `thumbnails`, each definition's "Meta" thumbnail follows its asset. `progress` is
// told "Compressing <name>" per asset; files left out are logged and added to `missing`.
void AddAssetFiles(hcXML& definitions, const std::string& rootFolder, bool thumbnails,
                   const std::function<void(float fraction, const std::string& message)>& progress, ZipWriter& zip,
                   std::vector<std::string>& missing);

// Takes the stand-alone export's settings ("Meta" entries named "Settings.Export.*": the author's own paths
// and choices) out of a project header written at the cursor: they belong in the project file only, never
// in a package or a template. A header read back from a project file no longer knows they were marked so.
void DropExportSettings(hcXML& index);

// An index document as packages and templates store it: printed from its root with tabs, lines ended by
// CR LF.
std::string PrintIndex(const hcXML& index);

// Writes the package of the story (with the project header, the asset manager's definitions and the active
// script engine's meta data) to `path`. The project gets a fresh uid (unless `keepGameUid`) and its asset
// counter is rebuilt. True
// only when the package was written with every file; the report says what went wrong otherwise.
bool WritePackage(tesStoryManager& story, const std::string& path, const Options& options, Report& report);

} // namespace tesPackageWriter
