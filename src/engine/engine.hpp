#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio.hpp"
#include "engine/input.hpp"
#include "engine/object.hpp"
#include "engine/physics.hpp"
#include "engine/render_data.hpp"
#include "engine/sequence.hpp"
#include "engine/services.hpp"
#include "engine/ui.hpp"

namespace qh {

struct Screen {
  int width = 1280;   // pixels
  int height = 720;
  float dpi = 96.0f;
  // The edges a notch, rounded corners or the system's bars cover, in pixels:
  // left, bottom, right, top. The interface stays inside; the scene does not.
  vec4 safeInsets{0.0f};
};

enum class TweenProperty { Position, Scale };

// The engine: owns the scene's objects, the clock of the scene, input, sequences,
// tweens, audio routing and the services. One per running game; `Engine::current()`
// is the one the game's static helpers (IsPointerOverUIOject) talk to.
//
// One frame (frame(dt)):
//   1. input.beginFrame()
//   2. UI pointer events and button clicks, then collider clicks
//   3. start() of new components, then update() of every shown, enabled component
//   4. timed sequences and delayed calls whose time has come
//   5. tweens
//   6. deferred destructions, then a requested scene reload
// Rendering (7) is the backend's, after frame() returns.
//
// Details the game relies on:
// - Scene time advances by dt at the start of frame(); frameCount() counts frames.
// - created(): after a prefab's builder (inside instantiate) or a scene's builder
//   (inside loadScene / the reload), depth-first; then shown() for the components of
//   shown objects. Objects made with createObject outside a builder get both at the
//   next step boundary of the frame (components added to them meanwhile included).
// - start(): once, for an enabled component of a shown object, at the start of
//   step 2 or 3 (so objects made by click handlers start before their first update).
// - Clicks: the primary finger's press and release over the same BoxCollider call
//   clicked() on every enabled component of its object, whether or not the UI is
//   under the pointer: a handler that must not act through a panel asks
//   pointerOverUI() itself.
//   UI: pointerDown()/pointerUp() go to uiPressTarget(hit); UIButton::onClick when
//   the release is over the same target. UI events come before collider clicks.
// - Destruction is deferred to step 6; handles read empty from then on. Sequences
//   owned by components of destroyed objects end there (frames freed, not resumed).
// - loadScene() called during a frame acts as requestLoadScene().
class Engine {
 public:
  explicit Engine(Services services = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& current();
  static Engine* currentOrNull();

  // Scenes are registered by name and built in code.
  using SceneBuilder = std::function<void(Engine&)>;
  void registerScene(const std::string& name, SceneBuilder builder);
  // Builds the scene now (used once at start-up); created() and shown() run inside.
  void loadScene(const std::string& name);
  // Reload at the end of the current frame (step 6). Objects not kept on load go.
  void requestLoadScene(const std::string& name);
  const std::string& sceneName() const { return sceneName_; }

  // Runs one frame of `dt` seconds.
  void frame(double dt);
  // Runs at the end of every frame, after a reload (the game's saves are
  // handed to the disk there, once per frame).
  void setFrameEnd(std::function<void()> hook) { frameEnd_ = std::move(hook); }

  // Objects.
  GameObject& createObject(std::string name, GameObject* parent = nullptr);
  GameObject& instantiate(const Prefab& prefab, vec3 position, quat rotation,
                          GameObject* parent = nullptr);
  GameObject& instantiate(const PrefabRef& prefab, vec3 position, quat rotation,
                          GameObject* parent = nullptr) {
    return instantiate(*prefab, position, rotation, parent);
  }
  // Roots in creation order (kept and new scene objects alike).
  std::vector<GameObject*> roots() const;
  // Every live object, depth-first from the roots.
  std::vector<GameObject*> allObjects() const;
  GameObject* findObject(std::string_view name) const;  // depth-first, first match
  // The first shown button bound to `binding`, as a player could press it.
  UIButton* shownButton(std::string_view binding) const;
  size_t objectCount() const;

  // Time of the scene.
  double time() const { return time_; }
  double deltaTime() const { return deltaTime_; }
  unsigned long long frameCount() const { return frameCount_; }
  void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  int targetFrameRate() const { return targetFrameRate_; }

  // Input and screen.
  Input& input() { return input_; }
  const Input& input() const { return input_; }
  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  // Render scale: fraction of the window the 3D scene renders at (1 = full).
  float renderScale = 1.0f;
  // Pixels per point of the screen the 3D scene draws at before the render
  // scale: the browser's frame loop sets it, and lowers it on a slow phone (1
  // where pixels are points).
  float sceneRatio = 1.0f;

  // Picking.
  Camera* mainCamera() const;
  void setMainCamera(Camera* cam);
  std::optional<RaycastHit> raycast(const Ray& ray) const;
  // Topmost shown UI element under a screen point that receives pointer events.
  GameObject* uiRaycast(vec2 screen) const;
  bool pointerOverUI() const;  // uiRaycast at the pointer position
  // The object a UI hit presses: the nearest object from `hit` up that has a
  // UIButton, else `hit` itself (null for null).
  GameObject* uiPressTarget(GameObject* hit) const;
  // The nearest collider hit by a ray from the main camera through a screen point.
  std::optional<RaycastHit> pick(vec2 screen) const;

  // Tweens (a new tween of the same property on the same object replaces the old one).
  void tweenPosition(GameObject& obj, vec3 worldTarget, double seconds,
                     std::function<void()> onComplete = {});
  void tweenScale(GameObject& obj, vec3 target, double seconds,
                  std::function<void()> onComplete = {});
  bool isTweening(const GameObject& obj, TweenProperty p) const;
  void cancelTweens(const GameObject& obj);

  // Audio.
  void setAudioBackend(AudioBackend* backend) { audioBackend_ = backend; }
  AudioBackend* audioBackend() const { return audioBackend_; }
  float listenerVolume() const { return listenerVolume_; }
  void setListenerVolume(float v);

  // Rendering settings the scene sets.
  RenderSettings renderSettings;

  // Services.
  Services& services() { return services_; }
  const Services& services() const { return services_; }
  Clock& clock() { return *services_.clock; }
  Device& device() const { return *services_.device; }
  Random& random() { return *services_.random; }
  Storage& storage() { return *services_.storage; }
  Localization& localization() { return *services_.localization; }
  Notifications& notifications() { return *services_.notifications; }

  // What a renderer keeps in step with (one at a time). While one listens,
  // every renderer whose object moved, showed or hid, or whose mesh or
  // material changed, is listed once until the listener takes the list;
  // freed ones are told at once. A new listener starts from meshRenderers().
  void setRenderListener(RenderListener* listener);
  RenderListener* renderListener() const;
  const std::vector<MeshRenderer*>& meshRenderers() const;
  std::vector<MeshRenderer*> takeRenderChanges();  // may hold nulls: freed since
  std::vector<Canvas*> canvases() const;
  std::vector<Light*> lights() const;
  std::vector<Camera*> cameras() const;
  static void rendererChanged(MeshRenderer& r);
  static void rendererFreed(MeshRenderer& r);

  // Sequence scheduling, used by Component.
  SequenceId startSequence(Component& owner, Sequence seq);
  void stopSequence(SequenceId id);
  void stopSequencesOf(const Component& owner);
  size_t runningSequenceCount() const;

 private:
  friend class GameObject;
  friend class Sequence;
  friend struct WaitSeconds;
  friend struct WaitNextFrame;
  friend struct WaitUntil;
  struct Impl;
  std::unique_ptr<Impl> impl_;

  // Internals (engine.cpp).
  void onShown(GameObject& obj);     // obj just became shown in the hierarchy
  void onAttach(Component& c);       // a component was added to an object
  void onMoved(GameObject& obj);     // obj's place, scale, parent or shown state changed
  void flushPending();               // created()/shown() of objects made outside a build
  void runStarts();
  void createdPass(const std::vector<GameObject*>& objs);
  void freeTree(GameObject& obj);
  void pruneRegistries();
  void unloadScene();
  void buildScene(const std::string& name);
  void resumeSequence(unsigned long long id);
  void endSequence(unsigned long long id);
  void uiEvents();
  void colliderClicks();
  void runUpdates();
  void runSequences();
  void runTweens();
  void runDestructions();

  Services services_;
  Input input_;
  Screen screen_;
  AudioBackend* audioBackend_ = nullptr;
  float listenerVolume_ = 1.0f;
  double time_ = 0.0;
  double deltaTime_ = 0.0;
  unsigned long long frameCount_ = 0;
  int targetFrameRate_ = 30;
  std::string sceneName_;
  std::function<void()> frameEnd_;
};

}  // namespace qh
