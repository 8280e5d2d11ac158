#pragma once

#include <optional>
#include <utility>

namespace orlamo::settings
{

// One setting: a compiled-in default and, once the user changed it, a user value that is never
// dropped again. The effective value is the user value where present.
template <typename T>
class SettingValue
{
public:
    explicit SettingValue(T defaultValue)
        : m_default(std::move(defaultValue))
    {
    }

    const T& value() const
    {
        return m_user ? *m_user : m_default;
    }

    const T& defaultValue() const
    {
        return m_default;
    }

    // Takes the new value as the user value unless it equals the effective one (a NaN never
    // does); returns whether the effective value changed.
    bool set(const T& newValue)
    {
        if (newValue == value()) {
            return false;
        }
        m_user = newValue;
        return true;
    }

private:
    T m_default;
    std::optional<T> m_user;
};

} // namespace orlamo::settings
