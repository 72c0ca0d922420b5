// Image uploads: the app posts a JPEG's bytes with its kind and key in headers. The picture is stored where the
// file route serves it from (avatars/, profilepictures/ or artworks/), so the app sees it on the next download.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "devpeer/backend.h"
#include "devpeer/codec.h"
#include "devpeer/settings.h"
#include "engine/json.h"

namespace devpeer {
namespace {

namespace fs = std::filesystem;

HttpReply text_reply(int status, std::string body) { return HttpReply{status, "text/plain", std::move(body)}; }

std::string header(const std::map<std::string, std::string>& headers, const std::string& name) {
  auto it = headers.find(name);
  return it == headers.end() ? std::string() : it->second;
}

// Compares without stopping at the first difference, so the time taken tells nothing about the key.
bool same_key(const std::string& given, const std::string& key) {
  if (key.empty() || given.size() != key.size()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < key.size(); ++i) diff |= static_cast<unsigned char>(given[i] ^ key[i]);
  return diff == 0;
}

// The folder below files/ the file route serves each kind from; "" for a kind the app does not upload.
std::string folder_of(const std::string& kind) {
  if (kind == "avatar") return "avatars";
  if (kind == "profilePicture") return "profilepictures";
  if (kind == "artwork") return "artworks";
  return "";
}

}  // namespace

bool BackendCore::is_upload(const std::string& method, const std::string& target) const {
  return method == "POST" && target.substr(0, target.find('?')) == options_.settings.upload_path;
}

HttpReply BackendCore::handle_upload(const std::map<std::string, std::string>& headers, const std::string& body) {
  const std::string kind = header(headers, "uploadimagetype");
  // The key is held in memory only: the record and the console show the kind and the file name, never it.
  record(RecordedRequest{
      "uploadImage",
      {{"type", kind}, {"filename", header(headers, "filename")}, {"userid", header(headers, "userid")}},
      options_.settings.upload_path,
      utc_timestamp(),
      std::nullopt});
  if (!same_key(header(headers, "authorize"), options_.settings.upload_key)) {
    say("refused an image upload without the upload key");
    return text_reply(403, "Forbidden");
  }
  const std::string kind_folder = folder_of(kind);
  if (kind_folder.empty()) {
    say("refused an image upload of unknown kind");
    return text_reply(400, "Bad request");
  }
  if (body.size() < 3 || static_cast<unsigned char>(body[0]) != 0xFF || static_cast<unsigned char>(body[1]) != 0xD8) {
    say("refused an image upload that is not a JPEG");
    return text_reply(400, "Bad request");
  }
  // This backend has one user, the one addUser signs in; its id names the folder and the file, and only after
  // the check that it is a plain whole number.
  std::ifstream in(options_.fixtures / "addUser.json", std::ios::binary);
  std::stringstream buf;
  buf << in.rdbuf();
  auto id = engine::json::wholeNumberId(engine::json::member(engine::parseJson(buf.str()), "userid"));
  if (!id || id->empty() || (*id)[0] == '-') {
    say("refused an image upload: the addUser fixture has no whole-number userid");
    return text_reply(500, "No user");
  }
  std::error_code ec;
  const fs::path folder = options_.fixtures / "files" / kind_folder / *id;
  fs::create_directories(folder, ec);
  const fs::path file = folder / (*id + "-upload.jpg");
  const fs::path partial = folder / (*id + "-upload.jpg.part");
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(body.data(), static_cast<std::streamsize>(body.size()));
    if (!out) ec = std::make_error_code(std::errc::io_error);
  }
  // Written aside and renamed, so a download never gets half a picture.
  if (!ec) fs::rename(partial, file, ec);
  if (ec) {
    fs::remove(partial, ec);
    say("could not store the uploaded " + kind);
    return text_reply(500, "Not stored");
  }
  say("stored the uploaded " + kind + " as " + kind_folder + "/" + *id + "/" + file.filename().string());
  return text_reply(201, "Stored");
}

}  // namespace devpeer
