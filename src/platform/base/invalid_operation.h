#pragma once
#include <stdexcept>
#include <string>

// An operation called on an object that cannot perform it in its state
// (drawing on a canvas without a surface).
class EInvalidOperation : public std::runtime_error {
public:
    explicit EInvalidOperation(const std::string& message) : std::runtime_error(message) {}
};
