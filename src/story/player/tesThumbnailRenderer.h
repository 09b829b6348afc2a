#pragma once
// Small pictures of a live object tree (a page's scene root) for saved games: the tree is drawn once over a
// page background into an off-screen target of the size asked and read back as pixels. The whole tree fills
// the picture, stretched to its aspect, so an 800 x 600 page gives a full 256 x 256 square as well as an
// 80 x 60 one. A picture larger than the screen (a 256 x 256 one of a 200 x 150 page) is drawn as large as
// the screen allows and scaled up to the size asked.
#include "platform/gfx/Image.h"

class hcObject;
class hcOverlayRenderer;
class tesPageBackground;

namespace tesThumbnailRenderer {

// Draws the root (scaled to the picture, then put back as it was) over the background, which follows the
// root's child named "Camera" (the root itself without one). False, with `out` untouched, for no root, a
// root or picture without area, no device, or a target that could not be made. An underlay (a filled
// overlay batch in the root's own units) is drawn between the background and the tree.
bool Render(hcObject* root, tesPageBackground* background, int width, int height, gfx::Image& out,
            hcOverlayRenderer* underlay = nullptr);

} // namespace tesThumbnailRenderer
