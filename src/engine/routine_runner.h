#pragma once
// Runs the routines of every component. Routines resume in the order they were started; each
// resumes at most once per pass, so a zero-second wait lasts until the next frame.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/routine.h"

namespace dt {

class Component;

class RoutineRunner final : public RoutineScheduler {
 public:
  /// Told of an exception that ended a routine, with its message.
  using FaultHandler = std::function<void(Component&, const char* what)>;

  explicit RoutineRunner(FaultHandler onFault) : onFault_(std::move(onFault)) {}
  ~RoutineRunner() override;

  RoutineHandle start(Component& owner, Routine routine);
  void stop(RoutineHandle handle);
  void stopAll(const Component& owner);
  void stopEverything();
  bool isRunning(RoutineHandle handle) const;

  /// Step 5 of the frame: resumes every routine whose wait is over (engine/wait_due.h), in a
  /// frame of `frameSeconds` scaled time.
  void resumeDue(double gameTime, double frameSeconds, std::uint64_t frame);
  std::size_t size() const { return entries_.size(); }

  // RoutineScheduler
  void waitSeconds(std::uint64_t self, float seconds) override;
  void waitFrame(std::uint64_t self) override;
  bool waitRoutine(std::uint64_t self, std::uint64_t other) override;
  RoutineHandle startChild(std::uint64_t self, Routine child) override;

  /// The clock the waits are measured against; set by the world before each frame's steps.
  void setNow(double gameTime, double frameSeconds, std::uint64_t frame) {
    now_ = gameTime;
    frameSeconds_ = frameSeconds;
    frame_ = frame;
  }

 private:
  enum class WaitKind { None, Seconds, Frame, Routine, Done };
  struct Entry {
    std::uint64_t id = 0;
    Component* owner = nullptr;
    Routine::Handle handle;
    WaitKind wait = WaitKind::None;
    double wakeTime = 0;
    std::uint64_t wakeFrame = 0;  // earliest frame it may resume in
    std::uint64_t waitingFor = 0;
    bool running = false;  // inside resume(): cannot be destroyed yet
    bool stopped = false;
    bool awaited = false;  // another routine waited for it: find waiters when it ends
  };

  Entry* find(std::uint64_t id);
  const Entry* find(std::uint64_t id) const;
  void resume(std::uint64_t id);
  void finish(Entry& e);
  void wakeWaitersOf(std::uint64_t id);
  void compact();

  FaultHandler onFault_;
  std::vector<Entry> entries_;
  std::uint64_t nextId_ = 1;
  double now_ = 0;
  double frameSeconds_ = 0;
  std::uint64_t frame_ = 0;
  int depth_ = 0;          // nesting of resume(); compaction waits until it is 0
  std::size_t ended_ = 0;  // entries that are done and not yet compacted away
  std::size_t hint_ = 0;   // where find() last found an entry: checked before searching
};

}  // namespace dt
