#pragma once
// Draws the native controls and lets the mouse work them.
//
// NativeControls only holds state. The drawing layer watches that state once a frame (after the enterFrame
// listeners, so it sees what the frame changed) and rebuilds the part of its drawing that changed, as display
// objects in rt().overlay(): above the stage and hit-tested before it. Clicks on the drawing call the same
// NativeControls functions the tests call (clickAlert, setKeyboardFocus, finishMail ...), so a test that works
// the controls through FakeNative sees the same results with or without the drawing.
//
// The window installs the drawing with the real services; a test turns it on with enableNativeDrawing().
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/native.h"

namespace engine {

class Settings;

/// Starts drawing the current runtime's native controls (once; later calls do nothing).
void enableNativeDrawing();
/// True when the current runtime draws its native controls.
bool nativeDrawingEnabled();
/// Brings the drawing up to date with the controls now, without waiting for the next frame.
void syncNativeDrawing();

/// A photo pick waiting for the user to choose a picture from the drawn list.
struct PhotoChoice {
  PhotoSource source = PhotoSource::Library;  ///< library or camera, as asked
  FileRef dest;                               ///< where the chosen picture is written
  std::string folder;                         ///< the folder the pictures are listed from
  std::vector<std::string> files;             ///< picture file names in `folder`, sorted
  PhotoCallback onComplete;                   ///< told once how the pick ended
};

/// The window's native controls with the desktop's stand-ins for pickers: a photo pick copies the picture
/// named by the setting "photoFile" or, without one, offers the pictures in the folder "photoDir" as a list.
/// Opening URLs (and photoFile copies) go to the platform controls it wraps.
class DrawnWindowNative : public NativeControls {
 public:
  /// `platform` does what only the desktop can (launch a browser, copy the named picture).
  DrawnWindowNative(std::shared_ptr<NativeControls> platform, std::string photoFile, std::string photoDir);

  bool openURL(const std::string& url) override;
  void pickPhoto(PhotoSource source, const FileRef& dest, PhotoCallback onComplete) override;

  /// The pick waiting for a choice, if any.
  const std::optional<PhotoChoice>& photoChoice() const { return choice_; }
  /// Chooses picture `index` (1-based) of the waiting pick: it is copied to the pick's file and the pick ends
  /// done (or cancelled when it cannot be copied). False without a pick or such a picture.
  bool choosePhoto(int index);
  /// Ends the waiting pick as cancelled; false without one.
  bool cancelPhotoChoice();

 private:
  std::shared_ptr<NativeControls> platform_;
  std::string photoFile_;
  std::string photoDir_;
  std::optional<PhotoChoice> choice_;
};

/// The window's native controls, configured by the settings "photoFile" and "photoDir".
std::shared_ptr<NativeControls> makeDrawnWindowNative(const Settings& settings);

/// The picture files (.png, .jpg, .jpeg; no hidden files) directly in `folder`, sorted; empty when unreadable.
std::vector<std::string> pictureFilesIn(const std::string& folder);

/// The "mailto:" address that hands a composed mail to the desktop's mail program: every part percent-encoded,
/// an HTML body reduced to its text.
std::string mailtoUrl(const MailOptions& mail);

/// The text of an HTML fragment: tags dropped (line breaks and paragraph ends become new lines), the common
/// entities decoded.
std::string htmlToText(const std::string& html);

}  // namespace engine
