#include "devpeer/backend.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>

#include "devpeer/chat_room.h"
#include "devpeer/codec.h"
#include "engine/json.h"

namespace devpeer {
namespace {

namespace fs = std::filesystem;

bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool starts_with(const std::string& s, const std::string& head) { return s.rfind(head, 0) == 0; }

nlohmann::json parse_query(const std::string& query) {
  nlohmann::json out = nlohmann::json::object();
  std::size_t start = 0;
  while (start <= query.size() && !query.empty()) {
    auto amp = query.find('&', start);
    std::string part = query.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
    if (!part.empty()) {
      auto eq = part.find('=');
      out[percent_decode(part.substr(0, eq))] = eq == std::string::npos ? "" : percent_decode(part.substr(eq + 1));
    }
    if (amp == std::string::npos) break;
    start = amp + 1;
  }
  return out;
}

// Answers are either JSON (sent as JSON text) or a plain word.
HttpReply reply_from_text(int status, std::string body) {
  HttpReply r;
  r.status = status;
  auto v = engine::parseJson(body);
  r.content_type = (!v.is_discarded() && v.is_structured()) ? "application/json" : "text/plain";
  r.body = std::move(body);
  return r;
}

HttpReply plain(int status, std::string body) { return HttpReply{status, "text/plain", std::move(body)}; }

std::string content_type_of(const fs::path& p) {
  auto ext = p.extension().string();
  if (ext == ".png") return "image/png";
  if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
  if (ext == ".gif") return "image/gif";
  if (ext == ".json") return "application/json";
  if (ext == ".txt") return "text/plain";
  return "application/octet-stream";
}

// A download path may only name something below the files folder.
bool is_safe_relative(const std::string& rel) {
  if (rel.empty()) return false;
  if (rel.find("..") != std::string::npos) return false;
  if (rel.find('\\') != std::string::npos) return false;
  if (rel.find('\0') != std::string::npos) return false;
  if (rel.front() == '/') return false;
  return true;
}

// A fixture of several answers ({"byParams": [{"when": {...}, "answer": ...}, ...], "otherwise": ...}) gives the
// first answer whose `when` fields all equal the request's parameters, else `otherwise`, so that one file can
// serve the pages and sections of a paged list. Any other fixture is the answer itself.
nlohmann::json pick_by_params(const nlohmann::json& fixture, const nlohmann::json& params) {
  namespace json = engine::json;
  if (!fixture.is_object() || !json::member(fixture, "byParams").is_array()) return fixture;
  for (const auto& choice : json::member(fixture, "byParams")) {
    const auto& when = json::member(choice, "when");
    if (!when.is_object()) continue;
    bool all = true;
    for (const auto& [key, want] : when.items()) all = all && json::member(params, key) == want;
    if (all) return json::member(choice, "answer");
  }
  return json::member(fixture, "otherwise");
}

}  // namespace

BackendCore::BackendCore(BackendOptions options)
    : options_(std::move(options)), chat_room_(std::make_shared<ChatRoom>(options_.fixtures)) {}

void BackendCore::say(const std::string& line) const {
  if (options_.console) {
    options_.console(line);
  } else {
    std::cerr << "[backend] " << line << std::endl;
  }
}

HttpReply BackendCore::handle(const std::string& method, const std::string& target, const std::string& body) {
  auto q = target.find('?');
  std::string path = percent_decode(target.substr(0, q));
  std::string query = q == std::string::npos ? "" : target.substr(q + 1);
  const auto& s = options_.settings;

  bool is_envelope_path =
      path == s.endpoint_path || ends_with(path, "request.php") || ends_with(path, "/alert/alert.php");
  if (method == "POST" && is_envelope_path) {
    Envelope env = decode_envelope(body, s.udid_key);
    RecordedRequest rec{env.name, env.params, path, utc_timestamp(), std::nullopt};
    if (rec.params.is_object()) {
      if (engine::json::has(rec.params, s.extra_key)) {
        const auto& extra = engine::json::member(rec.params, s.extra_key);
        rec.extra = extra.is_string() ? extra.get<std::string>() : extra.dump();
        rec.params.erase(s.extra_key);
      }
    }
    bool usable = is_plain_name(env.name) && env.params.is_object();
    record(rec);
    if (!usable) {
      say("refused a request that is not a plain name with a JSON object: \"" + env.name + "\"");
      return plain(400, "Bad request");
    }
    say(env.name + " " + rec.params.dump());
    {
      // A test's own answer wins over the chat's state, as it does over a fixture.
      std::unique_lock lock(mutex_);
      const bool fixed = answers_.count(env.name) > 0;
      lock.unlock();
      if (!fixed) {
        if (auto chat = chat_room_->answer(env.name, rec.params)) return reply_from_text(200, *chat);
      }
    }
    return answer_for(env.name, "Success", rec.params);
  }

  if (method == "GET" && starts_with(path, "/pelloway/")) {
    std::string rel = path.substr(std::string("/pelloway/").size());
    record(RecordedRequest{"file", nlohmann::json::object(), path, utc_timestamp(), std::nullopt});
    if (!is_safe_relative(rel)) {
      say("refused download path " + path);
      return plain(403, "Forbidden");
    }
    return serve_file(rel);
  }

  if (method == "GET" && ends_with(path, "getmcpeserverstatus.php")) {
    auto params = parse_query(query);
    record(RecordedRequest{"getmcpeserverstatus", params, path, utc_timestamp(), std::nullopt});
    return answer_for("getmcpeserverstatus",
                      R"({"GameType":"SMP","Players":0,"MaxPlayers":20,"HostName":"Dev server","Version":"1.0"})");
  }

  say("no route for " + method + " " + path);
  return plain(404, "Not found");
}

HttpReply BackendCore::answer_for(const std::string& name, const char* fallback_body, const nlohmann::json& params) {
  {
    std::lock_guard lock(mutex_);
    if (auto it = answers_.find(name); it != answers_.end()) return reply_from_text(it->second.status, it->second.body);
  }
  fs::path file = options_.fixtures / (name + ".json");
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    say("no fixture for " + name + ", answering " + fallback_body);
    return reply_from_text(200, fallback_body);
  }
  std::stringstream buf;
  buf << in.rdbuf();
  auto value = engine::parseJson(buf.str());
  if (value.is_discarded()) {
    say("fixture " + file.string() + " is not valid JSON");
    return plain(500, "Broken fixture");
  }
  value = pick_by_params(value, params);
  if (value.is_string()) return plain(200, value.get<std::string>());
  return HttpReply{200, "application/json", value.dump()};
}

