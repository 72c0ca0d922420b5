#pragma once
// The password and input windows of the core layer draw their one-line field through a small interface so that
// core need not know the widget set. This plugs the display-drawn text field into that interface: the windows
// then show a TextField on the card, and the platform's native field only while the user types.
namespace ui {

/// Makes every password and input window opened from now on draw its field with the display-drawn text field.
void installTextFieldForInputWindows();

}  // namespace ui
