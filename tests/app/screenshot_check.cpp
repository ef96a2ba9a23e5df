// Checks that a screenshot of `deadtime play` shows a drawn scene rather than a blank, black or
// garbled frame. Every check is given on the command line, so the script that takes the picture
// states what it expects of its scene:
//
//   dt_screenshot_check FILE.png --size W H --sky-rows N --min-colours N
//                       [--bright X Y W H MIN] [--few-bright X Y W H MAX]
//                       [--colour R G B TOLERANCE MIN] [--few R G B TOLERANCE MAX]
//                       [--alike X1 Y1 X2 Y2 SIDE TOLERANCE] [--unlike X1 Y1 X2 Y2 SIDE TOLERANCE]
//                       [--black X Y W H]
//                       [--grey X Y W H MIN] [--warm X Y W H MIN] [--few-warm X Y W H MAX] ...
//
//   --size         the picture is W x H pixels
//   --sky-rows     the top N rows are sky: each row even from side to side (the gradient runs
//                  top to bottom), dusk-coloured (blue at least as strong as green, not black),
//                  and unlike the bottom row, where the ground is
//   --min-colours  at least N distinct colours in the picture
//   --bright       at least MIN near-white pixels (every channel >= 200) in the rectangle: text
//   --few-bright   at most MAX near-white pixels in the rectangle: a place text must not reach
//   --colour       at least MIN pixels within TOLERANCE (per channel) of the colour
//   --few          at most MAX pixels within TOLERANCE of the colour: what the scene must not
//                  show, such as the debug shapes' colours in a picture taken without them
//   --alike        the SIDE x SIDE squares at X1, Y1 and X2, Y2 have mean colours within
//                  TOLERANCE per channel: a spot just inside a widget's corner against one just
//                  outside it, alike where the widget draws nothing there (a round icon's corner)
//   --unlike       the two squares' mean colours differ by more than TOLERANCE in some channel:
//                  something stands in front of the one that the other does not show
//   --grey         at least MIN lit grey pixels (channels within 12 of each other, each from 55
//                  to 220) in the rectangle: a model's metal lit from the eye's side (a gun's
//                  slide), neither the dusk sky behind it, whose red stands well above its green,
//                  nor the near-black of a part lit from behind
//   --warm         at least MIN warm light pixels (red >= 200, green >= 140, red above blue by
//                  60 or more) in the rectangle: a muzzle flash's glow where the gun is dark
//   --few-warm     at most MAX warm light pixels in the rectangle: no flash there
//   --black        every pixel of the rectangle is black: the bars of a letterboxed window
//
// Prints what failed, one line each, and exits 1; 0 when everything holds; 2 on bad arguments.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/png_file.h"

