#pragma once
#include <string>

// An object holding one string: the value of a named value.
class TRPStringObject {
public:
    explicit TRPStringObject(std::string value) : Value(std::move(value)) {}
    std::string Value;
};
