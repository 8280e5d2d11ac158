/*
 * Only hands the parent to QObject; the enums need no code.
 */
#include "ui/constants/OrlamoEnum.h"

namespace orlamo::ui
{

OrlamoEnum::OrlamoEnum(QObject* parent)
    : QObject(parent)
{
}

} // namespace orlamo::ui
