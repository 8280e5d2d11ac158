/*
 * Leaves storing the message to the base exception's constructor.
 */
#include "data/session/ValueTooLowException.h"

namespace orlamo::session
{

ValueTooLowException::ValueTooLowException(const std::string& message)
    : ClassMemberConstraintException(message)
{
}

} // namespace orlamo::session
