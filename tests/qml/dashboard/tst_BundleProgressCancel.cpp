// The loading popup's Cancel against the real bundle manager. The worker is held at its first
// progress report until the test has acted, so nothing depends on how fast the machine is.
#include "../../bundle/ZipFixture.h"
#include "bundle/BundleManager.h"
#include "bundle/BundleManagerWorker.h"
#include "support/TestHarness.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <memory>

using orlamo::bundle::BundleManager;
using orlamo::bundle::BundleManagerWorker;
using orlamo::test::ZipFixture;

// Opens a large bundle through the engine's own manager twice, once cancelled from the popup and
// once left to finish, and checks what the popup shows around each job. Both tests share one
// window, popup and manager, so the second also sees what the first left behind. A test arms the
// hold before openBundle(), acts on the popup while the worker blocks, then calls goOn() before it
// waits for the job's end.
class TestBundleProgressCancel : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QQmlEngine m_engine;
    // Declared after m_engine, so it is destroyed before the engine that created it.
    std::unique_ptr<QObject> m_window;
    QObject* m_popup = nullptr;
    BundleManager* m_manager = nullptr;
    QSemaphore m_goOn;
    std::atomic<bool> m_reported{false};
    QMetaObject::Connection m_hold;

    QUrl bundle() const { return QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("Big.orbundle"))); }

    bool popupVisible() const { return m_popup->property("visible").toBool(); }
    // The popup builds its content when it first shows.
    QQuickItem* cancelButton() const { return m_window->findChild<QQuickItem*>(QStringLiteral("cancelButton")); }

    // Holds the worker at the next job's first progress report until goOn() is called.
    void holdAtFirstReport()
    {
        m_reported = false;
        // The direct connection runs the lambda in the thread that emits the signal, so blocking
        // there stops the job while the test's event loop goes on.
        m_hold = connect(
            m_manager->worker().data(), &BundleManagerWorker::bundleOpenProgress, m_manager->worker().data(),
            [this] {
                // exchange() returns the old value: the first report gets false and blocks, later
                // ones get true and pass.
                if (!m_reported.exchange(true)) {
                    // The time limit lets the worker go on by itself if a failed check returns
                    // before goOn().
                    m_goOn.tryAcquire(1, 60000);
                }
            },
            Qt::DirectConnection);
    }

    // Each release must be matched by one held report; a permit left over would let the next job's
    // hold through at once.
    void goOn()
    {
        disconnect(m_hold);
        m_goOn.release();
    }

    void clickCancel()
    {
        auto* window = qobject_cast<QQuickWindow*>(m_window.get());
        QQuickItem* button = cancelButton();
        QVERIFY(button);
        // A 100 by 40 button is hit at its local (50, 20), mapped to the scene because
        // mouseClick() takes window coordinates.
        const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // 8 << 20 makes a clip of 8388608 bytes beside a session with no players.
        QVERIFY(ZipFixture::write(m_dir.filePath(QStringLiteral("Big.orbundle")),
                                  {{"Session.orlamo", R"({ "players": [] })"}, {"clip.mp4", QByteArray(8 << 20, 'c')}}));
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&m_engine);
        component.setData("import QtQuick\nimport Orlamo.Main\n"
                          "Window { width: 800; height: 600; visible: true\n"
                          "    property alias popup: popup\n"
                          "    BundleLoadingDialog { id: popup }\n"
                          "}\n",
                          QUrl(QStringLiteral("qrc:/cancelTest.qml")));
        m_window.reset(component.create());
        QVERIFY2(m_window, qPrintable(component.errorString()));
        QVERIFY(QTest::qWaitForWindowExposed(qobject_cast<QWindow*>(m_window.get())));
        m_popup = m_window->property("popup").value<QObject*>();
        QVERIFY(m_popup);
        // Before the popup first shows there is no button, so tests must wait for the popup before
        // using cancelButton().
        QVERIFY(!cancelButton());
        // Asks the engine for its singleton, so the test drives the same instance that QML in this
        // engine uses.
        m_manager = m_engine.singletonInstance<BundleManager*>(qmlTypeId("Orlamo.Main", 254, 0, "BundleManager"));
        QVERIFY(m_manager);
    }

    void cancelPressedTwiceStopsTheOpenOnce()
    {
        // The signal is looked up by name in the meta-object, which gives the spy a QMetaMethod
        // without needing a C++ type for the popup.
        const int cancelledIndex = m_popup->metaObject()->indexOfSignal("cancelled()");
        QSignalSpy cancelled(m_popup, m_popup->metaObject()->method(cancelledIndex));
        QSignalSpy stopped(m_manager, &BundleManager::bundleOpenCancelled);
        holdAtFirstReport();
        m_manager->openBundle(bundle());
        QTRY_VERIFY_WITH_TIMEOUT(popupVisible(), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(m_popup->property("opened").toBool(), 60000);
        QVERIFY(cancelButton()->isEnabled());

        clickCancel();
        // The first click has disabled the button, so this one must not emit cancelled() again.
        clickCancel();
        QCOMPARE(cancelled.count(), 1);
        QVERIFY(!cancelButton()->isEnabled());
        // Still shown: only the end of the job closes it.
        QVERIFY(popupVisible());

        goOn();
        // wait() sees only a signal that arrives after it starts; the count accepts one that came
        // earlier.
        QVERIFY(stopped.wait(60000) || stopped.count() == 1);
        QTRY_VERIFY_WITH_TIMEOUT(!popupVisible(), 60000);
        QVERIFY(!m_popup->property("cancelling").toBool());
        QVERIFY(!m_manager->bundle());
    }

    void nextJobStartsWithCancelEnabled()
    {
        QSignalSpy changed(m_manager, &BundleManager::bundleChanged);
        holdAtFirstReport();
        m_manager->openBundle(bundle());
        QTRY_VERIFY_WITH_TIMEOUT(popupVisible(), 60000);
        // The cancelled job disabled this same button, so it must have been enabled again for this
        // one.
        QVERIFY(cancelButton()->isEnabled());
        QCOMPARE(m_popup->property("message").toString(), QStringLiteral("Loading Session Bundle"));
        goOn();
        QTRY_VERIFY_WITH_TIMEOUT(m_manager->bundle() != nullptr, 60000);
        QTRY_VERIFY_WITH_TIMEOUT(!popupVisible(), 60000);
        m_manager->closeBundle();
    }

    void cleanupTestCase()
    {
        m_window.reset();
    }
};

ORLAMO_TEST_MAIN(TestBundleProgressCancel)

#include "tst_BundleProgressCancel.moc"
