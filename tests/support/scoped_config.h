#pragma once
// The memory of the last project in a place of its own for one test, so that
// tests never read or change the user's.
#include <filesystem>
#include <string>

#include "support/scoped_env.h"

namespace quorvane::testing_support {

// For as long as it lives, QUORVANE_CONFIG_DIR names a folder of its own
// and, on Windows, QUORVANE_REGISTRY_KEY a registry key of its own (removed
// at the end).
class ScopedConfig {
 public:
  explicit ScopedConfig(const std::filesystem::path& folder);
  ~ScopedConfig();
  ScopedConfig(const ScopedConfig&) = delete;
  ScopedConfig& operator=(const ScopedConfig&) = delete;
  std::filesystem::path registryFile() const { return folder_ / "registry.ini"; }
  // Remembers a project as a previous run would have.
  void remember(const std::filesystem::path& project) const;
  // What is remembered, in the form of the registry file on every system.
  std::string remembered() const;

 private:
  std::filesystem::path folder_;
#ifdef _WIN32
  std::string key_;
  ScopedEnv registryKey_;
#else
  ScopedEnv configDir_;
#endif
};

}  // namespace quorvane::testing_support
