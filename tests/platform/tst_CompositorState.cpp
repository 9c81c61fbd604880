#include "CompositorState.h"
#include "NeededTool.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

// The compositor decision, on a private X server whose compositing
// manager's selection the test takes and gives up itself.
class TstCompositorState : public QObject
{
    Q_OBJECT

    QProcess xvfb;
    QByteArray display;

    // Claims "_NET_WM_CM_S0" the way a compositing manager does; the
    // selection is free again when the connection closes.
    struct FakeCompositor
    {
        xcb_connection_t* c = nullptr;
        xcb_window_t window = XCB_NONE;
        xcb_atom_t selection = XCB_NONE;
        explicit FakeCompositor(const QByteArray& display)
        {
            int screenNumber = 0;
            c = xcb_connect(display.constData(), &screenNumber);
            if (xcb_connection_has_error(c))
                return;
            xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
            window = xcb_generate_id(c);
            xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                              XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
            const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screenNumber);
            xcb_intern_atom_reply_t* atom =
                xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(name.size()), name.constData()), nullptr);
            if (atom) {
                selection = atom->atom;
                std::free(atom);
            }
            own(window);
        }
        ~FakeCompositor() { xcb_disconnect(c); }
        // Takes the selection, or with XCB_NONE gives it up while the
        // connection stays open.
        void own(xcb_window_t owner)
        {
            xcb_set_selection_owner(c, owner, selection, XCB_CURRENT_TIME);
            std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); // a round trip
        }
    };

private slots:
    // Starts a private server and returns its display, or empty when it
    // did not come up. Servers of other network namespaces may be given the
    // same display number and then compile their keymaps into the same file
    // at the same moment, which can end one of them: the caller tries again.
    QByteArray startServer(QString* why)
    {
        // -displayfd: the server picks a free display and writes its number.
        xvfb.setProcessChannelMode(QProcess::SeparateChannels);
        xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                            QStringLiteral("-screen"), QStringLiteral("0"),
                                            QStringLiteral("64x64x24"), QStringLiteral("-nolisten"),
                                            QStringLiteral("tcp"), QStringLiteral("-noreset")});
        if (!xvfb.waitForStarted(10000)) {
            *why = QStringLiteral("Xvfb cannot be started here");
            return QByteArray();
        }
        QByteArray number;
        QDeadlineTimer deadline(20000);
        while (!number.contains('\n') && !deadline.hasExpired() && xvfb.state() == QProcess::Running) {
            xvfb.waitForReadyRead(200);
            number += xvfb.readAllStandardOutput();
        }
        const QByteArray shown = ':' + number.trimmed();
        // Up means it answers a round trip.
        bool up = false;
        if (number.contains('\n') && xvfb.state() == QProcess::Running) {
            xcb_connection_t* c = xcb_connect(shown.constData(), nullptr);
            if (!xcb_connection_has_error(c)) {
                xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
                up = reply != nullptr;
                std::free(reply);
            }
            xcb_disconnect(c);
        }
        if (up)
            return shown;
        *why = QString::fromLocal8Bit(xvfb.readAllStandardError());
        xvfb.kill();
        xvfb.waitForFinished(5000);
        return QByteArray();
    }

    void initTestCase()
    {
        QString why;
        for (int attempt = 0; attempt < 5 && display.isEmpty(); ++attempt) {
            display = startServer(&why);
            if (display.isEmpty() && why == QLatin1String("Xvfb cannot be started here"))
                NEEDED_TOOL_OR_SKIP("Xvfb cannot be started here");
        }
        QVERIFY2(!display.isEmpty(), qPrintable(why));
    }

    void cleanupTestCase()
    {
        if (xvfb.state() == QProcess::Running) {
            xvfb.terminate();
            xvfb.waitForFinished(5000);
        }
    }

    void byPlatform_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<bool>("composited");
        QTest::newRow("offscreen") << QStringLiteral("offscreen") << false;
        QTest::newRow("minimal") << QStringLiteral("minimal") << false;
        QTest::newRow("frame buffer") << QStringLiteral("linuxfb") << false;
        QTest::newRow("wayland") << QStringLiteral("wayland") << true;
        QTest::newRow("wayland with EGL") << QStringLiteral("wayland-egl") << true;
    }
    void byPlatform()
    {
        QFETCH(QString, platform);
        QFETCH(bool, composited);
        QCOMPARE(CompositorState::activeFor(platform, display), composited);
        QCOMPARE(CompositorState(platform, display).isActive(), composited);
    }

    void x11SelectionOwner()
    {
        QVERIFY(!CompositorState::activeFor(QStringLiteral("xcb"), display));
        {
            FakeCompositor compositor(display);
            QVERIFY(!xcb_connection_has_error(compositor.c));
            QVERIFY(CompositorState::activeFor(QStringLiteral("xcb"), display));
        }
        QTRY_VERIFY(!CompositorState::activeFor(QStringLiteral("xcb"), display));
    }

    // The kept answer, asked once, follows a compositing manager that
    // starts, gives up its selection, takes it again and quits.
    void keptAnswerFollowsTheSelectionOwner()
    {
        CompositorState state(QStringLiteral("xcb"), display);
        QVERIFY(!state.isActive());
        {
            FakeCompositor compositor(display);
            QVERIFY(!xcb_connection_has_error(compositor.c));
            QTRY_VERIFY(state.isActive());
            compositor.own(XCB_NONE);
            QTRY_VERIFY(!state.isActive());
            compositor.own(compositor.window);
            QTRY_VERIFY(state.isActive());
        }
        QTRY_VERIFY(!state.isActive());
    }

    // A compositing manager that was there before the question.
    void keptAnswerOfARunningCompositor()
    {
        FakeCompositor compositor(display);
        QVERIFY(!xcb_connection_has_error(compositor.c));
        CompositorState state(QStringLiteral("xcb"), display);
        QVERIFY(state.isActive());
    }

    void unreachableX11ServerIsNotComposited()
    {
        QTemporaryDir dir;
        const QByteArray nowhere = QFile::encodeName(dir.path()) + "/no-server:0";
        QVERIFY(!CompositorState::activeFor(QStringLiteral("xcb"), nowhere));
        QVERIFY(!CompositorState(QStringLiteral("xcb"), nowhere).isActive());
    }

    void offscreenApplication()
    {
        // The suite runs on the offscreen platform: nobody blends there.
        if (QGuiApplication::platformName() != QLatin1String("offscreen"))
            QSKIP("needs the offscreen platform");
        QVERIFY(!CompositorState::active());
    }
};

QTEST_MAIN(TstCompositorState)
#include "tst_CompositorState.moc"
