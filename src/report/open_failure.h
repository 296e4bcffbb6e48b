#pragma once
#include <string>

// Why the reader could not open its input: the file it tried, the message
// it showed, and the system's reason ("No such file or directory"), empty
// when the system gave none.
struct TOpenFailure {
    std::string FileName;
    std::string Message;
    std::string Reason;
};
