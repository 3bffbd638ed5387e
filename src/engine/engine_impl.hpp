#pragma once
// Internal to the engine's .cpp files: the scheduler's and the scene's private state.
// Nothing outside src/engine/ includes this.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.hpp"

namespace qh {

// One started sequence: the chain of coroutine frames (outermost first; the last
// one is the frame that is suspended) and what it waits for.
struct SequenceState {
  enum class Wait { None, Time, Frame, Until };
  unsigned long long id = 0;
  Engine* engine = nullptr;
  Component* owner = nullptr;
  std::weak_ptr<int> ownerLife;
  std::vector<Sequence::Handle> stack;
  Wait wait = Wait::None;
  double wakeTime = 0.0;
  unsigned long long suspendFrame = 0;
  std::function<bool()> condition;
  bool running = false;        // on the call stack right now
  bool stopRequested = false;  // stop at its next suspension
};

template <class T>
struct WeakRef {
  T* ptr = nullptr;
  std::weak_ptr<int> life;
  T* get() const { return life.expired() ? nullptr : ptr; }
};

struct Tween {
  unsigned long long id = 0;
  GameObject* obj = nullptr;
  std::weak_ptr<int> life;
  TweenProperty property = TweenProperty::Position;
  vec3 from{0.0f}, to{0.0f};
  double startTime = 0.0;
  double duration = 0.0;
  std::function<void()> onComplete;
};

struct UIPress {
  int touchId = -1;
  WeakRef<GameObject> target;
};

struct Engine::Impl {
  std::map<std::string, SceneBuilder> scenes;
  std::vector<GameObject*> roots;
  size_t objectCount = 0;
  int buildDepth = 0;
  bool inFrame = false;
  // Bumped whenever an object may have been hidden (setActive(false), setParent), so
  // loops over a snapshot know when to check the shown state again.
  unsigned long long hierarchyEpoch = 0;

  // Creation bookkeeping.
  std::vector<WeakRef<GameObject>> pendingObjects;     // created() not yet called
  std::vector<WeakRef<Component>> pendingComponents;   // added to finished objects
  std::vector<WeakRef<Component>> pendingStarts;
  // Started components that may have a per-frame hook, in the scene's depth-first
  // order once a frame has sorted them; those found to have none leave it at their
  // first call. Only a start or a change of parent can put it out of order: new
  // objects and components go last among their siblings, and freeing keeps the
  // order of the rest.
  std::vector<WeakRef<Component>> updaters;
  bool updatersUnsorted = false;

  // Deferred destruction and reload.
  std::vector<WeakRef<GameObject>> pendingDestroy;
  bool reloadRequested = false;
  std::string reloadName;

  // Registries for picking and UI.
  std::vector<WeakRef<BoxCollider>> colliders;
  std::vector<WeakRef<Canvas>> canvases;
  std::vector<WeakRef<Camera>> cameras;
  std::vector<WeakRef<Light>> lights;

  // The renderer's view of the scene.
  RenderListener* renderListener = nullptr;
  std::vector<MeshRenderer*> meshRenderers;
  std::vector<MeshRenderer*> renderChanges;
  WeakRef<Camera> mainCamera;
  bool registriesDirty = false;  // objects were freed: drop expired entries

  // Sequences by id (start order).
  std::map<unsigned long long, std::unique_ptr<SequenceState>> sequences;
  unsigned long long nextSequenceId = 1;

  // Tweens in start order.
  std::vector<Tween> tweens;
  unsigned long long nextTweenId = 1;

  // Pointer tracking.
  std::vector<UIPress> uiPresses;
  int colliderPressId = -1;
  WeakRef<BoxCollider> colliderPress;
};

}  // namespace qh
