#pragma once
// Opening and saving a whole project file in the one order every caller needs: the header on the root
// element, then the story in its "Story" child, and a recount of the asset uses when the header asks for it.
#include <string>

class hcXML;
class tesStoryManager;

namespace tesProjectFile {

// Reads a project from a document whose cursor is on its root element. Pages with uids kept for the game's
// own pages (below 10) are renumbered in the document first, unless `keepPageUIDs` (a package, whose splash
// pages hold them).
bool Read(hcXML* xml, tesStoryManager* story, bool keepPageUIDs = false);
// The same for a document whose header the caller has checked already (tesProjectManager::ExamineHeader).
bool ReadChecked(hcXML* xml, tesStoryManager* story, bool keepPageUIDs = false);
// Writes the header and the story onto the root element at the cursor. The short form leaves out what only
// the editor needs (the asset counter, the project assets and the meta entries marked so).
bool Write(hcXML* xml, tesStoryManager* story, bool shortForm);

// The same through a file: a file that cannot be read or parsed leaves the open project untouched.
bool Open(const std::string& path, tesStoryManager* story);
bool Save(const std::string& path, tesStoryManager* story, bool shortForm);

} // namespace tesProjectFile
