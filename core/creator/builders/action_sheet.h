#pragma once
// Modal and full-screen layers: the action sheet (a list of choices sliding up from the bottom over a darkened
// screen), the scene background, and the drag-to-dismiss backdrop behind a modal card.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/creator/builders/display_basics.h"
#include "core/transitions.h"
#include "engine/display.h"
#include "engine/json.h"
#include "engine/timer.h"

namespace creator {

// ---- action sheet ----

/// The grey title row on top of the sheet.
struct ActionSheetHeader {
  std::string label;                                           ///< the title
  float fontSize = 13;                                         ///< its size
  engine::Color color{172 / 255.f, 172 / 255.f, 172 / 255.f};  ///< its colour
  std::string font;                                            ///< a font role or name; empty: the regular font
};

/// One choice of the sheet.
struct ActionSheetOption {
  engine::Json id;                         ///< handed back to the listener; may be null ("Cancel")
  std::string label;                       ///< the text
  std::string font = "light";              ///< a font role ("bold", "light", ...) or a font name
  float fontSize = 20;                     ///< its size
  engine::Color color{0, 122 / 255.f, 1};  ///< label colour, at rest and pressed
};

/// The slice sets of a row kind, normal and pressed.
struct RowSheet {
  SliceOptions default_, over;
};

/// What a custom row is given to build itself.
struct CustomRowContext {
  float width = 0;                 ///< row width (_W - 18)
  float height = 57;               ///< row height
  float padding = 9;               ///< the sheet's margin
  RowSheet sheet;                  ///< the slice sets of the row's kind
  engine::Color defaultFontColor;  ///< the options' default blue
};
/// A row that the caller draws (a switch, say); it has no index and closes nothing by itself.
using CustomRow = std::function<engine::ObjectPtr(const CustomRowContext&)>;

/// An element of a group: a choice or a custom row.
using ActionSheetItem = std::variant<ActionSheetOption, CustomRow>;
/// A group of rows; groups are separate blocks (the first joins the header's block).
using ActionSheetGroup = std::vector<ActionSheetItem>;

/// Told {action "clicked", index, id} once the sheet has gone.
using ActionSheetListener = std::function<void(const engine::Json& event)>;

/// Shows the sheet with a header row.
void showActionSheet(const ActionSheetHeader& header, const std::vector<ActionSheetGroup>& groups,
                     ActionSheetListener listener = nullptr);
/// Shows the sheet without a header row (a plain text as header shows none).
void showActionSheet(const std::string& header, const std::vector<ActionSheetGroup>& groups,
                     ActionSheetListener listener = nullptr);

/// One row of the sheet as laid out.
struct SheetSlot {
  int kind = 4;            ///< 1 top of a block, 2 middle, 3 bottom, 4 a block of one
  float gap = 9;           ///< space above the row
  bool separator = false;  ///< a 1-px line under it
  int index = 0;           ///< the button number handed to the listener; 0 for custom rows
  bool isHeader = false;   ///< the header row
  int group = -1;          ///< the group it comes from (-1: the header)
  int item = -1;           ///< its place in the group
};
/// The rows of a sheet with or without a header and these groups, top to bottom.
std::vector<SheetSlot> layoutActionSheet(bool hasHeader, const std::vector<ActionSheetGroup>& groups);

// ---- scene background ----

/// A full-screen rectangle in `color` (default `defaultBgColor`) that swallows touches; fields["color"] holds it.
std::shared_ptr<engine::Rect> makeBg(std::optional<engine::Color> color = std::nullopt,
                                     engine::Group* parent = nullptr);

// ---- drag-to-dismiss backdrop ----

/// A modal card group: `back` fades, `front` is the card with its resting place.
class ModalCard : public engine::Group {
 public:
  /// The layer that fades (holds the backdrop).
  engine::GroupPtr back;
  /// The card.
  engine::GroupPtr front;
  /// Where the card rests.
  float origX = 0, origY = 0;
  /// Timers and tweens that closing the card cancels.
  std::vector<engine::TimerPtr> timers;
  std::vector<transitions::Handle> transitions;
  /// The tweens of the entry animation of `back` and `front`; a touch cancels them.
  transitions::Handle backTransition, frontTransition;
};
using ModalCardPtr = std::shared_ptr<ModalCard>;

/// Makes a card group with empty `back` and `front`, in `parent` (or on top of the stage).
ModalCardPtr newModalCard(engine::Group* parent = nullptr);

struct BackMovementOptions {
  engine::Color tintColor{0, 0, 0, 0.4f};  ///< the backdrop's colour
  std::string direction = "both";          ///< "both", "up" or "down": where the card may be dragged
  std::string cancelOnTap = "no";          ///< "yes": any release closes the card
  std::function<void()> callback;          ///< runs after the card is gone
};

/// The full-screen tinted layer behind a card; dragging it (or the card) more than 50 px closes the card.
class BackMovementBackdrop : public engine::Rect {
 public:
  /// The card group it closes.
  std::weak_ptr<ModalCard> group;
  /// The options.
  BackMovementOptions params;
  /// The current drag distance (0 at rest).
  float dragPos = 0;
  /// The card's y when the current touch began; none between touches.
  std::optional<float> startY;
  /// Set true to make the next touch end close the card whatever the drag.
  bool finishedRect = false;
  /// True once the card is closing.
  bool isClosing() const { return closing_; }

  /// The touch handler; call it with phase "ended" to close the card, or hand it a drag that began elsewhere.
  bool goBackF(const engine::TouchEvent& event);

 private:
  void begin(const engine::TouchEvent& event);
  void close(float d);
  float tint(float d) const;
  bool closing_ = false;
};
using BackdropPtr = std::shared_ptr<BackMovementBackdrop>;

/// Makes the backdrop for `group`; the caller puts it into the group's `back`.
BackdropPtr makeBackMovement(const ModalCardPtr& group, BackMovementOptions options = {});

}  // namespace creator
