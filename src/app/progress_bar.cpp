/*
 * Draws the bar with a rate averaged since construction. The constructor shows it at zero, update
 * redraws it and finish ends the line; drawn_ keeps finish silent for a hidden bar or when called
 * twice.
 */
#include "app/progress_bar.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace dt::app {

namespace {
constexpr std::size_t kBarWidth = 30;
}

ProgressBar::ProgressBar(std::ostream& out, std::size_t total, std::string unit, bool shown)
    : out_(out), total_(total), unit_(std::move(unit)), shown_(shown) {
  update(0);
}

std::string ProgressBar::text(std::size_t done, std::size_t total, const std::string& unit,
                              double seconds) {
  // Rounds down, so 412 of 1000 fills 412 * 30 / 1000 = 12 cells. Capping done at total keeps
  // kBarWidth - filled from wrapping below zero; a total of 0 shows a full bar.
  const std::size_t filled = total > 0 ? std::min(done, total) * kBarWidth / total : kBarWidth;
  std::string bar = "[" + std::string(filled, '#') + std::string(kBarWidth - filled, '.') + "]  ";
  bar += std::to_string(done) + "/" + std::to_string(total) + " " + unit;
  if (seconds > 0 && done > 0) {
    char rate[48];
    std::snprintf(rate, sizeof rate, "  %.1f a second", static_cast<double>(done) / seconds);
    bar += rate;
  }
  return bar;
}

void ProgressBar::update(std::size_t done) {
  if (!shown_) return;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  // Trailing spaces wipe what a longer drawing before left on the line.
  out_ << '\r' << text(done, total_, unit_, seconds) << "    " << std::flush;
  drawn_ = true;
}

void ProgressBar::finish() {
  if (drawn_) out_ << '\n' << std::flush;
  drawn_ = false;
}

bool standardErrorIsATerminal() { return ::isatty(STDERR_FILENO) == 1; }

}  // namespace dt::app
