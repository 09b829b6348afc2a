/*
 * Reads and writes a project as two parts on one document cursor, the header by the project
 * manager and then the story in its own child element. The header comes first because reading it
 * resets the manager; the recount comes last because it walks the story just read.
 */
#include "story/model/tesProjectFile.h"

#include "engine/core/hcXML.h"
#include "story/model/tesPageUID.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesStoryManager.h"

namespace tesProjectFile {

bool Read(hcXML* xml, tesStoryManager* story, bool keepPageUIDs)
{
    // The header is checked before anything is cleared: a file of another type or a newer version leaves the
    // open project and its story as they were.
    return tesProjectManager::CheckHeader(xml) && ReadChecked(xml, story, keepPageUIDs);
}

bool ReadChecked(hcXML* xml, tesStoryManager* story, bool keepPageUIDs)
{
    if (xml == nullptr || !xml->HasCursor() || story == nullptr) return false;
    tesProjectManager* project = tesProjectManager::Get();
    if (!project->ReadChecked(xml)) return false;
    if (xml->EnterChild("Story")) {
        // This edits the document, so it has to happen before the story takes its page uids from
        // it.
        if (!keepPageUIDs) tesPageUID::RenumberReserved(*xml);
        story->Read(xml);
        xml->Leave();
    } else {
        // The header already belongs to the new project, so the old story must not stay beneath
        // it.
        story->Clear();
    }
    if (project->NeedsCounterRebuild()) project->RebuildAssetCounter(nullptr);
    return true;
}

bool Write(hcXML* xml, tesStoryManager* story, bool shortForm)
{
    if (xml == nullptr || !xml->HasCursor() || story == nullptr) return false;
    if (!tesProjectManager::Get()->Write(xml, shortForm)) return false;
    xml->AddChild("Story");
    story->Write(xml);
    xml->Leave();
    return true;
}

bool Open(const std::string& path, tesStoryManager* story)
{
    hcXML xml;
    if (!xml.Load(path)) return false;
    return Read(&xml, story);
}

bool Save(const std::string& path, tesStoryManager* story, bool shortForm)
{
    hcXML xml("Project");
    if (!Write(&xml, story, shortForm)) return false;
    return xml.Save(path);
}

} // namespace tesProjectFile
