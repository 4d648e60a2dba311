// One folder's listing (folder_listing.h) on real folders.
#include "tree/folder_listing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tree_test_support.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;
using testing_support::DataFolder;

struct Listed {
  std::string name;
  bool folder;
  bool mayLeadBack;
  bool operator==(const Listed&) const = default;
};

// The listing's items in name order, so that the file system's own order
// does not matter here.
std::vector<Listed> listed(const std::string& prefix) {
  FolderListing listing;
  EXPECT_TRUE(listFolder(prefix, listing)) << prefix;
  std::vector<Listed> out;
  for (const FolderListing::Item& item : listing.items)
    out.push_back({std::string(listing.name(item)), item.folder, item.mayLeadBack});
  std::sort(out.begin(), out.end(), [](const Listed& a, const Listed& b) { return a.name < b.name; });
  return out;
}

// Every system lists "." and ".." (Windows even in an otherwise empty
// folder); entering either would climb out of the data folder, so the
// listing never gives them, whatever other rule the scan applies to names.
TEST(FolderListing, LeavesOutTheFolderItselfAndTheOneAbove) {
  DataFolder data;
  data.file("a.txt");
  data.file(".hidden");
  data.file("..dots");
  data.folder("sub");
  data.folder("empty");
  fs::current_path(data.root());
#ifdef _WIN32
  const bool folderMayLeadBack = false;  // only a link can lead back
#else
  const bool folderMayLeadBack = true;  // a bind mount can, too
#endif
  EXPECT_EQ(listed(""), (std::vector<Listed>{{"..dots", false, false},
                                             {".hidden", false, false},
                                             {"a.txt", false, false},
                                             {"empty", true, folderMayLeadBack},
                                             {"sub", true, folderMayLeadBack}}));
  EXPECT_EQ(listed("empty\\"), std::vector<Listed>{});
}

TEST(FolderListing, AFolderLinkMayLeadBackAndHasItsTargetsIdentity) {
  DataFolder data;
  data.folder("real/inner");
  std::error_code ec;
  fs::create_directory_symlink("real", data / "link", ec);
  if (ec) GTEST_SKIP() << "folder links cannot be made here";
  fs::current_path(data.root());
  const std::vector<Listed> items = listed("");
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0], (Listed{"link", true, true}));
  FolderId viaLink, real, inner;
  ASSERT_TRUE(folderIdentity("link\\", viaLink));
  ASSERT_TRUE(folderIdentity("real\\", real));
  ASSERT_TRUE(folderIdentity("real\\inner\\", inner));
  EXPECT_EQ(viaLink, real);
  EXPECT_FALSE(real == inner);
  FolderId missing;
  EXPECT_FALSE(folderIdentity("missing\\", missing));
}

TEST(FolderListing, AFolderThatCannotBeListedSaysWhy) {
  DataFolder data;
  fs::current_path(data.root());
  FolderListing listing;
  listing.add("left over", false);
  EXPECT_FALSE(listFolder("missing\\", listing));
  EXPECT_NE(listing.error, 0);
  EXPECT_TRUE(listing.items.empty());
}

}  // namespace
}  // namespace quorvane
