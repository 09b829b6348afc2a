/*
 * Keeps small page pictures in a map keyed by uid, renders them off screen and moves them to and
 * from the project XML. A rendered image passes through FromImage, which drops its alpha, and
 * SetThumbnail, which stores it and tells the observers; with id -1 it goes to the caller instead
 * and the map is untouched. Loading decodes hexadecimal text into the same structure, checked
 * against the uids of the story's pages and screens. The two project functions at the end wrap
 * Save and Load in one enclosing element and leave it again afterwards. The single manager is made
 * on first use and lives until DestroyInstance.
 */
#include "editor/app/ThumbnailManager.h"

#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"
#include "engine/scene/hcContainer.h"
#include "story/model/tesChapter.h"
#include "story/model/tesPage.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesScene.h"
#include "story/model/tesScreenPage.h"
#include "story/model/tesStoryManager.h"
#include "story/player/tesThumbnailRenderer.h"

#include <cctype>
#include <set>
#include <string>

namespace {

ThumbnailManager* g_thumbnails = nullptr;

// Skipped elements are logged one by one up to this many, then counted.
constexpr int kLoggedSkips = 5;

// Accepts both letter cases; -1 marks a character that is no hexadecimal digit, which callers must
// test before combining digits.
int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Exactly 9216 bytes as hexadecimal pairs (surrounding white space allowed); false for anything else.
bool DecodePicture(const std::string& text, ThumbnailPicture& picture)
{
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    // The length must be 9216 * 2 = 18432 characters. Checking it here keeps the index 2 * i + 1
    // in the loop inside the text.
    if (end - begin != size_t(ThumbnailPicture::kBytes) * 2) return false;
    const char* digits = text.data() + begin;
    for (uint32_t i = 0; i < ThumbnailPicture::kBytes; ++i) {
        const int high = HexValue(digits[2 * i]);
        const int low = HexValue(digits[2 * i + 1]);
        // On a bad digit the picture is already partly filled, so the caller has to throw it away.
        if (high < 0 || low < 0) return false;
        // The first digit is the upper half of the byte: "4F" gives 4 << 4 | 15 = 79.
        picture.rgb[i] = static_cast<uint8_t>(high << 4 | low);
    }
    return true;
}

// Every uid a picture may be stored under: the story's chapter pages and screens.
std::set<int32_t> PageUIDs(const tesStoryManager& story)
{
    // Load uses this set twice: to test each uid, and by its size as the limit on how many
    // pictures it takes.
    std::set<int32_t> uids;
    for (const tesChapter* chapter : story.GetChapters())
        for (tesPage* page : chapter->GetPages()) uids.insert(static_cast<int32_t>(page->GetUID()));
    for (tesScreenPage* screen : story.GetScreens()) uids.insert(static_cast<int32_t>(screen->GetUID()));
    return uids;
}

} // namespace

std::unique_ptr<ThumbnailPicture> ThumbnailPicture::FromImage(const gfx::Image& image)
{
    // The buffer length is tested as well as the dimensions (64 * 48 * 4 = 12288 bytes), because
    // the loop below reads it unchecked.
    if (image.w != kWidth || image.h != kHeight || image.rgba.size() != size_t(kWidth) * kHeight * 4) return nullptr;
    auto picture = std::make_unique<ThumbnailPicture>();
    for (int i = 0; i < kWidth * kHeight; ++i) {
        picture->rgb[3 * i] = image.rgba[4 * i];
        picture->rgb[3 * i + 1] = image.rgba[4 * i + 1];
        picture->rgb[3 * i + 2] = image.rgba[4 * i + 2];
    }
    return picture;
}

