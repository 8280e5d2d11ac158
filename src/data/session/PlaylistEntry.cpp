/*
 * Gives a playlist entry its accessors and its conversion to and from JSON, with reading sent
 * through the same checked setter that other callers use.
 */
#include "data/session/PlaylistEntry.h"

#include "data/session/CheckConstraint.h"
#include "data/session/GetStackOptional.h"

#include <utility>

namespace orlamo::session
{

PlaylistEntry::PlaylistEntry()
    : m_loopsConstraints(ClassMemberConstraints::integerRange(0, 2147483647))
{
}

PlaylistEntry::~PlaylistEntry() = default;

const std::optional<std::int64_t>& PlaylistEntry::loops() const
{
    return m_loops;
}

void PlaylistEntry::loops(const std::optional<std::int64_t>& value)
{
    // An unset count has nothing to check. The check runs before the assignment, so a count it
    // throws on, such as -1, leaves the old one in place.
    if (value) {
        CheckConstraint("loops", m_loopsConstraints, *value);
    }
    m_loops = value;
}

const ClassMemberConstraints& PlaylistEntry::loopsConstraints() const
{
    return m_loopsConstraints;
}

const std::string& PlaylistEntry::url() const
{
    return m_url;
}

void PlaylistEntry::url(const std::string& value)
{
    m_url = value;
}

void PlaylistEntry::url(std::string&& value)
{
    m_url = std::move(value);
}

void to_json(nlohmann::json& json, const PlaylistEntry& entry)
{
    json = nlohmann::json::object();
    json["loops"] = optionalToJson(entry.loops());
    json["url"] = entry.url();
}

void from_json(const nlohmann::json& json, PlaylistEntry& entry)
{
    entry.loops(get_stack_optional_integer(json, "loops", entry.loopsConstraints()));
    // Unlike loops, the url is required: at throws when it is missing, and get throws when it is
    // not a string.
    entry.url(json.at("url").get<std::string>());
}

} // namespace orlamo::session
