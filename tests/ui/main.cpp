// Runs the window's test suites on one application object.
#include <QApplication>
#include <QTest>

#include "test_suites.h"

namespace quorvane::testing {

void WindowTestBase::setUpFolders() {
  // The temporary folder comes first, because the configuration path is built from it.
  temp_ = std::make_unique<TempFolder>("quorvane-ui");
  config_ = std::make_unique<ScopedConfig>(temp_->path() / "config");
  desktop_ = std::make_unique<FakeDesktop>();
}

void WindowTestBase::tearDownFolders() {
  // Reverse order of creation, so the folder outlives the configuration placed below it.
  desktop_.reset();
  config_.reset();
  temp_.reset();
}

}  // namespace quorvane::testing

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  int failures = 0;
  {
    quorvane::testing::TestLayout layout;
    failures += QTest::qExec(&layout, argc, argv);
  }
  {
    quorvane::testing::TestWorkflow workflow;
    failures += QTest::qExec(&workflow, argc, argv);
  }
  {
    quorvane::testing::TestAccess access;
    failures += QTest::qExec(&access, argc, argv);
  }
  {
    quorvane::testing::TestErrors errors;
    failures += QTest::qExec(&errors, argc, argv);
  }
  // The sum of failed tests becomes 0 or 1, as a POSIX exit status keeps eight bits and 256
  // failures would read as success.
  return failures == 0 ? 0 : 1;
}
