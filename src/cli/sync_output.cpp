/*
 * Turns what a run found, and what went wrong, into lines of text in one of three formats.
 * Findings and summaries go to one stream and fall silent with quiet; warnings and errors pass
 * through diagnostic() to the other stream and are printed even then. For GitHub, text is escaped
 * after it has been made printable, so that its escapes are the outermost layer. The folder kept
 * at construction decides how annotations name files.
 */
#include "sync_output.h"

#include <algorithm>
#include <ostream>
#include <system_error>

#include "platform/error_subject.h"
#include "platform/files.h"
#include "platform/printable_text.h"
#include "workflow/error_box.h"
#include "workflow/status_line.h"

namespace quorvane::cli {
namespace {

constexpr std::string_view kProgram = "quorvane-sync: ";

std::string inQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

// A missing platform returns at once, without comparing fields. Otherwise each changed field gives
// one part, so two changes read: Android RemoteDir is "a", should be "b", Android RemoteName is
// "c", should be "d".
std::string platformText(const PlatformChange& p) {
  if (p.platformAdded) return p.platform + " platform missing";
  std::string text;
  const auto part = [&](bool changed, const char* element, const std::string& was, const std::string& is) {
    if (!changed) return;
    if (!text.empty()) text += ", ";
    text += p.platform + " " + element + " is " + inQuotes(was) + ", should be " + inQuotes(is);
  };
  part(p.remoteDirChanged, "RemoteDir", p.oldRemoteDir, p.remoteDir);
  part(p.remoteNameChanged, "RemoteName", p.oldRemoteName, p.remoteName);
  return text;
}

// One pass over the original characters, so the "%" of an escape just written is not escaped
// again: "a:50%" becomes "a:50%25" as data and "a%3A50%25" as a property.
std::string escaped(std::string_view text, bool property) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '%': out += "%25"; break;
      case '\r': out += "%0D"; break;
      case '\n': out += "%0A"; break;
      case ':': out += property ? "%3A" : ":"; break;
      case ',': out += property ? "%2C" : ","; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

std::string outOfStepText(const DeployChange& change) {
  switch (change.kind) {
    case ChangeKind::Added:
      return change.localName + ": selected, but not in the deployment list";
    case ChangeKind::Removed:
      return change.localName + ": in the deployment list, but not selected";
    case ChangeKind::Updated:
      break;
  }
  std::string text = change.localName + ":";
  bool first = true;
  for (const PlatformChange& p : change.platforms) {
    // The first platform follows the ":" after a blank, later ones follow "; ", which keeps them
    // apart from the ", " used inside platformText.
    text += first ? " " : "; ";
    first = false;
    text += platformText(p);
  }
  return text;
}

std::string githubData(std::string_view text) { return escaped(text, false); }
std::string githubProperty(std::string_view text) { return escaped(text, true); }

std::string errorLine(const std::exception& error) {
  const std::string subject = errorSubjectText(error);
  const std::string message = errorBoxMessage(errorMessage(error));
  return (subject.empty() || namesSubject(message, subject) ? std::string() : subject + ": ") + message;
}

SyncOutput::SyncOutput(OutputFormat format, bool quiet, std::ostream& out, std::ostream& err)
    : format_(format), quiet_(quiet), out_(out), err_(err) {
  std::error_code ignored;
  // When the current folder cannot be determined, start_ stays empty and annotatedFile keeps paths
  // as given; the constructor does not throw for it.
  start_ = std::filesystem::current_path(ignored);
}

std::string SyncOutput::annotatedFile(const std::string& path) const {
  const std::filesystem::path relative = fsPath(path).lexically_relative(start_);
  // With /work as start, /work/App/A.dproj becomes App/A.dproj, while /home/A.dproj gives
  // ../home/A.dproj and so keeps its full path. The relative path is empty when none exists, as
  // between two drives; that test must come before *begin(), which an empty path does not allow.
  std::string file = start_.empty() || relative.empty() || *relative.begin() == ".." ? path : pathText(relative);
  std::replace(file.begin(), file.end(), '\\', '/');  // GitHub's paths, on every system
  return file;
}

void SyncOutput::diagnostic(const char* category, const char* code, const std::string& subject,
                            std::string_view text) {
  const std::string shown = printableText(subject);
  switch (format_) {
    case OutputFormat::Plain: {
      // A message that names its file in quotes needs no second naming.
      const std::string message = printableText(text);
      err_ << kProgram << (shown.empty() || namesSubject(message, shown) ? "" : shown + ": ") << message << '\n';
      return;
    }
    case OutputFormat::MSBuild:
      err_ << (shown.empty() ? std::string("quorvane-sync") : shown) << " : " << category << ' ' << code << ": "
           << printableText(text) << '\n';
      return;
    case OutputFormat::GitHub:
      err_ << "::" << category;
      if (!shown.empty()) err_ << " file=" << githubProperty(annotatedFile(shown));
      err_ << "::" << githubData(printableText(text)) << '\n';
      return;
  }
}

// Quiet drops only the line; runProject works out the exit status of --check from the report.
void SyncOutput::outOfStep(const std::string& project, const DeployChange& change) {
  if (quiet_) return;
  const std::string shown = printableText(project);
  switch (format_) {
    case OutputFormat::Plain:
      out_ << printableText(describeChange(change)) << '\n';
      return;
    case OutputFormat::MSBuild:
      out_ << shown << " : error " << kOutOfStepCode << ": " << printableText(outOfStepText(change)) << '\n';
      return;
    case OutputFormat::GitHub:
      out_ << "::error file=" << githubProperty(annotatedFile(shown))
           << "::" << githubData(printableText(outOfStepText(change))) << '\n';
      return;
  }
}

void SyncOutput::wouldChange(const DeployChange& change) {
  if (!quiet_) out_ << printableText(describeChange(change)) << '\n';
}

void SyncOutput::summary(const DeployReport& report) {
  if (!quiet_) out_ << deploySummary(report) << '\n';
}

void SyncOutput::line(std::string_view text) {
  if (!quiet_) out_ << printableText(text) << '\n';
}

void SyncOutput::warning(WarningKind kind, const std::string& subject, const std::string& message) {
  // Plain lines show no category, so this kind carries the word in its text; the other formats
  // already print "warning" through diagnostic and would say it twice.
  if (format_ == OutputFormat::Plain && kind == WarningKind::NoBackup) {
    diagnostic("warning", kWarningCode, subject, "warning: " + message);
    return;
  }
  diagnostic("warning", kWarningCode, subject, message);
}

void SyncOutput::error(const std::string& subject, std::string_view message) {
  diagnostic("error", kFailureCode, subject, errorBoxMessage(printableText(message)));
}

void SyncOutput::error(const std::exception& error) {
  // A null subject, for an error that names none, becomes the empty string. The call needs this->
  // because the parameter hides the method's name.
  const std::string* subject = subjectOf(error);
  this->error(subject ? *subject : std::string(), errorMessage(error));
}

}  // namespace quorvane::cli
