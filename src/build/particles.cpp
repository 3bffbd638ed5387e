#include "build/particles.hpp"

void Particles::shown() {}
