#pragma once
// The target platforms of the deployment entries: which ones the window
// offers, which prefix each name takes, the defaults, how a selection file
// keeps them, and which ones a project file switches on.
//
// A selection file holds the targets as the root attribute `targets` (names
// separated by commas, in the order they are written into each entry), the
// macOS prefix as the root attribute `macOS`, each only when it differs from
// its default, and the Windows and Linux prefixes as `Windows` and `Linux`,
// only when they are not empty (their default: the IDE deploys the data
// files of those platforms without a remote folder), so that a file written
// with the defaults keeps the bytes it always had.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "xml/xml_document.h"

namespace quorvane {

// The platforms the window offers a check box for, in the order of the boxes:
// every target of today's IDE.
inline constexpr std::array<std::string_view, 13> kKnownTargets = {
    "Android", "Android64", "iOSDevice64", "iOSSimARM64", "iOSDevice", "iOSSimulator", "OSX64", "OSXARM64",
    "Win32",   "Win64",     "Win64x",      "WinARM64EC",  "Linux64"};

// The prefix box whose text starts the RemoteDir of a target.
enum class TargetFamily {
  None,     // no prefix: not a target the tool can write
  Android,  // names beginning with "Android": the Android prefix
  IOS,      // names beginning with "iOS": the iOS prefix
  MacOS,    // names beginning with "OSX": the macOS prefix
  Windows,  // names beginning with "Win": the Windows prefix
  Linux,    // names beginning with "Linux": the Linux prefix
};

// By the start of the name; the case of the letters counts.
TargetFamily targetFamily(std::string_view name);

bool isKnownTarget(std::string_view name);

// Android, iOSDevice and iOSSimulator: the targets of a selection file
// without a `targets` attribute.
const std::vector<std::string>& defaultTargetNames();

// The iOS and Android prefixes the window's boxes show as designed.
inline constexpr const char* kDefaultIosPrefix = "StartUp\\Documents\\";
inline constexpr const char* kDefaultAndroidPrefix = "assets\\internal\\";

// The macOS prefix of a selection file without a `macOS` attribute: the folder
// of the application bundle that real projects deploy their files to.
inline constexpr const char* kDefaultMacOSPrefix = "Contents\\Resources\\";

// The `targets` attribute for a list: the names joined by commas, or empty
// (the attribute is left out) for the defaults.
std::string targetsAttribute(const std::vector<std::string>& targets);

// The list a `targets` attribute holds: its names in their order, blanks
// around them ignored; a name that takes no prefix, an empty one and a repeat
// are passed over. The defaults when that leaves none (no attribute too).
std::vector<std::string> targetsFromAttribute(std::string_view text);

// The `macOS` attribute for a prefix: empty (left out) for the default.
std::string macOSAttribute(std::string_view prefix);
// The prefix a `macOS` attribute holds: the default when it is empty or absent.
std::string macOSPrefixFromAttribute(std::string_view text);

// The targets after the user has changed the ticks: those of `held` (the list
// last shown) that are still ticked, and those that have no check box, in
// their order; then the newly ticked ones in the order of `ticked`.
std::vector<std::string> targetsAsTicked(const std::vector<std::string>& held, const std::vector<std::string>& ticked);

// The platforms a project file switches on: the `value` of each Platform in
// ProjectExtensions/BorlandProject/Platforms whose text is True (case of A to
// Z ignored), in document order. None when the section is missing.
std::vector<std::string> switchedOnPlatforms(const xml::Document& project);

// The known targets among the platforms, in the order of the check boxes,
// leaving out those of Windows and Linux: nearly every project switches Win32
// on to be built, not to have data files deployed.
std::vector<std::string> knownTargetsAmong(const std::vector<std::string>& platforms);

}  // namespace quorvane
