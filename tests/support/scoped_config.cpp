/*
 * Gives one test a private last-project memory that it can fill and read back. The environment
 * variable is set while the members are built, before the test can call remember or remembered. On
 * Windows those two go through RegistryMemory, elsewhere straight to the file.
 */
#include "support/scoped_config.h"

#include "state/registry_memory.h"
#include "support/temp_files.h"

#ifdef _WIN32
#include <windows.h>

#include <atomic>
#endif

namespace quorvane::testing_support {

namespace fs = std::filesystem;

#ifdef _WIN32
// On Windows the memory is the registry: each test gets a key of its own
// under HKEY_CURRENT_USER\Software (test programs run side by side).
namespace {
// The process id separates programs running at once, the counter separates objects within one
// process: the first in process 1234 gets QuorvaneTest-1234-0.
std::string uniqueRegistryKey() {
  static std::atomic<unsigned> counter{0};
  return "QuorvaneTest-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter++);
}
}  // namespace

ScopedConfig::ScopedConfig(const fs::path& folder)
    : folder_(folder), key_(uniqueRegistryKey()), registryKey_("QUORVANE_REGISTRY_KEY", key_) {
  fs::create_directories(folder_);
}

ScopedConfig::~ScopedConfig() {
  // The key name is plain ASCII, so widening it char by char gives the same text.
  const std::wstring key = L"Software\\" + std::wstring(key_.begin(), key_.end());
  RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
  RegDeleteKeyW(HKEY_CURRENT_USER, key.c_str());
}

void ScopedConfig::remember(const fs::path& project) const {
  RegistryMemory().WriteString("file", "dproj", project.string());
}

std::string ScopedConfig::remembered() const {
  return "[file]\ndproj=" + RegistryMemory().ReadString("file", "dproj", "") + "\n";
}
#else
ScopedConfig::ScopedConfig(const fs::path& folder)
    : folder_(folder), configDir_("QUORVANE_CONFIG_DIR", folder.string()) {
  fs::create_directories(folder_);
}

ScopedConfig::~ScopedConfig() = default;

void ScopedConfig::remember(const fs::path& project) const {
  writeFile(registryFile(), "[file]\ndproj=" + project.string() + "\n");
}

// A file not yet written reads as an empty string.
std::string ScopedConfig::remembered() const { return readFile(registryFile()); }
#endif

}  // namespace quorvane::testing_support
