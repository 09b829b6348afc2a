/*
 * Opens a game from a project file or a package, checks its header and later hands its assets and
 * story to the application. Open fills either m_document or m_archive, and the other methods tell
 * the two kinds of game apart by which pointer is set. The look-ahead methods walk the project
 * document with its one shared cursor, so they leave what they enter and the next call can start
 * from the root again. Load gives a package's archive away, so StoryPlaysVideo has to be asked
 * before it.
 */
#include "runner/GameLoader.h"

#include "engine/assets/AssetPaths.h"
#include "engine/assets/hcAssetDefinition.h"
#include "engine/assets/hcAssetManager.h"
#include "engine/core/MarkupWalk.h"
#include "engine/core/hcXML.h"
#include "packaging/ProjectLoading.h"
#include "packaging/tesArchive.h"
#include "packaging/tesArchivedAssetProvider.h"
#include "story/app/tesApplication.h"
#include "story/model/tesProjectManager.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>

GameLoader::GameLoader() = default;
GameLoader::~GameLoader() = default;

bool GameLoader::Open(const GameLocation& location, std::string& error)
{
    // Stored before anything is opened: ReadHeader builds its messages from it, and PrepareAssets
    // and Load read it later.
    m_location = location;
    const std::string what = "Unable to open " + location.path;
    if (location.kind == GameLocation::Kind::Project) {
        m_document = std::make_unique<hcXML>();
        if (!m_document->Load(location.path)) {
            error = what + ": it is not an XML document";
            return false;
        }
        return ReadHeader(*m_document, error);
    }
    m_archive = std::make_unique<tesArchive>();
    // A package found as the "CONTENT" resource comes with a size above 0, and just that stretch
    // of the runner's own file is opened.
    const bool opened = location.size > 0 ? m_archive->OpenWindow(location.path, location.offset, location.size)
                                          : m_archive->Open(location.path);
    if (!opened) {
        error = what + ": it is not a readable package (" + m_archive->GetError() + ")";
        return false;
    }
    return ReadHeader(m_archive->GetIndex(), error);
}

// The cursor must stand on the root. Canvas and title are set after the last check, so a refused
// document leaves the defaults, 800 by 600 and no title.
bool GameLoader::ReadHeader(hcXML& document, std::string& error)
{
    const std::string what = "Unable to open " + m_location.path;
    if (document.GetTag() != "Project") {
        error = what + ": it is not a Tessivo novel (its root is not \"Project\")";
        return false;
    }
    // The header is read into the shared project manager, and the canvas size and title are then
    // taken from there.
    tesProjectManager* header = tesProjectManager::Get();
    if (!header->Read(&document)) {
        error = what + ": it is not a Tessivo novel, or one of a newer version";
        return false;
    }
    // Entered just to prove that it exists, and left at once, because later walks enter "Story"
    // from the root.
    if (!document.EnterChild("Story")) {
        error = what + ": the novel has no \"Story\"";
        return false;
    }
    document.Leave();
    m_canvas = header->GetCanvasSize();
    m_title = header->GetName();
    return true;
}

void GameLoader::PrepareAssets()
{
    // Both FirstPagePictures and Load call this; the flag keeps the second call from creating
    // another provider and loading the folder twice.
    if (m_assetsPrepared) return;
    m_assetsPrepared = true;
    hcAssetManager* assets = hcAssetManager::Get();
    assets->SetRootFolder(m_location.rootFolder);
    // The asset manager owns the provider. The plain pointer is kept so that Load can add the
    // archive to it.
    m_provider = new tesArchivedAssetProvider();
    assets->SetExternalAssetProvider(m_provider);
    if (!m_archive) tesProjectLoading::LoadAssetFolder((std::filesystem::path(m_location.rootFolder) / "Assets").string());
}

std::vector<std::string> GameLoader::FirstPagePictures()
{
    std::vector<std::string> paths;
    if (!m_document) return paths;
    // MenuTextures looks its templates up in the asset manager, which has to be given the
    // project's assets first.
    PrepareAssets();
    hcXML& document = *m_document;
    if (!document.EnterChild("Story")) return paths;
    if (document.EnterChild("Chapter")) {
        if (document.EnterChild("Page")) {
            std::string path = TextureFilePath(document.GetString("background"));
            if (!path.empty()) paths.push_back(std::move(path));
            document.Leave();
        }
        document.Leave();
    }
    // Back to the root, since TexturesAfterPage enters "Story" from there.
    document.Leave();
    for (std::string& path : PicturesAfterPage(0, 0))
        if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(std::move(path));
    return paths;
}

