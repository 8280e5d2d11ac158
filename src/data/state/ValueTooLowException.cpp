/*
 * Passes the message on unchanged to the constraint exception base.
 */
#include "data/state/ValueTooLowException.h"

namespace orlamo::state
{

ValueTooLowException::ValueTooLowException(const std::string& message)
    : ClassMemberConstraintException(message)
{
}

} // namespace orlamo::state
