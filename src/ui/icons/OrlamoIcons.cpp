/*
 * Holds only the constructor and moc's code; the URLs are in the header.
 */
#include "ui/icons/OrlamoIcons.h"

namespace orlamo::ui
{

OrlamoIcons::OrlamoIcons(QObject* parent)
    : QObject(parent)
{
}

} // namespace orlamo::ui

#include "moc_OrlamoIcons.cpp"
