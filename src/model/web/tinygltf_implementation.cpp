// tinygltf's own code, for the browser build. The model is only written, so the
// library is built without images (see CMakeLists.txt), in every file alike.
#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>
