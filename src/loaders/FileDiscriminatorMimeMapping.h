#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

namespace orlamo::conf
{

// Which MIME types enter a playlist, and how: load type name to MIME type names.
class FileDiscriminatorMimeMapping
{
public:
    virtual ~FileDiscriminatorMimeMapping() = default;

    std::map<std::string, std::vector<std::string>> entryLoader;
};

// Throws the JSON library's errors for a root that is not an object, a missing "entryLoader" or
// values of the wrong type.
void from_json(const nlohmann::json& json, FileDiscriminatorMimeMapping& mapping);

} // namespace orlamo::conf