namespace {

// Calls `visit` on the element at the cursor and on each element below it, depth first and without recursion
// (a project file may nest elements very deep); the cursor is back where it was afterwards.
template <class Visit> void VisitElements(hcXML& document, Visit&& visit)
{
    // The visitor has to leave the cursor where it finds it, because the walk continues from that
    // place.
    visit(document);
    size_t depth = 0;
    while (NextInSubtree(document, depth)) visit(document);
}

// The texture an actor's state shows: the first picture named below the cast member's state (or, without
// a state, below its set's own state).
std::string ActorStateTexture(hcXML& document, const std::string& actor, std::string state)
{
    // Expects the cursor on the story element. A missing member, set or state gives "", which
    // TexturesAfterPage drops.
    std::string texture;
    if (!document.EnterChild("Cast")) return texture;
    if (document.EnterChildWith("Member", "id", actor)) {
        if (document.EnterChild("Set")) {
            if (state.empty()) state = document.GetString("state");
            if (document.EnterChildWith("State", "name", state)) {
                VisitElements(document, [&](hcXML& element) {
                    // The walk does not stop at a match, so this test is what keeps the first
                    // picture from being replaced by a later one.
                    if (texture.empty()) texture = element.GetString("texture");
                });
                document.Leave();
            }
            document.Leave();
        }
        document.Leave();
    }
    document.Leave();
    return texture;
}

// The textures a menu template's markup and the button templates it names show.
void MenuTextures(const std::string& menu, std::vector<std::string>& names)
{
    hcAssetManager* assets = hcAssetManager::Get();
    hcAssetDefinition definition = assets->FindAssetDefinition("Menu", menu, hcAssetManager::kBothCatalogues);
    if (!definition.IsDefined()) return;
    // Templates are gathered first and each is walked once, however many of the menu's elements
    // use it. The names added here may be empty or repeated; TexturesAfterPage filters them.
    std::vector<std::string> buttons;
    VisitElements(definition.GetMarkup(), [&](hcXML& element) {
        names.push_back(element.GetString("texture"));
        const std::string button = element.GetString("button");
        if (!button.empty() && std::find(buttons.begin(), buttons.end(), button) == buttons.end()) buttons.push_back(button);
    });
    for (const std::string& button : buttons) {
        hcAssetDefinition markup = assets->FindAssetDefinition("Button", button, hcAssetManager::kBothCatalogues);
        if (markup.IsDefined())
            VisitElements(markup.GetMarkup(), [&](hcXML& element) { names.push_back(element.GetString("texture")); });
    }
}

} // namespace

std::vector<std::string> GameLoader::PicturesAfterPage(int chapter, int page)
{
    return PictureFiles(TexturesAfterPage(chapter, page));
}

