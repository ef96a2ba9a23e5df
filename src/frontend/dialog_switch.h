#pragma once
// Opens and closes the menu's dialogs from buttons: the quit confirmation, the settings dialog,
// the privacy notice. The screens' own components leave that wiring to the scene, and a button
// can only run operations, so this is the operation a button runs to show or hide a dialog.
#include <vector>

#include "platform/component.h"
#include "platform/handle.h"

class DialogSwitch : public dt::Component {
 public:
  /// The entities shown by open and hidden by close, in order.
  std::vector<dt::Handle<dt::Entity>> targets;

  void open();
  void close();
};
