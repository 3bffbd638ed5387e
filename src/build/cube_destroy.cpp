#include "build/cube.hpp"

void cube::destroy() {}
