// Starts the real program on a private X server with a session whose one player plays a clip of
// one colour and then a picture of another, and reads the screen inside the player's window: the
// clip's colour shows, then the picture's; then the program is closed and must end cleanly.
#include "XvfbServer.h"
#include "support/TestHarness.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace
{

// Bounds that only catch a hang: the program, the media backend and the server all start here.
constexpr int PatienceMs = 60000;

// Replies from xcb are allocated with malloc and belong to the caller, so Reply releases them with
// free instead of delete.
struct XcbDeleter
{
    void operator()(void* reply) const
    {
        std::free(reply);
    }
};
template<typename T>
using Reply = std::unique_ptr<T, XcbDeleter>;

// A small X client with its own connection, separate from the program under test. Each query sends
// its request and waits for the reply at once, so answers are never stale by more than one round
// trip. A failed query gives an empty value instead of an error, which lets the polling checks of
// the test try again.
class XClient
{
public:
    explicit XClient(const QString& display)
        : m_connection(xcb_connect(display.toLocal8Bit().constData(), nullptr))
    {
        // xcb_connect returns a connection object even when it fails, so the error state has to be
        // asked for. After a failure the setup data must not be read, and m_root stays XCB_NONE.
        if (ok()) {
            m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        }
    }
    ~XClient()
    {
        xcb_disconnect(m_connection);
    }
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    bool ok() const
    {
        return xcb_connection_has_error(m_connection) == 0;
    }

    xcb_atom_t atom(const char* name)
    {
        // The 0 asks the server to create the atom when it does not exist yet, so XCB_ATOM_NONE
        // comes back only when the request itself fails.
        Reply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, strlen(name), name), nullptr));
        return reply ? reply->atom : XCB_ATOM_NONE;
    }

    QString title(xcb_window_t window)
    {
        const xcb_atom_t utf8 = atom("UTF8_STRING");
        const std::pair<xcb_atom_t, xcb_atom_t> names[] = {{atom("_NET_WM_NAME"), utf8},
                                                            {XCB_ATOM_WM_NAME, XCB_ATOM_STRING}};
        // The UTF-8 title is tried first and the older WM_NAME second. A property that is missing
        // or of another type has a value length of zero, so the loop goes on to the next. The
        // limit of 1024 counts 32-bit units, which is 4096 bytes.
        for (const auto& [property, type] : names) {
            Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
                m_connection, xcb_get_property(m_connection, 0, window, property, type, 0, 1024), nullptr));
            if (reply && xcb_get_property_value_length(reply.get()) > 0) {
                return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                         xcb_get_property_value_length(reply.get()));
            }
        }
        return {};
    }

    // Every viewable window in the tree whose title is the given one.
    QList<xcb_window_t> windowsTitled(const QString& wanted, bool prefix = false)
    {
        // Walks the tree breadth first from the root: windows are taken from the front and their
        // children are added at the back. The whole tree has to be searched because a titled
        // window need not be a direct child of the root.
        QList<xcb_window_t> found;
        QList<xcb_window_t> pending{m_root};
        while (!pending.isEmpty()) {
            const xcb_window_t window = pending.takeFirst();
            Reply<xcb_query_tree_reply_t> tree(
                xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr));
            // A window can be destroyed between being listed and being queried; it then has no
            // tree reply and is left out.
            if (!tree) {
                continue;
            }
            const xcb_window_t* children = xcb_query_tree_children(tree.get());
            for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
                pending.append(children[i]);
            }
            const QString title = this->title(window);
            if ((prefix ? title.startsWith(wanted) : title == wanted) && isViewable(window)) {
                found.append(window);
            }
        }
        return found;
    }

    bool isViewable(xcb_window_t window)
    {
        Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
        // Viewable means that the window and all its ancestors are mapped; a mapped window inside
        // an unmapped parent does not count.
        return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    std::optional<QRect> rectOnScreen(xcb_window_t window)
    {
        Reply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
        // The position in the geometry reply is relative to the parent window, so only the size is
        // taken from it. The place on the screen comes from translating the window's own corner
        // (0, 0) to the root.
        Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
            m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0), nullptr));
        if (!geometry || !origin) {
            return std::nullopt;
        }
        return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    }

    // What the screen shows in that rectangle, as a screenshot would.
    QImage grab(const QRect& rect)
    {
        Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(
            m_connection,
            xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, rect.x(), rect.y(), rect.width(),
                          rect.height(), ~0u),
            nullptr));
        // The image below is read as four bytes per pixel, the layout of a depth 24 picture;
        // another depth would be misread, so it gives a null image.
        if (!image || image->depth != 24) {
            return {};
        }
        // This QImage only borrows the reply's buffer, which is freed on return, hence the deep
        // copy.
        const QImage view(xcb_get_image_data(image.get()), rect.width(), rect.height(), QImage::Format_RGB32);
        return view.copy();
    }

    // Sends the WM_DELETE_WINDOW message that a window manager sends for its close button, so the
    // program runs its normal closing path and is not killed. With an empty event mask the server
    // delivers it to the client that created the window.
    void askToClose(xcb_window_t window)
    {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = atom("WM_PROTOCOLS");
        event.data.data32[0] = atom("WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        // xcb only queues the event; without the flush it could stay in the buffer while the test
        // waits for the program to end.
        xcb_flush(m_connection);
    }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_root = XCB_NONE;
};

