pragma Singleton

import QtQml
import QtQuick

import "./LogCategoryNames.js" as LogCategoryNames

// One logging category per area of the user interface, so QML lines can be filtered by area
// with the same rules as the native categories.
Item {
    readonly property LoggingCategory defaultCategory: LoggingCategory {
        name: LogCategoryNames.getFullName("Default")
    }
    readonly property LoggingCategory player: LoggingCategory {
        name: LogCategoryNames.getFullName("Player")
    }
    readonly property LoggingCategory playerControls: LoggingCategory {
        name: LogCategoryNames.getFullName("PlayerControls")
    }
    readonly property LoggingCategory playlist: LoggingCategory {
        name: LogCategoryNames.getFullName("Playlist")
    }
    readonly property LoggingCategory dashboard: LoggingCategory {
        name: LogCategoryNames.getFullName("Dashboard")
    }
    readonly property LoggingCategory dashboardControls: LoggingCategory {
        name: LogCategoryNames.getFullName("DashboardControls")
    }
    readonly property LoggingCategory settings: LoggingCategory {
        name: LogCategoryNames.getFullName("Settings")
    }
    readonly property LoggingCategory arranger: LoggingCategory {
        name: LogCategoryNames.getFullName("Arranger")
    }
}
