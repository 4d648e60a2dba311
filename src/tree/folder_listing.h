#pragma once
// One folder's directory listing, read in one go in the order the file system
// gives it, with no sorting. Hidden and system entries are included; "." and
// ".." (the folder itself and the one above) are not, nor what is neither a
// regular file nor a folder: pipes, sockets and devices, and links whose
// target is neither (a dangling link, a loop of links). A link to a file
// counts as a file, a link to a folder as a folder. The platform files fill
// it.
#include <cstdint>
#include <optional>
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
    // A folder that may be one already being listed, reached again: its
    // identity is to be asked before it is entered. On Windows only links
    // (reparse points: symbolic links, junctions, mount points) can lead
    // back, and asking a folder's identity costs a round trip there; on POSIX
    // a bind mount can lead back too, so every folder is asked.
    bool mayLeadBack;
  };

  std::string names;  // every name (UTF-8), back to back
  int error = 0;      // why the folder could not be listed (errno, GetLastError); 0 when it was
  std::vector<Item> items;
  // The folder's identity when the listing has it at no cost (POSIX: from
  // the open folder); otherwise folderIdentity() asks for it.
  std::optional<FolderId> id;

  std::string_view name(const Item& item) const { return std::string_view(names).substr(item.offset, item.length); }
  void add(std::string_view name, bool folder, bool link = false, bool mayLeadBack = false) {
    items.push_back({static_cast<std::uint32_t>(names.size()), static_cast<std::uint32_t>(name.size()), folder, link,
                     mayLeadBack});
    names.append(name);
  }
  void clear() {
    id.reset();
    error = 0;
    names.clear();
    items.clear();
  }
};

// Lists the folder at `prefix`, a relative path text that is empty (the current
// directory) or ends in one backslash. Returns false, with `out` empty, when the
// folder cannot be listed; out.error then tells why.
bool listFolder(const std::string& prefix, FolderListing& out);

// The identity of the folder at `prefix` (as for listFolder), links followed;
// false when it cannot be had.
bool folderIdentity(const std::string& prefix, FolderId& id);

}  // namespace quorvane
