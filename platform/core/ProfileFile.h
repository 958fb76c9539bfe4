#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A profile file of Windows-style sections and keys, held as its lines so that
// writing it back keeps every other section, key, comment and blank line.
// Section and key names match without regard to ASCII case. Of two sections
// of one name, and of two keys of one name in a section, the first one wins:
// it is the one read and set; a later one is never read.
class CProfileFile {
public:
    // Parses text in INI form: "[Section]" lines, "key=value" lines, and
    // comment lines beginning with ";". Other lines are kept as they are, and
    // so is a UTF-8 byte order mark at the very start.
    static CProfileFile Parse(std::string_view text);
    // Reads the file at path; a missing or unreadable file gives an empty
    // profile. Only a regular file of at most 1 MiB is read, without waiting
    // on a pipe; anything else is ignored with a line on standard error
    // ("path: larger than 1 MiB, ignored"), once for each file and cause.
    static CProfileFile Read(const std::string& path);

    bool HasSection(std::string_view section) const;

    std::optional<std::string> Get(std::string_view section, std::string_view key) const;
    // The keys of a section in file order; empty when there is no such section.
    std::vector<std::string> Keys(std::string_view section) const;

    // Sets a key, adding the section at the end and the key at the end of its
    // section when they are new.
    void Set(std::string_view section, std::string_view key, std::string_view value);
    void Remove(std::string_view section, std::string_view key);

    std::string Text() const;

private:
    void InsertLines(std::size_t index, std::vector<std::string> lines);

    std::vector<std::string> m_lines;  // without their "\n"
    bool m_bFinalNewline = true;       // whether the text ends with "\n" after the last line
    bool m_bByteOrderMark = false;     // whether the text begins with one
};

// The calls the program makes, each reading the file afresh, as Read does.
// Writes replace the file atomically (a temporary file beside it, on the disk
// before it is renamed over the file) and only when its text changes; they
// return false when the file cannot be written, and for a file Read ignores:
// a pipe, a directory or a link to a device is never replaced.
std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, const std::string& path);
int GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue,
                         const std::string& path);
// A null value removes the key.
bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               const std::string* value, const std::string& path);

// A profile file of the given name in the user's configuration directory:
// $XDG_CONFIG_HOME, by default ~/.config.
std::string ProfileFilePath(std::string_view fileName);
