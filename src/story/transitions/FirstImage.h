#pragma once
// The canvas-sized scene image "First" that shows the picture of the page being left.
class hcImage;
class hcTexture;

// A new image named "First" showing the texture at the project's canvas size; null without a texture.
hcImage* MakeFirstImage(hcTexture* texture);
// A canvas-sized image of the name showing the texture (which may be null).
hcImage* MakeCanvasImage(const char* name, hcTexture* texture);
// Sizes the image (when there is one) to the project's canvas size.
void FitToCanvas(hcImage* image);
