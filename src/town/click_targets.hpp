#pragma once
#include "engine/handle.hpp"
#include "engine/object.hpp"
#include "world/tap_targets.hpp"

class Town;

class cube0;
class cube;
class Railing;
class RoofA;
class RoofB;
class RoofC;

// Tap targets on the faces of pieces and on the open sea. Each stands for the cell
// of its piece; the offsets point at the neighbouring cell a tap on the face fills
// (y = 0 marks a side face).

// The open sea: a tap lays a sea platform in the cell under the target.
class Base0 : public qh::world::SeaTarget {
 public:
  Town* town = nullptr;  // the scene's town, set when the scene lays the sea
  void clicked() override;
};

// The deck of a sea platform.
class Floor0 : public qh::world::FaceTarget {
 public:
  qh::Handle<cube0> cube;
  bool answers(int x, int y, int z) const override { return x == 0 && y == 1 && z == 0; }
  void clicked() override;
};

// A side of a sea platform.
class Wall0 : public qh::world::FaceTarget {
 public:
  int x = 0, z = 0;
  qh::Handle<cube0> cube;
  bool answers(int ax, int ay, int az) const override { return x == ax && ay == 0 && z == az; }
  void clicked() override;
};

// A face of a block.
class Wall : public qh::world::FaceTarget {
 public:
  int x = 0, y = 0, z = 0;
  qh::Handle<::cube> Cube;
  bool answers(int ax, int ay, int az) const override { return x == ax && y == ay && z == az; }
  void clicked() override;
};

class WallR : public qh::world::FaceTarget {
 public:
  int x = 0, y = 0, z = 0;
  qh::Handle<Railing> railing;
  bool answers(int ax, int ay, int az) const override { return x == ax && y == ay && z == az; }
  void clicked() override;
};

class WallRA : public qh::world::FaceTarget {
 public:
  int x = 0, y = 0, z = 0;
  qh::Handle<RoofA> roofA;
  bool answers(int ax, int ay, int az) const override { return x == ax && y == ay && z == az; }
  void clicked() override;
};

class WallRB : public qh::world::FaceTarget {
 public:
  int x = 0, y = 0, z = 0;
  qh::Handle<RoofB> roofB;
  bool answers(int ax, int ay, int az) const override { return x == ax && y == ay && z == az; }
  void clicked() override;
};

class WallRC : public qh::world::FaceTarget {
 public:
  int x = 0, y = 0, z = 0;
  qh::Handle<RoofC> roofC;
  bool answers(int ax, int ay, int az) const override { return x == ax && y == ay && z == az; }
  void clicked() override;
};
