import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orlamo.Style

// Shown while the session is being exported as a bundle.
ProgressBarPopup {
    message: qsTr("Exporting Session Bundle")
    visible: BundleManager.saveInProgress
    progress: BundleManager.progress
    currentBytes: BundleManager.currentPos
    totalBytes: BundleManager.total
    elapsed: BundleManager.elapsed

    onCancelled: BundleManager.cancelSave()
}
