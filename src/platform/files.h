#pragma once
// The few places where the tool's UTF-8 path texts meet the file system.
// Paths inside the tool are Windows paths (backslashes); on other systems a
// backslash is taken as a folder separator when a path reaches the disk.
#include <filesystem>
#include <string>
#include <string_view>

namespace quorvane {

// The file system path for a path text of the tool.
std::filesystem::path fsPath(std::string_view utf8);
// The path text (UTF-8) for a file system path.
std::string pathText(const std::filesystem::path& path);

// True for the characters that end a path's folder part: backslash and colon
// (and the slash, which both systems accept as a separator).
bool isPathDelimiter(char c);
// Everything up to and including the last delimiter; empty when there is none.
std::string_view folderPart(std::string_view path);
// Everything after the folder part.
std::string_view namePart(std::string_view path);

// The full path of a path text, as error messages show it.
std::string fullPathText(std::string_view utf8);

// A path as messages and the status line show it: with the platform's own
// folder separator ("data/images/" on POSIX, "data\images\" on Windows).
// LocalName values are no such paths: they stay Windows paths everywhere.
std::string shownPath(std::string_view path);
// The same with the separator given: every "\" and "/" becomes it.
std::string pathWithSeparator(std::string_view path, char separator);

// The reason given for a path that names a pipe, a device or anything else
// that is neither a regular file nor a folder, where a file is to be read.
inline constexpr const char* kNotRegularFile = "It is not a regular file";

// True when the path names something that exists (links followed) and is
// neither a regular file nor a folder: a pipe, a socket, a device. Found
// without opening it, as opening a pipe to read waits for a writer for good.
bool namesSpecialFile(std::string_view path);

// "<what> file "<full path>". <reason>", the form of every file error.
std::string fileErrorText(std::string_view what, std::string_view path, std::string_view reason);

// The system's reason for an error code (errno on POSIX, GetLastError on Windows).
std::string systemErrorMessage(int code);

}  // namespace quorvane
