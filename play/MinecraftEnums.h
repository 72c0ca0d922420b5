#pragma once
// The game-networking plug-in's codes under the names the app uses: the states of StatusChanged and the event
// codes, and a lookup by the plug-in's key names ("MinecraftPluginState_MinecraftPluginState" + name,
// "MinecraftPluginEvent_MinecraftPluginEvent" + name).
#include <map>
#include <optional>
#include <string>

#include "plugins/minecraft.h"

namespace play::MinecraftEnums {

/// The states a StatusChanged event reports.
enum MinecraftPluginState : int {
  None = plugins::states::None,
  Started = plugins::states::Started,
  WaitingForPEHost = plugins::states::WaitingForPEHost,
  ConnectedToPEHost = plugins::states::ConnectedToPEHost,
  PlayingPEHost = plugins::states::PlayingPEHost,
  DisconnectedFromPEHost = plugins::states::DisconnectedFromPEHost,
  HostingStarted = plugins::states::HostingStarted,
  HostingStopped = plugins::states::HostingStopped,
  JoiningStart = plugins::states::JoiningStart,
  JoiningSentOffer = plugins::states::JoiningSentOffer,
  JoiningReceivedAnswer = plugins::states::JoiningReceivedAnswer,
  JoiningConnected = plugins::states::JoiningConnected,
  JoiningDisconnected = plugins::states::JoiningDisconnected,
  Stopped = plugins::states::Stopped,
};

/// The event codes; Start and End bound the range (Start is EngineStarted's value).
enum MinecraftPluginEvent : int {
  Start = plugins::events::EngineStarted,
  EngineStarted = plugins::events::EngineStarted,
  EngineStopped = plugins::events::EngineStopped,
  StatusChanged = plugins::events::StatusChanged,
  RTC = plugins::events::RTC,
  NewBan = plugins::events::NewBan,
  GodPlayerStatus = plugins::events::GodPlayerStatus,
  End = 65542,
};

/// Every code under its key name.
const std::map<std::string, int>& keys();
/// The code under a key name, or nothing for an unknown key.
std::optional<int> lookup(const std::string& key);
/// A state's name ("JoiningConnected"), or the number as text for an unknown state; for console lines.
std::string stateName(int state);
/// An event code's name ("StatusChanged"; 65536 is "EngineStarted"), or the number as text; for console lines.
std::string eventName(int code);

}  // namespace play::MinecraftEnums