// The share of the picture's pixels that are clearly of the colour.
double shareOf(const QImage& image, QRgb wanted)
{
    // A failed grab counts as no match, so the caller polls again, and the division below never
    // meets an empty image.
    if (image.isNull()) {
        return 0;
    }
    qsizetype matching = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // The tolerance absorbs the small shifts of video encoding and colour conversion. For
            // red (255, 0, 0), a pixel of (200, 10, 10) matches, since 55 is below 60, while (195,
            // 0, 0) does not; pure blue is off by 255 in two channels.
            if (qAbs(qRed(pixel) - qRed(wanted)) < 60 && qAbs(qGreen(pixel) - qGreen(wanted)) < 60
                && qAbs(qBlue(pixel) - qBlue(wanted)) < 60) {
                ++matching;
            }
        }
    }
    return double(matching) / double(image.width() * image.height());
}

bool runFfmpeg(const QString& folder, const QStringList& arguments)
{
    QProcess ffmpeg;
    ffmpeg.setWorkingDirectory(folder);
    ffmpeg.start(QStringLiteral("ffmpeg"), QStringList{"-hide_banner", "-loglevel", "error", "-y"} + arguments);
    // waitForFinished is also false when ffmpeg cannot be started, so a missing tool fails here as
    // well as an encoding error or a hang.
    return ffmpeg.waitForFinished(120000) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
}

} // namespace

