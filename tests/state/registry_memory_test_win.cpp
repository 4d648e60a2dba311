// The registry memory on Windows, against the real registry: every test works
// in a key of its own under HKEY_CURRENT_USER\Software, named through
// QUORVANE_REGISTRY_KEY, and removes it at the end.
#include <windows.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "state/registry_memory.h"
#include "state/working_state.h"
#include "test_support.h"

namespace quorvane {
namespace {

using testing::ScopedEnv;

class RegistryTest : public ::testing::Test {
 protected:
  RegistryTest()
      : name_(L"QuorvaneTest-" + std::to_wstring(std::random_device{}()) + L"-" +
              std::to_wstring(GetCurrentProcessId())),
        env_("QUORVANE_REGISTRY_KEY", std::string(name_.begin(), name_.end())) {}
  ~RegistryTest() override { RegDeleteTreeW(HKEY_CURRENT_USER, productKey().c_str()); }

  std::wstring productKey() const { return L"Software\\" + name_; }
  std::wstring fileKey() const { return productKey() + L"\\file"; }
  bool keyExists(const std::wstring& key) const {
    HKEY h = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
    RegCloseKey(h);
    return true;
  }
  // Sets the value dproj of the sub-key file directly, with any type and bytes.
  void setRaw(DWORD type, const void* data, DWORD size) const {
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, fileKey().c_str(), L"dproj", type, data, size), ERROR_SUCCESS);
  }
  void setText(DWORD type, const std::wstring& text) const {
    setRaw(type, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  }
  struct Raw {
    DWORD type = 0;
    std::vector<BYTE> bytes;
  };
  Raw readRaw() const {
    Raw r;
    DWORD size = 0;
    RegGetValueW(HKEY_CURRENT_USER, fileKey().c_str(), L"dproj", RRF_RT_ANY | RRF_NOEXPAND, &r.type, nullptr,
                 &size);
    r.bytes.resize(size);
    RegGetValueW(HKEY_CURRENT_USER, fileKey().c_str(), L"dproj", RRF_RT_ANY | RRF_NOEXPAND, &r.type,
                 r.bytes.data(), &size);
    return r;
  }

  std::wstring name_;
  ScopedEnv env_;
};

TEST_F(RegistryTest, FirstRunCreatesTheProductKeyAndReadsTheDefault) {
  ASSERT_FALSE(keyExists(productKey()));
  RegistryMemory memory;
  EXPECT_TRUE(keyExists(productKey()));
  EXPECT_FALSE(keyExists(fileKey()));
  EXPECT_EQ(memory.ReadString("file", "dproj", ""), "");
  EXPECT_EQ(memory.ReadString("file", "dproj", "fallback"), "fallback");
}

TEST_F(RegistryTest, WritesAStringValueEndingInOneNul) {
  const std::string path = "C:\\Work\\donn\xC3\xA9" "es\\Demo.dproj";
  RegistryMemory().WriteString("file", "dproj", path);
  const Raw raw = readRaw();
  EXPECT_EQ(raw.type, static_cast<DWORD>(REG_SZ));
  const std::wstring expected = L"C:\\Work\\donn\u00E9es\\Demo.dproj";
  ASSERT_EQ(raw.bytes.size(), (expected.size() + 1) * sizeof(wchar_t));
  EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(raw.bytes.data()), expected.size() + 1),
            expected + L'\0');
  EXPECT_EQ(RegistryMemory().ReadString("file", "dproj", "x"), path);
}

TEST_F(RegistryTest, StringValuesReadAsStored) {
  const struct {
    const char* what;
    DWORD type;
    std::wstring data;
    std::string expected;
  } cases[] = {
      {"REG_SZ", REG_SZ, L"C:\\a.dproj", "C:\\a.dproj"},
      {"REG_EXPAND_SZ, not expanded", REG_EXPAND_SZ, L"%USERPROFILE%\\a.dproj", "%USERPROFILE%\\a.dproj"},
      {"an inner NUL ends the text", REG_SZ, std::wstring(L"C:\\a.dproj\0C:\\b.dproj", 21), "C:\\a.dproj"},
      {"empty", REG_SZ, L"", ""},
  };
  RegistryMemory memory;
  for (const auto& c : cases) {
    setText(c.type, c.data);
    EXPECT_EQ(memory.ReadString("file", "dproj", "default"), c.expected) << c.what;
  }
  setRaw(REG_SZ, nullptr, 0);  // no data at all
  EXPECT_EQ(memory.ReadString("file", "dproj", "default"), "");
  const wchar_t unterminated[] = {L'a', L'.', L'd'};
  setRaw(REG_SZ, unterminated, sizeof unterminated);
  EXPECT_EQ(memory.ReadString("file", "dproj", "default"), "a.d");
}

TEST_F(RegistryTest, AValueThatIsNotTextIsAnInvalidDataType) {
  RegistryMemory memory;
  const DWORD number = 42;
  setRaw(REG_DWORD, &number, sizeof number);
  try {
    memory.ReadString("file", "dproj", "");
    FAIL() << "no error";
  } catch (const RegistryError& e) {
    EXPECT_STREQ(e.what(), "Invalid data type for 'dproj'");
  }
  EXPECT_EQ(memory.ReadString("file", "other", "d"), "d");  // only the value read is refused
  memory.WriteString("file", "dproj", "C:\\a.dproj");       // and writing replaces it by a string
  EXPECT_EQ(readRaw().type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(memory.ReadString("file", "dproj", ""), "C:\\a.dproj");
}

// Window creation and close on Windows: the key exists right after start, the
// box's text is remembered at close (also when empty) and shown at the next
// start; a value of another type stops creation with its error.
TEST_F(RegistryTest, LastProjectIsRememberedFromCloseToTheNextStart) {
  WorkingState first;
  EXPECT_EQ(first.FormCreate(), "");
  EXPECT_TRUE(first.Registry);
  EXPECT_TRUE(keyExists(productKey()));
  first.SaveSelection({"a.png"});  // no project synchronised: no selection file, no error
  first.FormCloseRemember("C:\\Never\\Loaded.dproj");
  EXPECT_FALSE(first.Registry);

  WorkingState second;
  EXPECT_EQ(second.FormCreate(), "C:\\Never\\Loaded.dproj");
  second.FormCloseRemember("");
  EXPECT_EQ(readRaw().bytes.size(), sizeof(wchar_t));  // the empty text and its NUL

  const DWORD number = 1;
  setRaw(REG_DWORD, &number, sizeof number);
  WorkingState third;
  EXPECT_THROW(third.FormCreate(), RegistryError);
  EXPECT_TRUE(third.Registry);
  third.FormCloseRemember("C:\\b.dproj");
  EXPECT_EQ(readRaw().type, static_cast<DWORD>(REG_SZ));
}

}  // namespace
}  // namespace quorvane
