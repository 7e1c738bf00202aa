/* The implementations of the stb headers that Debian's libstb carries, for
 * the Windows cross build: libstb-dev ships only the Linux library, so
 * scripts/build-windows compiles this file with mingw-w64 into a libstb.a of
 * its own and points pkg-config at it. The PNG reader and writer are not
 * here: stb_image (PNG only) and stb_image_write are compiled with the
 * program's own sources, resources/picture_reader.cpp and resources/png_io.cpp,
 * for Linux and Windows alike, and nothing of the program links this
 * library. */
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include "stb_image_resize.h"
#define STB_RECT_PACK_IMPLEMENTATION
#include "stb_rect_pack.h"
#define STB_TRUETYPE_IMPLEMENTATION
#include "stb_truetype.h"
