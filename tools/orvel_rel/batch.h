#pragma once
#include <functional>
#include <string>
#include <vector>

#include "orvel_rel/cli_options.h"

// The options every command that takes many files shares (constants, so
// that the commands' static tables can copy them).
inline constexpr TOptionSpec kFilesFromOption{"files-from", 0, "LIST",
                                              "also the report files named in LIST, one a line\n"
                                              "(- for standard input)"};
inline constexpr TOptionSpec kOutputDirOption{"output-dir", 0, "DIR", "write each output into DIR, named after its input"};
inline constexpr TOptionSpec kSkipExistingOption{"skip-existing", 0, "",
                                                 "with --output-dir, leave out inputs whose output exists"};
inline constexpr TOptionSpec kJobsOption{"jobs", 'j', "N", "work on N threads (files, and the pages of one file)"};
inline constexpr TOptionSpec kVerboseOption{"verbose", 'v', "", "say what was written"};

// The report files of a call: the operands, then one name a line of
// --files-from LIST ("-": standard input; empty lines are skipped).
std::vector<std::string> BatchInputs(const TCliArgs& args, std::vector<std::string> operands);

// The output of `input` in `folder`: its name with its extension replaced
// by `extension` (".pdf"); standard input is "stdin".
std::string BatchOutput(const std::string& folder, const std::string& input, const std::string& extension);

// Refuses, as a usage error naming both, two inputs whose outputs would be
// the same file (a/X.REL and b/X.REL into one folder, or one file named
// twice): one would overwrite the other.
void RefuseSharedOutputs(const std::vector<std::string>& inputs,
                         const std::function<std::string(const std::string&)>& output);

// Runs work on every input, on up to `jobs` threads at once. Each runs with
// the input as the subject of its messages; an exception it throws is
// written there and counts as a failure (exit 1), and one failing input
// does not stop the others. With several inputs a progress line counts
// them on a terminal, and at the end a line names every failed one.
// Answers the one input's code, or with several kExitOk when all
// succeeded, kExitPagesFailed when some failed, kExitFileError when all did.
int RunBatch(const std::vector<std::string>& inputs, int jobs, const std::function<int(const std::string&)>& work);
