// Project files from untrusted bytes, read as the runner reads them (header, own resources, story, first
// page built), recounted, played a few frames, written back and read again from what was written.
#include "FuzzSupport.h"
#include "StoryFuzzSupport.h"

#include "engine/core/hcXML.h"
#include "story/app/tesApplication.h"
#include "story/model/tesProjectFile.h"
#include "story/model/tesProjectManager.h"
#include "story/player/tesStoryPlayer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tesApplication* app = fuzz::StoryApp();
    if (app == nullptr) return 0;
    if (fuzz::ReadProject(fuzz::AsText(data, size))) {
        tesStoryManager& story = app->GetStoryManager();
        tesProjectManager::Get()->RebuildAssetCounter(nullptr);
        if (app->PlayFromStart()) {
            fuzz::Advance(3);
            story.GetStoryPlayer()->Stop();
        }
        hcXML written("Project");
        if (tesProjectFile::Write(&written, &story, false)) {
            hcXML again;
            if (again.Parse(written.ToString())) tesProjectFile::Read(&again, &story);
        }
    }
    fuzz::ResetStory();
    return 0;
}
