#pragma once
// Routines: a component's resumable work, written as C++20 coroutines.
//
//   dt::Routine Door::swing() {
//     co_await dt::wait(0.5f);        // half a second of scaled time
//     co_await dt::nextFrame();       // the next frame
//     co_await creak();               // another routine of this component, until it ends
//   }
//   startRoutine(swing());
//
// Starting one runs it to its first wait at once. Routines stop when their owner stops them, when
// their entity is deactivated or destroyed, and at every scene load.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace dt {

class Component;
class Routine;

struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

/// What the engine's routine scheduler offers to a running routine.
class RoutineScheduler {
 public:
  virtual ~RoutineScheduler() = default;
  virtual void waitSeconds(std::uint64_t self, float seconds) = 0;
  virtual void waitFrame(std::uint64_t self) = 0;
  /// Suspends `self` until `other` ends; false when `other` has ended already.
  virtual bool waitRoutine(std::uint64_t self, std::uint64_t other) = 0;
  /// Starts `child` for the owner of `self`, running it to its first wait.
  virtual RoutineHandle startChild(std::uint64_t self, Routine child) = 0;
};

struct Wait {
  float seconds;
};
struct NextFrame {};

inline Wait wait(float seconds) { return Wait{seconds}; }
inline NextFrame nextFrame() { return {}; }

class Routine {
 public:
  struct promise_type {
    RoutineScheduler* scheduler = nullptr;
    std::uint64_t id = 0;
    std::exception_ptr error;

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    struct TimeAwaiter {
      float seconds;
      bool await_ready() const noexcept { return false; }
      void await_suspend(std::coroutine_handle<promise_type> h) {
        h.promise().scheduler->waitSeconds(h.promise().id, seconds);
      }
      void await_resume() const noexcept {}
    };
    struct FrameAwaiter {
      bool await_ready() const noexcept { return false; }
      void await_suspend(std::coroutine_handle<promise_type> h) {
        h.promise().scheduler->waitFrame(h.promise().id);
      }
      void await_resume() const noexcept {}
    };
    struct RoutineAwaiter {
      Routine* child = nullptr;     // to start, or
      RoutineHandle running;        // already started
      bool await_ready() const noexcept { return false; }
      bool await_suspend(std::coroutine_handle<promise_type> h);
      void await_resume() const noexcept {}
    };

    TimeAwaiter await_transform(Wait w) { return {w.seconds}; }
    FrameAwaiter await_transform(NextFrame) { return {}; }
    RoutineAwaiter await_transform(Routine&& child) { return {&child, {}}; }
    RoutineAwaiter await_transform(RoutineHandle running) { return {nullptr, running}; }
  };

  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  explicit operator bool() const { return static_cast<bool>(handle_); }
  /// Hands the coroutine over to the scheduler.
  Handle release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

inline bool Routine::promise_type::RoutineAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) {
  promise_type& self = h.promise();
  RoutineHandle target = running;
  if (child) target = self.scheduler->startChild(self.id, std::move(*child));
  return self.scheduler->waitRoutine(self.id, target.id);
}

}  // namespace dt
