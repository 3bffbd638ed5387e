#pragma once
// Small helpers shared by the engine tests.
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "support/engine_harness.hpp"

namespace qh::test {

// A component that records its hooks in a shared log ("name:hook").
struct Recorder : Component {
  std::vector<std::string>* log = nullptr;
  std::string tag;
  std::function<void()> onUpdate, onStart, onCreated, onShown, onClicked;
  void put(const char* what) {
    if (log) log->push_back(tag + ":" + what);
  }
  void created() override {
    put("created");
    if (onCreated) onCreated();
  }
  void start() override {
    put("start");
    if (onStart) onStart();
  }
  void update() override {
    put("update");
    if (onUpdate) onUpdate();
  }
  void shown() override {
    put("shown");
    if (onShown) onShown();
  }
  void clicked() override {
    put("clicked");
    if (onClicked) onClicked();
  }
  void pointerDown() override { put("down"); }
  void pointerUp() override { put("up"); }
};

// A Recorder on `obj` that writes to `log` as `tag`.
inline Recorder& addRecorder(GameObject& obj, std::vector<std::string>& log, std::string tag) {
  auto& r = obj.addComponent<Recorder>();
  r.log = &log;
  r.tag = std::move(tag);
  return r;
}

inline int countOf(const std::vector<std::string>& log, const std::string& entry) {
  int n = 0;
  for (auto& e : log) n += e == entry;
  return n;
}

}  // namespace qh::test
