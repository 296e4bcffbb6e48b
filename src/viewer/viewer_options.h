#pragma once
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

// The viewer's command line: orvel-rel-viewer [-p N] [FILE], --help and
// --version. Qt's own options are taken out by the application first.
struct TViewerOptions {
    enum class TAction { Run, Help, Version, Error };
    TAction Action = TAction::Run;
    // The report to open; empty for none.
    std::string File;
    // The page to show first; 0 for the first page.
    int32_t StartPage = 0;
    // What was wrong with the line, for an Error.
    std::string Error;
};

// arguments: the command line after the program's name.
TViewerOptions ParseViewerOptions(const std::vector<std::string>& arguments);
void WriteViewerUsage(std::ostream& out);
void WriteViewerVersion(std::ostream& out);

// Answers --help and --version on standard output before any window is
// made, so that they need no display: the exit code when one of them was
// asked for (1 when the output could not be written), otherwise none.
std::optional<int> AnswerInfoOptions(int argc, char** argv);
