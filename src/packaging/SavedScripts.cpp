#include "packaging/SavedScripts.h"

#include "engine/core/hcXML.h"
#include "packaging/AtomicXmlFile.h"

#include <filesystem>
#include <system_error>

bool SaveScriptToLibrary(const std::string& path, const std::string& name, const std::string& body,
                         std::string& error)
{
    error.clear();
    hcXML library;
    std::error_code code;
    const bool exists = std::filesystem::exists(path, code);
    if (code) {
        error = path + " cannot be reached (" + code.message() + ")";
        return false;
    }
    if (exists) {
        // A file that is there but does not read as a document holds scripts the author may want back: it is
        // never replaced by a fresh one.
        if (!library.Load(path)) {
            error = path + " cannot be read or is not a well-formed library; it was left unchanged";
            return false;
        }
    } else if (!library.Reset("Resources")) {
        error = "a new library could not be started";
        return false;
    }
    if (library.EnterChildByName("Script", name)) library.RemoveCurrent();
    if (!library.AddChild("Script") || !library.SetString("name", name) || !library.AddText(body, false)) {
        error = "the script could not be added to the library";
        return false;
    }
    library.Leave();
    if (!SaveXmlAtomically(library, path)) {
        error = path + " could not be written";
        return false;
    }
    return true;
}
