#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/ProfileFile.h"

// One key of the profile's [Options] section as the window holds it for a
// run. It is read once; a value its parser refuses (or no value) is the
// default for the run, and the key is left as it is. A value given on the
// command line holds for the run alone and is never written. A value the
// user changes in a dialog or a menu is written at once, this key alone,
// in any run; the profile keeps every other key as it is.
template <class T>
class CProfileOption {
public:
    using Parse = std::optional<T> (*)(std::string_view text);
    using Format = std::string (*)(const T& value);

    CProfileOption(std::string_view key, T defaultValue, Parse parse, Format format)
        : m_key(key),
          m_default(defaultValue),
          m_value(std::move(defaultValue)),
          m_parse(parse),
          m_format(format) {}

    static constexpr std::string_view kSection = "Options";

    void Load(const std::string& profilePath) {
        const std::string text = GetPrivateProfileString(kSection, m_key, {}, profilePath);
        m_value = m_parse(text).value_or(m_default);
    }
    void SetForRun(T value) { m_value = std::move(value); }
    // The user's choice: written when it differs from the value in force.
    // False when the profile could not be written; the choice holds for the
    // run all the same.
    bool Change(T value, const std::string& profilePath) {
        if (value == m_value)
            return true;
        m_value = std::move(value);
        const std::string text = m_format(m_value);
        return WritePrivateProfileString(kSection, m_key, &text, profilePath);
    }
    const T& Value() const { return m_value; }

private:
    std::string m_key;
    T m_default;
    T m_value;
    Parse m_parse;
    Format m_format;
};
