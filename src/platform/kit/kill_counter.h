#pragma once
// The role of whatever counts the kills: the corpse calls it once, on the first frame its body
// lies, with the body (the character's own entity, so it keeps the character's name).
namespace dt {

class Entity;

class KillCounter {
 public:
  static constexpr const char* kRoleName = "KillCounter";
  virtual ~KillCounter() = default;
  virtual void countKill(const Entity& body) = 0;
};

}  // namespace dt
