#include "platform/core/ProfileFile.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>

#include "platform/core/File.h"
#include "platform/core/ReplacementFile.h"

namespace {

constexpr std::size_t npos = std::string::npos;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

inline bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char ca = static_cast<unsigned char>(a[i]);
        unsigned char cb = static_cast<unsigned char>(b[i]);
        if (static_cast<unsigned>(ca - 'A') < 26u)
            ca += 'a' - 'A';
        if (static_cast<unsigned>(cb - 'A') < 26u)
            cb += 'a' - 'A';
        if (ca != cb)
            return false;
    }
    return true;
}

// What one line of the file is.
struct CLine {
    enum Kind { blank, comment, section, key, other } kind = other;
    std::string_view name;       // the section's or the key's name
    std::size_t valueBegin = 0;  // key: the value's bytes in the line, blanks trimmed
    std::size_t valueEnd = 0;
};

CLine Classify(std::string_view line) {
    CLine result;
    const std::string_view trimmed = Trim(line);
    if (trimmed.empty()) {
        result.kind = CLine::blank;
    } else if (trimmed.front() == ';') {
        result.kind = CLine::comment;
    } else if (trimmed.front() == '[') {
        const std::size_t close = trimmed.find(']');
        if (close != npos) {
            result.kind = CLine::section;
            result.name = Trim(trimmed.substr(1, close - 1));
        }
    } else if (const std::size_t eq = line.find('='); eq != npos) {
        const std::string_view name = Trim(line.substr(0, eq));
        if (!name.empty()) {
            result.kind = CLine::key;
            result.name = name;
            std::size_t begin = eq + 1;
            std::size_t end = line.size();
            while (begin < end && IsBlank(line[begin]))
                ++begin;
            while (end > begin && IsBlank(line[end - 1]))
                --end;
            result.valueBegin = begin;
            result.valueEnd = end;
        }
    }
    return result;
}

std::string_view ValueOf(std::string_view line, const CLine& info) {
    std::string_view value = line.substr(info.valueBegin, info.valueEnd - info.valueBegin);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
    }
    return value;
}

// A value as written in the file: quoted where reading it back would
// otherwise change it; a line break ends it, since it cannot be kept.
std::string FormatValue(std::string_view value) {
    value = value.substr(0, value.find_first_of("\r\n"));
    const bool quote =
        !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()) ||
                           (value.size() >= 2 && value.front() == '"' && value.back() == '"'));
    std::string result;
    result.reserve(value.size() + 2);
    if (quote)
        result += '"';
    result.append(value);
    if (quote)
        result += '"';
    return result;
}

// a + b + c, built by appending (operator+ on a literal trips a false
// warning of GCC 12 under -O3).
std::string Concat(std::string_view a, std::string_view b, std::string_view c = {}) {
    std::string result;
    result.reserve(a.size() + b.size() + c.size());
    result.append(a).append(b).append(c);
    return result;
}

// The lines of the first section of that name: [header + 1, end), or header == npos.
struct CSectionRange {
    std::size_t header = npos;
    std::size_t end = npos;
};

CSectionRange FindSection(const std::vector<std::string>& lines, std::string_view section) {
    CSectionRange range;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const CLine info = Classify(lines[i]);
        if (info.kind != CLine::section)
            continue;
        if (range.header != npos) {
            range.end = i;
            return range;
        }
        if (EqualsNoCase(info.name, section))
            range.header = i;
    }
    if (range.header != npos)
        range.end = lines.size();
    return range;
}

// Where a new key goes in a section: after its last line that is not blank,
// but before a comment block that stands, after a blank line, just above the
// next section's header (it belongs to that section).
std::size_t KeyInsertPosition(const std::vector<std::string>& lines, const CSectionRange& range) {
    std::size_t last = range.header;
    for (std::size_t i = range.header + 1; i < range.end; ++i) {
        if (Classify(lines[i]).kind != CLine::blank)
            last = i;
    }
    if (range.end < lines.size()) {
        std::size_t k = last;
        while (k > range.header && Classify(lines[k]).kind == CLine::comment)
            --k;
        if (k < last && k > range.header && Classify(lines[k]).kind == CLine::blank) {
            while (k > range.header && Classify(lines[k]).kind == CLine::blank)
                --k;
            last = k;
        }
    }
    return last + 1;
}

// A profile larger than this is no profile this program wrote: reading it
// whole (a link to /dev/zero never ends) could take all the memory there is.
constexpr std::size_t kMaxProfileBytes = std::size_t(1) << 20;

