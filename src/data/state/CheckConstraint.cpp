/*
 * Checks integers against optional bounds and turns JSON numbers into checked integers.
 * JsonInteger first sorts a number by whether it fits the signed 64-bit range, and only one that
 * fits goes on to the member's own bounds. A range failure leaves as an exception whose message
 * names the member, the value and the bound.
 */
#include "data/state/CheckConstraint.h"

#include "data/session/JsonInteger.h"
#include "data/state/ClassMemberConstraintException.h"
#include "data/state/ValueTooHighException.h"
#include "data/state/ValueTooLowException.h"

#include <limits>

namespace orlamo::state
{

void CheckConstraint(const std::string& memberName, const ClassMemberConstraints& constraints, long long value)
{
    // Bounds are inclusive and an unset one is skipped: with a maximum of 10, 10 passes and 11
    // throws with "(11>10)" in the message.
    if (constraints.minInt && value < *constraints.minInt) {
        throw ValueTooLowException("Value too low for " + memberName + " (" + std::to_string(value) + "<" +
                                   std::to_string(*constraints.minInt) + ")");
    }
    if (constraints.maxInt && value > *constraints.maxInt) {
        throw ValueTooHighException("Value too high for " + memberName + " (" + std::to_string(value) + ">" +
                                    std::to_string(*constraints.maxInt) + ")");
    }
}

std::int64_t toCheckedInteger(const nlohmann::json& value, const std::string& memberName,
                              const ClassMemberConstraints& constraints)
{
    using Limits = std::numeric_limits<std::int64_t>;
    using session::JsonInteger;
    const JsonInteger number = JsonInteger::read(value);
    switch (number.range) {
    case JsonInteger::Range::Inside:
        break;
    case JsonInteger::Range::TooHigh:
        // Uses the number's text, since the number itself has no signed 64-bit form. With no
        // maximum set, the message names 9223372036854775807 as the bound.
        throw ValueTooHighException("Value too high for " + memberName + " (" + number.text + ">" +
                                    std::to_string(constraints.maxInt.value_or(Limits::max())) + ")");
    case JsonInteger::Range::TooLow:
        throw ValueTooLowException("Value too low for " + memberName + " (" + number.text + "<" +
                                   std::to_string(constraints.minInt.value_or(Limits::min())) + ")");
    case JsonInteger::Range::NotANumber:
        throw ClassMemberConstraintException("Value is not a number for " + memberName);
    }
    // Fitting 64 bits is not enough: with a range of 0 to 100, 250 counts as Inside above and is
    // turned down here.
    CheckConstraint(memberName, constraints, number.value);
    return number.value;
}

} // namespace orlamo::state
