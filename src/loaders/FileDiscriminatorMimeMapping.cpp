/*
 * Fills the mapping from "entryLoader" alone; other keys in the document are ignored.
 */
#include "loaders/FileDiscriminatorMimeMapping.h"

namespace orlamo::conf
{

void from_json(const nlohmann::json& json, FileDiscriminatorMimeMapping& mapping)
{
    json.at("entryLoader").get_to(mapping.entryLoader);
}

} // namespace orlamo::conf
