// The title bars the game draws itself where a Wayland compositor leaves them to its clients:
// which windows get one, what its close box does, and what its picture keeps clear.
#include "platform/titlebar.h"

#include <QCloseEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace {

using Look = platform::TitleBarLook;

// Counts the close requests that reach it, and may refuse them.
class Closable : public QWidget {
public:
    using QWidget::QWidget;
    bool refuse = false;
    int requests = 0;

protected:
    void closeEvent(QCloseEvent* event) override {
        ++requests;
        event->setAccepted(!refuse);
    }
};

QWindow* barOf(const QWidget& window) {
    return window.windowHandle()->findChild<QWindow*>(QString(), Qt::FindDirectChildrenOnly);
}

constexpr QSize kWindowSize(300, 200);
const QPoint kCloseBox(kWindowSize.width() - Look::kCloseBoxWidth / 2, Look::kHeight / 2);

} // namespace

class TestTitleBar : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void onlyWindowsThatAskForATitleGetABar_data();
    void onlyWindowsThatAskForATitleGetABar();
    void theCloseBoxAsksTheWindowAsTheWindowSystemsWould();
    void aLongTitleNeverRunsIntoTheCloseBox_data();
    void aLongTitleNeverRunsIntoTheCloseBox();
};

void TestTitleBar::initTestCase() {
    platform::drawOwnTitleBars();
}

void TestTitleBar::onlyWindowsThatAskForATitleGetABar_data() {
    QTest::addColumn<Qt::WindowFlags>("flags");
    QTest::addColumn<bool>("bar");
    QTest::addColumn<bool>("closeBox");
    const Qt::WindowFlags custom = Qt::CustomizeWindowHint;
    QTest::newRow("table: title and close box")
        << (Qt::Window | custom | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) << true << true;
    QTest::newRow("start screen: title alone")
        << (Qt::Dialog | custom | Qt::WindowTitleHint) << true << false;
    QTest::newRow("dialog left as the toolkit makes it")
        << Qt::WindowFlags(Qt::Dialog) << true << true;
    QTest::newRow("wheel window: its own frame")
        << (Qt::Dialog | custom | Qt::FramelessWindowHint) << false << false;
    QTest::newRow("dialog without a title") << (Qt::Dialog | custom) << false << false;
    QTest::newRow("splash screen") << (Qt::SplashScreen | custom) << false << false;
    QTest::newRow("field help") << (Qt::ToolTip | Qt::FramelessWindowHint) << false << false;
}

// A bar lies just above the window, as wide as it, and the toolkit is told to draw no frame of
// its own there; its close box closes only a window that has one.
void TestTitleBar::onlyWindowsThatAskForATitleGetABar() {
    QFETCH(Qt::WindowFlags, flags);
    QFETCH(bool, bar);
    QFETCH(bool, closeBox);
    Closable window(nullptr, flags);
    window.setFixedSize(kWindowSize);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWindow* shown = barOf(window);
    QCOMPARE(shown != nullptr, bar);
    QCOMPARE(window.windowHandle()->flags().testFlag(Qt::FramelessWindowHint),
             bar || flags.testFlag(Qt::FramelessWindowHint));
    if (!bar)
        return;
    QTRY_VERIFY(shown->isVisible());
    QCOMPARE(shown->geometry(), QRect(0, -Look::kHeight, kWindowSize.width(), Look::kHeight));

    QTest::mouseClick(shown, Qt::LeftButton, {}, kCloseBox);
    QCoreApplication::processEvents();
    QCOMPARE(window.requests, closeBox ? 1 : 0);
    QCOMPARE(window.isVisible(), !closeBox);
}

// The box closes on release over it through the window's own close request, which the window
// may refuse; a press that leaves the box, or one elsewhere on the bar, asks
// nothing. A bar hidden with its window comes back when the window is shown again.
void TestTitleBar::theCloseBoxAsksTheWindowAsTheWindowSystemsWould() {
    Closable window(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                 Qt::WindowCloseButtonHint);
    window.setFixedSize(kWindowSize);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWindow* bar = barOf(window);
    QVERIFY(bar);
    QTRY_VERIFY(bar->isVisible());

    QTest::mousePress(bar, Qt::LeftButton, {}, kCloseBox);
    QTest::mouseMove(bar, QPoint(kWindowSize.width() / 2, Look::kHeight / 2));
    QTest::mouseRelease(bar, Qt::LeftButton, {},
                        QPoint(kWindowSize.width() / 2, Look::kHeight / 2));
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(10, Look::kHeight / 2));
    QCoreApplication::processEvents();
    QCOMPARE(window.requests, 0);

    window.refuse = true;
    QTest::mouseClick(bar, Qt::LeftButton, {}, kCloseBox);
    QCoreApplication::processEvents();
    QCOMPARE(window.requests, 1);
    QVERIFY(window.isVisible());

    window.refuse = false;
    QTest::mouseClick(bar, Qt::LeftButton, {}, kCloseBox);
    QCoreApplication::processEvents();
    QCOMPARE(window.requests, 2);
    QVERIFY(!window.isVisible());
    QVERIFY(!bar->isVisible());

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(barOf(window), bar);
    QTRY_VERIFY(bar->isVisible());
}

void TestTitleBar::aLongTitleNeverRunsIntoTheCloseBox_data() {
    QTest::addColumn<qreal>("ratio");
    for (const qreal ratio : {1.0, 1.5, 2.0})
        QTest::newRow(qPrintable(QString::number(ratio))) << ratio;
}

// The title is centred between two margins as wide as the close box and cut short with an
// ellipsis: both ends of the bar look as they do without a title.
void TestTitleBar::aLongTitleNeverRunsIntoTheCloseBox() {
    QFETCH(qreal, ratio);
    const QString title = QStringLiteral("Roulette - Version 1.1 ").repeated(6);
    for (const bool active : {true, false}) {
        const QImage titled = platform::titleBarPicture(kWindowSize.width(), ratio, title, active,
                                                        platform::CloseBox::Idle);
        const QImage blank = platform::titleBarPicture(kWindowSize.width(), ratio, QString(),
                                                       active, platform::CloseBox::Idle);
        QCOMPARE(titled.size(), QSize(kWindowSize.width(), Look::kHeight) * ratio);
        const int margin = qCeil(Look::kCloseBoxWidth * ratio);
        for (const QRect end : {QRect(0, 0, margin, titled.height()),
                                QRect(titled.width() - margin, 0, margin, titled.height())})
            QCOMPARE(titled.copy(end), blank.copy(end));
        QVERIFY2(titled != blank, "the title was not drawn at all");
    }
}

QTEST_MAIN(TestTitleBar)
#include "test_titlebar.moc"