namespace {

struct Rgb {
  double r = 0, g = 0, b = 0;
};

Rgb pixel(const dt::RgbImage& image, int x, int y) {
  const std::uint8_t* p = image.at(x, y);
  return {static_cast<double>(p[0]), static_cast<double>(p[1]), static_cast<double>(p[2])};
}

Rgb rowMean(const dt::RgbImage& image, int y) {
  Rgb sum;
  for (int x = 0; x < image.width; ++x) {
    const Rgb p = pixel(image, x, y);
    sum.r += p.r;
    sum.g += p.g;
    sum.b += p.b;
  }
  const double n = image.width;
  return {sum.r / n, sum.g / n, sum.b / n};
}

double channelGap(Rgb a, Rgb b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

class Checker {
 public:
  explicit Checker(const dt::RgbImage& image) : image_(image) {}

  void size(int w, int h) {
    if (image_.width != w || image_.height != h) {
      fail("size " + std::to_string(image_.width) + "x" + std::to_string(image_.height) +
           ", expected " + std::to_string(w) + "x" + std::to_string(h));
    }
  }

  void skyRows(int rows) {
    const Rgb ground = rowMean(image_, image_.height - 1);
    for (int y = 0; y < rows && y < image_.height; ++y) {
      const Rgb mean = rowMean(image_, y);
      double widest = 0;
      for (int x = 0; x < image_.width; ++x)
        widest = std::max(widest, channelGap(pixel(image_, x, y), mean));
      if (widest > 24)
        fail("row " + std::to_string(y) + " is not even sky (a pixel " +
             std::to_string(static_cast<int>(widest)) + " off its mean)");
      if (mean.b < mean.g || mean.r + mean.g + mean.b < 90) {
        fail("row " + std::to_string(y) + " is not dusk sky: mean " + show(mean));
      }
      if (channelGap(mean, ground) < 20) {
        fail("row " + std::to_string(y) + " looks like the bottom row: " + show(mean) + " vs " +
             show(ground));
      }
    }
  }

  void minColours(std::size_t wanted) {
    std::unordered_set<std::uint32_t> seen;
    for (std::size_t i = 0; i + 2 < image_.pixels.size(); i += 3) {
      seen.insert(static_cast<std::uint32_t>(image_.pixels[i]) << 16 |
                  static_cast<std::uint32_t>(image_.pixels[i + 1]) << 8 | image_.pixels[i + 2]);
    }
    if (seen.size() < wanted) {
      fail(std::to_string(seen.size()) + " distinct colours, expected at least " +
           std::to_string(wanted));
    }
  }

  void bright(int x0, int y0, int w, int h, int wanted) {
    const int count = countBright(x0, y0, w, h);
    if (count < wanted) {
      fail(std::to_string(count) + " bright pixels in " + area(x0, y0, w, h) +
           ", expected at least " + std::to_string(wanted));
    }
  }

  void fewBright(int x0, int y0, int w, int h, int most) {
    const int count = countBright(x0, y0, w, h);
    if (count > most) {
      fail(std::to_string(count) + " bright pixels in " + area(x0, y0, w, h) +
           ", expected at most " + std::to_string(most));
    }
  }

  void warm(int x0, int y0, int w, int h, int least, int most) {
    const int count =
        countWhere(x0, y0, w, h, [](Rgb p) { return p.r >= 200 && p.g >= 140 && p.r >= p.b + 60; });
    if (count < least || count > most) {
      fail(std::to_string(count) + " warm light pixels in " + area(x0, y0, w, h) + ", expected " +
           (count < least ? "at least " + std::to_string(least)
                          : "at most " + std::to_string(most)));
    }
  }

  void grey(int x0, int y0, int w, int h, int wanted) {
    const int count = countWhere(x0, y0, w, h, [](Rgb p) {
      const double low = std::min({p.r, p.g, p.b}), high = std::max({p.r, p.g, p.b});
      return high - low <= 12 && low >= 55 && high <= 220;
    });
    if (count < wanted) {
      fail(std::to_string(count) + " lit grey pixels in " + area(x0, y0, w, h) +
           ", expected at least " + std::to_string(wanted));
    }
  }

  void black(int x0, int y0, int w, int h) {
    if (x0 < 0 || y0 < 0 || x0 + w > image_.width || y0 + h > image_.height) {
      fail(area(x0, y0, w, h) + " is off the picture");
      return;
    }
    int lit = 0;
    for (int y = y0; y < y0 + h; ++y) {
      for (int x = x0; x < x0 + w; ++x) {
        const Rgb c = pixel(image_, x, y);
        if (c.r + c.g + c.b > 0) ++lit;
      }
    }
    if (lit > 0) fail(std::to_string(lit) + " pixels not black in " + area(x0, y0, w, h));
  }

  /// The SIDE x SIDE squares' mean colours within TOLERANCE per channel (`alike`), or apart by
  /// more than that in some channel (not `alike`).
  void compare(int x1, int y1, int x2, int y2, int side, double tolerance, bool alike) {
    const std::optional<Rgb> a = squareMean(x1, y1, side), b = squareMean(x2, y2, side);
    if (!a || !b) {
      fail("a square of " + area(x1, y1, side, side) + " or " + area(x2, y2, side, side) +
           " is off the picture");
      return;
    }
    if ((channelGap(*a, *b) > tolerance) == alike) {
      fail(area(x1, y1, side, side) + " is " + show(*a) + " and " + area(x2, y2, side, side) +
           " is " + show(*b) + ", expected " + (alike ? "alike" : "apart by more than") +
           (alike ? " within " : " ") + std::to_string(static_cast<int>(tolerance)));
    }
  }

  void colour(Rgb target, double tolerance, int wanted) {
    const int count = countNear(target, tolerance);
    if (count < wanted) {
      fail(std::to_string(count) + " pixels near " + show(target) + ", expected at least " +
           std::to_string(wanted));
    }
  }

  void few(Rgb target, double tolerance, int most) {
    const int count = countNear(target, tolerance);
    if (count > most) {
      fail(std::to_string(count) + " pixels near " + show(target) + ", expected at most " +
           std::to_string(most));
    }
  }

  bool ok() const { return failures_ == 0; }

 private:
  int countBright(int x0, int y0, int w, int h) const {
    return countWhere(x0, y0, w, h, [](Rgb p) { return p.r >= 200 && p.g >= 200 && p.b >= 200; });
  }
  template <class Pred>
  int countWhere(int x0, int y0, int w, int h, Pred wanted) const {
    int count = 0;
    for (int y = std::max(0, y0); y < std::min(image_.height, y0 + h); ++y) {
      for (int x = std::max(0, x0); x < std::min(image_.width, x0 + w); ++x) {
        if (wanted(pixel(image_, x, y))) ++count;
      }
    }
    return count;
  }
  std::optional<Rgb> squareMean(int x0, int y0, int side) const {
    if (side <= 0 || x0 < 0 || y0 < 0 || x0 + side > image_.width || y0 + side > image_.height) {
      return std::nullopt;
    }
    Rgb sum;
    for (int y = y0; y < y0 + side; ++y) {
      for (int x = x0; x < x0 + side; ++x) {
        const Rgb p = pixel(image_, x, y);
        sum.r += p.r;
        sum.g += p.g;
        sum.b += p.b;
      }
    }
    const double n = static_cast<double>(side) * side;
    return Rgb{sum.r / n, sum.g / n, sum.b / n};
  }
  static std::string area(int x, int y, int w, int h) {
    return std::to_string(w) + "x" + std::to_string(h) + " at " + std::to_string(x) + "," +
           std::to_string(y);
  }
  int countNear(Rgb target, double tolerance) const {
    int count = 0;
    for (int y = 0; y < image_.height; ++y) {
      for (int x = 0; x < image_.width; ++x) {
        if (channelGap(pixel(image_, x, y), target) <= tolerance) ++count;
      }
    }
    return count;
  }
  static std::string show(Rgb c) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.0f, %.0f, %.0f)", c.r, c.g, c.b);
    return text;
  }
  void fail(const std::string& what) {
    std::cout << "screenshot check: " << what << "\n";
    ++failures_;
  }

