#pragma once
// The scene-property stack: how screens hand their inputs to the next screen. There is one stack per input
// key, and exactly fourteen keys exist:
//   additionalSectionData, isSearchActive, searchString, fetchUserid, sortOptions, prevScene, pageLabel,
//   fetchUdid, fetchNick, section, server, start, sort, pop.
// A screen going forward pushes `prevScene` and the next screen's inputs; the next screen reads the tops once
// when it is built; its back button pops what was pushed. Top-level navigation starts again from `restore`.
//
// Any other key is a programming error: it is reported on the console and ignored.
#include <string>
#include <vector>

#include "engine/json.h"

namespace creator {

namespace sceneStack {

/// Replaces the whole store by its starting stacks: isSearchActive false, searchString "", sortOptions an
/// empty record, section "home", start 0, sort "all", pop 30; every other stack empty.
void restore();

/// For every key and value of `values`, pushes the value on that key's stack. A null value pushes nothing.
void insert(const engine::Json& values);

/// For every key and value of `values`, replaces the top of that key's stack; on an empty stack the value
/// becomes its only element. A null value changes nothing.
void update(const engine::Json& values);

/// For every named key, pops the top of its stack (an empty stack stays empty); a stack left empty takes its
/// fallback again where it has one: isSearchActive false, searchString "", sortOptions an empty record,
/// pageLabel "HOME", section "home", start 0, sort "all", pop 30.
void remove(const std::vector<std::string>& keys);

/// The whole stack of `key`, bottom first (empty for an unknown key); for inspection in tests.
std::vector<engine::Json> stackOf(const std::string& key);

}  // namespace sceneStack

/// A record holding the top value of every non-empty stack; keys whose stack is empty are absent. The values
/// are copies: a screen that changes one (say `sortOptions`) writes it back with `sceneStack::update`.
engine::Json getSceneProperties();

}  // namespace creator
