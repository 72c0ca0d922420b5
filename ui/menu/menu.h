#pragma once
// The side-menu frame. Neither side menu moves: a scene's content lives in one sliding group, `everything`, and
// sliding it sideways uncovers the left menu (x = menuWidth) or the right menu (x = -menuWidth), both of which
// lie behind it. A menu is opened by a drag from a 10-unit edge strip at either side of `everything` or by the
// toolbar's corner buttons, and closed by a drag back, a tap on the slice of content beside it, or an entry.
//
// Both menus are built on the same skeleton (makeMenuSkeleton, makeEdgeStrip), so the frame and the menus agree
// on one set of fields kept on `everything`:
//   _leftMenu / _rightMenu                    the menu groups (set by createLeftMenu / createRightMenu)
//   _slideToRevealLeft / _slideToRevealRight  the edge strips (set by the same)
//
// A scene that has the menus:
//   1. makes its root group and in it `everything` (newEverything), and its content layers inside `everything`;
//   2. calls createLeftMenu(everything), inserts the group into its root group and sends it to the back, then
//      createRightMenu(everything) the same way;
//   3. puts createLeftMenuButton / createRightMenuButton into its toolbar's `contents`.
// A menu entry closes its menu first (closeMenuThen) and acts in the completion.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/display.h"
#include "engine/json.h"
#include "ui/widgets/button.h"
#include "ui/widgets/table_view.h"

namespace menu {

class Everything;
class MenuGroup;
class EdgeStrip;
using EverythingPtr = std::shared_ptr<Everything>;
using MenuGroupPtr = std::shared_ptr<MenuGroup>;
using EdgeStripPtr = std::shared_ptr<EdgeStrip>;

/// Width of an edge strip at rest.
constexpr float kStripWidth = 10;
/// How far an opening or closing runs past its end before it settles.
constexpr float kOvershoot = 4;
/// First stage of an opening or closing, ms; the second stage takes half of it.
constexpr double kSlideTime = 320;
/// First stage of a nudge, ms; the second stage takes half of it.
constexpr double kNudgeTime = 180;
/// A move of more than this many units in one event makes a touch on a strip a drag.
constexpr float kMovedThreshold = 2;
/// A release more than this many units from the touch's start opens or closes.
constexpr float kDecideDistance = 30;
/// Past the open position the content follows the finger at this fraction of its movement.
constexpr float kRubberBand = 0.15f;

/// A side menu's group: `back` holds the backdrops and the list, `front` what stays fixed above the list.
class MenuGroup : public engine::Group {
 public:
  /// "left" or "right".
  std::string side;
  /// Backdrops and the menu's list.
  engine::GroupPtr back;
  /// Controls that stay above the list (the status-bar cover first).
  engine::GroupPtr front;
  /// The menu's list; set by the menu once it has made it.
  widgets::TableViewPtr list;
  /// The full-screen backdrop rectangle and the background image over it (the image may be missing).
  std::shared_ptr<engine::Rect> backdrop;
  std::shared_ptr<engine::Image> bgImage;
  /// The status-bar cover in `front`.
  std::shared_ptr<engine::Rect> statusBarCover;
  /// The seam this menu put into `everything`.
  std::shared_ptr<engine::Rect> hairline;
};

/// An invisible, touchable strip at one edge of `everything` from which its menu is dragged open. While the
/// menu is open it is widened (xScale = stretchWidth / origWidth) over the slice of content beside the menu.
/// Its DisplayObject::id is the side, "left" or "right".
class EdgeStrip : public engine::Rect {
 public:
  /// The sliding group it belongs to.
  std::weak_ptr<Everything> everything;
  /// Width at rest.
  float origWidth = kStripWidth;
  /// Width while its menu is open: menuWidth for the left strip, _W - menuWidth for the right.
  float stretchWidth = 0;
  /// The menu it opens.
  std::weak_ptr<MenuGroup> menuGroup;
};

/// The scene's sliding content group, with the parts the two menus keep on it.
class Everything : public engine::Group {
 public:
  /// The left and right menu groups; null until the menu is built.
  MenuGroupPtr _leftMenu, _rightMenu;
  /// The left and right edge strips; null until the menu is built.
  EdgeStripPtr _slideToRevealLeft, _slideToRevealRight;

