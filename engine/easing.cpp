/*
 * Maps animation progress to eased progress with stateless curve functions, and finds one of them
 * by name. Each curve clamps its input to 0..1, so a time that has run past either end gives the
 * end value. An out curve is its in curve turned round, 1 - in(1 - t), and an inOut curve eases in
 * up to t = 0.5 and out after it, with both halves meeting at 0.5. The Elastic and Bounce families
 * are built on their out version; the others are written out directly.
 */
#include "engine/easing.h"

#include <cmath>
#include <map>
#include <numbers>

namespace engine::easing {
namespace {
constexpr double kPi = std::numbers::pi;
constexpr double kBack = 1.70158;
double clamp01(double t) { return t < 0 ? 0 : t > 1 ? 1 : t; }
}  // namespace

double linear(double t) { return clamp01(t); }
double inQuad(double t) {
  t = clamp01(t);
  return t * t;
}
double outQuad(double t) {
  t = clamp01(t);
  return t * (2 - t);
}
double inOutQuad(double t) {
  t = clamp01(t);
  // The second half mirrors the first: 0.25 gives 0.125 and 0.75 gives -1 + 2.5 * 0.75 = 0.875.
  return t < 0.5 ? 2 * t * t : -1 + (4 - 2 * t) * t;
}
double inCubic(double t) {
  t = clamp01(t);
  return t * t * t;
}
double outCubic(double t) {
  // Shifted to -1..0, so the cube rises from -1 to 0 and adding 1 ends it at 1; 0.5 gives -0.125 +
  // 1 = 0.875.
  t = clamp01(t) - 1;
  return t * t * t + 1;
}
double inOutCubic(double t) {
  t = clamp01(t);
  return t < 0.5 ? 4 * t * t * t : (t - 1) * (2 * t - 2) * (2 * t - 2) + 1;
}
double inQuart(double t) {
  t = clamp01(t);
  return t * t * t * t;
}
double outQuart(double t) {
  t = clamp01(t) - 1;
  // An even power loses the sign of the shifted t, so it is subtracted here where the cubic and
  // quintic add theirs.
  return 1 - t * t * t * t;
}
double inOutQuart(double t) {
  t = clamp01(t);
  if (t < 0.5) return 8 * t * t * t * t;
  t -= 1;
  return 1 - 8 * t * t * t * t;
}
double inQuint(double t) {
  t = clamp01(t);
  return t * t * t * t * t;
}
double outQuint(double t) {
  t = clamp01(t) - 1;
  return 1 + t * t * t * t * t;
}
double inOutQuint(double t) {
  t = clamp01(t);
  if (t < 0.5) return 16 * t * t * t * t * t;
  t -= 1;
  return 1 + 16 * t * t * t * t * t;
}
double inSine(double t) { return 1 - std::cos(clamp01(t) * kPi / 2); }
double outSine(double t) { return std::sin(clamp01(t) * kPi / 2); }
double inOutSine(double t) { return -(std::cos(kPi * clamp01(t)) - 1) / 2; }
double inExpo(double t) {
  t = clamp01(t);
  // The power alone would start at 2^-10, about 0.001, so zero is answered exactly.
  return t == 0 ? 0 : std::pow(2, 10 * (t - 1));
}
double outExpo(double t) {
  t = clamp01(t);
  return t == 1 ? 1 : 1 - std::pow(2, -10 * t);
}
double inOutExpo(double t) {
  t = clamp01(t);
  if (t == 0 || t == 1) return t;
  return t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, -20 * t + 10)) / 2;
}
double inCirc(double t) {
  t = clamp01(t);
  return 1 - std::sqrt(1 - t * t);
}
double outCirc(double t) {
  t = clamp01(t) - 1;
  // The clamp keeps the root's argument from going negative.
  return std::sqrt(1 - t * t);
}
double inOutCirc(double t) {
  t = clamp01(t);
  return t < 0.5 ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - std::pow(-2 * t + 2, 2)) + 1) / 2;
}
double inBack(double t) {
  t = clamp01(t);
  // Dips to about -0.1 near t = 0.42 before rising to 1.
  return t * t * ((kBack + 1) * t - kBack);
}
double outBack(double t) {
  t = clamp01(t) - 1;
  return t * t * ((kBack + 1) * t + kBack) + 1;
}
double inOutBack(double t) {
  t = clamp01(t);
  // The larger constant makes up for the halving below, so the overshoot stays near 10% at both
  // ends.
  const double s = kBack * 1.525;
  return t < 0.5 ? (std::pow(2 * t, 2) * ((s + 1) * 2 * t - s)) / 2
                 : (std::pow(2 * t - 2, 2) * ((s + 1) * (t * 2 - 2) + s) + 2) / 2;
}
double outElastic(double t) {
  t = clamp01(t);
  // At t = 1 the formula gives about 1.0005, so the ends are returned as they are.
  if (t == 0 || t == 1) return t;
  return std::pow(2, -10 * t) * std::sin((t * 10 - 0.75) * (2 * kPi / 3)) + 1;
}
double inElastic(double t) { return 1 - outElastic(1 - clamp01(t)); }
double inOutElastic(double t) {
  t = clamp01(t);
  return t < 0.5 ? inElastic(2 * t) / 2 : (1 + outElastic(2 * t - 1)) / 2;
}
double outBounce(double t) {
  t = clamp01(t);
  // n is d squared, so the first arc reaches 1 at t = 1 / d. Each later arc is the same parabola
  // moved to its own low point: t = 0.5 becomes about -0.045 and gives 0.0156 + 0.75 = 0.7656.
  const double n = 7.5625, d = 2.75;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5 / d;
    return n * t * t + 0.75;
  }
  if (t < 2.5 / d) {
    t -= 2.25 / d;
    return n * t * t + 0.9375;
  }
  t -= 2.625 / d;
  return n * t * t + 0.984375;
}
double inBounce(double t) { return 1 - outBounce(1 - clamp01(t)); }
double inOutBounce(double t) {
  t = clamp01(t);
  return t < 0.5 ? (1 - outBounce(1 - 2 * t)) / 2 : (1 + outBounce(2 * t - 1)) / 2;
}

Easing byName(const std::string& name) {
  // Built once, on the first call. Names match exactly, case included, and a new curve needs an
  // entry here to be found.
  static const std::map<std::string, double (*)(double)> names = {
      {"linear", linear},           {"inQuad", inQuad},
      {"outQuad", outQuad},         {"inOutQuad", inOutQuad},
      {"inCubic", inCubic},         {"outCubic", outCubic},
      {"inOutCubic", inOutCubic},   {"inQuart", inQuart},
      {"outQuart", outQuart},       {"inOutQuart", inOutQuart},
      {"inQuint", inQuint},         {"outQuint", outQuint},
      {"inOutQuint", inOutQuint},   {"inSine", inSine},
      {"outSine", outSine},         {"inOutSine", inOutSine},
      {"inExpo", inExpo},           {"outExpo", outExpo},
      {"inOutExpo", inOutExpo},     {"inCirc", inCirc},
      {"outCirc", outCirc},         {"inOutCirc", inOutCirc},
      {"inBack", inBack},           {"outBack", outBack},
      {"inOutBack", inOutBack},     {"inElastic", inElastic},
      {"outElastic", outElastic},   {"inOutElastic", inOutElastic},
      {"inBounce", inBounce},       {"outBounce", outBounce},
      {"inOutBounce", inOutBounce},
  };
  auto it = names.find(name);
  // The result always holds a callable, so it can be invoked without a check.
  return it == names.end() ? Easing(linear) : Easing(it->second);
}

}  // namespace engine::easing
