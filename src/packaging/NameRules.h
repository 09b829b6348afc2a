#pragma once
// The two rules a name follows where it becomes a file. What a file name may hold on disk: no path separator
// (either kind) and no control character; "", "." and ".." name no file of their own. What an object name may
// hold: that, and none of . , : | ? * < > " either. Callers refuse a name that breaks a rule or replace each
// refused character by "_".
#include <string>

namespace namerules {

bool IsControlCharacter(char c);
// A character a file name cannot hold on disk.
bool IsRefusedOnDisk(char c);
// A character the object-name rule replaces.
bool IsRefusedInObjectName(char c);
// "", "." or "..": a name that is no file of its own.
bool NamesNoFile(const std::string& name);
// The name with each character that `refused` says yes to replaced by "_".
std::string ReplaceRefused(std::string name, bool (*refused)(char));

} // namespace namerules
