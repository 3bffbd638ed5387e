#pragma once
#include "engine/handle.hpp"
#include "engine/object.hpp"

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
class Base0 : public qh::Component {
 public:
  void clicked() override;
};

// The deck of a sea platform.
class Floor0 : public qh::Component {
 public:
  qh::Handle<cube0> cube;
  void clicked() override;
};

// A side of a sea platform.
class Wall0 : public qh::Component {
 public:
  int x = 0, z = 0;
  qh::Handle<cube0> cube;
  void clicked() override;
};

// A face of a block.
class Wall : public qh::Component {
 public:
  int x = 0, y = 0, z = 0;
  qh::Handle<::cube> Cube;
  void clicked() override;
};

class WallR : public qh::Component {
 public:
  int x = 0, y = 0, z = 0;
  qh::Handle<Railing> railing;
  void clicked() override;
};

class WallRA : public qh::Component {
 public:
  int x = 0, y = 0, z = 0;
  qh::Handle<RoofA> roofA;
  void clicked() override;
};

class WallRB : public qh::Component {
 public:
  int x = 0, y = 0, z = 0;
  qh::Handle<RoofB> roofB;
  void clicked() override;
};

class WallRC : public qh::Component {
 public:
  int x = 0, y = 0, z = 0;
  qh::Handle<RoofC> roofC;
  void clicked() override;
};
