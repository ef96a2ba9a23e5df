#pragma once
// A progress bar on one line of a terminal, drawn again in place (a carriage return before
// each drawing) as work finishes:
//   [##########..........]  412/1000 rounds  18.3 a second
#include <chrono>
#include <cstddef>
#include <iosfwd>
#include <string>

namespace dt::app {

class ProgressBar {
 public:
  /// Draws nothing at all unless `shown`; `unit` names what is counted ("rounds").
  ProgressBar(std::ostream& out, std::size_t total, std::string unit, bool shown);

  void update(std::size_t done);
  /// Ends the bar's line, so that what follows starts on a line of its own.
  void finish();

  /// The bar as drawn for `done` of `total` after `seconds`, without the carriage return.
  static std::string text(std::size_t done, std::size_t total, const std::string& unit,
                          double seconds);

 private:
  std::ostream& out_;
  std::size_t total_;
  std::string unit_;
  bool shown_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

/// Whether standard error is a terminal, where the bar belongs.
bool standardErrorIsATerminal();

}  // namespace dt::app
