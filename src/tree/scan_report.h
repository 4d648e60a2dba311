#pragma once
// What a scan of the data folder found besides the tree: the names it left
// out because a project file cannot hold them, and the folders it could not
// read.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

// Why a name cannot become part of a LocalName.
enum class NameFault {
  NotUtf8,           // bytes that are not UTF-8 (the project file is UTF-8 text)
  Backslash,         // "\" would read as a folder separator
  Colon,             // ":" would read as a drive or a stream
  ControlCharacter,  // below U+0020: an XML file cannot hold it
  // Another name in the same folder differs from it in letter case alone
  // (possible on Linux): in a project file both would be one entry, so only
  // the first in the folder's order is listed. nameFault never gives it.
  CaseTwin,
  // A link (a junction too) that leads outside the project's working tree
  // (state/containment.h): a data folder from elsewhere could otherwise deploy
  // any file of the machine. It is no fault of the name; nameFault never
  // gives it.
  LinkOutside,
};

// The fault of a file or folder name, or none when it can be written.
std::optional<NameFault> nameFault(std::string_view name);

// A file or folder left out of the tree (a folder with all it holds): for its
// name, or as a link that leads outside the project.
struct LeftOutName {
  std::string folder;  // the relative path of the folder holding it: empty or ending in "\"
  std::string name;    // the name as the file system gave it (any bytes)
  NameFault fault;
};

// A folder whose entries could not be listed (no permission, a path too
// long, an error of the file system). It shows in the tree as an empty
// folder, marked unreadable.
struct UnreadableFolder {
  std::string path;  // relative path without a trailing backslash; empty for the data folder itself
  int error = 0;     // the system's error code (errno, GetLastError)
};

struct ScanReport {
  std::vector<LeftOutName> leftOut;
  std::vector<UnreadableFolder> unreadable;
  void clear() {
    leftOut.clear();
    unreadable.clear();
  }
};

// "the name is not valid UTF-8", "the name holds a backslash", ...
std::string faultText(NameFault fault);

// One left-out name as shown: its relative path with the platform's
// separator, printable, and the fault: "images/caf\xE9.png (the name is not
// valid UTF-8)" on POSIX.
std::string describeLeftOut(const LeftOutName& name);

// Why quorvane-sync refuses to go on with a folder it could not read: "the
// folder cannot be read (Permission denied); nothing was written, as the
// files in it are unknown".
std::string unreadableText(const UnreadableFolder& folder);

// The window's message after a reload that left names out, one line each
// after the first; empty when none was left out. It begins "These files and
// folders were left out, as a project file cannot hold their names:" when
// only names were at fault, "These files and folders were left out:" when a
// link was among them.
std::string leftOutMessage(const ScanReport& report);

}  // namespace quorvane
