// The part of the collation that is the same on every system.
#include "collation.h"

namespace quorvane {

// The same bytes are the same text; anything else is the collator's to say.
// Not even two ASCII names can be settled by folding their case: Hungarian
// sorts "ccs" as "cscs", Welsh takes "ch" as one letter but "cH" as two.
bool collateEqual(std::string_view a, std::string_view b) { return a == b || collateCompare(a, b) == 0; }

std::vector<KeyedText> keyedTexts(const std::vector<std::string>& texts) {
  std::vector<KeyedText> out;
  out.reserve(texts.size());
  for (const std::string& text : texts) out.push_back({collationKey(text), text});
  return out;
}

}  // namespace quorvane
