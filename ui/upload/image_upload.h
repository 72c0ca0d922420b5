#pragma once
// The crop-and-upload screen: the user frames a picked photo for one of the profile's pictures, the framed part
// is rendered at the picture's fixed pixel size into a JPEG file and that file is uploaded to the image upload
// endpoint. Success is reported through an app event the caller names.
#include <string>

#include "engine/display.h"
#include "engine/paths.h"

namespace upload {

/// A size in device pixels.
struct PixelSize {
  int width = 0, height = 0;
};

/// Opens the screen inside `parent`. `kind` is "profilePicture", "avatar" or "artwork"; `label` is the word the
/// alerts use for the picture. The crop frame is `cropWidth` x `cropHeight` content units; the saved file is
/// `savedSize` device pixels. `eventName` ("" for none) is dispatched after a successful upload.
void makeUploadImageScreen(engine::Group* parent, const std::string& kind, const std::string& label,
                           const std::string& pickedFile, engine::BaseDir pickedDir, const std::string& savedFile,
                           engine::BaseDir savedDir, float cropWidth, float cropHeight, const std::string& eventName,
                           PixelSize savedSize);

/// The settings holding the upload endpoint and the key the backend checks.
inline constexpr const char* kUploadUrlSetting = "imageUploadUrl";
inline constexpr const char* kUploadKeySetting = "imageUploadKey";

/// The value of the upload's AUTHORIZE header, built from the settings at the moment of each upload.
std::string uploadAuthorization();

}  // namespace upload
