#pragma once

#include <optional>
#include <string>
#include <string_view>

// What a property found: nothing when it holds, else the failure in words.
using Finding = std::optional<std::string>;

// Ends the run on a finding, saying what it is, so that the fuzzer keeps the
// input that shows it.
void AbortOnFinding(const Finding& finding);

// Bytes as a C string literal would write them, for the text of a finding.
std::string Shown(std::string_view bytes);
