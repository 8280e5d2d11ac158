// Makes the compiled-in plugin of Orlamo.Media known to the QML engine before main runs.
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Orlamo_MediaPlugin)
