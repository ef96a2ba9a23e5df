#pragma once
// The typewriter: types a fixed text into a UI text, one character every tenth of a second of
// game time, appending to whatever the text already shows.
#include <string>

#include "platform/component.h"
#include "platform/handle.h"

namespace dt {
class UIText;
}  // namespace dt

class autotext : public dt::Component {
 public:
  /// Seconds of game time between two characters.
  static constexpr float kCharacterInterval = 0.1f;

  /// The text to type.
  std::string mystring =
      "Hi Dorvik,Life is full of herdles but a man Know how to survive from those herdles Lets "
      "Play the Game and test your skills of passing those herdles";
  /// Receives the characters.
  dt::Handle<dt::UIText> t;

  void onFirstFrame() override;

 private:
  dt::Routine autotype();
};
