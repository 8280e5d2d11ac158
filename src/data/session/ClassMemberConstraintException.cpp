/*
 * Passes the message to std::runtime_error, whose what() returns it.
 */
#include "data/session/ClassMemberConstraintException.h"

namespace orlamo::session
{

ClassMemberConstraintException::ClassMemberConstraintException(const std::string& message)
    : std::runtime_error(message)
{
}

} // namespace orlamo::session
