#pragma once
// The helicopter's landing volume: the helicopter flying into it reveals a button. Nothing hides
// the button again.
#include "platform/component.h"
#include "platform/handle.h"

class helicopterendscript : public dt::Component {
 public:
  dt::Handle<dt::Entity> firebutton;

  void onTriggerEnter(dt::Entity& other) override;
};
