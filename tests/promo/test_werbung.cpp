/*
 * Checks the frmWerbung advertisement window: its fixed 499 × 339 size, centred placement, close
 * box and icon, that its image is the advertisement picture, and how its transparent hot spots in
 * moreLinks answer the mouse and keyboard. Each test creates a testing::TestEnvironment, whose
 * fake launcher records the URLs it is asked to open, before the window, and shows the window
 * before sending input; key tests also wait for it to become active. The hot spots open counter
 * addresses with IDs 10, 11 and 64 from top to bottom, once per click or key activation. Closing
 * the window must end the event loop with code 0.
 */
#include "assets/art.h"
#include "promo/frmwerbung.h"
#include "tests/support/fakes.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QtTest>

class WerbungTest : public QObject {
    Q_OBJECT
private slots:
    void windowIsAFixedCentredWindowWithCloseBoxOnly();
    void windowShowsTheAdvertisementPicture();
    void clickGoesToTheDownloadAddressUnderIt_data();
    void clickGoesToTheDownloadAddressUnderIt();
    void everyClickLaunchesAgainAndTheWindowStays();
    void doubleClickOnAHotSpotLaunchesOnce();
    void failedLaunchIsSilent();
    void keyboardReachesEachProductAndOpensOnlyTheOneInFocus_data();
    void keyboardReachesEachProductAndOpensOnlyTheOneInFocus();
    void heldEnterOpensTheAddressOnce();
    void escapeClosesTheWindow();
    void closingTheWindowEndsTheProgram_data();
    void closingTheWindowEndsTheProgram();
};

namespace {

// Clicks go through the window as the desktop delivers them, so a click lands on whatever
// control lies under the point.
void clickAt(frmWerbung& window, QPoint point) {
    // The point is in the window's logical coordinates, the same ones as the picture, and
    // mouseClick sends a press and a release to the QWindow.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, point);
}

void showAndWait(frmWerbung& window) {
    window.show();
    // Grabs and clicks only reach a window that is already exposed, so each test waits for that.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
}

// Keys go to the active window only.
void showActive(frmWerbung& window) {
    showAndWait(window);
    window.activateWindow();
    // activateWindow only asks for activation, so the wait makes sure key events have somewhere to
    // go.
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

} // namespace

void WerbungTest::windowIsAFixedCentredWindowWithCloseBoxOnly() {
    testing::TestEnvironment env;
    frmWerbung window;
    showAndWait(window);

    QCOMPARE(window.windowTitle(), QStringLiteral("Velquist Software"));
    // Equal minimum and maximum sizes mean the player cannot resize it; 499 × 339 is also the area
    // compared with the picture below.
    QCOMPARE(window.size(), QSize(499, 339));
    QCOMPARE(window.minimumSize(), window.maximumSize());
    const Qt::WindowFlags flags = window.windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!window.windowIcon().isNull());
    const QPoint screenCentre = window.screen()->availableGeometry().center();
    // The frame is the desktop's; a few pixels of it may lie off the exact centre.
    const QPoint offCentre = window.frameGeometry().center() - screenCentre;
    // A frame 3 px right and 4 px low of the centre gives a Manhattan length of 7 and passes; 9 px
    // off in total fails.
    QVERIFY(offCentre.manhattanLength() <= 8);
    // Each hot spot shows the WhatsThis cursor over it.
    for (const platform::ClickLabel* hotSpot : window.moreLinks)
        QCOMPARE(hotSpot->cursor().shape(), Qt::WhatsThisCursor);
}

void WerbungTest::windowShowsTheAdvertisementPicture() {
    testing::TestEnvironment env;
    frmWerbung window;
    showAndWait(window);

    // The hot spots are transparent: nothing of them may cover the "mehr" graphics.
    const QImage shown = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The picture is asked for at the grab's pixel ratio, converted to the same format and cropped
    // to the grab's size, so only pixels the window shows are compared.
    const QImage picture = art::advertisement(shown.devicePixelRatio())
                               .toImage()
                               .convertToFormat(QImage::Format_RGB32)
                               .copy(QRect(QPoint(0, 0), shown.size()));
    // At a pixel ratio of 2 the grab must be 998 × 678.
    QCOMPARE(shown.size(), QSize(499, 339) * shown.devicePixelRatio());
    QVERIFY(shown == picture);
}

