/*
 * Holds the placement and look of a player's window and converts them to and from JSON. Each
 * bounded member has its own constraints, fixed at construction, and its setter checks a value
 * against them before storing it. from_json uses the same setters, so values from a file and from
 * code obey the same limits. An unset value passes unchecked and is written as null.
 */
#include "data/session/PlayerWindow.h"

#include "data/session/CheckConstraint.h"
#include "data/session/GetStackOptional.h"

namespace orlamo::session
{

namespace
{

// The common bounds of the geometry and the opacity, both ends included.
ClassMemberConstraints fraction()
{
    return ClassMemberConstraints::doubleRange(0.0, 1.0);
}

} // namespace

// The display index has a minimum of -1 and no maximum, because the number of displays is not
// known here.
PlayerWindow::PlayerWindow()
    : m_displayIndexConstraints(ClassMemberConstraints::integerRange(-1, std::nullopt))
    , m_heightConstraints(fraction())
    , m_opacityConstraints(fraction())
    , m_widthConstraints(fraction())
    , m_xConstraints(fraction())
    , m_yConstraints(fraction())
{
}

PlayerWindow::~PlayerWindow() = default;

const std::optional<AspectRatioMode>& PlayerWindow::aspectRatioMode() const
{
    return m_aspectRatioMode;
}

// Needs no check, since from_json of the mode yields only the three named values.
void PlayerWindow::aspectRatioMode(const std::optional<AspectRatioMode>& value)
{
    m_aspectRatioMode = value;
}

const std::optional<std::int64_t>& PlayerWindow::displayIndex() const
{
    return m_displayIndex;
}

void PlayerWindow::displayIndex(const std::optional<std::int64_t>& value)
{
    // -1 and 0 pass; -2 throws ValueTooLowException and the previous index stays.
    if (value) {
        CheckConstraint("displayIndex", m_displayIndexConstraints, *value);
    }
    m_displayIndex = value;
}

const ClassMemberConstraints& PlayerWindow::displayIndexConstraints() const
{
    return m_displayIndexConstraints;
}

const std::optional<double>& PlayerWindow::height() const
{
    return m_height;
}

void PlayerWindow::height(const std::optional<double>& value)
{
    // Like the other bounded setters, this checks first and stores second, so an exception leaves
    // the member as it was.
    if (value) {
        CheckConstraint("height", m_heightConstraints, *value);
    }
    m_height = value;
}

const ClassMemberConstraints& PlayerWindow::heightConstraints() const
{
    return m_heightConstraints;
}

const std::optional<double>& PlayerWindow::opacity() const
{
    return m_opacity;
}

void PlayerWindow::opacity(const std::optional<double>& value)
{
    // 0.0 is a valid opacity and differs from unset, which says that no value was given.
    if (value) {
        CheckConstraint("opacity", m_opacityConstraints, *value);
    }
    m_opacity = value;
}

const ClassMemberConstraints& PlayerWindow::opacityConstraints() const
{
    return m_opacityConstraints;
}

const std::optional<double>& PlayerWindow::width() const
{
    return m_width;
}

void PlayerWindow::width(const std::optional<double>& value)
{
    // Each fraction is checked by itself: a width of 0.5 is accepted whatever x holds.
    if (value) {
        CheckConstraint("width", m_widthConstraints, *value);
    }
    m_width = value;
}

const ClassMemberConstraints& PlayerWindow::widthConstraints() const
{
    return m_widthConstraints;
}

const std::optional<double>& PlayerWindow::x() const
{
    return m_x;
}

void PlayerWindow::x(const std::optional<double>& value)
{
    // Negative values throw, so x cannot start left of 0.0.
    if (value) {
        CheckConstraint("x", m_xConstraints, *value);
    }
    m_x = value;
}

const ClassMemberConstraints& PlayerWindow::xConstraints() const
{
    return m_xConstraints;
}

const std::optional<double>& PlayerWindow::y() const
{
    return m_y;
}

void PlayerWindow::y(const std::optional<double>& value)
{
    // The name passed here appears in the exception's message and matches the JSON key, which
    // helps to find the value in a file.
    if (value) {
        CheckConstraint("y", m_yConstraints, *value);
    }
    m_y = value;
}

const ClassMemberConstraints& PlayerWindow::yConstraints() const
{
    return m_yConstraints;
}

// Starts from an empty object, so whatever the target held before is dropped. Unset members appear
// as null instead of being left out.
void to_json(nlohmann::json& json, const PlayerWindow& window)
{
    json = nlohmann::json::object();
    json["aspectRatioMode"] = optionalToJson(window.aspectRatioMode());
    json["displayIndex"] = optionalToJson(window.displayIndex());
    json["height"] = optionalToJson(window.height());
    json["opacity"] = optionalToJson(window.opacity());
    json["width"] = optionalToJson(window.width());
    json["x"] = optionalToJson(window.x());
    json["y"] = optionalToJson(window.y());
}

// Sets every member, so old values do not survive a missing key. If one throws, the members before
// it have already changed.
void from_json(const nlohmann::json& json, PlayerWindow& window)
{
    // A missing key or null gives unset, but an unknown name throws std::runtime_error.
    window.aspectRatioMode(get_stack_optional<AspectRatioMode>(json, "aspectRatioMode"));
    // Read by the integer helper and not by get_stack_optional, as a plain conversion would wrap a
    // number such as 9223372036854775808 to a negative one. The setter then repeats the bounds
    // check.
    window.displayIndex(get_stack_optional_integer(json, "displayIndex", window.displayIndexConstraints()));
    // A whole number is converted to double, so 1 reads as 1.0; a string raises the library's type
    // error.
    window.height(get_stack_optional<double>(json, "height"));
    window.opacity(get_stack_optional<double>(json, "opacity"));
    window.width(get_stack_optional<double>(json, "width"));
    window.x(get_stack_optional<double>(json, "x"));
    window.y(get_stack_optional<double>(json, "y"));
}

} // namespace orlamo::session
