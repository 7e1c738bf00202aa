/* The implementations of the stb headers that Debian's libstb carries, for
 * the Windows cross build: libstb-dev ships only the Linux library, so
 * scripts/build-windows compiles this file with mingw-w64 into a libstb.a of
 * its own and points pkg-config at it. */
#define STB_IMAGE_IMPLEMENTATION
#include "stb_image.h"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "stb_image_write.h"
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include "stb_image_resize.h"
#define STB_RECT_PACK_IMPLEMENTATION
#include "stb_rect_pack.h"
#define STB_TRUETYPE_IMPLEMENTATION
#include "stb_truetype.h"
