#include "engine/routine_runner.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/engine_access.h"
#include "engine/wait_due.h"

namespace dt {

RoutineRunner::~RoutineRunner() { stopEverything(); }

RoutineRunner::Entry* RoutineRunner::find(std::uint64_t id) {
  // A routine asks for itself while it runs (its wait), and the runner again once it has
  // suspended: the entry last found is tried first, before a search.
  if (hint_ < entries_.size() && entries_[hint_].id == id) return &entries_[hint_];
  // Ids grow with every start and compaction keeps the order, so the entries stay sorted by id.
  auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                             [](const Entry& e, std::uint64_t key) { return e.id < key; });
  if (it == entries_.end() || it->id != id) return nullptr;
  hint_ = static_cast<std::size_t>(it - entries_.begin());
  return &*it;
}

const RoutineRunner::Entry* RoutineRunner::find(std::uint64_t id) const {
  return const_cast<RoutineRunner*>(this)->find(id);
}

RoutineHandle RoutineRunner::start(Component& owner, Routine routine) {
  if (!routine) return {};
  Entry e;
  e.id = nextId_++;
  e.owner = &owner;
  e.handle = routine.release();
  e.handle.promise().scheduler = this;
  e.handle.promise().id = e.id;
  entries_.push_back(e);
  ++EngineAccess::routineCount(owner);
  hint_ = entries_.size() - 1;
  resume(e.id);
  return RoutineHandle{e.id};
}

RoutineHandle RoutineRunner::startChild(std::uint64_t self, Routine child) {
  const Entry* parent = find(self);
  return parent ? start(*parent->owner, std::move(child)) : RoutineHandle{};
}

void RoutineRunner::waitSeconds(std::uint64_t self, float seconds) {
  if (Entry* e = find(self)) {
    e->wait = WaitKind::Seconds;
    e->wakeTime = dueTime(now_, seconds);
    e->wakeFrame = frame_ + 1;
  }
}

void RoutineRunner::waitFrame(std::uint64_t self) {
  if (Entry* e = find(self)) {
    e->wait = WaitKind::Frame;
    e->wakeFrame = frame_ + 1;
  }
}

bool RoutineRunner::waitRoutine(std::uint64_t self, std::uint64_t other) {
  Entry* target = find(other);
  if (!target || target->wait == WaitKind::Done) return false;
  target->awaited = true;
  if (Entry* e = find(self)) {
    e->wait = WaitKind::Routine;
    e->waitingFor = other;
  }
  return true;
}

bool RoutineRunner::isRunning(RoutineHandle handle) const {
  const Entry* e = find(handle.id);
  return e && e->wait != WaitKind::Done && !e->stopped;
}

void RoutineRunner::resume(std::uint64_t id) {
  Entry* e = find(id);
  if (!e || e->wait == WaitKind::Done || e->running) return;
  Routine::Handle h = e->handle;
  e->running = true;
  e->wait = WaitKind::None;
  ++depth_;
  h.resume();  // may start routines and so move the entries
  --depth_;
  e = find(id);
  e->running = false;
  if (h.promise().error) {
    std::string what = "unknown error";
    try {
      std::rethrow_exception(h.promise().error);
    } catch (const std::exception& x) {
      what = x.what();
    } catch (...) {
    }
    onFault_(*e->owner, what.c_str());
    finish(*e);
  } else if (h.done() || e->stopped) {
    finish(*e);
  }
  if (depth_ == 0) compact();
}

void RoutineRunner::finish(Entry& e) {
  bool natural = !e.stopped;
  e.handle.destroy();
  e.handle = {};
  e.wait = WaitKind::Done;
  ++ended_;
  // The owner is alive: a component's routines are all stopped before it is freed.
  --EngineAccess::routineCount(*e.owner);
  std::uint64_t id = e.id;
  // Most routines are never waited for; finding waiters means a pass over every routine.
  if (!e.awaited) return;
  // A routine that ended by itself hands control straight back to whoever waited for it; a
  // stopped one lets its waiters go on in the next frame.
  std::vector<std::uint64_t> waiters;
  for (Entry& w : entries_) {
    if (w.wait == WaitKind::Routine && w.waitingFor == id) {
      if (natural) {
        waiters.push_back(w.id);
      } else {
        w.wait = WaitKind::Frame;
        w.wakeFrame = frame_ + 1;
      }
    }
  }
  for (std::uint64_t w : waiters) resume(w);
}

void RoutineRunner::stop(RoutineHandle handle) {
  Entry* e = find(handle.id);
  if (!e || e->wait == WaitKind::Done) return;
  if (e->running) {
    e->stopped = true;  // ends as soon as it next suspends
    return;
  }
  e->stopped = true;
  finish(*e);
  if (depth_ == 0) compact();
}

void RoutineRunner::stopAll(const Component& owner) {
  if (EngineAccess::routineCount(owner) == 0) return;
  std::vector<std::uint64_t> ids;
  for (const Entry& e : entries_) {
    if (e.owner == &owner && e.wait != WaitKind::Done) ids.push_back(e.id);
  }
  for (std::uint64_t id : ids) stop(RoutineHandle{id});
}

void RoutineRunner::stopEverything() {
  // Owners' counts are left as they are (too high, never too low): some owners may be gone.
  for (Entry& e : entries_) {
    if (e.wait == WaitKind::Done) continue;
    if (e.running) {
      e.stopped = true;
    } else {
      e.handle.destroy();
      e.handle = {};
      e.wait = WaitKind::Done;
      ++ended_;
    }
  }
  if (depth_ == 0) compact();
}

void RoutineRunner::resumeDue(double gameTime, double frameSeconds, std::uint64_t frame) {
  setNow(gameTime, frameSeconds, frame);
  const std::size_t count = entries_.size();  // routines started during the pass wait their turn
  ++depth_;                                   // indices must hold still until the pass is over
  for (std::size_t i = 0; i < count && i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    if (e.running || e.stopped || frame < e.wakeFrame) continue;
    bool due = (e.wait == WaitKind::Seconds && isDue(e.wakeTime, gameTime, frameSeconds)) ||
               e.wait == WaitKind::Frame;
    if (!due) continue;
    hint_ = i;
    resume(e.id);
  }
  --depth_;
  if (depth_ == 0) compact();
}

void RoutineRunner::compact() {
  // Called after every start and resume: a pass over all routines only when one has ended.
  if (ended_ == 0) return;
  std::erase_if(entries_, [](const Entry& e) { return e.wait == WaitKind::Done && !e.running; });
  ended_ = 0;
}

}  // namespace dt
