/*
 * Builds the limits of a record member. Each factory sets one pair of bounds and leaves the other
 * unset, so a check of the other type finds no limit.
 */
#include "data/session/ClassMemberConstraints.h"

namespace orlamo::session
{

ClassMemberConstraints::~ClassMemberConstraints() = default;

ClassMemberConstraints ClassMemberConstraints::integerRange(std::optional<std::int64_t> minimum,
                                                            std::optional<std::int64_t> maximum)
{
    // Starts with no bounds; an argument of nullopt keeps that side open.
    ClassMemberConstraints constraints;
    constraints.minInt = minimum;
    constraints.maxInt = maximum;
    return constraints;
}

ClassMemberConstraints ClassMemberConstraints::doubleRange(std::optional<double> minimum, std::optional<double> maximum)
{
    ClassMemberConstraints constraints;
    constraints.minDouble = minimum;
    constraints.maxDouble = maximum;
    return constraints;
}

} // namespace orlamo::session