class TestPlayerWindowXvfb : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_media.isValid());
        QVERIFY(runFfmpeg(m_media.path(), {"-f", "lavfi", "-i", "color=c=red:s=640x360:r=25:d=4", "-c:v", "libx264",
                                           "-pix_fmt", "yuv420p", "red.mp4"}));
        QVERIFY(runFfmpeg(m_media.path(), {"-f", "lavfi", "-i", "color=c=blue:s=640x360:d=1", "-frames:v", "1", "blue.png"}));
        QFile session(m_media.filePath(QStringLiteral("colours.orlamo")));
        QVERIFY(session.open(QIODevice::WriteOnly));
        // The window is given in fractions of the display. At 1280 x 1024 they become x 320, y
        // 768, width 640 and height 256, the rectangle that the test compares with.
        session.write(QStringLiteral(R"({"players": [{"autoPlay": true, "name": "Colours",
            "playlist": [{"url": "%1"}, {"url": "%2"}],
            "window": {"x": 0.25, "y": 0.75, "width": 0.5, "height": 0.25, "opacity": 1.0, "displayIndex": 0}}]})")
                          .arg(m_media.filePath(QStringLiteral("red.mp4")), m_media.filePath(QStringLiteral("blue.png")))
                          .toUtf8());
    }

    void clipThenPictureShowInTheWindowThenTheProgramEnds_data()
    {
        // Both rows run the same steps; the flag only leaves out the wait for the picture, so that
        // closing is tried once with a still image and once with a running video.
        QTest::addColumn<bool>("closeDuringClip");
        QTest::newRow("closed while the picture shows") << false;
        QTest::newRow("closed while the clip plays") << true;
    }

    void clipThenPictureShowInTheWindowThenTheProgramEnds()
    {
        QFETCH(bool, closeDuringClip);
        // Declared first so that it is destroyed last: when a check fails and returns early, the X
        // client disconnects and the program is killed while their server still runs.
        XvfbServer server;
        if (!server.start()) {
            QSKIP("Xvfb could not be started");
        }
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), server.display());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("QT_MEDIA_BACKEND"), QStringLiteral("gstreamer"));
        // Keeps the program away from the user's own settings.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_media.filePath(QStringLiteral("config")));
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QStringLiteral(ORLAMO_EXECUTABLE), {m_media.filePath(QStringLiteral("colours.orlamo"))});
        QVERIFY(program.waitForStarted());

        XClient x(server.display());
        QVERIFY(x.ok());
        const QString title = QStringLiteral("Orlamo - Colours");
        // The window appears only after the program has started and loaded the session, so its
        // title is polled for.
        QTRY_VERIFY_WITH_TIMEOUT(!x.windowsTitled(title).isEmpty(), PatienceMs);
        const xcb_window_t window = x.windowsTitled(title).first();
        // Display of 1280 x 1024: its lower quarter, a quarter in from the left. Clear of the
        // dashboard (1080 x 720 at the top left), which no window manager keeps below it here.
        const std::optional<QRect> rect = x.rectOnScreen(window);
        QVERIFY(rect.has_value());
        QCOMPARE(*rect, QRect(320, 768, 640, 256));
        // Inside the window, clear of its edges and of a fitted picture's bars.
        const QRect inside = rect->adjusted(rect->width() / 4, rect->height() / 4, -rect->width() / 4, -rect->height() / 4);

        // The inner rectangle is 320 x 128 at (480, 832). A 640 x 360 picture fitted into 640 x
        // 256 is about 455 wide, with bars of about 92 on either side, and the margin of 160
        // clears them.
        QImage shot;
        // The grab is assigned inside the condition, so shot still holds the very image that
        // passed when it is saved below.
        QTRY_VERIFY_WITH_TIMEOUT(shareOf(shot = x.grab(inside), qRgb(255, 0, 0)) > 0.9, PatienceMs);
        shot.save(QDir::current().filePath(QStringLiteral("player-window-clip.png")));
        if (!closeDuringClip) {
            QTRY_VERIFY_WITH_TIMEOUT(shareOf(shot = x.grab(inside), qRgb(0, 0, 255)) > 0.9,
                                     PatienceMs);
            shot.save(QDir::current().filePath(QStringLiteral("player-window-picture.png")));
        }

        // Closing the dashboard ends the program, media still loaded; the player windows, never
        // closed by a user, are closed with it.
        // Titled with the session file's name after its own.
        const QList<xcb_window_t> dashboards = x.windowsTitled(QStringLiteral("Orlamo Control Panel"), true);
        QVERIFY(!dashboards.isEmpty());
        x.askToClose(dashboards.first());
        // If the program still runs after ten seconds, the player windows that are left get the
        // same request, and the longer wait decides.
        if (!program.waitForFinished(10000)) {
            for (const xcb_window_t player : x.windowsTitled(QStringLiteral("Orlamo - "), true)) {
                x.askToClose(player);
            }
            QVERIFY(program.waitForFinished(PatienceMs));
        }
        // waitForFinished also succeeds after a crash, so both the exit status and the code are
        // compared.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }

private:
    QTemporaryDir m_media;
};

ORLAMO_TEST_MAIN(TestPlayerWindowXvfb)
#include "tst_PlayerWindowXvfb.moc"
