#include "build/railing.hpp"

qh::Sequence Railing::build() { co_return; }
void Railing::buildInit() {}
void Railing::calculatePillars() {}
void Railing::destroy(bool save) {}