void WerbungTest::clickGoesToTheDownloadAddressUnderIt_data() {
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QStringList>("addresses");
    const QString counter =
        QStringLiteral("http://www.velquist-software.example/count/adlc.php?Cmd=DownloadFile&ID=");
    // The three rows at x 388 are inside the top, middle and bottom hot spots, giving IDs 10, 11
    // and 64.
    QTest::newRow("top mehr") << QPoint(388, 100) << QStringList{counter + "10"};
    QTest::newRow("middle mehr") << QPoint(388, 204) << QStringList{counter + "11"};
    QTest::newRow("bottom mehr") << QPoint(388, 324) << QStringList{counter + "64"};
    // 344,192 and 432,336 are the extreme pixels that still belong to the middle and bottom spots;
    // 343,204 and 388,113 lie one step outside, and these points expect nothing.
    QTest::newRow("middle, top-left pixel") << QPoint(344, 192) << QStringList{counter + "11"};
    QTest::newRow("bottom, bottom-right pixel") << QPoint(432, 336) << QStringList{counter + "64"};
    // The product picture itself is not clickable.
    QTest::newRow("product picture") << QPoint(60, 100) << QStringList{};
    QTest::newRow("left of middle") << QPoint(343, 204) << QStringList{};
    QTest::newRow("under top") << QPoint(388, 113) << QStringList{};
    QTest::newRow("between top and middle") << QPoint(388, 150) << QStringList{};
}

void WerbungTest::clickGoesToTheDownloadAddressUnderIt() {
    QFETCH(QPoint, point);
    QFETCH(QStringList, addresses);
    testing::TestEnvironment env;
    frmWerbung window;
    showAndWait(window);

    clickAt(window, point);

    QStringList launched;
    for (const QUrl& url : env.launcher.urls)
        launched << url.toString(QUrl::FullyEncoded);
    QCOMPARE(launched, addresses);
    QVERIFY(env.launcher.programs.empty());
}

void WerbungTest::everyClickLaunchesAgainAndTheWindowStays() {
    testing::TestEnvironment env;
    frmWerbung window;
    showAndWait(window);

    clickAt(window, {388, 204});
    clickAt(window, {388, 100});
    clickAt(window, {388, 204});

    QCOMPARE(env.launcher.urls.size(), 3u);
    // Launches follow click order, so the third URL is the middle spot's ID 11.
    QCOMPARE(env.launcher.urls[2].query(QUrl::FullyEncoded),
             QStringLiteral("Cmd=DownloadFile&ID=11"));
    // A click does not close the window.
    QVERIFY(window.isVisible());
}

// A double-click is a click and a double-click event, which the hot spots do not answer; it
// once launched the address twice.
void WerbungTest::doubleClickOnAHotSpotLaunchesOnce() {
    testing::TestEnvironment env;
    frmWerbung window;
    showAndWait(window);

    // 388,320 lies inside the bottom spot, which ends at y 336.
    QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, {}, {388, 320});

    QCOMPARE(env.launcher.urls.size(), 1u);
    QCOMPARE(env.launcher.urls[0].query(QUrl::FullyEncoded),
             QStringLiteral("Cmd=DownloadFile&ID=64"));
}

void WerbungTest::failedLaunchIsSilent() {
    testing::TestEnvironment env;
    env.launcher.succeed = false;
    frmWerbung window;
    showAndWait(window);

    clickAt(window, {388, 324});
    clickAt(window, {388, 324});

    // Both clicks still reach the launcher even though the first one failed.
    QCOMPARE(env.launcher.urls.size(), 2u);
    QVERIFY(window.isVisible());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    // No modal dialog and no second top-level widget appear, so the failure shows the player
    // nothing.
    QCOMPARE(QApplication::topLevelWidgets().size(), 1);
}

// The focus chain holds only the three hot spots: Tab 1 is the top, 2 the middle, 3 the bottom,
// and 4 wraps back to the top; before any Tab, Enter opens nothing.
void WerbungTest::keyboardReachesEachProductAndOpensOnlyTheOneInFocus_data() {
    QTest::addColumn<int>("tabs");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("identifier");
    QTest::newRow("no Tab: Enter opens nothing") << 0 << int(Qt::Key_Return) << QString();
    QTest::newRow("one Tab: top") << 1 << int(Qt::Key_Return) << QStringLiteral("10");
    // Return, keypad Enter and Space all activate the focused spot.
    QTest::newRow("two Tabs: middle, keypad Enter") << 2 << int(Qt::Key_Enter) << "11";
    QTest::newRow("three Tabs: bottom, Space") << 3 << int(Qt::Key_Space) << "64";
    QTest::newRow("four Tabs wrap to top") << 4 << int(Qt::Key_Return) << "10";
}