// Says on standard error, once for each file and cause, that a profile is
// not read: the program goes on with its defaults.
void WarnIgnored(const std::string& path, std::string_view cause) {
    static std::mutex mutex;
    static std::set<std::string> warned;
    std::string line = Concat(path, ": ", cause);
    line += ", ignored\n";
    const std::lock_guard<std::mutex> lock(mutex);
    if (warned.insert(line).second)
        std::fwrite(line.data(), 1, line.size(), stderr);
}

// How reading a profile went. A missing file is an empty profile; one
// refused (not a regular file, too large, unreadable) must not be replaced
// by what little a write knows.
enum class ProfileRead { read, missing, refused };

// Reads only a regular file, and never waits on a pipe.
ProfileRead ReadProfileText(const std::string& path, std::string& text) {
    text.clear();
    CFile file;
    CFileException error(CFileException::none, 0, path);
    if (!file.Open(path, CFile::modeRead | CFile::regularFileOnly, &error)) {
        if (error.m_cause == CFileException::isDirectory) {
            WarnIgnored(path, "a directory");
        } else if (error.m_cause == CFileException::notRegularFile) {
            WarnIgnored(path, "not a regular file");
        }
        return error.m_lOsError == ENOENT ? ProfileRead::missing : ProfileRead::refused;
    }
    try {
        char buffer[8192];
        std::size_t got;
        do {
            got = file.Read(buffer, sizeof buffer);
            text.append(buffer, got);
            if (text.size() > kMaxProfileBytes) {
                text.clear();
                WarnIgnored(path, "larger than 1 MiB");
                return ProfileRead::refused;
            }
        } while (got == sizeof buffer);
    } catch (const CFileException&) {
        text.clear();
        return ProfileRead::refused;
    }
    return ProfileRead::read;
}

// Creates the directories of path that are missing (as private directories,
// like the configuration directory itself).
bool MakeDirectories(const std::string& directory) {
    if (directory.empty())
        return true;
    struct stat st;
    if (::stat(directory.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    for (std::size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
        const std::string part = directory.substr(0, slash);
        if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == npos)
            break;
    }
    return ::stat(directory.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Writes text to a temporary file beside the file path names and renames it
// over that file. Anything but a regular file (a pipe, a link to a device)
// is left alone.
bool ReplaceFile(const std::string& path, const std::string& text) {
    try {
        const CSaveTarget target = ResolveSaveTarget(path);
        if (target.status && !S_ISREG(target.status->st_mode))
            return false;
        const std::size_t slash = target.path.rfind('/');
        if (slash != npos && !MakeDirectories(target.path.substr(0, slash == 0 ? 1 : slash)))
            return false;
        CReplacementFile out(target, path);
        out.File().Write(text.data(), text.size());
        out.Commit();
        return true;
    } catch (const CFileException&) {
        return false;
    }
}

}  // namespace

CProfileFile CProfileFile::Parse(std::string_view text) {
    CProfileFile profile;
    // Editors that save UTF-8 may put a byte order mark before the first line.
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        profile.m_bByteOrderMark = true;
        text.remove_prefix(kByteOrderMark.size());
    }
    if (text.empty())
        return profile;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t newline = text.find('\n', begin);
        if (newline == npos) {
            profile.m_lines.emplace_back(text.substr(begin));
            profile.m_bFinalNewline = false;
            break;
        }
        profile.m_lines.emplace_back(text.substr(begin, newline - begin));
        begin = newline + 1;
        if (begin == text.size())
            break;
    }
    return profile;
}

CProfileFile CProfileFile::Read(const std::string& path) {
    std::string text;
    if (ReadProfileText(path, text) != ProfileRead::read)
        return CProfileFile();
    return Parse(text);
}

std::optional<std::string> CProfileFile::Get(std::string_view section, std::string_view key) const {
    const CSectionRange range = FindSection(m_lines, section);
    if (range.header == npos)
        return std::nullopt;
    for (std::size_t i = range.header + 1; i < range.end; ++i) {
        const CLine info = Classify(m_lines[i]);
        if (info.kind == CLine::key && EqualsNoCase(info.name, key)) {
            return std::string(ValueOf(m_lines[i], info));
        }
    }
    return std::nullopt;
}

bool CProfileFile::HasSection(std::string_view section) const {
    return FindSection(m_lines, section).header != npos;
}

std::vector<std::string> CProfileFile::Keys(std::string_view section) const {
    std::vector<std::string> keys;
    const CSectionRange range = FindSection(m_lines, section);
    if (range.header == npos)
        return keys;
    for (std::size_t i = range.header + 1; i < range.end; ++i) {
        const CLine info = Classify(m_lines[i]);
        if (info.kind != CLine::key)
            continue;
        bool seen = false;  // a repeated key is the first one's shadow
        for (const std::string& known : keys)
            seen = seen || EqualsNoCase(known, info.name);
        if (!seen)
            keys.emplace_back(info.name);
    }
    return keys;
}

