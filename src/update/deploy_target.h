#pragma once
// A deployment target of the update.
#include <string>

namespace quorvane {

// A deployment target: the Name of its Platform element and the prefix put in
// front of a file's sub-folder to form its RemoteDir.
struct DeployTarget {
  std::string name;
  std::string prefix;
};

}  // namespace quorvane
