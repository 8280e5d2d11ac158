/*
 * Builds limits for integer members and defines the class's virtual destructor out of line.
 */
#include "data/state/ClassMemberConstraints.h"

namespace orlamo::state
{

ClassMemberConstraints::~ClassMemberConstraints() = default;

ClassMemberConstraints ClassMemberConstraints::integerRange(std::optional<std::int64_t> minimum,
                                                            std::optional<std::int64_t> maximum)
{
    // An empty optional leaves that side open; the double bounds stay unset.
    ClassMemberConstraints constraints;
    constraints.minInt = minimum;
    constraints.maxInt = maximum;
    return constraints;
}

} // namespace orlamo::state
