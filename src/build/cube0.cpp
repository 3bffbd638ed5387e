#include "build/cube0.hpp"

qh::Sequence cube0::build() { co_return; }
void cube0::buildInit() {}
void cube0::destroy() {}
