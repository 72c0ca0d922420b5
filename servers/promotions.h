#pragma once
// The promotion slide show at the top of the home page: the promotions the backend hands out at start-up,
// downloaded once per run, shown in the image carousel with a caption and page dots, advanced every 3 s unless
// a finger or a side menu is on it, and acted on when tapped. The home page owns one per visit: it puts the
// row "promo" first in its list, passes the list's scroll events on for the stretch and the parallax, and
// calls stop() from its clean-up.
#include <memory>
#include <string>
#include <vector>

#include "engine/json.h"
#include "engine/timer.h"
#include "ui/slideView.h"
#include "ui/widgets/table_view.h"

namespace servers {

/// The id of the home page's promotion row.
inline constexpr const char* kPromoRowId = "promo";
/// How long a promotion stays before the next one, in ms.
constexpr double kPromoAdvanceMs = 3000;

class PromotionSlideShow : public std::enable_shared_from_this<PromotionSlideShow> {
 public:
  /// One visit's slide show over the shared state's promotions, drawn in a row of `list`. Registers its app
  /// event listeners ("viewingImage", "cancelledSlideViewMove", "beganSlideView", "cancelPromoImagesTimer",
  /// "resumePromoImagesTimer").
  static std::shared_ptr<PromotionSlideShow> create(std::weak_ptr<widgets::TableView> list);

  /// The row's height: the shared slide view height.
  float rowHeight() const;
  /// The row's onRender.
  void render(const widgets::RowEvent& event);
  /// Every scroll event of the home list: stretches the pictures on a pull and lets them lag on a scroll.
  void onListScroll(const widgets::ScrollEvent& event);
  /// Stops the timer and removes the listeners (the home page's clean-up).
  void stop();

  /// The promotion in view (1-based).
  int imageInView() const;
  /// The carousel while the row shows one.
  slideView::SlideViewPtr carousel() const;
  /// True while the auto-advance timer runs.
  bool isTimerRunning() const;

  /// Acts on a tap on the promotion in view.
  void onTap();

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};
using PromotionSlideShowPtr = std::shared_ptr<PromotionSlideShow>;

}  // namespace servers
