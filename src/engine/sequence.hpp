#pragma once
#include <exception>
#include <functional>
#include <utility>

#include "engine/coro.hpp"

namespace qh {

class Engine;
struct SequenceState;

// A timed sequence: a coroutine that a component starts with startSequence().
// Its first step runs inside the starting call; co_await wait(s), nextFrame(),
// until(condition) or another Sequence resume it between frames. It ends with the
// object of the component that owns it, or when the scene is reloaded.
//
//   Sequence Admin::startLevel() {
//     co_await wait(1.0);
//     ...
//   }
//   startSequence(startLevel());
//
// Timing (frame order in engine.hpp): wait(s) resumes in step 4 of the first frame
// whose scene time is >= the time of the co_await + s; nextFrame() in step 4 of
// the next frame; until(cond) checks cond at the co_await, then in step 4 of each
// frame. A sequence started in step 4 is not resumed again in that step. Stopping
// a sequence from inside itself ends it at its next suspension.
//
// Careful with lambdas: a lambda coroutine keeps its captures in the lambda
// object, not in the coroutine frame. Use member functions or free functions with
// parameters by value (parameters are copied into the frame), or keep the lambda
// alive for as long as the sequence runs.
class Sequence {
 public:
  struct promise_type {
    SequenceState* state = nullptr;  // set by the scheduler when started
    Sequence get_return_object() {
      return Sequence(co::coroutine_handle<promise_type>::from_promise(*this));
    }
    co::suspend_always initial_suspend() noexcept { return {}; }
    co::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = co::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : h_(h) {}
  Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() {
    if (h_) h_.destroy();
  }

  // Hands the coroutine over to the scheduler.
  Handle release() { return std::exchange(h_, {}); }

  // co_await of a Sequence inside another: the inner one starts at once (first step
  // synchronous) under the same owner; the outer resumes when it has finished.
  bool await_ready() const noexcept { return false; }
  bool await_suspend(co::coroutine_handle<promise_type> outer);
  void await_resume() const noexcept {}

 private:
  Handle h_;
};

// Awaitables. Each records in the running sequence's state what it waits for.
struct WaitSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(co::coroutine_handle<Sequence::promise_type> h);
  void await_resume() const noexcept {}
};
struct WaitNextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(co::coroutine_handle<Sequence::promise_type> h);
  void await_resume() const noexcept {}
};
struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const { return condition(); }
  void await_suspend(co::coroutine_handle<Sequence::promise_type> h);
  void await_resume() const noexcept {}
};

inline WaitSeconds wait(double seconds) { return WaitSeconds{seconds}; }
inline WaitNextFrame nextFrame() { return WaitNextFrame{}; }
inline WaitUntil until(std::function<bool()> condition) { return WaitUntil{std::move(condition)}; }

// Identifies a started sequence, to stop it early.
struct SequenceId {
  unsigned long long value = 0;
  explicit operator bool() const { return value != 0; }
  bool operator==(const SequenceId&) const = default;
};

}  // namespace qh
