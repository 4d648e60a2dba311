// The registry memory in the current user's registry: the product key
// HKEY_CURRENT_USER\Software\Quorvane, one sub-key per section, one string
// value per ident. The environment variable QUORVANE_REGISTRY_KEY, when set
// and not empty, names another key under HKEY_CURRENT_USER\Software (the
// tests use it so that they never touch the user's own).
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "registry_memory.h"
#include "platform/wide_text_win.h"

namespace quorvane {

namespace {

std::wstring productKey() {
  const wchar_t* other = _wgetenv(L"QUORVANE_REGISTRY_KEY");
  return std::wstring(L"Software\\") + (other && *other ? other : L"Quorvane");
}

class KeyHandle {
 public:
  KeyHandle() = default;
  ~KeyHandle() {
    if (key_) RegCloseKey(key_);
  }
  KeyHandle(const KeyHandle&) = delete;
  KeyHandle& operator=(const KeyHandle&) = delete;
  HKEY* out() { return &key_; }
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

}  // namespace

struct RegistryMemory::Impl {
  // The product key; the hive root itself when the product key could not be
  // opened or created, so that sections then live directly under it.
  HKEY root = HKEY_CURRENT_USER;
  bool ownsRoot = false;
};

RegistryMemory::RegistryMemory() : impl_(std::make_unique<Impl>()) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, productKey().c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                      nullptr, &key, nullptr) == ERROR_SUCCESS) {
    impl_->root = key;
    impl_->ownsRoot = true;
  }
}

RegistryMemory::~RegistryMemory() {
  if (impl_->ownsRoot) RegCloseKey(impl_->root);
}

std::string RegistryMemory::ReadString(std::string_view section, std::string_view ident,
                                       std::string_view defaultValue) {
  KeyHandle key;
  if (RegOpenKeyExW(impl_->root, wideText(section).c_str(), 0, KEY_ALL_ACCESS, key.out()) != ERROR_SUCCESS)
    return std::string(defaultValue);
  const std::wstring name = wideText(ident);
  DWORD type = 0, size = 0;
  if (RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
    return std::string(defaultValue);
  if (size == 0) return {};
  // Room for the data and a NUL after it, whatever the data holds.
  std::vector<wchar_t> data((size + 1) / sizeof(wchar_t) + 1, L'\0');
  DWORD read = size;
  if (RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &read) !=
      ERROR_SUCCESS)
    return std::string(defaultValue);
  if (type != REG_SZ && type != REG_EXPAND_SZ)
    throw RegistryError("Invalid data type for '" + std::string(ident) + "'");
  // Up to the first NUL; environment references stay as written.
  return utf8Text(std::wstring_view(data.data()));
}

void RegistryMemory::WriteString(std::string_view section, std::string_view ident, std::string_view value) {
  KeyHandle key;
  if (RegCreateKeyExW(impl_->root, wideText(section).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                      nullptr, key.out(), nullptr) != ERROR_SUCCESS)
    throw RegistryError("Failed to create key " + std::string(section));
  const std::wstring text = wideText(value);
  const auto bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));  // with one NUL
  if (RegSetValueExW(key.get(), wideText(ident).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                     bytes) != ERROR_SUCCESS)
    throw RegistryError("Failed to set data for '" + std::string(ident) + "'");
}

}  // namespace quorvane
