#include "build/cube.hpp"

qh::Sequence cube::build() { co_return; }
void cube::buildInit() {}
void cube::createWall0() { createWall(0); }
void cube::createWall1() { createWall(1); }
void cube::createWall2() { createWall(2); }
void cube::createWall3() { createWall(3); }
void cube::destroyWall0() { destroyWall(0); }
void cube::destroyWall1() { destroyWall(1); }
void cube::destroyWall2() { destroyWall(2); }
void cube::destroyWall3() { destroyWall(3); }
void cube::createWall(int face) {}
void cube::destroyWall(int face) {}
void cube::calculatePillars() {}
void cube::calculatePlataform() {}