void WerbungTest::keyboardReachesEachProductAndOpensOnlyTheOneInFocus() {
    QFETCH(int, tabs);
    QFETCH(int, key);
    QFETCH(QString, identifier);
    testing::TestEnvironment env;
    frmWerbung window;
    showActive(window);
    // The picture before any Tab is the baseline against which the focus frame is detected.
    const QImage unfocused = window.grab().toImage();

    for (int i = 0; i < tabs; ++i)
        QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
    QTest::keyClick(window.windowHandle(), Qt::Key(key));

    QStringList launched;
    for (const QUrl& url : env.launcher.urls)
        launched << url.query(QUrl::FullyEncoded);
    QCOMPARE(launched, identifier.isEmpty()
                           ? QStringList{}
                           : QStringList{QStringLiteral("Cmd=DownloadFile&ID=") + identifier});
    // The player must see where Enter goes: the focused hot spot is framed, the others not.
    const QImage shown = window.grab().toImage();
    for (const platform::ClickLabel* hotSpot : window.moreLinks) {
        // Geometry is in logical pixels and the grab is in device pixels, so both corner and size
        // are scaled by the ratio.
        const QRect area(hotSpot->geometry().topLeft() * shown.devicePixelRatio(),
                         hotSpot->size() * shown.devicePixelRatio());
        // An area differs from the baseline exactly when its spot has focus; with no Tab all three
        // stay unchanged.
        QCOMPARE(shown.copy(area) != unfocused.copy(area), hotSpot->hasFocus());
    }
    // Activating a link by key leaves the window open.
    QCOMPARE(window.isVisible(), true);
}

void WerbungTest::heldEnterOpensTheAddressOnce() {
    testing::TestEnvironment env;
    frmWerbung window;
    showActive(window);
    QTest::keyClick(window.windowHandle(), Qt::Key_Tab);

    QTest::keyPress(window.windowHandle(), Qt::Key_Return);
    for (int i = 0; i < 3; ++i)
        QTest::simulateEvent(window.windowHandle(), true, Qt::Key_Return, {}, QStringLiteral("\r"),
                             true /* auto-repeat */);
    QTest::keyRelease(window.windowHandle(), Qt::Key_Return);

    // A press, three repeats and a release open the address just once.
    QCOMPARE(env.launcher.urls.size(), 1u);
}

void WerbungTest::escapeClosesTheWindow() {
    testing::TestEnvironment env;
    frmWerbung window;
    showActive(window);
    QTest::keyClick(window.windowHandle(), Qt::Key_Tab);

    // Escape closes the window even while a hot spot has focus, and does not open that spot's
    // link.
    QTest::keyClick(window.windowHandle(), Qt::Key_Escape);

    QVERIFY(!window.isVisible());
    QVERIFY(env.launcher.urls.empty());
}

void WerbungTest::closingTheWindowEndsTheProgram_data() {
    QTest::addColumn<int>("clicks");
    QTest::newRow("no link used") << 0;
    // Two clicks on the top spot check that links already used do not keep the program from
    // ending.
    QTest::newRow("links used") << 2;
}

void WerbungTest::closingTheWindowEndsTheProgram() {
    QFETCH(int, clicks);
    testing::TestEnvironment env;
    frmWerbung window;
    showAndWait(window);
    for (int i = 0; i < clicks; ++i)
        clickAt(window, {388, 100});

    // The zero-delay close only runs once exec has started its loop, so closing is what must end
    // that loop.
    QTimer::singleShot(0, &window, &QWidget::close);
    QTimer giveUp;
    giveUp.setSingleShot(true);
    // If closing does not end the loop, the timer stops it after 5 s with code 1, so the test
    // fails instead of hanging.
    connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    giveUp.start(5000);

    QCOMPARE(QApplication::exec(), 0);
    // Closing adds no launch of its own: the URL count equals the clicks made.
    QCOMPARE(env.launcher.urls.size(), static_cast<std::size_t>(clicks));
}

QTEST_MAIN(WerbungTest)
#include "test_werbung.moc"