std::vector<std::string> GameLoader::PictureFiles(const std::vector<std::string>& textures)
{
    std::vector<std::string> paths;
    for (const std::string& name : textures) {
        // Two textures may lead to the same file, so repeats are looked for among the paths and
        // not the names. A texture without a path is skipped.
        std::string path = TextureFilePath(name);
        if (!path.empty() && std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(std::move(path));
    }
    return paths;
}

std::vector<std::string> GameLoader::TexturesAfterPage(int chapter, int page)
{
    // Works in three steps: list the story's pages, walk the given page for its actions' pictures
    // and its links, then walk the pages it may lead to. An index into `pages` is also the index
    // of that page's uid in `uids`.
    std::vector<std::string> textures;
    if (!m_document || chapter < 0 || page < 0) return textures;
    hcXML& document = *m_document;
    if (!document.EnterChild("Story")) return textures;
    // The pages in story order, each chapter's in turn, with the page given and its uid.
    std::vector<std::pair<int, int>> pages; // chapter, page
    std::vector<std::string> uids;
    // SIZE_MAX means not found. With chapters of 2 and 3 pages, chapter 1, page 0 becomes index 2,
    // after (0,0) and (0,1).
    size_t given = SIZE_MAX;
    int c = 0;
    if (document.EnterChild("Chapter")) {
        do {
            int p = 0;
            if (document.EnterChild("Page")) {
                do {
                    if (c == chapter && p == page) given = pages.size();
                    pages.emplace_back(c, p);
                    uids.push_back(document.GetString("uid"));
                    ++p;
                } while (document.NextSibling("Page"));
                document.Leave();
            }
            // A chapter without pages is counted too, so that `c` stays in step with the caller's
            // chapter index.
            ++c;
        } while (document.NextSibling("Chapter"));
        document.Leave();
    }
    // Goes from the story element to a page by counting siblings: index 2 above is (1,0), one step
    // to the next chapter and none among its pages. On failure the cursor is back on the story
    // element.
    auto enter = [&](size_t index) {
        if (!document.EnterChild("Chapter")) return false;
        for (int i = 0; i < pages[index].first; ++i) document.NextSibling("Chapter");
        if (!document.EnterChild("Page")) {
            document.Leave();
            return false;
        }
        for (int i = 0; i < pages[index].second; ++i) document.NextSibling("Page");
        return true;
    };
    // Two levels, page and chapter, which ends on the story element.
    auto leave = [&] {
        document.Leave();
        document.Leave();
    };
    if (given == SIZE_MAX || !enter(given)) {
        document.Leave();
        return textures;
    }
    std::vector<std::string> names;
    // Actors are just noted during a walk. ActorStateTexture starts at the story element, while
    // the cursor is then somewhere inside a page.
    std::vector<std::pair<std::string, std::string>> actors; // actor, state
    // The pictures a page's actions show: the textures they name and their actors' states.
    auto actionPictures = [&](hcXML& element) {
        if (element.GetTag() != "Action") return false;
        if (element.GetString("type") == "menu") MenuTextures(element.GetString("menu"), names);
        if (element.GetString("type") == "actor-enter")
            actors.emplace_back(element.GetString("actor"), element.GetString("state"));
        // Tested apart from the type, so an action of another type that changes an actor's state
        // counts as well.
        if (element.HasAttribute("actor-state")) actors.emplace_back(element.GetString("who"), element.GetString("actor-state"));
        return true;
    };
    // The page given: its scene and background are loaded as it is entered; its actions' pictures come
    // later, as they run.
    std::vector<size_t> next;
    // The list runs across chapters, so the last page of one chapter is followed by the first page
    // of the next.
    if (given + 1 < pages.size()) next.push_back(given + 1);
    // Walked without recursion; whether an element lies inside an action is kept per level.
    std::vector<char> inAction;
    size_t depth = 0;
    do {
        // A link may sit on any element of the page. Links back to the page itself and repeated
        // ones add nothing.
        const std::string uid = document.GetString("page-uid");
        for (size_t i = 0; i < uids.size() && !uid.empty(); ++i)
            if (uids[i] == uid && i != given && std::find(next.begin(), next.end(), i) == next.end()) next.push_back(i);
        // actionPictures stands first so that it runs for each element, also inside another
        // action. Example: an action at depth 1 sets inAction[1]; its child at depth 2 reads that
        // entry, so the child's texture is taken, while the action's next sibling reads
        // inAction[0].
        const bool inside = actionPictures(document) || (depth > 0 && inAction[depth - 1]);
        // Also cuts off the deeper levels left from the branch walked before.
        inAction.resize(depth + 1);
        inAction[depth] = inside;
        if (inside) names.push_back(document.GetString("texture"));
    } while (NextInSubtree(document, depth));
    leave();
    auto actorPictures = [&] {
        for (const auto& [actor, state] : actors) names.push_back(ActorStateTexture(document, actor, state));
        actors.clear();
    };
    // Resolved before the next pages are walked, so that this page's actors come ahead of them in
    // the order of reading.
    actorPictures();

    for (size_t index : next) {
        if (!enter(index)) continue;
        // Nothing of these pages is taken as loaded, so the background and the textures outside
        // actions are wanted too.
        names.push_back(document.GetString("background"));
        VisitElements(document, [&](hcXML& element) {
            actionPictures(element);
            names.push_back(element.GetString("texture"));
        });
        leave();
    }
    actorPictures();
    document.Leave();
    // The first mention decides a texture's place; empty names are dropped here for all the steps
    // above.
    for (std::string& name : names)
        if (!name.empty() && std::find(textures.begin(), textures.end(), name) == textures.end())
            textures.push_back(std::move(name));
    return textures;
}

bool GameLoader::StoryPlaysVideo()
{
    hcXML* document = m_document ? m_document.get() : m_archive ? &m_archive->GetIndex() : nullptr;
    if (document == nullptr || !document->EnterChild("Story")) return false;
    bool plays = false;
    if (document->EnterChild("Chapter")) {
        do {
            // In a do-while loop `continue` goes to the condition, so a chapter without pages
            // moves on to its next sibling. The page loop below does the same for pages without
            // actions.
            if (!document->EnterChild("Page")) continue;
            do {
                if (!document->EnterChild("Action")) continue;
                do {
                    plays = document->GetString("type") == "playvideo";
                } while (!plays && document->NextSibling("Action"));
                document->Leave();
            } while (!plays && document->NextSibling("Page"));
            document->Leave();
        } while (!plays && document->NextSibling("Chapter"));
        document->Leave();
    }
    document->Leave();
    return plays;
}

bool GameLoader::Load(tesApplication& app, std::string& error)
{
    // Must come before the archive is handed over, since it creates m_provider.
    PrepareAssets();
    tesProjectLoading::ReadOptions options;
    hcXML* document = m_document.get();
    if (m_archive) {
        // The index was read before the application registered the resource kinds: map its files again.
        m_archive->ParseIndex();
        document = &m_archive->GetIndex();
        // m_archive is null from here on. `document` was taken before this and still points to the
        // index inside the archive that the provider now has.
        m_provider->AddArchive(m_archive.release(), 0);
        options.readResources = false;
        options.keepPageUIDs = true;
    }
    if (!tesProjectLoading::ReadProject(app, document, options)) {
        error = "Unable to read the novel in " + m_location.path;
        return false;
    }
    return true;
}