  const dt::RgbImage& image_;
  int failures_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: dt_screenshot_check FILE.png [checks...]\n";
    return 2;
  }
  std::string error;
  const std::optional<dt::RgbImage> image = dt::readPngFile(argv[1], error);
  if (!image) {
    std::cout << "screenshot check: " << argv[1] << ": " << error << "\n";
    return 1;
  }
  Checker check(*image);
  std::vector<std::string> args(argv + 2, argv + argc);
  auto number = [&](std::size_t i) {
    if (i >= args.size()) {
      std::cerr << "dt_screenshot_check: a check is missing a number\n";
      std::exit(2);
    }
    return std::atof(args[i].c_str());
  };
  for (std::size_t i = 0; i < args.size();) {
    const std::string& name = args[i];
    if (name == "--size") {
      check.size(static_cast<int>(number(i + 1)), static_cast<int>(number(i + 2)));
      i += 3;
    } else if (name == "--sky-rows") {
      check.skyRows(static_cast<int>(number(i + 1)));
      i += 2;
    } else if (name == "--min-colours") {
      check.minColours(static_cast<std::size_t>(number(i + 1)));
      i += 2;
    } else if (name == "--bright" || name == "--few-bright") {
      const int x = static_cast<int>(number(i + 1)), y = static_cast<int>(number(i + 2));
      const int w = static_cast<int>(number(i + 3)), h = static_cast<int>(number(i + 4));
      const int count = static_cast<int>(number(i + 5));
      if (name == "--bright") {
        check.bright(x, y, w, h, count);
      } else {
        check.fewBright(x, y, w, h, count);
      }
      i += 6;
    } else if (name == "--warm" || name == "--few-warm") {
      const int x = static_cast<int>(number(i + 1)), y = static_cast<int>(number(i + 2));
      const int w = static_cast<int>(number(i + 3)), h = static_cast<int>(number(i + 4));
      const int count = static_cast<int>(number(i + 5));
      if (name == "--warm") {
        check.warm(x, y, w, h, count, w * h);
      } else {
        check.warm(x, y, w, h, 0, count);
      }
      i += 6;
    } else if (name == "--grey") {
      check.grey(static_cast<int>(number(i + 1)), static_cast<int>(number(i + 2)),
                 static_cast<int>(number(i + 3)), static_cast<int>(number(i + 4)),
                 static_cast<int>(number(i + 5)));
      i += 6;
    } else if (name == "--alike" || name == "--unlike") {
      check.compare(static_cast<int>(number(i + 1)), static_cast<int>(number(i + 2)),
                    static_cast<int>(number(i + 3)), static_cast<int>(number(i + 4)),
                    static_cast<int>(number(i + 5)), number(i + 6), name == "--alike");
      i += 7;
    } else if (name == "--black") {
      check.black(static_cast<int>(number(i + 1)), static_cast<int>(number(i + 2)),
                  static_cast<int>(number(i + 3)), static_cast<int>(number(i + 4)));
      i += 5;
    } else if (name == "--colour" || name == "--few") {
      const Rgb target{number(i + 1), number(i + 2), number(i + 3)};
      const int count = static_cast<int>(number(i + 5));
      if (name == "--colour") {
        check.colour(target, number(i + 4), count);
      } else {
        check.few(target, number(i + 4), count);
      }
      i += 6;
    } else {
      std::cerr << "dt_screenshot_check: unknown check " << name << "\n";
      return 2;
    }
  }
  return check.ok() ? 0 : 1;
}
