#pragma once

#include <exception>

// The root of the framework's exceptions. A handler that lets one escape has
// it reported by the framework with the framework's own texts.
class CException : public std::exception {
public:
    const char* what() const noexcept override { return "framework exception"; }
};
