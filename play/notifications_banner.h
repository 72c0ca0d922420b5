#pragma once
// The in-app banner of a push that arrives while the app runs: a dark panel that drops down from the top over a
// shade, with the notice's header, "Now" and its text. The user drags it up to send it away, or taps it to act
// on the notice. It lies on the stage in front of the scene and outlives scene changes; it stays until the
// user dismisses or taps it, and a second notice lays a second banner in front of the first.
#include <functional>
#include <string>

#include "engine/display.h"
#include "engine/json.h"

namespace play {

/// Height of the panel above its bottom edge; at rest only the banner's own height of it shows.
constexpr float kBannerPanelHeight = 200;
/// A released panel whose bottom edge is closer to the top of the screen than this is sent away.
constexpr float kBannerDismissEdge = 40;
/// A touch of this many moves or fewer is a tap.
constexpr int kBannerTapMoves = 4;
/// Drop-down and shade fade-in, in ms.
constexpr double kBannerEnterMs = 400;
/// Return to rest and dismissal, in ms.
constexpr double kBannerSettleMs = 100;

/// What a release of the panel does.
enum class BannerRelease {
  Dismiss,       ///< sent away, the notice is not acted on
  Route,         ///< a tap: the banner goes and the notice is acted on
  ReturnToRest,  ///< a drag that did not go far enough: the panel goes back
};

/// The decision for a release with the panel's bottom edge at `bottomEdge` (from the top of the screen) after
/// `moves` counted moves.
BannerRelease bannerReleaseDecision(float bottomEdge, int moves);

/// Where the panel stands (0 = at rest, negative = pulled up) when the finger has moved `dy` since the panel
/// stood at `startY`: it follows the finger, but below its rest position only a tenth of the way.
float bannerFollow(float startY, float dy);

/// The text a banner shows for `notice`: its `alert`, and in an invitation "Tap to join" for "Swipe to join".
std::string bannerText(const engine::Json& notice, const engine::Json& custom);

/// Shows a banner for `notice` {alert} with its decoded `custom` record (null for none); `onTap` runs when
/// the user taps it, after it has started to go.
void showNoticeBanner(const engine::Json& notice, const engine::Json& custom, std::function<void()> onTap);

/// The banners on the stage, oldest first (their groups, id "noticeBanner"); for tests.
std::vector<engine::GroupPtr> noticeBanners();

/// The panel of a banner group (the part that moves), or null.
engine::GroupPtr bannerPanel(const engine::GroupPtr& banner);

}  // namespace play
