#pragma once
// Permissions only hold for an ordinary user: a test that needs a folder it
// cannot read runs that part as one. Run as root, the process takes the
// effective user and group "nobody" for as long as the object lives (the
// real user stays root, so the old ids come back at the end); run as anyone
// else, it changes nothing.
#ifndef _WIN32
#include <unistd.h>
#endif

namespace quorvane::testing_support {

class AsOrdinaryUser {
 public:
  AsOrdinaryUser() {
#ifndef _WIN32
    if (::geteuid() != 0) return;
    ok_ = ::setegid(kNobody) == 0 && ::seteuid(kNobody) == 0;
    switched_ = ok_;
    if (!ok_) (void)::setegid(0);
#endif
  }
  ~AsOrdinaryUser() {
#ifndef _WIN32
    if (!switched_) return;
    (void)::seteuid(0);
    (void)::setegid(0);
#endif
  }
  AsOrdinaryUser(const AsOrdinaryUser&) = delete;
  AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

  // False when the process runs as root and could not give its rights up.
  bool ok() const { return ok_; }

 private:
  static constexpr unsigned kNobody = 65534;
  bool ok_ = true;
  bool switched_ = false;
};

}  // namespace quorvane::testing_support
