/*
 * Hands the message to std::runtime_error, which keeps it for what().
 */
#include "data/state/ClassMemberConstraintException.h"

namespace orlamo::state
{

ClassMemberConstraintException::ClassMemberConstraintException(const std::string& message)
    : std::runtime_error(message)
{
}

} // namespace orlamo::state
