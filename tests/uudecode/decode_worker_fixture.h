// The main window with an empty decode queue and no decode directory, for
// tests that run the decode worker; each test ends only once the worker has.
#pragma once
#include "app/main_window_fixture.h"

#include "data/settings.h"
#include "platform/pm/testhook.h"
#include "shell/flags.h"
#include "uudecode/decode_queue.h"

#include <filesystem>

namespace twtest {

// Long enough for any decode run of the tests, also under the sanitizers.
constexpr int kDecodeWorkerWaitMs = 60'000;

class DecodeWorkerFixture : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    settings = Settings{};
    ClearDecodeQueue();
    std::filesystem::remove_all("decoded");
  }
  void TearDown() override {
    DecodePaused = 0;
    pmtest::RunUntil([] { return DecodeBusy == 0; }, kDecodeWorkerWaitMs);
    pmtest::StopWatching();
    ClearDecodeQueue();
    settings = Settings{};
    MainWindowTest::TearDown();
  }
};

}  // namespace twtest
