#pragma once
// The editor's root folder: the folder that holds "Assets/", from which every installation path is built
// ("Assets/", "Config/", "Temp/", "Help/", "Projects/Templates/", "Save/"), and the start-up search for it.
#include <string>

// The root folder with a trailing "/", or empty when none was found (paths are then relative to the
// working folder).
std::string GetRootFolder();
void SetRootFolder(const std::string& folder);
// Root folder + relative path ("Config/Editor.config.xml").
std::string RootPath(const std::string& relative);

struct RootSearch
{
    std::string workingFolder; // the folder started in, absolute
    std::string programPath;   // the program file, absolute
    std::string argument;      // the command-line project path (absolute), or empty
};

struct RootFound
{
    std::string root;          // with a trailing "/", or empty
    std::string changeFolder;  // the folder to make the working folder, or empty to stay
};

// The working folder when it holds "Assets/"; else the program's folder when it does (which becomes the
// working folder); else, when the argument names an existing file below an "Assets" folder (the name
// compared without case), the folder before that component when it holds a file of the program's name.
RootFound FindRootFolder(const RootSearch& search);

// A command-line path made absolute against the folder the program was started in, before the working
// folder changes (a relative path would otherwise name another file).
std::string AbsoluteArgument(const std::string& argument, const std::string& workingFolder);
