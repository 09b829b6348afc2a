/*
 * Packs glyph images into pages along horizontal shelves. Insert offers an image to the existing
 * pages in order; TryPlace reserves a rectangle on a shelf and Blit copies the pixels there. When
 * no page takes the image, a new page is built, filled and appended.
 */
#include "platform/fonts/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

namespace platform::fonts {

GlyphAtlas::GlyphAtlas(int pageSize) : pageSize_(std::max(pageSize, 16)) {}

bool GlyphAtlas::TryPlace(PageState& state, int width, int height, AtlasSlot& slot) {
  AtlasPage& page = state.page;
  // Padding is reserved to the right and below; the left and top gaps come from where shelves
  // start. A 10x12 image takes 11x13, so on an empty page it lands at (1, 1), leaving column 12
  // free next and the next shelf at row 14.
  const int needWidth = width + kPadding;
  const int needHeight = height + kPadding;
  // Best fit among the open shelves: the lowest one that is tall enough, so small glyphs do not
  // use up the tall shelves.
  Shelf* best = nullptr;
  for (Shelf& shelf : state.shelves) {
    if (shelf.height < needHeight || shelf.x + needWidth > page.width) continue;
    if (!best || shelf.height < best->height) best = &shelf;
  }
  // A shelf much taller than the image wastes space; start a new one when there is room for it.
  const bool roomForShelf = state.nextShelfY + needHeight <= page.height && kPadding + needWidth <= page.width;
  if (best && best->height > needHeight * 2 && roomForShelf) best = nullptr;
  if (!best) {
    // Refusing here leaves the page state untouched, so the caller can go on to another page.
    if (!roomForShelf) return false;
    state.shelves.push_back({state.nextShelfY, needHeight, kPadding});
    state.nextShelfY += needHeight;
    best = &state.shelves.back();
  }
  slot.x = best->x;
  slot.y = best->y;
  slot.width = width;
  slot.height = height;
  best->x += needWidth;
  return true;
}

void GlyphAtlas::Blit(AtlasPage& page, const AtlasSlot& slot, const uint8_t* pixels) {
  for (int row = 0; row < slot.height; ++row) {
    std::memcpy(page.pixels.data() + size_t(slot.y + row) * size_t(page.width) + size_t(slot.x),
                pixels + size_t(row) * size_t(slot.width), size_t(slot.width));
  }
  ++page.revision;
}

AtlasSlot GlyphAtlas::Insert(int width, int height, const uint8_t* pixels) {
  AtlasSlot slot;
  if (width <= 0 || height <= 0 || !pixels) return slot;

  for (size_t i = 0; i < pages_.size(); ++i) {
    if (pages_[i].dedicated) continue;
    if (!TryPlace(pages_[i], width, height, slot)) continue;
    slot.page = int(i);
    Blit(pages_[i].page, slot, pixels);
    return slot;
  }

  PageState state;
  // With 512-pixel pages a width of 510 just fits (510 + 2), while 511 gets a dedicated page 513
  // wide, which later inserts skip.
  const bool oversized = width + 2 * kPadding > pageSize_ || height + 2 * kPadding > pageSize_;
  state.dedicated = oversized;
  state.page.width = oversized ? std::max(pageSize_, width + 2 * kPadding) : pageSize_;
  state.page.height = oversized ? std::max(pageSize_, height + 2 * kPadding) : pageSize_;
  state.page.pixels.assign(size_t(state.page.width) * size_t(state.page.height), 0);
  // The result needs no check: the fresh page holds at least the image plus padding on both sides.
  TryPlace(state, width, height, slot);
  slot.page = int(pages_.size());
  Blit(state.page, slot, pixels);
  pages_.push_back(std::move(state));
  return slot;
}

}  // namespace platform::fonts
