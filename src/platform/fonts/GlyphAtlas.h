#pragma once
// Glyph images packed into pages of plain CPU pixels. The pages know nothing of the graphics
// device: whoever draws uploads a page as a texture and re-uploads it when its revision changes.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::fonts {

struct AtlasPage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // 8-bit coverage, top row first, width bytes per row
  uint32_t revision = 0;        // grows with every image written into the page
};

// Where an image went: a rectangle on one page. page is -1 for an empty image.
struct AtlasSlot {
  int page = -1;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

class GlyphAtlas {
 public:
  static constexpr int kDefaultPageSize = 512;
  // Images are kept this many pixels apart and from the page edges, so that filtering at an
  // image's border never picks up its neighbour.
  static constexpr int kPadding = 1;

  explicit GlyphAtlas(int pageSize = kDefaultPageSize);

  // Copies a width x height coverage image (top row first, no row padding) into free space,
  // starting a new page when the current ones are full. An image too large for a page gets a page
  // of its own, sized to fit.
  AtlasSlot Insert(int width, int height, const uint8_t* pixels);

  size_t PageCount() const { return pages_.size(); }
  const AtlasPage& Page(size_t index) const { return pages_[index].page; }
  int PageSize() const { return pageSize_; }
  void Clear() { pages_.clear(); }

 private:
  struct Shelf {
    int y = 0;
    int height = 0;
    int x = 0;  // next free column
  };
  struct PageState {
    AtlasPage page;
    std::vector<Shelf> shelves;
    int nextShelfY = kPadding;
    bool dedicated = false;
  };

  bool TryPlace(PageState& state, int width, int height, AtlasSlot& slot);
  static void Blit(AtlasPage& page, const AtlasSlot& slot, const uint8_t* pixels);

  int pageSize_;
  std::vector<PageState> pages_;
};

}  // namespace platform::fonts
