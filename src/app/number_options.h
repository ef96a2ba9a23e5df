#pragma once
// Checks for the numeric options of every subcommand. They read the text as typed, before CLI11
// turns it into a number, so that text that would wrap or saturate ("-1" or "18446744073709551616"
// read into a 64-bit seed) or that is no finite number ("nan", "inf") is refused with one line
// instead of silently becoming some other value.
#include <CLI/CLI.hpp>
#include <cstdint>
#include <limits>

namespace dt::app {

/// Decimal digits only (no sign), at most `max`: seeds, counts, sizes.
CLI::Validator wholeNumber(std::uint64_t min = 0,
                           std::uint64_t max = std::numeric_limits<std::uint64_t>::max());
/// A finite decimal number from `min` to `max`.
CLI::Validator finiteNumber(double min, double max);
/// A finite decimal number above 0.
CLI::Validator positiveNumber();

}  // namespace dt::app
