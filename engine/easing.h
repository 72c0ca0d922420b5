/*
 * Declares the curves as plain functions from progress to eased progress, so they can be called
 * directly or stored as an Easing, which is also what the lookup by name returns.
 */
#pragma once
// Easing curves on normalised time: f(0) = 0, f(1) = 1.
#include <functional>
#include <string>

namespace engine {

using Easing = std::function<double(double)>;

namespace easing {
double linear(double t);
double inQuad(double t);
double outQuad(double t);
double inOutQuad(double t);
double inCubic(double t);
double outCubic(double t);
double inOutCubic(double t);
double inQuart(double t);
double outQuart(double t);
double inOutQuart(double t);
double inQuint(double t);
double outQuint(double t);
double inOutQuint(double t);
double inSine(double t);
double outSine(double t);
double inOutSine(double t);
double inExpo(double t);
double outExpo(double t);
double inOutExpo(double t);
double inCirc(double t);
double outCirc(double t);
double inOutCirc(double t);
// Back and Elastic curves leave the 0 to 1 range on the way, so a value driven by them can pass
// its start or target.
double inBack(double t);
double outBack(double t);
double inOutBack(double t);
double inElastic(double t);
double outElastic(double t);
double inOutElastic(double t);
double inBounce(double t);
double outBounce(double t);
double inOutBounce(double t);
/// The easing named "outQuad", "inOutExpo", ...; linear for an unknown name.
Easing byName(const std::string& name);
}  // namespace easing

}  // namespace engine
