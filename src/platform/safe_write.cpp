// The parts of the safe write that every platform shares: its errors, the
// names of its temporary files and the test seams.
#include <atomic>
#include <mutex>
#include <utility>

#include "files.h"
#include "safe_write_parts.h"

namespace quorvane {
namespace {

// temporaryName writes these and isSafeWriteTemporaryName looks for them; after a change,
// leftovers under the old form are no longer recognised.
constexpr std::string_view kMarker = ".~quorvane-";
constexpr std::string_view kSuffix = ".tmp";

std::string messageOf(SafeWriteError::Step step, const std::string& path, int systemError) {
  switch (step) {
    case SafeWriteError::Step::Changed: return changedFileMessage(path);
    case SafeWriteError::Step::Write: return fileErrorText("Cannot write", path, systemErrorMessage(systemError));
    default: return fileErrorText("Cannot create", path, systemErrorMessage(systemError));
  }
}

// Empty text fails, so a name with a missing number, as in "12--7", is not taken for a temporary
// one.
bool allDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Guards hook, which setHook may replace while another thread is in reach.
std::mutex hookMutex;
std::function<void(safe_write_test::Moment)> hook;
std::atomic<bool> plainForced{false};
std::atomic<unsigned> counter{0};

}  // namespace

// The base is initialised before path_, so messageOf reads the path before it is moved from.
SafeWriteError::SafeWriteError(Step step, std::string path, int systemError)
    : std::runtime_error(messageOf(step, path, systemError)),
      step_(step),
      path_(std::move(path)),
      systemError_(systemError) {}

std::string changedFileMessage(const std::string& path) {
  return "File \"" + fullPathText(path) +
         "\" was changed by another program while it was being updated; nothing was written";
}

bool isSafeWriteTemporaryName(std::string_view name) {
  if (name.size() < 2 || name.front() != '.' || !name.ends_with(kSuffix)) return false;
  // The last marker counts, since the target's own name may contain one. For
  // ".a.txt.~quorvane-12-0-7.tmp" the rest is "12-0-7" once the suffix is off.
  const std::size_t marker = name.rfind(kMarker);
  if (marker == std::string_view::npos || marker == 0) return false;
  std::string_view numbers = name.substr(marker + kMarker.size());
  numbers.remove_suffix(kSuffix.size());
  // process-counter-salt
  const std::size_t first = numbers.find('-');
  if (first == std::string_view::npos) return false;
  const std::size_t second = numbers.find('-', first + 1);
  if (second == std::string_view::npos) return false;
  // The third part runs to the end, so a fourth number brings in a '-' and fails.
  return allDigits(numbers.substr(0, first)) && allDigits(numbers.substr(first + 1, second - first - 1)) &&
         allDigits(numbers.substr(second + 1));
}

namespace safe_write_test {

void setHook(std::function<void(Moment)> h) {
  std::lock_guard<std::mutex> lock(hookMutex);
  hook = std::move(h);
}

void forcePlainTemporaries(bool forced) { plainForced = forced; }

}  // namespace safe_write_test

namespace safe_write_parts {

std::string temporaryName(std::string_view targetName, unsigned long process, unsigned salt) {
  // The loop looks at the first byte dropped: while that is a continuation byte, a character is
  // split and one more byte goes. With a three-byte character at bytes 99 to 101, kept shrinks
  // from 100 to 99.
  std::string_view kept = targetName.substr(0, 100);
  // Not cut inside a UTF-8 sequence.
  if (kept.size() < targetName.size())
    while (!kept.empty() && (static_cast<unsigned char>(targetName[kept.size()]) & 0xC0) == 0x80)
      kept.remove_suffix(1);
  std::string name = ".";
  name += kept;
  name += kMarker;
  name += std::to_string(process);
  name += '-';
  // The atomic increment gives threads that ask at the same time different numbers.
  name += std::to_string(counter++);
  name += '-';
  name += std::to_string(salt);
  name += kSuffix;
  return name;
}

void reach(safe_write_test::Moment moment) {
  std::function<void(safe_write_test::Moment)> h;
  {
    std::lock_guard<std::mutex> lock(hookMutex);
    // Copied under the lock but called after its release, so a hook may block or call setHook
    // itself without a deadlock.
    h = hook;
  }
  if (h) h(moment);
}

bool plainTemporariesForced() { return plainForced; }

}  // namespace safe_write_parts
}  // namespace quorvane
