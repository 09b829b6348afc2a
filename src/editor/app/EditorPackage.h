#pragma once
// The editor's side of game packages: the open project's package written through the package writer, its
// progress told to the editor application's observers, and its end (OnPackageWritten) announced only once
// the file is in place. What goes wrong is logged by the writer and shown to the author here.
#include <string>
#include <vector>

class EditorApp;
namespace tesPackageWriter { struct Report; }

// The files a package or template was written without, as lines of a message (a long list is cut short).
std::string MissingList(const std::vector<std::string>& missing);

// Writes the open project's game package. Not announced when it could not be written: callers end their
// progress display themselves. True when written with every file; the report, when given, says more. A game
// (`keepGameUid`) carries the project's lasting game uid, and the project is marked modified when that uid
// was made now, so that saving the project keeps it.
bool WriteEditorPackage(EditorApp& app, const std::string& path, bool copyExternals,
                        tesPackageWriter::Report* report = nullptr, bool keepGameUid = false);

// Writes "Temp/preview.tsz" of the root folder (making "Temp/" when missing) for the stand-alone test play;
// its path, or empty when nothing was written.
std::string WritePreviewPackage(EditorApp& app);
