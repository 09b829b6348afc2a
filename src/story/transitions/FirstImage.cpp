/*
 * Creates the canvas-sized images the transitions draw and refits them on request; the caller owns
 * each image it is given.
 */
#include "story/transitions/FirstImage.h"

#include "engine/scene/hcImage.h"
#include "story/transitions/TransitionCanvas.h"

hcImage* MakeCanvasImage(const char* name, hcTexture* texture)
{
    auto* image = new hcImage(nullptr, name);
    // A null texture leaves the image plain, as the colour fade's overlay needs.
    if (texture != nullptr) image->SetTexture(texture);
    FitToCanvas(image);
    image->SetDirtyFlag();
    return image;
}

hcImage* MakeFirstImage(hcTexture* texture) { return texture != nullptr ? MakeCanvasImage("First", texture) : nullptr; }

void FitToCanvas(hcImage* image)
{
    if (image == nullptr) return;
    const Vector2 canvas = GetTransitionCanvasSize();
    image->SetSizeXY(canvas.x, canvas.y);
}
