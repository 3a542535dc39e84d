// The resets that put every module of the program back in its start-up state. The test
// main runs all of them (after starting the machine afresh) before every test, so that
// tests pass in any order.
//
// A test executable gets the resets of the layers it links: kelvo_test_executable adds
// tests/support/resets/<layer>.cpp for its highest linked layer and every layer below it.
// A new module with state adds its reset to its layer's file there:
//   KELVO_RESETS(ResetFontState, ResetPicturesState);
#pragma once

#include <initializer_list>
#include <string_view>

#include "host/testing.h"

namespace kelvo_test {

using ResetFunction = void (*)();

// Registers the resets of a layer; the layers' files do it at static initialisation.
struct ResetRegistration {
  ResetRegistration(std::string_view layer, std::initializer_list<ResetFunction> resets);
};

// Starts the machine headless with options and runs every registered reset.
void ResetProgramModules(const host::testing::Options& options = {});

}  // namespace kelvo_test

#define KELVO_RESETS_JOIN2(a, b) a##b
#define KELVO_RESETS_JOIN(a, b) KELVO_RESETS_JOIN2(a, b)
#define KELVO_RESETS(layer, ...)                                                          \
  static const ::kelvo_test::ResetRegistration KELVO_RESETS_JOIN(kelvoResets, __LINE__) { \
    layer, {                                                                              \
      __VA_ARGS__                                                                         \
    }                                                                                     \
  }
