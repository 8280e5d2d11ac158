/*
 * Holds five independent line layouts, which all start from one default; getters hand out
 * references to the stored strings, so a later set shows through them.
 */
#pragma once

#include <string>

namespace orlamo
{

// The formats of the log lines, one per message type, in fmt syntax with named arguments.
class LoggingConfig
{
public:
    // Milliseconds are zero-padded to three digits, so 7 prints as 007; a type shorter than five
    // characters is padded on the left; a category is padded or cut to exactly 30.
    static constexpr const char* DefaultFormat = "{time:%H:%M:%S}.{msec:03d} {type:>5} [{category:>30.30}] | {msg}";

    virtual ~LoggingConfig() = default;

    const std::string& getDebugFormat() const { return m_debugFormat; }
    const std::string& getInfoFormat() const { return m_infoFormat; }
    const std::string& getWarningFormat() const { return m_warningFormat; }
    const std::string& getCriticalFormat() const { return m_criticalFormat; }
    const std::string& getFatalFormat() const { return m_fatalFormat; }

    // The setters store the text as given, without checking its syntax.
    void setDebugFormat(const std::string& format) { m_debugFormat = format; }
    void setInfoFormat(const std::string& format) { m_infoFormat = format; }
    void setWarningFormat(const std::string& format) { m_warningFormat = format; }
    void setCriticalFormat(const std::string& format) { m_criticalFormat = format; }
    void setFatalFormat(const std::string& format) { m_fatalFormat = format; }

private:
    std::string m_debugFormat = DefaultFormat;
    std::string m_infoFormat = DefaultFormat;
    std::string m_warningFormat = DefaultFormat;
    std::string m_criticalFormat = DefaultFormat;
    std::string m_fatalFormat = DefaultFormat;
};

} // namespace orlamo
