/*
 * Gives the plug-in's state and event codes readable names, and turns the plug-in's long key names
 * back into codes. Two name/value tables feed everything: keys() prefixes their names to build one
 * map, which lookup() searches, while stateName() and eventName() scan the tables for a number.
 * The tables and the map are built on first use and never change afterwards, so the returned
 * references stay valid for the rest of the run.
 */
#include "play/MinecraftEnums.h"

#include <utility>
#include <vector>

namespace play::MinecraftEnums {
namespace {

const std::vector<std::pair<const char*, int>>& stateNames() {
  static const std::vector<std::pair<const char*, int>> v = {
      {"None", None},
      {"Started", Started},
      {"WaitingForPEHost", WaitingForPEHost},
      {"ConnectedToPEHost", ConnectedToPEHost},
      {"PlayingPEHost", PlayingPEHost},
      {"DisconnectedFromPEHost", DisconnectedFromPEHost},
      {"HostingStarted", HostingStarted},
      {"HostingStopped", HostingStopped},
      {"JoiningStart", JoiningStart},
      {"JoiningSentOffer", JoiningSentOffer},
      {"JoiningReceivedAnswer", JoiningReceivedAnswer},
      {"JoiningConnected", JoiningConnected},
      {"JoiningDisconnected", JoiningDisconnected},
      {"Stopped", Stopped},
  };
  return v;
}

// Start shares EngineStarted's value; EngineStarted comes after it so that a code's name is the event's own.
const std::vector<std::pair<const char*, int>>& eventNames() {
  static const std::vector<std::pair<const char*, int>> v = {
      {"Start", Start},
      {"EngineStarted", EngineStarted},
      {"EngineStopped", EngineStopped},
      {"StatusChanged", StatusChanged},
      {"RTC", RTC},
      {"NewBan", NewBan},
      {"GodPlayerStatus", GodPlayerStatus},
      {"End", End},
  };
  return v;
}

// Scans to the end without stopping at a match, so the last entry with the code wins: 65536
// matches "Start" first and then "EngineStarted", which is returned. A code in no row comes back
// as its digits.
std::string nameOf(const std::vector<std::pair<const char*, int>>& names, int code) {
  std::string found;
  for (const auto& [name, value] : names)
    if (value == code) found = name;
  return found.empty() ? std::to_string(code) : found;
}

}  // namespace

const std::map<std::string, int>& keys() {
  // The lambda runs once, on the first call. The two prefixes differ, so a state and an event
  // could share a short name without overwriting each other.
  static const std::map<std::string, int> table = [] {
    std::map<std::string, int> t;
    for (const auto& [name, value] : stateNames())
      t[std::string("MinecraftPluginState_MinecraftPluginState") + name] = value;
    for (const auto& [name, value] : eventNames())
      t[std::string("MinecraftPluginEvent_MinecraftPluginEvent") + name] = value;
    return t;
  }();
  return table;
}

std::optional<int> lookup(const std::string& key) {
  auto it = keys().find(key);
  if (it == keys().end()) return std::nullopt;
  return it->second;
}

std::string stateName(int state) { return nameOf(stateNames(), state); }

std::string eventName(int code) { return nameOf(eventNames(), code); }

}  // namespace play::MinecraftEnums
