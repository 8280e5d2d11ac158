/*
 * Passes the message on unchanged to the constraint exception base.
 */
#include "data/state/ValueTooHighException.h"

namespace orlamo::state
{

ValueTooHighException::ValueTooHighException(const std::string& message)
    : ClassMemberConstraintException(message)
{
}

} // namespace orlamo::state
