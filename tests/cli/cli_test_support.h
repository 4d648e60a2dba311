#pragma once
// Helpers of the quorvane-sync tests: the shared scratch folder and files,
// and a run of the built program with its exit status and both outputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#endif

#include "support/temp_files.h"

namespace quorvane::cli::testing {

namespace fs = std::filesystem;

using testing_support::readFile;
using testing_support::TempFolder;
using testing_support::writeFile;

struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

#ifdef _WIN32
// One argument as the Windows command-line rules (CommandLineToArgvW, the C
// runtime) split it back: in double quotes, a quote inside escaped with a
// backslash, and backslashes doubled only where they come before a quote,
// the closing one included (X\ is written "X\\").
inline std::wstring windowsQuoted(const std::wstring& arg) {
  std::wstring q = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    q.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    q += c;
  }
  q.append(2 * backslashes, L'\\');
  return q + L"\"";
}

inline std::wstring wideOf(const std::string& utf8) {
  std::wstring out(utf8.size(), L'\0');
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(),
                                    static_cast<int>(out.size()));
  out.resize(static_cast<std::size_t>(n > 0 ? n : 0));
  return out;
}

// Runs the built program in `cwd` with the arguments, no shell in between;
// its outputs go through files in `scratch`.
inline RunResult runProgram(const fs::path& scratch, const fs::path& cwd, const std::vector<std::string>& args) {
  const fs::path outFile = scratch / "run.out";
  const fs::path errFile = scratch / "run.err";
  const std::wstring exe = wideOf(QUORVANE_SYNC_EXE);
  std::wstring commandLine = windowsQuoted(exe);
  for (const std::string& a : args) commandLine += L" " + windowsQuoted(wideOf(a));

  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  auto create = [&](const fs::path& p) {
    return CreateFileW(p.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
  };
  HANDLE out = create(outFile);
  HANDLE err = create(errFile);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  si.hStdOutput = out;
  si.hStdError = err;
  PROCESS_INFORMATION pi{};
  RunResult r;
  if (CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, cwd.c_str(), &si, &pi)) {
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 0;
    if (GetExitCodeProcess(pi.hProcess, &code)) r.status = static_cast<int>(code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }
  CloseHandle(out);
  CloseHandle(err);
  r.out = readFile(outFile);
  r.err = readFile(errFile);
  fs::remove(outFile);
  fs::remove(errFile);
  return r;
}
#else
inline std::string shellQuoted(const std::string& arg) {
  std::string q = "'";
  for (char c : arg) {
    if (c == '\'') q += "'\\''";
    else q += c;
  }
  return q + "'";
}

// Runs the built program in `cwd` with the arguments; its outputs go through
// files in `scratch`.
inline RunResult runProgram(const fs::path& scratch, const fs::path& cwd, const std::vector<std::string>& args) {
  const fs::path outFile = scratch / "run.out";
  const fs::path errFile = scratch / "run.err";
  std::string command = "cd " + shellQuoted(cwd.string()) + " && " + shellQuoted(QUORVANE_SYNC_EXE);
  for (const std::string& a : args) command += " " + shellQuoted(a);
  command += " >" + shellQuoted(outFile.string()) + " 2>" + shellQuoted(errFile.string());
  const int raw = std::system(command.c_str());
  RunResult r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = readFile(outFile);
  r.err = readFile(errFile);
  fs::remove(outFile);
  fs::remove(errFile);
  return r;
}
#endif

// Every file below the folder, as relative path -> bytes: a picture of what a
// run left on disk.
inline std::vector<std::pair<std::string, std::string>> snapshot(const fs::path& folder) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    if (e.is_regular_file()) files.emplace_back(fs::relative(e.path(), folder).generic_string(), readFile(e.path()));
    else if (e.is_directory()) files.emplace_back(fs::relative(e.path(), folder).generic_string() + "/", "");
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace quorvane::cli::testing
