/*
 * Hands the message to the base exception and keeps no state itself.
 */
#include "data/session/ValueTooHighException.h"

namespace orlamo::session
{

ValueTooHighException::ValueTooHighException(const std::string& message)
    : ClassMemberConstraintException(message)
{
}

} // namespace orlamo::session
