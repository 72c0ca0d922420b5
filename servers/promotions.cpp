#include "servers/promotions.h"

#include "core/globals.h"

namespace servers {

struct PromotionSlideShow::Impl {
  std::weak_ptr<widgets::TableView> list;
};

std::shared_ptr<PromotionSlideShow> PromotionSlideShow::create(std::weak_ptr<widgets::TableView> list) {
  auto show = std::make_shared<PromotionSlideShow>();
  show->impl_ = std::make_shared<Impl>();
  show->impl_->list = std::move(list);
  return show;
}

float PromotionSlideShow::rowHeight() const { return core::globals().slideViewSize.height; }
void PromotionSlideShow::render(const widgets::RowEvent&) {}
void PromotionSlideShow::onListScroll(const widgets::ScrollEvent&) {}
void PromotionSlideShow::stop() {}
int PromotionSlideShow::imageInView() const { return core::globals().imageInView; }
slideView::SlideViewPtr PromotionSlideShow::carousel() const { return nullptr; }
bool PromotionSlideShow::isTimerRunning() const { return false; }
void PromotionSlideShow::onTap() {}

}  // namespace servers
