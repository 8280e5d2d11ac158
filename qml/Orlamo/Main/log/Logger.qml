import QtQml
import QtQuick

// Writes lines in one category through the QML console; the category is read at every call.
Item {
    property LoggingCategory category: LogCategories.defaultCategory

    function debug(...args) {
        console.debug(category, ...args);
    }

    function info(...args) {
        console.info(category, ...args);
    }

    function warn(...args) {
        console.warn(category, ...args);
    }

    function error(...args) {
        console.error(category, ...args);
    }
}
