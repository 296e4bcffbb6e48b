#pragma once
#include <stdexcept>
#include <string>

// A help file that cannot be opened or read: missing, unreadable, not a
// compiled help file, damaged, or without the asked-for topic. The message
// is the reason in Portuguese, ready to follow the file's path in a message
// box.
class EHelpFileError : public std::runtime_error {
public:
    explicit EHelpFileError(const std::string& reason) : std::runtime_error(reason) {}
};
