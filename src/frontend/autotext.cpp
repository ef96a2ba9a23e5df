#include "frontend/autotext.h"

#include <vector>

#include "platform/entity.h"
#include "platform/registry.h"
#include "platform/ui.h"

namespace {

// The text's characters, each as its UTF-8 bytes, so that a letter outside ASCII is never shown
// half written.
std::vector<std::string> characters(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t n = 1;
    while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace

void autotext::onFirstFrame() { startRoutine(autotype()); }

dt::Routine autotext::autotype() {
  for (const std::string& c : characters(mystring)) {
    t->setText(t->text() + c);
    co_await dt::wait(kCharacterInterval);
  }
}

namespace {

const dt::Registration<autotext> registration("autotext", [](dt::TypeBuilder<autotext>& b) {
  b.field("mystring", &autotext::mystring).field("t", &autotext::t);
  b.required("t");
});

}  // namespace
