#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/handle.hpp"
#include "engine/math.hpp"
#include "engine/sequence.hpp"

namespace qh {

class Engine;
class GameObject;
class UIRect;
class Canvas;

// Base of every behaviour. The engine calls the hooks; components find each other
// by type on their object.
class Component {
 public:
  virtual ~Component() = default;
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& gameObject() const { return *object_; }
  Engine& engine() const;
  const LifeToken& lifeToken() const;

  // A disabled component gets no per-frame call (its sequences keep running).
  bool enabled = true;

  // Hooks.
  virtual void created() {}   // once, after its prefab or scene builder has wired it
  virtual void start() {}     // once, before its first per-frame call
  // Every frame while its object is shown and it is enabled. A component that
  // keeps this empty one is called once and then left off the frame's list.
  virtual void update() { updateless_ = true; }
  virtual void shown() {}     // whenever its object becomes shown (also at creation if shown)
  virtual void clicked() {}   // press and release over the object's collider
  virtual void pointerDown() {}  // UI: a touch pressed on this UI element
  virtual void pointerUp() {}    // UI: the touch that pressed it was released

  // Timed sequences owned by this component; they end with its object.
  SequenceId startSequence(Sequence seq);
  void stopSequence(SequenceId id);
  void stopAllSequences();
  // Delayed call, same machinery; ends with the object too.
  SequenceId invoke(double delaySeconds, std::function<void()> fn);

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* object_ = nullptr;
  bool startCalled_ = false;
  bool createdCalled_ = false;
  bool updateless_ = false;
};

// A scene object: name, transform, shown/hidden, components, children.
// Created only through Engine::createObject / Engine::instantiate; freed by the
// engine at the end of the frame in which destroy() is called.
class GameObject {
 public:
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  const std::string& name() const { return name_; }
  Engine& engine() const { return *engine_; }
  const LifeToken& lifeToken() const { return life_; }
  Handle<GameObject> handle() { return Handle<GameObject>(this, life_); }

  // Transform. Local values are relative to the parent. For UI objects (with a
  // UIRect) positions are in canvas units and the rect's anchor offset is added.
  vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(vec3 p);
  quat localRotation() const { return localRotation_; }
  void setLocalRotation(quat q);
  vec3 localScale() const { return localScale_; }
  void setLocalScale(vec3 s);

  vec3 position() const;              // world
  void setPosition(vec3 world);
  quat rotation() const;              // world
  void setRotation(quat world);
  vec3 lossyScale() const;            // product of scales up the chain
  mat4 localToWorld() const;
  mat4 worldToLocal() const;
  // Turns the object about a world axis through its own position.
  void rotateWorld(vec3 axis, float degrees);
  void translateLocal(vec3 delta);    // move along the object's own axes
  vec3 forward() const;               // world +Z of the object
  vec3 right() const;
  vec3 up() const;

  GameObject* parent() const { return parent_; }
  void setParent(GameObject* p, bool keepWorldPosition = false);
  const std::vector<GameObject*>& children() const { return children_; }
  // A direct child by name, or a path "a/b/c".
  GameObject* find(std::string_view path) const;
  // Depth-first search of the whole subtree by name.
  GameObject* findDeep(std::string_view name) const;

  // Shown/hidden: own flag and effective through every parent.
  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  void setActive(bool shown);

  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    attach(std::move(c));
    return ref;
  }
  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* getComponentInChildren() const {  // self first, then depth-first
    if (auto* t = getComponent<T>()) return t;
    for (auto* ch : children_)
      if (auto* t = ch->getComponentInChildren<T>()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponentsInChildren() const {
    std::vector<T*> out;
    collect<T>(out);
    return out;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Deferred: the object and its subtree go at the end of the frame.
  void destroy();
  bool destroyRequested() const { return destroyRequested_; }
  // Survives a scene reload.
  void dontDestroyOnLoad() { keepOnLoad_ = true; }
  bool keptOnLoad() const { return keepOnLoad_; }

 private:
  friend class Engine;
  GameObject(Engine& e, std::string name);
  void attach(std::unique_ptr<Component> c);
  template <class T>
  void collect(std::vector<T*>& out) const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto* ch : children_) ch->template collect<T>(out);
  }
  vec3 anchorOffset() const;  // UI anchor offset inside the parent's rect
  mat4 localMatrix() const;   // translation (with the anchor offset), rotation, scale

  Engine* engine_;
  std::string name_;
  LifeToken life_;
  vec3 localPosition_{0.0f};
  quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  vec3 localScale_{1.0f};
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool active_ = true;
  bool destroyRequested_ = false;
  bool keepOnLoad_ = false;
  bool createdDone_ = false;
  int meshRenderers_ = 0;     // how many of its components draw
  UIRect* uiRect_ = nullptr;  // cached at attach: the UI layout of this object, if any
  Canvas* canvas_ = nullptr;
};

// A template object: a builder that makes a fresh object tree (children,
// components, and the component fields that point at the copy's own children).
// Engine::instantiate runs it at a position, rotation and parent.
struct Prefab {
  std::string name;
  std::function<void(GameObject& root)> build;
};
using PrefabRef = std::shared_ptr<const Prefab>;

inline PrefabRef makePrefab(std::string name, std::function<void(GameObject&)> build) {
  return std::make_shared<const Prefab>(Prefab{std::move(name), std::move(build)});
}

}  // namespace qh
