import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orlamo.Style

// Shown while a session bundle is being extracted.
ProgressBarPopup {
    message: qsTr("Loading Session Bundle")
    visible: BundleManager.openInProgress
    progress: BundleManager.progress
    currentBytes: BundleManager.currentPos
    totalBytes: BundleManager.total
    elapsed: BundleManager.elapsed

    onCancelled: BundleManager.cancelOpen()
}