HttpReply BackendCore::serve_file(const std::string& relative) {
  std::error_code ec;
  fs::path root = fs::weakly_canonical(options_.fixtures / "files", ec);
  if (ec) return plain(404, "Not found");
  fs::path full = fs::weakly_canonical(root / relative, ec);
  // Also refuses symbolic links that lead out of the files folder.
  auto [root_end, full_it] = std::mismatch(root.begin(), root.end(), full.begin(), full.end());
  if (ec || root_end != root.end()) return plain(403, "Forbidden");
  if (!fs::is_regular_file(full, ec)) return plain(404, "Not found");
  std::ifstream in(full, std::ios::binary);
  if (!in) return plain(404, "Not found");
  std::stringstream buf;
  buf << in.rdbuf();
  return HttpReply{200, content_type_of(full), buf.str()};
}

void BackendCore::record(RecordedRequest request) {
  std::lock_guard lock(mutex_);
  if (!options_.log_file.empty()) {
    nlohmann::json line = {{"name", request.name},
                           {"params", redact_passwords(request.params)},
                           {"path", request.path},
                           {"time", request.time}};
    // The extra field is opaque and may be a credential: note that it came, never its value.
    if (request.extra) line["extra"] = "<redacted>";
    std::ofstream out(options_.log_file, std::ios::app);
    out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  }
  requests_.push_back(std::move(request));
  while (requests_.size() > options_.memory_window) requests_.pop_front();
}

std::vector<RecordedRequest> BackendCore::requests() const {
  std::lock_guard lock(mutex_);
  return {requests_.begin(), requests_.end()};
}

void BackendCore::clear_requests() {
  std::lock_guard lock(mutex_);
  requests_.clear();
}

void BackendCore::set_answer(const std::string& name, Answer answer) {
  std::lock_guard lock(mutex_);
  answers_[name] = std::move(answer);
}

void BackendCore::clear_answers() {
  std::lock_guard lock(mutex_);
  answers_.clear();
}

}  // namespace devpeer
