#pragma once
// Registers the toolkit's image formats (PNG, JPEG, BMP, GIF, TGA, ICO and the rest) once per process.
void EnsureImageHandlers();
