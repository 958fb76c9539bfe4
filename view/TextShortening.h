#pragma once

#include <string>
#include <string_view>
#include <vector>

// Texts wider than their room, shortened with an ellipsis in the middle so
// that their start and their end stay readable. Widths are given per byte
// of the text: a character's width at its first byte and 0 at the bytes
// that continue it, so that cuts fall only between characters. A text that
// fits comes back whole; a room too small for the ellipsis gets nothing.

inline constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

// A file name keeps its start and its end with the extension, the end
// from the start of a word where one starts near enough:
// "QUARTERLY REPORT OF THE…FINAL.ODT".
std::string ShortenName(std::string_view name, const std::vector<int>& cxBytes, int cxEllipsis,
                        int cxRoom);

// A directory keeps, above all, its end, in whole directories where they
// fit, and then its drive and first directory:
// "c:\lib\google-cloud-sdk\…\network_services\__pycache__\". Room left
// shows the last characters of the directory before the kept end, which
// most likely tells rows apart, when eight or more of them fit:
// "c:\lib\…k_services\__pycache__\".
std::string ShortenDirectory(std::string_view directory, const std::vector<int>& cxBytes,
                             int cxEllipsis, int cxRoom);
