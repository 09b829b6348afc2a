// Scenes from untrusted bytes: a page's "Scene" element read into a novel's page, built and played, saved
// with its running state, and the same bytes restored as a saved game's scene over it; then a thumbnail copy.
#include "FuzzSupport.h"
#include "StoryFuzzSupport.h"

#include "engine/core/hcXML.h"
#include "engine/scene/hcContainer.h"
#include "story/app/tesApplication.h"
#include "story/model/tesPage.h"
#include "story/model/tesScene.h"

#include <memory>

namespace {

const char* const kNovel =
    R"(<Project type="Tessivo Visual Novel" version="1.5" name="Fuzz"><Story><Global><Layer name="hud" uid="3">)"
    R"(<Image name="frame" uid="4" size="4,4"/></Layer></Global><Chapter name="C"><Page name="One" uid="10"/></Chapter></Story></Project>)";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tesApplication* app = fuzz::StoryApp();
    if (app == nullptr) return 0;
    hcXML xml;
    if (xml.Parse(fuzz::AsText(data, size)) && fuzz::ReadProject(kNovel)) {
        tesStoryManager& story = app->GetStoryManager();
        tesPage* page = story.GetCurrentPage();
        if (page != nullptr) {
            story.SelectPage(nullptr, nullptr);
            page->GetScene()->Load(&xml);
            story.SelectPage(page, nullptr);
            app->RefreshScene();
            fuzz::Advance(2);
            hcXML saved("Scene");
            page->GetScene()->SaveState(&saved);
            page->GetScene()->LoadState(&xml);
            page->GetScene()->LoadState(&saved);
            fuzz::Advance(1);
            hcContainer copy(nullptr, "copy");
            page->GetScene()->BuildCopy(&copy);
        }
    }
    fuzz::ResetStory();
    return 0;
}
