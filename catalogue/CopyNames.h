#pragma once

#include <optional>
#include <string>
#include <string_view>

// The names that file managers, browsers and office programs give a copy of
// a file, each as a form of the name before its extension: {name} stands for
// the name copied, {n} for a number (1 to 9999, no leading zero), {nth} for
// an ordinal ("3rd"). The help file states the same table.
struct CCopyNameForm {
    std::string_view form;
    std::string_view example;  // a copy of "report.docx"
};
inline constexpr CCopyNameForm kCopyNameForms[] = {
    {"{name} - Copy", "report - Copy.docx"},
    {"{name} - Copy ({n})", "report - Copy (2).docx"},
    {"{name} ({n})", "report (1).docx"},
    {"{name} (copy)", "report (copy).docx"},
    {"{name} (another copy)", "report (another copy).docx"},
    {"{name} ({nth} copy)", "report (3rd copy).docx"},
    {"{name} copy", "report copy.docx"},
    {"{name} copy {n}", "report copy 2.docx"},
    {"Copy of {name}", "Copy of report.docx"},
};

// The name a copy's name copies ("report - Copy (2).docx" gives
// "report.docx"; a copy of a copy, the first name), or nothing when name is
// no copy's. The name copied must hold a letter and end in neither a blank
// nor a dash: "1 (2).jpg", "(1).txt" and "report - copy.docx" are left as
// they are, and so is a form that does not end the name ("Top (1) Hits.mp3"). The extension is what
// follows the last dot, unless that holds a blank or a "(".
std::optional<std::string> CopiedName(std::string_view name);

// The name a file is filed under: with copies joined, the name it copies,
// else its own. storage holds the name made when it is not name itself.
std::string_view FilingName(std::string_view name, bool bCopiesJoined, std::string& storage);
