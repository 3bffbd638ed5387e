// stb_image for reading back the pictures the tests write.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
