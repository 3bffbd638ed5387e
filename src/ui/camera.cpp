#include "ui/camera.hpp"

#include <algorithm>

#include "engine/engine.hpp"
#include "ui/tools.hpp"

using namespace qh;

void moveCamera::update() {
  if (engine().pointerOverUI()) return;
  Tools* a = tools;
  Input& in = engine().input();
  GameObject& rig = gameObject();
  const int count = in.touchCount();
  // Finger movement in points of a 720-high screen: the town follows a finger
  // alike at every size and pixel density.
  const float toPoints = kReferenceHeight / static_cast<float>(std::max(1, engine().screen().height));

  if (count == 1) {
    const Touch& t = *in.touch(0);
    if (!touched) {
      positionInt = rig.position();
      if (a) a->immobile = true;
    }
    // Judged on the movement of earlier frames, before this frame's pan.
    if (a && a->immobile && rig.position() != positionInt) a->immobile = false;
    touched = true;
    if (t.phase == TouchPhase::Began) return;
    touchDeltaPosition = t.deltaPosition * toPoints;
    rig.translateLocal(
        vec3(moveSpeed * touchDeltaPosition.x * 0.5f, 0.0f, moveSpeed * touchDeltaPosition.y * 0.5f));
    vec3 p = rig.position();
    if (p.z > zMax) rig.setPosition(vec3(p.x, 1, zMax));
    p = rig.position();
    if (p.z < zMin) rig.setPosition(vec3(p.x, 1, zMin));
    p = rig.position();
    if (p.x > xMax) rig.setPosition(vec3(xMax, 1, p.z));
    p = rig.position();
    if (p.x < xMin) rig.setPosition(vec3(xMin, 1, p.z));
  } else if (count == 2) {
    if (a) a->immobile = false;
    const Touch& t0 = *in.touch(0);
    const Touch& t1 = *in.touch(1);
    const float prev =
        glm::length((t0.position - t0.deltaPosition) - (t1.position - t1.deltaPosition)) * toPoints;
    const float cur = glm::length(t0.position - t1.position) * toPoints;
    if (Camera* cam = engine().mainCamera()) {
      float size = cam->orthographicSize + (prev - cur) * orthoZoomSpeed;
      size = std::max(size, minOrthoSize);
      size = std::min(size, maxOrthoSize);
      cam->orthographicSize = size;
    }
  } else if (count == 0) {
    if (touched) touched = false;
  }
}

void moveCamera::resetPoition() {
  if (tools) tools->reach().makeSoundClic();
  gameObject().setPosition(vec3(19.5f, 1.0f, 19.5f));
  gameObject().setRotation(yawRotation(325.0f));
}

float orthoSizeToShow(const GameObject& camera, vec3 centre, vec3 lo, vec3 hi, float aspect) {
  const vec3 right = camera.right(), up = camera.up();
  float size = 0.0f;
  for (int c = 0; c < 8; ++c) {
    const vec3 d = vec3(c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z) - centre;
    size = std::max({size, std::abs(glm::dot(d, up)), std::abs(glm::dot(d, right)) / std::max(aspect, 1e-3f)});
  }
  return size;
}

void ButtonRotate::start() {
  rotate = false;
  direccion = 40;
  sacle = -1;
}

void ButtonRotate::update() {
  if (!rotate || !Camera) return;
  Camera->rotateWorld(vec3(0, 1, 0), static_cast<float>(direccion * engine().deltaTime()));
}

void ButtonRotate::pointerDown() {
  rotate = true;
  if (tools) tools->reach().makeSoundClic();
}

int ButtonRotate::rotationForYaw(float yaw) {
  if (yaw > 315.0f) return 2;
  if (yaw > 225.0f) return 3;
  if (yaw > 135.0f) return 0;
  if (yaw > 45.0f) return 1;
  if (yaw > 0.0f) return 2;
  return -1;
}

void ButtonRotate::pointerUp() {
  rotate = false;
  if (!Camera || !tools) return;
  const int r = rotationForYaw(yawOf(Camera->rotation()));
  if (r >= 0) tools->rotation = static_cast<uint8_t>(r);
}

void ButtonRotate::changeDireccion() {
  if (tools) tools->reach().makeSoundClic();
  sacle = -sacle;
  if (imgButton) imgButton->setLocalScale(vec3(static_cast<float>(sacle), 1, 1));
  direccion = -direccion;
}

namespace {
ButtonRotate* shownRotateButton(Engine& e) {
  for (GameObject* o : e.allObjects())
    if (auto* b = o->getComponent<ButtonRotate>(); b && o->activeInHierarchy()) return b;
  return nullptr;
}
}  // namespace

void RotateKeys::press(Engine& e, int sign) {
  ButtonRotate* b = shownRotateButton(e);
  if (!b) return;
  if ((b->direccion > 0 ? 1 : -1) != sign) b->changeDireccion();
  if (!held_) b->pointerDown();
  held_ = sign;
}

void RotateKeys::release(Engine& e, int sign) {
  if (held_ != sign) return;
  held_ = 0;
  if (ButtonRotate* b = shownRotateButton(e)) b->pointerUp();
}
