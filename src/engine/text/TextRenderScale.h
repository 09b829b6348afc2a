#pragma once
// Process-wide factor on the world scale of native and smart text when they choose font pixel sizes: 1.0,
// except while the page-transition renderer draws a page into its snapshot, when it holds the camera's scale.
extern float TextRenderScale;
