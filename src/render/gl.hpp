#pragma once
// OpenGL ES 3.0 only: the same calls run on WebGL2.
#include <GLES3/gl3.h>
