#pragma once
// Comparison of texts by the user's locale with letter case ignored: the order
// of the selection list and the equality of XML names. ICU on Linux, the
// system's CompareString on Windows. Texts are UTF-8.
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

// <0, 0 or >0 as a sorts before, equal to or after b.
int collateCompare(std::string_view a, std::string_view b);
bool collateEqual(std::string_view a, std::string_view b);

// A byte string whose plain byte order (memcmp, shorter first on a tie) is the
// order of collateCompare: equal keys exactly for equal texts.
std::string collationKey(std::string_view text);

// A text with its collation key. Making a key is most of what ordering or
// finding a text costs, so a path's key is made once and goes with the path
// from the scan to the ticks and the selection.
struct KeyedText {
  std::string key;  // collationKey(text), under the locale in force when it was made
  std::string text;
};

// Each text with its key.
std::vector<KeyedText> keyedTexts(std::vector<std::string> texts);

// Pins the locale used from now on ("de_DE", "en_US", ...); an empty name goes
// back to the user's own. Tests pin it so that they hold on any machine.
void setCollationLocale(const std::string& locale);

}  // namespace quorvane
