# All third-party libraries come from Debian packages (scripts/install-deps.sh).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(PUGIXML REQUIRED IMPORTED_TARGET pugixml)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswresample libswscale libavutil)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
# The editor's per-character text extents read glyph clusters from the toolkit's own text layout, and the
# outline lists keep their row pictures on the display server through cairo, which pangocairo brings along.
pkg_check_modules(PANGOCAIRO REQUIRED IMPORTED_TARGET pangocairo)
# The editor names its picture-only controls in the accessibility tree through the toolkit's GTK widgets.
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
pkg_check_modules(FLUIDSYNTH IMPORTED_TARGET fluidsynth)

find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)
add_library(tessivo_stb INTERFACE)
target_include_directories(tessivo_stb INTERFACE "${STB_INCLUDE_DIR}")
# Debian builds the stb implementations into libstb.
find_library(STB_LIBRARY stb REQUIRED)
target_link_libraries(tessivo_stb INTERFACE "${STB_LIBRARY}")

# PNG pictures decode through libpng (faster than the general decoder); the rest through stb.
find_package(PNG REQUIRED)

# GIF frames for the image import: raw per-frame data (position, disposal, delay, transparency).
find_package(GIF 5 REQUIRED)

find_path(ANGELSCRIPT_INCLUDE_DIR angelscript.h REQUIRED)
find_library(ANGELSCRIPT_LIBRARY angelscript REQUIRED)
# The add-ons (string, array, math, statement runner) ship compiled in their own library.
find_library(ANGELSCRIPT_ADDON_LIBRARY angelscript-addon REQUIRED)
add_library(tessivo_angelscript INTERFACE)
target_include_directories(tessivo_angelscript INTERFACE "${ANGELSCRIPT_INCLUDE_DIR}")
target_link_libraries(tessivo_angelscript INTERFACE "${ANGELSCRIPT_ADDON_LIBRARY}" "${ANGELSCRIPT_LIBRARY}")

find_package(GTest REQUIRED)
find_package(benchmark QUIET)

# The editor's window toolkit: wxWidgets 3.2 (GTK3) with the GL canvas, AUI docking and the styled text
# control. Only tessivo_editor and its tests link it.
find_package(wxWidgets 3.2 REQUIRED COMPONENTS gl aui stc core base)
add_library(tessivo_wx INTERFACE)
target_include_directories(tessivo_wx SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(tessivo_wx INTERFACE ${wxWidgets_DEFINITIONS})
target_compile_options(tessivo_wx INTERFACE ${wxWidgets_CXX_FLAGS})
target_link_libraries(tessivo_wx INTERFACE ${wxWidgets_LIBRARIES})
