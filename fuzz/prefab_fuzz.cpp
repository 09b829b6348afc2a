// Prefabs from untrusted bytes: a library of "Prefab" elements (linking one another as they like) applied
// to the page being edited, the scene built from the result, the story recounted and written.
#include "FuzzSupport.h"
#include "StoryFuzzSupport.h"

#include "engine/assets/hcAssetManager.h"
#include "engine/core/hcXML.h"
#include "story/app/tesApplication.h"
#include "story/model/PrefabApplication.h"
#include "story/model/tesPage.h"
#include "story/model/tesProjectFile.h"
#include "story/model/tesProjectManager.h"

#include <string>
#include <vector>

namespace {

// The page has two kinds of layer for a prefab to meet: "hud", imported from the global layers,
// and "Stage", its own.
const char* const kNovel =
    R"(<Project type="Tessivo Visual Novel" version="1.5" name="Fuzz"><Story><Global><Layer name="hud" uid="3"/></Global>)"
    R"(<Chapter name="C"><Page name="One" uid="10"><Scene><Layer name="hud" import="true"/><Layer name="Stage" uid="5"/></Scene>)"
    R"(</Page></Chapter></Story></Project>)";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tesApplication* app = fuzz::StoryApp();
    if (app == nullptr) return 0;
    hcXML library;
    // The input is parsed first, so a malformed library costs no project load. The novel is read
    // anew for each input, since the prefabs change its page.
    if (library.Parse(fuzz::AsText(data, size)) && fuzz::ReadProject(kNovel)) {
        hcAssetManager* assets = hcAssetManager::Get();
        assets->AddDefinitions(&library, "fuzz.tml", true, 0, 0);
        std::vector<std::string> names;
        assets->EnumerateAssets("Prefab", names);
        tesStoryManager& story = app->GetStoryManager();
        for (const std::string& name : names) {
            // Prefabs pile up on the same scene: the second is applied to what the first left. The
            // page is fetched again each time, not kept across the refresh.
            tesPage* page = story.GetCurrentPage();
            auto* prefab = dynamic_cast<tesPrefab*>(assets->GetResource("Prefab", name));
            // A missing page, or a resource that is not a tesPrefab, ends the loop, so the names
            // after it are not applied.
            if (page == nullptr || prefab == nullptr) break;
            PrefabApplication::Apply(prefab, page->GetScene(), &story);
            app->RefreshScene();
        }
        tesProjectManager::Get()->RebuildAssetCounter(nullptr);
        hcXML written("Project");
        tesProjectFile::Write(&written, &story, false);
    }
    // Also reached when the library or the novel was refused, so whatever a partial read left
    // behind is cleared too.
    fuzz::ResetStory();
    return 0;
}
