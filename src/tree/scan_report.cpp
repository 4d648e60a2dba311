/*
 * Checks single names for the scan and words what a scan left out or could not read. nameFault is
 * asked about one name at a time while a folder is walked; the text functions work from the
 * recorded results, leftOutMessage through describeLeftOut and that through faultText.
 */
#include "scan_report.h"

#include <algorithm>

#include "platform/files.h"
#include "platform/printable_text.h"
#include "platform/utf8.h"

namespace quorvane {

// One pass: bytes that are not UTF-8 anywhere in the name come first, then
// the first backslash, colon or control character.
std::optional<NameFault> nameFault(std::string_view name) {
  std::optional<NameFault> fault;
  for (std::size_t i = 0; i < name.size();) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c >= 0x80) {
      const std::size_t length = decodeUtf8(name.substr(i)).length;
      // Outranks a fault already noted: "a:" followed by a stray 0xFF byte gives NotUtf8, not
      // Colon.
      if (length == 0) return NameFault::NotUtf8;
      i += length;
      continue;
    }
    // The first fault is kept, so "a:b\c" gives Colon, but the loop runs on because invalid bytes
    // may still follow.
    if (!fault) {
      if (c == '\\') fault = NameFault::Backslash;
      else if (c == ':') fault = NameFault::Colon;
      else if (c < 0x20) fault = NameFault::ControlCharacter;
    }
    ++i;
  }
  return fault;
}

std::string faultText(NameFault fault) {
  switch (fault) {
    case NameFault::NotUtf8: return "the name is not valid UTF-8";
    case NameFault::Backslash: return "the name holds a backslash";
    case NameFault::Colon: return "the name holds a colon";
    case NameFault::ControlCharacter: return "the name holds a control character";
    case NameFault::CaseTwin: return "another name in the folder differs from it only in letter case";
    case NameFault::LinkOutside: return "the link leads outside the project's working tree";
  }
  return {};
}

std::string describeLeftOut(const LeftOutName& name) {
  // Only the folder goes through shownPath, as a backslash inside the name is no separator.
  return printableText(shownPath(name.folder) + name.name) + " (" + faultText(name.fault) + ")";
}

std::string unreadableText(const UnreadableFolder& folder) {
  return "the folder cannot be read (" + systemErrorMessage(folder.error) +
         "); nothing was written, as the files in it are unknown";
}

std::string leftOutMessage(const ScanReport& report) {
  if (report.leftOut.empty()) return {};
  // One link is enough to drop the reason from the heading, which would be untrue of it.
  const bool links = std::any_of(report.leftOut.begin(), report.leftOut.end(),
                                 [](const LeftOutName& name) { return name.fault == NameFault::LinkOutside; });
  std::string text = links ? "These files and folders were left out:"
                           : "These files and folders were left out, as a project file cannot hold their names:";
  for (const LeftOutName& name : report.leftOut) text += "\n" + describeLeftOut(name);
  return text;
}

}  // namespace quorvane
