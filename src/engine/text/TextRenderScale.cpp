/*
 * Defines the shared factor, starting at 1.0 so that sizes stay unscaled.
 */
#include "engine/text/TextRenderScale.h"

float TextRenderScale = 1.0f;
