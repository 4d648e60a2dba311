/*
 * Splits a moment into local calendar fields and milliseconds, the parts a backup stamp is printed
 * from.
 */
#include <ctime>

#include "backup.h"

namespace quorvane {

StampTime localStampTime(std::chrono::system_clock::time_point moment) {
  using namespace std::chrono;
  const auto sinceEpoch = moment.time_since_epoch();
  auto ms = duration_cast<milliseconds>(sinceEpoch).count() % 1000;
  // Remainders keep their sign: 1500 ms before the epoch gives -500, made 500, leaving whole
  // second -2.
  if (ms < 0) ms += 1000;
  const std::time_t seconds = system_clock::to_time_t(time_point_cast<system_clock::duration>(moment - milliseconds(ms)));
  std::tm tm{};
#ifdef _WIN32
  localtime_s(&tm, &seconds);
#else
  localtime_r(&seconds, &tm);
#endif
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms)};
}

}  // namespace quorvane
