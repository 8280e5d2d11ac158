#pragma once

#include <QString>
#include <QTemporaryDir>

#include <string>

namespace orlamo
{

// Gives the process its environment defaults; owns a temporary folder for files they point at.
class EnvironmentHandler
{
public:
    EnvironmentHandler();

    void setEnvironmentVariableIfUnset(const std::string& name, const std::string& value);
    void writeEnvironmentVariable(const std::string& name, const std::string& value);
    void setEnvironmentVariableToTempDirIfUnset(const std::string& name);
    void setEnvironmentVariableToTempFileIfUnset(const std::string& name, const QString& file);
    void setOrAppendTempDirToPathEnvironmentVariable(const std::string& name);
    void copyDirectoryToTempDir(const std::string& directory, const std::string& subfolder) const;

    QString tempDirPath() const;

private:
    static bool isSet(const std::string& name);

    QTemporaryDir m_tempDir;
};

} // namespace orlamo
