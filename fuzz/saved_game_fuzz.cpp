// Saved games from untrusted bytes: the document is restored into a small novel that plays (page, memory,
// scene, actors, music, camera, the runner's place, story log), played on, saved again and restored from that.
#include "FuzzSupport.h"
#include "StoryFuzzSupport.h"

#include "engine/core/hcXML.h"
#include "story/app/tesApplication.h"
#include "story/app/tesStoryGameState.h"
#include "story/model/tesGameStateDocument.h"
#include "story/player/tesStoryPlayer.h"

namespace {

const char* const kNovel =
    R"(<Project type="Tessivo Visual Novel" version="1.5" name="Fuzz" uid="77"><Settings canvas-size="64,64"/>)"
    R"(<Memory><Variable name="score"><![CDATA[1]]></Variable></Memory><Story><Chapter name="C">)"
    R"(<Page name="One" uid="10"><Scene><Layer name="Stage" uid="5"><SystemText name="Line" uid="6" font="DejaVu Sans">)"
    R"(<Traits><ShowDialogue/></Traits></SystemText><Image name="Ann" uid="7" size="8,8"/></Layer></Scene>)"
    R"(<Action type="say" phrase="Hello"/><Action type="wait" time="1"/></Page>)"
    R"(<Page name="Two" uid="11"><Scene><Layer name="Stage" uid="8"/></Scene><Action type="say" phrase="Bye"/></Page>)"
    R"(</Chapter></Story><Cast><Member id="ann" name="Ann"/></Cast></Project>)";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tesApplication* app = fuzz::StoryApp();
    if (app == nullptr) return 0;
    hcXML state;
    if (state.Parse(fuzz::AsText(data, size)) && fuzz::ReadProject(kNovel) && app->PlayFromStart()) {
        tesStoryGameState access(&app->GetStoryManager());
        fuzz::Advance(1);
        if (tesGameStateDocument::Restore(access, state)) {
            fuzz::Advance(3);
            hcXML again;
            if (tesGameStateDocument::Compose(access, 1, "", tesTimestamp(), again))
                tesGameStateDocument::Restore(access, again);
            fuzz::Advance(1);
        }
    }
    fuzz::ResetStory();
    return 0;
}
