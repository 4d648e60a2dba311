/*
 * Turns the argument list into a Command, or throws UsageError with the message for the user.
 * parseCommandLine walks the arguments once: options with a value go through setValue, which
 * stores the text or has it parsed as a target list or output format, and flags go through
 * setFlag. The run mode and the single project path are settled after the walk, because they
 * depend on the whole line. Option names are spelled out in several functions and again in the
 * help text, so a new option has to be added to each one that concerns it.
 */
#include "sync_options.h"

#include <algorithm>

#include "platform/ascii.h"
#include "state/deploy_targets.h"
#include "version.h"

namespace quorvane::cli {
namespace {

bool sameLetters(std::string_view a, std::string_view b) { return equalsIgnoringAsciiCase(a, b); }

// Returns a view into the caller's text, so the result is good only as long as that text lives. A
// text of nothing but blanks comes back empty.
std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Keeps the name as the user wrote it and adds the kind that its family stands for: "Android64"
// becomes {"Android64", Android}. The caller trims the name first, so an empty one here means an
// empty place in the list.
TargetName targetFromName(std::string_view name) {
  if (name.empty()) throw UsageError("empty platform name in --targets");
  switch (targetFamily(name)) {
    case TargetFamily::Android: return {std::string(name), TargetKind::Android};
    case TargetFamily::IOS: return {std::string(name), TargetKind::IOS};
    case TargetFamily::MacOS: return {std::string(name), TargetKind::MacOS};
    case TargetFamily::Windows: return {std::string(name), TargetKind::Windows};
    case TargetFamily::Linux: return {std::string(name), TargetKind::Linux};
    // None leaves the switch and reaches the throw below. With no default label, a compiler can
    // warn when a new family is not handled here.
    case TargetFamily::None: break;
  }
  throw UsageError("unknown target platform \"" + std::string(name) +
                   "\" in --targets: a name must begin with \"Android\", \"iOS\", \"OSX\", \"Win\" or \"Linux\"");
}

// The options that take a value, and where the value goes.
std::optional<std::string>* valueSlot(SyncOptions& o, std::string_view name) {
  if (name == "--data") return &o.data;
  if (name == "--ios-prefix") return &o.iosPrefix;
  if (name == "--android-prefix") return &o.androidPrefix;
  if (name == "--macos-prefix") return &o.macOSPrefix;
  if (name == "--windows-prefix") return &o.windowsPrefix;
  if (name == "--linux-prefix") return &o.linuxPrefix;
  return nullptr;
}

// Sets a flag option; false when the name is no flag.
bool setFlag(Command& c, bool& check, bool& dryRun, std::string_view name) {
  // Names match exactly, letter case included. --check and --dry-run only set the caller's
  // variables, since a clash between them can be judged only once all arguments are read.
  if (name == "--help" || name == "-h") c.kind = Command::Kind::Help;
  else if (name == "--version") c.kind = Command::Kind::Version;
  else if (name == "--all") c.options.all = true;
  else if (name == "--quiet" || name == "-q") c.options.quiet = true;
  else if (name == "--check") check = true;
  else if (name == "--dry-run") dryRun = true;
  else if (name == "--ide-layout") c.options.ideLayout = true;
  else return false;
  return true;
}

// Must agree with setValue: a name accepted here needs either a branch of its own there or a slot
// in valueSlot, which otherwise returns null.
bool isValueOption(std::string_view name) {
  return name == "--data" || name == "--ios-prefix" || name == "--android-prefix" || name == "--macos-prefix" ||
         name == "--windows-prefix" || name == "--linux-prefix" || name == "--targets" || name == "--format";
}

// An option given twice is not an error: the later value replaces the earlier one, and a second
// --targets replaces the whole list.
void setValue(SyncOptions& o, std::string_view name, const std::string& value) {
  if (name == "--targets") {
    o.targets = parseTargetList(value);
    return;
  }
  if (name == "--format") {
    o.format = parseOutputFormat(value);
    return;
  }
  // Only the folder must not be empty. "--ios-prefix=" is accepted and stores an empty text, which
  // differs from an option never given, whose optional stays unset.
  if (name == "--data" && value.empty()) throw UsageError("--data needs a folder");
  *valueSlot(o, name) = value;
}

}  // namespace

// Splits at commas and keeps the order given: "Android, iOSDevice64" yields Android, then
// iOSDevice64 without its blank. The result has at least one entry, because every empty item
// throws.
std::vector<TargetName> parseTargetList(std::string_view list) {
  std::vector<TargetName> targets;
  // Gives a wholly blank list its own message. A single empty item, as in "Android,,Win64" or
  // after a trailing comma, is refused by targetFromName instead.
  if (trimBlanks(list).empty()) throw UsageError("--targets needs at least one platform");
  for (;;) {
    const auto comma = list.find(',');
    TargetName t = targetFromName(trimBlanks(list.substr(0, comma)));
    // Letter case does not make two platforms different, so "Android64,android64" counts as a
    // repeat.
    const bool repeated = std::any_of(targets.begin(), targets.end(),
                                      [&](const TargetName& u) { return sameLetters(u.name, t.name); });
    if (repeated) throw UsageError("platform \"" + t.name + "\" given twice in --targets");
    targets.push_back(std::move(t));
    // Without a comma the substr above has already taken the whole rest, so this was the last
    // item.
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return targets;
}

OutputFormat parseOutputFormat(std::string_view name) {
  if (name == "plain") return OutputFormat::Plain;
  if (name == "msbuild") return OutputFormat::MSBuild;
  if (name == "github") return OutputFormat::GitHub;
  throw UsageError("unknown format \"" + std::string(name) + "\" for --format: plain, msbuild or github");
}

Command parseCommandLine(const std::vector<std::string>& args) {
  Command c;
  bool check = false, dryRun = false, optionsEnded = false;
  std::vector<std::string> projects;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" and an empty argument count as project names; the length test also keeps arg[0]
    // away from an empty text. After "--", names that begin with "-" are taken as projects too.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      projects.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // Only the first "=" splits: "--data=a=b" gives the name "--data" and the value "a=b". Without
    // one, eq is npos and the name is the whole argument.
    const auto eq = arg.find('=');
    const std::string_view name = std::string_view(arg).substr(0, eq);
    if (isValueOption(name)) {
      if (eq != std::string::npos) {
        setValue(c.options, name, arg.substr(eq + 1));
      } else {
        if (i + 1 >= args.size()) throw UsageError("option " + std::string(name) + " needs a value");
        // Takes the next argument whatever it looks like, so "--data --all" names a folder "--all"
        // and selects nothing. The increment makes the loop step over the value.
        setValue(c.options, name, args[++i]);
      }
      continue;
    }
    // The name is looked up before the "=" is judged: "--foo=1" is reported as unknown, while
    // "--all=1" is told that it takes no value.
    if (!setFlag(c, check, dryRun, name)) throw UsageError("unknown option " + std::string(name));
    if (eq != std::string::npos) throw UsageError("option " + std::string(name) + " takes no value");
    // Arguments before it do count: an unknown option ahead of --help has already thrown.
    if (c.kind != Command::Kind::Run) return c;  // what follows --help or --version is not looked at
  }
  if (c.kind != Command::Kind::Run) return c;
  if (check && dryRun) throw UsageError("--check and --dry-run cannot be combined");
  // With neither flag given the run is a real update that writes.
  c.options.mode = check ? RunMode::Check : dryRun ? RunMode::DryRun : RunMode::Update;
  if (projects.empty()) throw UsageError("no project file given");
  if (projects.size() > 1) throw UsageError("only one project file can be given");
  // An empty argument was collected as a project above, so it gets its own message here rather
  // than "no project file given".
  if (projects.front().empty()) throw UsageError("the project file name is empty");
  c.options.project = projects.front();
  return c;
}

std::string versionText() { return std::string("quorvane-sync ") + QUORVANE_VERSION + "\n"; }

std::string helpText() {
  // The raw string is printed as typed, line breaks and leading blanks included, so the text
  // starts right behind the opening parenthesis.
  return R"(Usage: quorvane-sync [options] PROJECT.dproj
       quorvane-sync [options] GROUP.groupproj

Brings the deployment list of a Delphi project file in step with its data
folder, as "Update DPROJ" of the Quorvane window does: the project file is
backed up into backup.dproj beside it, its DeployFile entries are rewritten
for the selected files of the data folder, and the project's selection file
(PROJECT.ZELK) is updated. Settings and selection come from the selection
file; without one, as the window's Open does, from the project file: the
folder most of its File entries lie in, the targets and prefixes they use,
the files they deploy and the IDE's layout; else the defaults data,
StartUp\Documents\, assets\internal\, Contents\Resources\ and empty
Windows and Linux prefixes, and as targets the platforms the project file
switches on (Android, Android64, iOSDevice64, iOSSimARM64, iOSDevice,
iOSSimulator, OSX64, OSXARM64), or else Android,iOSDevice,iOSSimulator.
What is given below is recorded there.
Given a project group, it runs on each project the group lists that has a
selection file, and skips the others.

Options:
  --data DIR            data folder (relative to the project's folder); the
                        only way to use one outside the project's working
                        tree (the folder above the project holding .git,
                        .svn or .hg, else the project's folder): a data
                        folder there that the selection file names is
                        refused
  --ios-prefix P        remote folder prefix of the iOS platforms
  --android-prefix P    remote folder prefix of the Android platforms
  --macos-prefix P      remote folder prefix of the macOS platforms
  --windows-prefix P    remote folder prefix of the Windows platforms
  --linux-prefix P      remote folder prefix of the Linux platforms
  --targets LIST        comma-separated platforms, e.g.
                        Android,Android64,iOSDevice64,OSX64,Win64; names
                        beginning with "Android" take the Android prefix,
                        those with "iOS" the iOS prefix, "OSX" the macOS
                        prefix, "Win" the Windows prefix and "Linux" the
                        Linux prefix
  --all                 select every file of the data folder
  --ide-layout          write the project file in the IDE's own layout, so
                        that only the changed entries differ; remembered in
                        the selection file like the window's check box
  --check               write nothing; exit 1 when the project file is out
                        of step, listing the differences
  --dry-run             write nothing; list what an update would change
  --format F            how --check lists the entries out of step, and how
                        errors and warnings are printed: plain (the
                        default), msbuild (errors MSBuild and the IDE show)
                        or github (GitHub Actions annotations)
  -q, --quiet           print nothing but errors
  -h, --help            show this help and exit
      --version         show the version and exit

Exit status: 0 done (or in step), 1 out of step (--check),
2 bad command line, 3 any other error; for a group the worst of its
projects.
)";
}

}  // namespace quorvane::cli
