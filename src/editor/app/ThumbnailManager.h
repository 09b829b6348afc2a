#pragma once
// The 64 x 48 pictures of pages and screens, keyed by page uid: rendered off screen whenever the edited page's
// scene changes, drawn by the story outline and the screens list, written into the project file ("Thumbnail"
// elements of 9216 RGB bytes as hexadecimal text, in uid order) and read back, so that an opened project shows
// its pictures without rendering every page. The same renderer makes pictures of other sizes for callers that
// keep them themselves. No window toolkit here: lists turn the RGB bytes into their own images.
#include "engine/core/hcObservable.h"
#include "platform/gfx/Image.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>

class hcObject;
class hcOverlayRenderer;
class hcXML;
class tesPage;
class tesPageBackground;
class tesStoryManager;
class ThumbnailManager;

template <>
class hcObserver<ThumbnailManager> : public hcObserverBase
{
public:
    virtual ~hcObserver() = default;
    virtual void OnThumbnailsChanged() {}
};

// One stored picture: 64 x 48 pixels, red, green, blue, row by row from the top.
struct ThumbnailPicture
{
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 48;
    static constexpr uint32_t kBytes = kWidth * kHeight * 3;

    std::array<uint8_t, kBytes> rgb{};

    // The picture of an RGBA image of exactly 64 x 48 pixels; null for any other size.
    static std::unique_ptr<ThumbnailPicture> FromImage(const gfx::Image& image);
    uint32_t PixelRgb(int x, int y) const;
};

class ThumbnailManager : public hcObservable<ThumbnailManager>
{
public:
    static ThumbnailManager* Get();
    static bool Exists();
    static void DestroyInstance();

    // The picture stored under the id, or null.
    const ThumbnailPicture* FindThumbnail(int32_t id) const;
    // Takes the picture (null removes the id's picture); the observers hear of it.
    void SetThumbnail(int32_t id, std::unique_ptr<ThumbnailPicture> picture);
    // Forgets every picture without telling anyone (a project is opened or created).
    void Clear();
    size_t GetCount() const { return m_pictures.size(); }

    // Writes one "Thumbnail" element per picture, in ascending uid order, under the element at the cursor.
    bool Save(hcXML* xml) const;
    // Replaces the pictures with the "Thumbnail" children of the element at the cursor. With a story, only
    // pictures of its pages and screens are taken, at most one per page; without one, every well-formed
    // picture. Elements without a uid, of another length or with other than hexadecimal digits are skipped
    // with a log line. The observers hear of the change at the end.
    bool Load(hcXML* xml, const tesStoryManager* story = nullptr);

    // Draws the root over the background into a picture of width x height: stored under the id when the id is
    // not -1 (only a 64 x 48 picture can be stored), else given to `out`. False for no root, a root or picture
    // without area, or no device. An underlay batch is drawn over the background, under the root.
    bool RenderThumbnail(hcObject* root, tesPageBackground* background, int32_t id, int width, int height,
                         gfx::Image* out, hcOverlayRenderer* underlay = nullptr);
    // Draws an unbound copy of the page's scene on a root of the project's canvas size: stored under the
    // page's uid with the store flag, else given to `out`. False for no page or while the manager is not ready.
    bool RenderPageThumbnail(tesPage* page, int width, int height, gfx::Image* out, bool store);

    // Cleared while a project is replaced, the library rebuilt, the story played or layers pasted.
    bool IsReady() const { return m_ready; }
    void SetReady(bool ready) { m_ready = ready; }

private:
    ThumbnailManager() = default;

    std::map<int32_t, std::unique_ptr<ThumbnailPicture>> m_pictures;
    bool m_ready = true;
};

// The project file's "Thumbnails" element: written as a child of the element at the cursor (the project's
// root), read from it when present (false when absent). The cursor stays where it was.
bool WriteProjectThumbnails(hcXML* project);
bool ReadProjectThumbnails(hcXML* project, const tesStoryManager* story);
