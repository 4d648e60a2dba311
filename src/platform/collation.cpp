// The part of the collation that is the same on every system.
#include "collation.h"

namespace quorvane {

// The same bytes are the same text; anything else is the collator's to say.
// Not even two ASCII names can be settled by folding their case: Hungarian
// sorts "ccs" as "cscs", Welsh takes "ch" as one letter but "cH" as two.
bool collateEqual(std::string_view a, std::string_view b) { return a == b || collateCompare(a, b) == 0; }

std::vector<KeyedText> keyedTexts(std::vector<std::string> texts) {
  std::vector<KeyedText> out;
  out.reserve(texts.size());
  for (std::string& text : texts) {
    std::string key = collationKey(text);
    out.push_back({std::move(key), std::move(text)});
  }
  return out;
}

}  // namespace quorvane