  /// The menu and the strip of a side ("left" or anything else for the right).
  MenuGroupPtr menuOf(const std::string& side) const;
  EdgeStripPtr stripOf(const std::string& side) const;
};

/// Makes a scene's `everything` at (0, 0) inside `parent` (on top of the stage when null).
EverythingPtr newEverything(engine::Group* parent);

/// The width of each menu and the distance `everything` travels to show it: _W - 100.
float menuWidth();

/// The frame's one animation. `side` "left" or "right", `action` "open" or "close"; `distance` is the signed
/// horizontal travel of the touch that caused a close (0 from a menu entry). A close of distance 0 while the
/// content is at rest at 0 is a nudge. `onComplete` runs last. Does nothing unless both menus are built.
void slideMenu(const EverythingPtr& everything, const MenuGroupPtr& menuGroup, const std::string& side,
               const std::string& action, float distance, std::function<void()> onComplete = {});

/// Sends "beginMenuInteract" and shows the menu of `side` while hiding the other one (each if it exists).
void beginMenuSlide(const std::string& side, const EverythingPtr& everything);

/// The touch listener of both edge strips; reads the strip from the event's target and consumes every event.
bool onEdgeStripTouch(const engine::TouchEvent& event);

/// Closes the menu of `side` (distance 0) and then runs `action`: how every menu entry acts.
void closeMenuThen(const EverythingPtr& everything, const std::string& side, std::function<void()> action);

/// What makeMenuSkeleton lays out.
struct SkeletonOptions {
  /// The colour of the full-screen backdrop; absent takes UIDefaultColor.
  std::optional<engine::Color> backdropColor;
  /// The background image over the backdrop ("leftMenuBg.png" or "rightMenuBg.png").
  std::string bgImage;
  /// Height of the hairline put into `everything`; absent takes _H.
  std::optional<float> lineHeight;
};

/// What every menu starts from: the group with `back` and `front` stored on `everything`
/// as the side's menu; in `back` the backdrop (_W x _H, or 320 x 568 on a smaller screen, bottom centre at the
/// screen's bottom centre) and the background image over it; in `front` the status-bar cover in
/// UIDefaultColor; and the hairline in the tab bar's line colour just outside the edge of `everything` that
/// faces the other menu. The menu adds its list to `back` and sets `list`.
MenuGroupPtr makeMenuSkeleton(const EverythingPtr& everything, const std::string& side, const SkeletonOptions& options);

/// The side's edge strip with onEdgeStripTouch, stored on `everything` and inserted into it on top.
EdgeStripPtr makeEdgeStrip(const EverythingPtr& everything, const std::string& side);

/// Options of the corner buttons.
struct CornerButtonOptions {
  /// Image name without ".png"; the pressed look is btnimg + "-over.png". Empty takes the side's default,
  /// "profilebtn" on the left and "socialbtn" on the right.
  std::string btnimg;
};

/// A toolbar's back button in its `contents`: 40 square, `left` from the bar's left edge, on its middle line
/// `yCenter`; "return.png" for `returnLook`, else "back.png". The screens that show it in place of the menu
/// buttons when they were opened on top of another.
widgets::ButtonPtr createBackButton(engine::Group& contents, float yCenter, const std::string& id, float left,
                                    bool returnLook, widgets::ButtonCallback onRelease);

/// The toolbar's top-left button: a group with one `cornerBtnsSize` button whose release opens the left menu.
engine::GroupPtr createLeftMenuButton(const EverythingPtr& everything, const CornerButtonOptions& options = {});
/// The top-right button, the same for the right menu; it carries the right menu's new-message marker.
engine::GroupPtr createRightMenuButton(const EverythingPtr& everything, const CornerButtonOptions& options = {});

/// Forgets the drag state shared by the strips (between tests).
void resetMenuFrame();

}  // namespace menu
