#pragma once
// The memory of the last project: text values by section and ident, kept for
// the current user. On Windows the registry (the key Software\Quorvane of
// HKEY_CURRENT_USER, one sub-key per section, string values; the environment
// variable QUORVANE_REGISTRY_KEY, when set, names another key than Quorvane
// under HKEY_CURRENT_USER\Software); elsewhere the file
// registry.ini in the tool's configuration folder ($QUORVANE_CONFIG_DIR, else
// $XDG_CONFIG_HOME/Quorvane, else ~/.config/Quorvane), one [section] per
// section and ident=value lines.
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quorvane {

// A failure to read or write a value; what() is the message the user sees:
// "Invalid data type for '%s'", "Failed to create key %s",
// "Failed to set data for '%s'".
class RegistryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class RegistryMemory {
 public:
  // Opens the product key (creating it when missing), or on other systems
  // creates the configuration folder; a failure is not reported.
  RegistryMemory();
  ~RegistryMemory();
  RegistryMemory(const RegistryMemory&) = delete;
  RegistryMemory& operator=(const RegistryMemory&) = delete;

  // The text held for section/ident, up to its first NUL; the default when
  // there is none. A value that is not text fails with "Invalid data type
  // for '<ident>'".
  std::string ReadString(std::string_view section, std::string_view ident, std::string_view defaultValue);
  // Stores the text, creating the section when missing. Fails with "Failed to
  // create key <section>" or "Failed to set data for '<ident>'".
  void WriteString(std::string_view section, std::string_view ident, std::string_view value);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace quorvane
