#include "ui/icons/FontAwesomeIcons.h"

#include <QtGlobal>

// The icons are compiled into this static library from a generated resource file; naming its
// initialiser here makes the linker keep them wherever the class is linked.
[[maybe_unused]] static const bool fontAwesomeResourcesLinked = [] {
    Q_INIT_RESOURCE(fontawesome);
    return true;
}();

namespace orlamo::ui
{

FontAwesomeIcons::FontAwesomeIcons(QObject* parent)
    : QObject(parent)
{
}

} // namespace orlamo::ui

#include "moc_FontAwesomeIcons.cpp"
