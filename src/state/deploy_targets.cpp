/*
 * Converts the target list and the macOS prefix to selection file attributes and back, and picks
 * targets out of a project's XML. Both directions share one convention: a default is written as an
 * empty text, and an empty text reads back as the default. targetFamily decides which names
 * survive reading, while kKnownTargets decides which ones the ticks control. knownTargetsAmong
 * takes a platform list such as switchedOnPlatforms returns.
 */
#include "deploy_targets.h"

#include <algorithm>

#include "platform/ascii.h"

namespace quorvane {
namespace {

bool contains(const std::vector<std::string>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Equal, ignoring the case of the letters A to Z only.
bool sameWord(std::string_view a, std::string_view b) { return equalsIgnoringAsciiCase(a, b); }

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

TargetFamily targetFamily(std::string_view name) {
  // Only the start is tested, so a name missing from kKnownTargets, such as "Linux32", still gets
  // a family.
  if (name.starts_with("Android")) return TargetFamily::Android;
  if (name.starts_with("iOS")) return TargetFamily::IOS;
  if (name.starts_with("OSX")) return TargetFamily::MacOS;
  if (name.starts_with("Win")) return TargetFamily::Windows;
  if (name.starts_with("Linux")) return TargetFamily::Linux;
  return TargetFamily::None;
}

bool isKnownTarget(std::string_view name) {
  return std::find(kKnownTargets.begin(), kKnownTargets.end(), name) != kKnownTargets.end();
}

const std::vector<std::string>& defaultTargetNames() {
  static const std::vector<std::string> names = {"Android", "iOSDevice", "iOSSimulator"};
  return names;
}

std::string targetsAttribute(const std::vector<std::string>& targets) {
  // Order counts here: "iOSDevice,Android,iOSSimulator" is written out although it holds the
  // default names. An empty list also gives an empty text, which reads back as the defaults.
  if (targets == defaultTargetNames()) return {};
  std::string text;
  for (const std::string& name : targets) {
    if (!text.empty()) text += ',';
    text += name;
  }
  return text;
}

std::vector<std::string> targetsFromAttribute(std::string_view text) {
  std::vector<std::string> targets;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    // On the last name comma is npos, and substr takes the whole rest. "Win32, Foo,,Win32" yields
    // Win32 alone: Foo and the empty name have no family, and the second Win32 is a repeat.
    const std::string_view name = trimBlanks(text.substr(0, comma));
    if (targetFamily(name) != TargetFamily::None && !contains(targets, name)) targets.emplace_back(name);
    // Must come before remove_prefix: npos + 1 wraps to 0, so nothing would be removed and the
    // loop would not end.
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  if (targets.empty()) return defaultTargetNames();
  return targets;
}

std::string macOSAttribute(std::string_view prefix) {
  if (prefix == kDefaultMacOSPrefix) return {};
  return std::string(prefix);
}

std::string macOSPrefixFromAttribute(std::string_view text) {
  return text.empty() ? std::string(kDefaultMacOSPrefix) : std::string(text);
}

std::vector<std::string> targetsAsTicked(const std::vector<std::string>& held, const std::vector<std::string>& ticked) {
  std::vector<std::string> targets;
  // With Android and Linux32 held and only Win64 ticked, Android goes, Linux32 stays for want of a
  // box, and Win64 follows it.
  for (const std::string& name : held)
    if (!isKnownTarget(name) || contains(ticked, name)) targets.push_back(name);
  for (const std::string& name : ticked)
    if (!contains(targets, name)) targets.push_back(name);
  return targets;
}

std::vector<std::string> switchedOnPlatforms(const xml::Document& project) {
  std::vector<std::string> platforms;
  const xml::Node root = project.root();
  if (!root) return platforms;
  xml::Node section = root.childByName("ProjectExtensions");
  if (section) section = section.childByName("BorlandProject");
  if (section) section = section.childByName("Platforms");
  if (!section) return platforms;
  for (std::size_t i = 0; i < section.childCount(); ++i) {
    const xml::Node platform = section.childAt(i);
    if (!platform.isElement() || !sameWord(platform.name(), "Platform")) continue;
    if (!sameWord(trimBlanks(platform.text()), "True")) continue;
    platforms.push_back(platform.attribute("value"));
  }
  return platforms;
}

std::vector<std::string> knownTargetsAmong(const std::vector<std::string>& platforms) {
  std::vector<std::string> targets;
  for (const std::string_view known : kKnownTargets) {
    const TargetFamily family = targetFamily(known);
    // The match is exact, letter case included, and a platform listed twice gives one target.
    if (family != TargetFamily::Windows && family != TargetFamily::Linux && contains(platforms, known))
      targets.emplace_back(known);
  }
  return targets;
}

}  // namespace quorvane
