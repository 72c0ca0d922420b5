#include "ui/widgets/widget.h"

#include "engine/runtime.h"

namespace widgets {

void Widget::removeSelf() {
  if (isRemoved()) return;
  auto keep = self();  // the parent may hold the last handle
  if (!cleanedUp_) {
    cleanedUp_ = true;
    cleanUp();
  }
  engine::Group::removeSelf();
}

void place(const engine::ObjectPtr& object, engine::Group* parent) {
  if (parent)
    parent->insert(object);
  else
    engine::rt().stage().insert(object);
}

}  // namespace widgets
