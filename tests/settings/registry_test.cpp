// The registry store, on Windows (or wine): values round-trip under any
// section name, and the section is the executable's name.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "kq/settings/keys.hpp"
#include "kq/settings/registry/detail/wide_text.hpp"
#include "kq/settings/registry/registry_store.hpp"

namespace kq::settings::registry {
namespace {

using detail::from_wide;
using detail::to_wide;

struct RegistryTest : ::testing::Test {
  // The process id keeps the name unique per run, and the brackets, equals sign and non-ASCII
  // bytes check that names pass through the wide conversion unchanged.
  const std::string section = "kq settings test " + std::to_string(GetCurrentProcessId()) + " [\xC3\xA9]=x";
  RegistryStore store;

  // Removes this test's key under the current user, so no run leaves values behind.
  ~RegistryTest() override {
    const std::wstring path = L"Software\\KQ_REZ\\" + to_wide(section);
    RegDeleteKeyW(HKEY_CURRENT_USER, path.c_str());
  }
};

TEST_F(RegistryTest, AWrittenValueReadsBackAndAMissingOneGivesTheDefault) {
  EXPECT_EQ(store.read(application, section, "MAIN_Left", 1000), "1000");
  store.write(application, section, "MAIN_Left", "1234.5");
  // A key and a value in multi-byte UTF-8 must read back byte for byte.
  store.write(application, section, "k\xE6\x97\xA5", "v\xE6\x97\xA5");
  EXPECT_EQ(store.read(application, section, "MAIN_Left", 1000), "1234.5");
  EXPECT_EQ(store.read(application, section, "k\xE6\x97\xA5", 0), "v\xE6\x97\xA5");
  store.write(application, section, "MAIN_Left", "7");
  EXPECT_EQ(store.read(application, section, "MAIN_Left", 1000), "7");
}

TEST_F(RegistryTest, AValueOfAnotherTypeReadsAsTheDefault) {
  store.write(application, section, "MAIN_Left", "1");  // creates the key
  HKEY key = nullptr;
  const std::wstring path = L"Software\\KQ_REZ\\" + to_wide(section);
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
  const DWORD number = 5;
  // A DWORD value where the store expects text; the store's read must give the default rather than
  // the number.
  RegSetValueExW(key, L"MAIN_Top", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
  RegCloseKey(key);
  EXPECT_EQ(store.read(application, section, "MAIN_Top", 1000), "1000");
}

TEST(RegistrySection, IsTheExecutableNameWithoutExtension) {
  RegistryStore store;
  // The section comes from this test binary's own file name.
  EXPECT_EQ(store.current_section(), "settings_registry_test");
}

TEST(WideText, EveryFileNameRoundTrips) {
  // Unpaired surrogates are not valid UTF-16, yet they must survive the trip to narrow text and
  // back unchanged.
  const std::wstring names[] = {L"plain", L"dritt\u00E9", L"\U0001F600 emoji",
                                std::wstring(1, wchar_t(0xD800)) + L"lone",
                                L"end" + std::wstring(1, wchar_t(0xDFFF))};
  for (const std::wstring& name : names) EXPECT_EQ(to_wide(from_wide(name)), name);
  // A byte that is not valid UTF-8 becomes the replacement character.
  EXPECT_EQ(to_wide("\xFF"), L"\uFFFD");
  EXPECT_EQ(from_wide(L"dritt\u00E9"), "dritt\xC3\xA9");
}

}  // namespace
}  // namespace kq::settings::registry
