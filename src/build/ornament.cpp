#include "build/ornament.hpp"

qh::Sequence Ornament::build() { co_return; }
void Ornament::buildInit() {}
void Ornament::destroy(bool save) {}
void Ornament::clicked() {}
void OrnamentParts::paint(uint8_t color) {}
