/*
 * Enforces the bounds of record members and reads bounded integers from JSON. An integer goes from
 * get_stack_optional_integer through toCheckedInteger, where JsonInteger first settles whether it
 * fits 64 bits at all, and then to CheckConstraint for the member's own bounds. Failures leave as
 * exceptions whose text names the member, the value and the bound.
 */
#include "data/session/CheckConstraint.h"

#include "data/session/ClassMemberConstraintException.h"
#include "data/session/JsonInteger.h"
#include "data/session/ValueTooHighException.h"
#include "data/session/ValueTooLowException.h"

#include <limits>

namespace orlamo::session
{

namespace
{

// Bounds are inclusive and an unset one is skipped: with a maximum of 1.0, the value 1.0 passes
// and 1.5 throws.
template <typename T>
void checkBounds(const std::string& name, const std::optional<T>& minimum, const std::optional<T>& maximum, T value)
{
    if (minimum && value < *minimum) {
        throw ValueTooLowException("Value too low for " + name + " (" + std::to_string(value) + "<" +
                                   std::to_string(*minimum) + ")");
    }
    if (maximum && value > *maximum) {
        throw ValueTooHighException("Value too high for " + name + " (" + std::to_string(value) + ">" +
                                    std::to_string(*maximum) + ")");
    }
}

} // namespace

void CheckConstraint(const std::string& name, const ClassMemberConstraints& constraints, double value)
{
    checkBounds(name, constraints.minDouble, constraints.maxDouble, value);
}

void CheckConstraint(const std::string& name, const ClassMemberConstraints& constraints, std::int64_t value)
{
    checkBounds(name, constraints.minInt, constraints.maxInt, value);
}

std::int64_t toCheckedInteger(const nlohmann::json& value, const std::string& name,
                              const ClassMemberConstraints& constraints)
{
    using Limits = std::numeric_limits<std::int64_t>;
    // Fractions are already truncated here, so 1.9 is checked and returned as 1.
    const JsonInteger number = JsonInteger::read(value);
    switch (number.range) {
    case JsonInteger::Range::Inside:
        break;
    // No converted value exists in this case, so the message uses the number's text. Without a
    // maximum it shows the type's: 9223372036854775808>9223372036854775807.
    case JsonInteger::Range::TooHigh:
        throw ValueTooHighException("Value too high for " + name + " (" + number.text + ">" +
                                    std::to_string(constraints.maxInt.value_or(Limits::max())) + ")");
    case JsonInteger::Range::TooLow:
        throw ValueTooLowException("Value too low for " + name + " (" + number.text + "<" +
                                   std::to_string(constraints.minInt.value_or(Limits::min())) + ")");
    case JsonInteger::Range::NotANumber:
        throw ClassMemberConstraintException("Value is not a number for " + name);
    }
    // Fitting 64 bits is not enough: with a minimum of -1, the value -2 gets this far and throws
    // here.
    CheckConstraint(name, constraints, number.value);
    return number.value;
}

std::optional<std::int64_t> get_stack_optional_integer(const nlohmann::json& value, const char* key,
                                                       const ClassMemberConstraints& constraints)
{
    if (!value.is_object()) {
        return std::nullopt;
    }
    const auto member = value.find(key);
    // An explicit null counts as a missing key, which matches how optionalToJson writes an unset
    // value.
    if (member == value.end() || member->is_null()) {
        return std::nullopt;
    }
    return toCheckedInteger(*member, key, constraints);
}

} // namespace orlamo::session