void CProfileFile::InsertLines(std::size_t index, std::vector<std::string> lines) {
    // New lines end as the file's lines do.
    bool crlf = false;
    for (const std::string& line : m_lines) {
        if (!line.empty() && line.back() == '\r') {
            crlf = true;
            break;
        }
    }
    if (crlf) {
        for (std::string& line : lines)
            line += '\r';
    }
    // Lines added after a last line that had no newline give it one.
    if (index >= m_lines.size())
        m_bFinalNewline = true;
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(index),
                   std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
}

void CProfileFile::Set(std::string_view section, std::string_view key, std::string_view value) {
    const std::string formatted = FormatValue(value);
    const CSectionRange range = FindSection(m_lines, section);
    if (range.header == npos) {
        std::vector<std::string> lines;
        if (!m_lines.empty() && Classify(m_lines.back()).kind != CLine::blank)
            lines.emplace_back();
        lines.push_back(Concat("[", section, "]"));
        lines.push_back(Concat(key, "=", formatted));
        InsertLines(m_lines.size(), std::move(lines));
        return;
    }
    for (std::size_t i = range.header + 1; i < range.end; ++i) {
        std::string& line = m_lines[i];
        const CLine info = Classify(line);
        if (info.kind == CLine::key && EqualsNoCase(info.name, key)) {
            // In place: the key as it was spelled, the blanks around the value.
            line.replace(info.valueBegin, info.valueEnd - info.valueBegin, formatted);
            return;
        }
    }
    InsertLines(KeyInsertPosition(m_lines, range), {Concat(key, "=", formatted)});
}

void CProfileFile::Remove(std::string_view section, std::string_view key) {
    const CSectionRange range = FindSection(m_lines, section);
    if (range.header == npos)
        return;
    std::size_t end = range.end;
    for (std::size_t i = range.header + 1; i < end;) {
        const CLine info = Classify(m_lines[i]);
        if (info.kind == CLine::key && EqualsNoCase(info.name, key)) {
            m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(i));
            --end;
        } else {
            ++i;
        }
    }
    if (m_lines.empty())
        m_bFinalNewline = true;
}

std::string CProfileFile::Text() const {
    std::string text;
    std::size_t size = kByteOrderMark.size();
    for (const std::string& line : m_lines)
        size += line.size() + 1;
    text.reserve(size);
    if (m_bByteOrderMark)
        text += kByteOrderMark;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        text += m_lines[i];
        if (i + 1 < m_lines.size() || m_bFinalNewline)
            text += '\n';
    }
    return text;
}

std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, const std::string& path) {
    std::optional<std::string> value = CProfileFile::Read(path).Get(section, key);
    return value ? std::move(*value) : std::string(defaultValue);
}

int GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue,
                         const std::string& path) {
    const std::optional<std::string> value = CProfileFile::Read(path).Get(section, key);
    if (!value || value->empty())
        return defaultValue;
    // Decimal digits after an optional sign, as far as they go; 0 when there are none.
    std::size_t i = 0;
    bool negative = false;
    if (i < value->size() && ((*value)[i] == '-' || (*value)[i] == '+'))
        negative = (*value)[i++] == '-';
    long long result = 0;
    for (; i < value->size() && (*value)[i] >= '0' && (*value)[i] <= '9'; ++i) {
        if (result <= static_cast<long long>(INT_MAX) + 1)
            result = result * 10 + ((*value)[i] - '0');
    }
    if (negative)
        result = -result;
    if (result > INT_MAX)
        return INT_MAX;
    if (result < INT_MIN)
        return INT_MIN;
    return static_cast<int>(result);
}

bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               const std::string* value, const std::string& path) {
    std::string original;
    if (ReadProfileText(path, original) == ProfileRead::refused)
        return false;
    CProfileFile profile = CProfileFile::Parse(original);
    if (value != nullptr) {
        profile.Set(section, key, *value);
    } else {
        profile.Remove(section, key);
    }
    const std::string text = profile.Text();
    if (text == original)
        return true;
    return ReplaceFile(path, text);
}

std::string ProfileFilePath(std::string_view fileName) {
    std::string directory;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') {
        directory = config;
    } else {
        const char* home = std::getenv("HOME");
        if (home != nullptr && home[0] != '\0') {
            directory = home;
        } else if (const passwd* pw = ::getpwuid(::getuid());
                   pw != nullptr && pw->pw_dir != nullptr) {
            directory = pw->pw_dir;
        }
        while (!directory.empty() && directory.back() == '/')
            directory.pop_back();
        directory += "/.config";
    }
    while (!directory.empty() && directory.back() == '/')
        directory.pop_back();
    return directory.append("/").append(fileName);
}
