#pragma once
// One folder's directory listing, read in one go in the order the file system
// gives it, with no sorting. Hidden and system entries, "." and ".." are
// included; only what is neither a regular file nor a folder is left out:
// pipes, sockets and devices, and links whose target is neither (a dangling
// link, a loop of links). A link to a file counts as a file, a link to a
// folder as a folder. The platform files fill it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

// What tells two folders apart on disk, whatever path leads to them:
// device and inode on POSIX, volume serial and file index on Windows.
struct FolderId {
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
  bool operator==(const FolderId&) const = default;
};

struct FolderListing {
  struct Item {
    std::uint32_t offset;  // into names
    std::uint32_t length;
    bool folder;           // a folder (links to folders included); otherwise a regular file
    bool link;             // the name is a link (a junction too), which may lead anywhere
  };

  FolderId id;
  std::string names;  // every name (UTF-8), back to back
  int error = 0;      // why the folder could not be listed (errno, GetLastError); 0 when it was
  std::vector<Item> items;

  std::string_view name(const Item& item) const { return std::string_view(names).substr(item.offset, item.length); }
  void add(std::string_view name, bool folder, bool link = false) {
    items.push_back(
        {static_cast<std::uint32_t>(names.size()), static_cast<std::uint32_t>(name.size()), folder, link});
    names.append(name);
  }
  void clear() {
    id = {};
    error = 0;
    names.clear();
    items.clear();
  }
};

// Lists the folder at `prefix`, a relative path text that is empty (the current
// directory) or ends in one backslash. Returns false, with `out` empty, when the
// folder cannot be listed (out.error then tells why), and also when it is one
// of `skip` (a folder reached again through a link while it is still being
// listed; out.error is 0).
bool listFolder(const std::string& prefix, const std::vector<FolderId>& skip, FolderListing& out);

}  // namespace quorvane
