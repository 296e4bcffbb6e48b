#pragma once
#include <string>

// The print-to-file destination that a report header names. The name
// comes from outside and was written for Windows in the ANSI code page:
// it is decoded to a file name of this system, names that only mean
// something on Windows (drive letters, backslash paths, printer ports) are
// refused, and a relative name is resolved against the current working
// directory, so that the user is asked about the one path that will be
// written.
class THeaderOutputFile {
public:
    // Decodes and resolves a header's name.
    explicit THeaderOutputFile(const std::string& ansiName);

    // The name as decoded (UTF-8), for messages: control characters are
    // shown as escapes (\n, \x1B).
    const std::string& Name() const { return FName; }
    // The absolute path with symbolic links of its existing part resolved,
    // and a link at its end followed even when its target does not exist
    // yet: the file that will be written. Empty when the name is refused.
    const std::string& Path() const { return FPath; }
    // Why the name cannot be used here; empty when it can.
    const std::string& Refusal() const { return FRefusal; }

    // Why a file cannot be written at the path; empty when it can. Nothing
    // is created. A symbolic link is judged by its target; the folder must
    // exist and be writable, and an existing entry must be writable and not
    // a directory (a FIFO or a device is written in place).
    static std::string WriteProblem(const std::string& path);

private:
    std::string FName;
    std::string FPath;
    std::string FRefusal;
};