uint32_t ThumbnailPicture::PixelRgb(int x, int y) const
{
    // Outside the picture the result is 0, the same value as a black pixel.
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return 0;
    // Three bytes per pixel, row by row: x = 2, y = 1 starts at byte 3 * (64 + 2) = 198.
    const uint8_t* p = &rgb[3 * (size_t(y) * kWidth + x)];
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

ThumbnailManager* ThumbnailManager::Get()
{
    if (g_thumbnails == nullptr) g_thumbnails = new ThumbnailManager();
    return g_thumbnails;
}

bool ThumbnailManager::Exists() { return g_thumbnails != nullptr; }

void ThumbnailManager::DestroyInstance()
{
    ThumbnailManager* manager = g_thumbnails;
    // Cleared before the delete, so Exists already answers false while the destructor runs.
    g_thumbnails = nullptr;
    delete manager;
}

const ThumbnailPicture* ThumbnailManager::FindThumbnail(int32_t id) const
{
    // The map keeps ownership: the returned pointer is dead once that id is set again or removed,
    // or the pictures are cleared or reloaded.
    auto found = m_pictures.find(id);
    return found != m_pictures.end() ? found->second.get() : nullptr;
}

void ThumbnailManager::SetThumbnail(int32_t id, std::unique_ptr<ThumbnailPicture> picture)
{
    if (picture != nullptr)
        m_pictures[id] = std::move(picture);
    else
        m_pictures.erase(id);
    // Sent even when a null picture found nothing to erase.
    NotifyAll(&Observer::OnThumbnailsChanged);
}

void ThumbnailManager::Clear() { m_pictures.clear(); }

bool ThumbnailManager::Save(hcXML* xml) const
{
    if (xml == nullptr || !xml->HasCursor()) return false;
    for (const auto& [uid, picture] : m_pictures) {
        if (picture == nullptr || !xml->AddChild("Thumbnail")) continue;
        xml->SetInt("uid", uid);
        xml->SetBinary(picture->rgb.data(), ThumbnailPicture::kBytes);
        xml->Leave();
    }
    return true;
}

bool ThumbnailManager::Load(hcXML* xml, const tesStoryManager* story)
{
    if (xml == nullptr || !xml->HasCursor()) return false;
    // Comes after the cursor check, so a call refused there keeps the pictures held so far.
    Clear();
    std::set<int32_t> pages;
    if (story != nullptr) pages = PageUIDs(*story);
    int skipped = 0;
    size_t read = 0, left = 0;
    auto skip = [&](const char* why, int uid) {
        if (++skipped <= kLoggedSkips)
            LogWarning(hcDebug::Get(), "Thumbnails: a \"Thumbnail\" element (uid %d) is skipped: %s", uid, why);
    };
    if (xml->EnterChild("Thumbnail")) {
        do {
            // A story has at most one picture per page: a file with more elements than pages is cut there.
            if (story != nullptr && read >= pages.size()) {
                // Continue in a do-while jumps to the condition, so NextSibling still advances and
                // the surplus elements are counted to the end.
                ++left;
                continue;
            }
            if (!xml->HasAttribute("uid")) {
                skip("it has no uid", 0);
                continue;
            }
            const int32_t uid = xml->GetInt("uid", 0);
            if (story != nullptr && pages.count(uid) == 0) {
                skip("no page has that uid", uid);
                continue;
            }
            auto picture = std::make_unique<ThumbnailPicture>();
            if (!DecodePicture(xml->GetText(), *picture)) {
                skip("its data is not 9216 bytes of hexadecimal pairs", uid);
                continue;
            }
            // A repeated uid replaces the picture read earlier.
            m_pictures[uid] = std::move(picture);
            ++read;
        } while (xml->NextSibling("Thumbnail"));
        xml->Leave();
    }
    // With 8 skipped elements, 5 have their own log line and this one reports the other 3.
    if (skipped > kLoggedSkips)
        LogWarning(hcDebug::Get(), "Thumbnails: %d further unusable \"Thumbnail\" elements are skipped",
                   skipped - kLoggedSkips);
    if (left > 0)
        LogWarning(hcDebug::Get(), "Thumbnails: %zu \"Thumbnail\" elements beyond the story's %zu pages are ignored",
                   left, pages.size());
    NotifyAll(&Observer::OnThumbnailsChanged);
    return true;
}

bool ThumbnailManager::RenderThumbnail(hcObject* root, tesPageBackground* background, int32_t id, int width,
                                       int height, gfx::Image* out, hcOverlayRenderer* underlay)
{
    // The renderer refuses a root or picture without area (a zero canvas would divide by zero).
    gfx::Image image;
    if (!tesThumbnailRenderer::Render(root, background, width, height, image, underlay)) return false;
    if (id == -1) {
        // The result tells whether drawing worked, so a null `out` still returns true.
        if (out != nullptr) *out = std::move(image);
        return true;
    }
    // The size is tested only after rendering; a picture of another size leaves the one stored
    // under the id as it was.
    std::unique_ptr<ThumbnailPicture> picture = ThumbnailPicture::FromImage(image);
    if (picture == nullptr) {
        LogWarning(hcDebug::Get(), "Thumbnails: a %d x %d picture cannot be stored as a page picture", width, height);
        return false;
    }
    SetThumbnail(id, std::move(picture));
    return true;
}

bool ThumbnailManager::RenderPageThumbnail(tesPage* page, int width, int height, gfx::Image* out, bool store)
{
    // Only this path looks at the ready flag; RenderThumbnail draws regardless of it.
    if (page == nullptr || !m_ready) return false;
    hcContainer root(nullptr, "ThumbRoot");
    // The root takes the canvas size, not the picture's, so the scene keeps its own coordinates
    // whatever width and height are asked for.
    const hcPoint canvas = tesProjectManager::Get()->GetCanvasSize();
    root.SetSizeXY(static_cast<float>(canvas.x), static_cast<float>(canvas.y));
    // Copies that belong to no wrapper: the page's own engine objects (shown in the view) stay untouched.
    page->GetScene()->BuildCopy(&root);
    const int32_t id = store ? static_cast<int32_t>(page->GetUID()) : -1;
    const bool drawn = RenderThumbnail(&root, page->GetBackground(), id, width, height, out);
    root.RemoveAllChildren(true);
    return drawn;
}

bool WriteProjectThumbnails(hcXML* project)
{
    // AddChild moves the cursor into the new element, hence the Leave below whether or not Save
    // succeeded.
    if (project == nullptr || !project->HasCursor() || !project->AddChild("Thumbnails")) return false;
    const bool written = ThumbnailManager::Get()->Save(project);
    project->Leave();
    return written;
}

bool ReadProjectThumbnails(hcXML* project, const tesStoryManager* story)
{
    ThumbnailManager* manager = ThumbnailManager::Get();
    // Cleared before anything can fail, so a project without the element does not show the
    // previous project's pictures. On that early return no observer is told.
    manager->Clear();
    if (project == nullptr || !project->HasCursor() || !project->EnterChild("Thumbnails")) return false;
    const bool read = manager->Load(project, story);
    project->Leave();
    return read;
}
