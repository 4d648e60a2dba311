// Every command the README shows under "In the IDE" and "In CI" is run here,
// on the small project group of tests/data/groupproj (its App is out of
// step), and the output the README shows after a command is compared with
// the program's, with the README's example path C:\Work\App\App.dproj
// standing for the project's real one.
#include <gtest/gtest.h>

#include <sstream>

#include "cli_test_support.h"
#include "platform/files.h"

namespace quorvane::cli::testing {
namespace {

struct Shown {
  std::string command;                 // as the README shows it
  std::vector<std::string> arguments;  // after the program's name, placeholders as written
  std::string output;                  // the example output that follows it, if any
};

std::string trimmed(std::string s) {
  s.erase(0, s.find_first_not_of(' '));
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.pop_back();
  return s;
}

// A command line split as a shell splits this simple kind: at blanks, with
// double quotes around one argument, up to "||" or "#".
std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::string word;
  bool quoted = false, any = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (c == ' ' && !quoted) {
      if (any) out.push_back(word);
      word.clear();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  if (any) out.push_back(word);
  for (std::size_t i = 0; i < out.size(); ++i)
    if (out[i] == "||" || out[i].starts_with("#")) out.resize(i);
  return out;
}

// The two sections' text.
std::string sections() {
  const std::string readme = readFile(fs::path(QUORVANE_TEST_DATA_DIR) / ".." / ".." / "README.md");
  const std::size_t from = readme.find("\n## In the IDE\n");
  const std::size_t ci = readme.find("\n## In CI\n");
  const std::size_t to = readme.find("\n## ", ci + 1);
  if (from == std::string::npos || ci == std::string::npos) return {};
  return readme.substr(from, to - from);
}

// The commands of the sections: in code blocks (a line starting with the
// program, a YAML "run:" line, or a Tools entry's Program and Parameters)
// and in inline code. A code block without a command is the output of the
// command shown last.
std::vector<Shown> shownCommands(std::vector<std::string>& windowParameters) {
  std::vector<Shown> shown;
  std::istringstream text(sections());
  std::string program, block;
  bool blockHasCommand = false;
  const auto endBlock = [&] {
    if (!block.empty() && !blockHasCommand && !shown.empty() && shown.back().output.empty())
      shown.back().output = block;
    block.clear();
    blockHasCommand = false;
  };
  const auto add = [&](const std::string& command, const std::string& arguments) {
    shown.push_back({command, words(arguments), ""});
  };
  for (std::string raw; std::getline(text, raw);) {
    std::string line = trimmed(raw);
    if (!raw.starts_with("    ")) {
      if (line.empty()) continue;  // a blank line may lie inside a block
      endBlock();
      // Inline commands: `quorvane-sync ...`
      for (std::size_t at = 0; (at = line.find("`quorvane-sync ", at)) != std::string::npos;) {
        const std::size_t end = line.find('`', at + 1);
        const std::string command = line.substr(at + 1, end - at - 1);
        add(command, command.substr(command.find(' ') + 1));
        at = end;
      }
      continue;
    }
    block += line + "\n";
    if (line.starts_with("- name:")) blockHasCommand = true;
    if (line.starts_with("run: ")) line = line.substr(5);
    if (line.starts_with("Program:")) {
      program = trimmed(line.substr(8));
      blockHasCommand = true;
    } else if (line.starts_with("Parameters:")) {
      const std::string parameters = trimmed(line.substr(11));
      if (program.ends_with("\\quorvane.exe"))
        windowParameters.push_back(parameters);
      else
        add(program + " " + parameters, parameters);
    } else if (line.starts_with("quorvane-sync ")) {
      add(line, line.substr(line.find(' ') + 1));
      blockHasCommand = true;
    }
  }
  endBlock();
  return shown;
}

TEST(ReadmeCommands, EveryCommandRunsAsShown) {
  std::vector<std::string> windowParameters;
  const std::vector<Shown> shown = shownCommands(windowParameters);
  ASSERT_GE(shown.size(), 4u) << "the sections were not found";
  // The window's Tools entry passes the project alone, the command line the
  // window's own tests open a project with.
  EXPECT_EQ(windowParameters, std::vector<std::string>{"$PROJECT"});

  for (const Shown& s : shown) {
    SCOPED_TRACE(s.command);
    TempFolder scratch;
    const fs::path root = scratch.path() / "Work";
    fs::copy(fs::path(QUORVANE_TEST_DATA_DIR) / "groupproj", root, fs::copy_options::recursive);
    const fs::path project = root / "App" / "App.dproj";
    std::vector<std::string> args = s.arguments;
    fs::path cwd = root;
    bool check = false;
    for (std::string& a : args) {
      if (a == "$PROJECT" || a == "$(MSBuildProjectFullPath)") a = pathText(project);
      if (a == "--check") check = true;
    }
    // A bare project name runs in the project's folder.
    if (!args.empty() && !fs::exists(root / fsPath(args.back())) && fs::exists(root / "App" / fsPath(args.back())))
      cwd = root / "App";
    ASSERT_TRUE(fs::exists(cwd / fsPath(args.back()))) << args.back();
    const RunResult r = runProgram(scratch.path(), cwd, args);
    EXPECT_EQ(r.status, check ? 1 : 0) << r.err;  // the group's App is out of step
    if (!s.output.empty()) {
      std::string expected = s.output;
      const std::string example = "C:\\Work\\App\\App.dproj";
      for (std::size_t at; (at = expected.find(example)) != std::string::npos;)
        expected.replace(at, example.size(), pathText(project));
      EXPECT_EQ(r.out, expected);
    }
    if (!check) {
      const RunResult after = runProgram(scratch.path(), cwd, std::vector<std::string>{"--check", args.back()});
      EXPECT_EQ(after.status, 0) << "the update left the project out of step: " << after.out;
    }
  }
}

}  // namespace
}  // namespace quorvane::cli::testing
