/*
 * Checks promo::ExitPromotion, the step run when the game closes, against a
 * testing::TestEnvironment. The environment's fake launcher records each program and URL it is
 * asked to open, and its random source hands out queued draws. Each test puts nothing, an empty
 * file or a folder named "software" into the environment's program folder, calls ExitPromotion one
 * or more times and then counts what the launcher received. The expectations fix the rule: a file
 * there is started with no arguments, and a page is opened, with exactly one draw, only when no
 * file is there or its start fails. The draw picks one of three product pages by quarters of [0,
 * 1), and failed launches are logged under "roulette.promo".
 */
#include "platform/system.h"
#include "promo/config.h"
#include "promo/exitpromotion.h"
#include "tests/support/fakes.h"
#include "tests/support/logcapture.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <cmath>

class ExitPromotionTest : public QObject {
    Q_OBJECT
private slots:
    void whatLiesBesideTheGameDecidesThePromotion_data();
    void whatLiesBesideTheGameDecidesThePromotion();
    void withTheProgramBesideTheGameEveryClosingStartsIt();
    void theDrawPicksThePage_data();
    void theDrawPicksThePage();
    void overManyClosingsThePagesComeUpAQuarterAQuarterAndAHalf();
    void aFolderWithShellCharactersGivesOneUnquotedProgramPath();
    void aLaunchThatFailsIsLoggedFirstAsAWarning_data();
    void aLaunchThatFailsIsLoggedFirstAsAWarning();
};

namespace {

// Selects what putBesideTheGame leaves at "software" in a folder; Nothing creates nothing, so the
// name stays absent.
enum class Beside { Nothing, Program, Folder };

// Opening a QFile for writing creates an empty file, closed again when the QFile leaves scope;
// mkpath makes the folder instead.
void putBesideTheGame(const QString& folder, Beside what) {
    const QString path = QDir(folder).filePath(QStringLiteral("software"));
    if (what == Beside::Program) {
        QFile program(path);
        QVERIFY(program.open(QIODevice::WriteOnly));
    } else if (what == Beside::Folder) {
        QVERIFY(QDir().mkpath(path));
    }
}

} // namespace

// triesProgram expects exactly one program launch; opensPage expects exactly one URL and exactly
// one draw, since a page is only chosen by a draw.
void ExitPromotionTest::whatLiesBesideTheGameDecidesThePromotion_data() {
    QTest::addColumn<Beside>("beside");
    QTest::addColumn<bool>("programRuns");
    QTest::addColumn<bool>("triesProgram");
    QTest::addColumn<bool>("opensPage");
    QTest::newRow("nothing") << Beside::Nothing << true << false << true;
    QTest::newRow("the program") << Beside::Program << true << true << false;
    // A folder cannot be opened for reading, so it is no program to start.
    QTest::newRow("a folder of that name") << Beside::Folder << true << false << true;
    // The player got neither the advertisement nor the page.
    QTest::newRow("a program that cannot run") << Beside::Program << false << true << true;
}

// programRuns sets whether the fake launcher reports success, so the failing row shows the page
// taking over from a program that did not start.
void ExitPromotionTest::whatLiesBesideTheGameDecidesThePromotion() {
    QFETCH(Beside, beside);
    QFETCH(bool, programRuns);
    QFETCH(bool, triesProgram);
    QFETCH(bool, opensPage);
    testing::TestEnvironment env;
    env.launcher.succeed = programRuns;
    putBesideTheGame(env.programFolder(), beside);

    promo::ExitPromotion();

    QCOMPARE(env.launcher.programs.size(), triesProgram ? 1u : 0u);
    QCOMPARE(env.launcher.urls.size(), opensPage ? 1u : 0u);
    // Tying the draw count to opensPage proves the random source is not touched when the program
    // starts.
    QCOMPARE(env.random.draws, opensPage ? 1 : 0);
}

void ExitPromotionTest::withTheProgramBesideTheGameEveryClosingStartsIt() {
    testing::TestEnvironment env;
    putBesideTheGame(env.programFolder(), Beside::Program);
    // Draws are queued so a page could be chosen if one were ever drawn; the empty URL list
    // afterwards shows none was.
    env.random.setValues({0.0f, 0.3f, 0.6f, 0.9f});

    for (int closing = 0; closing < 8; ++closing)
        promo::ExitPromotion();

    QCOMPARE(env.launcher.programs.size(), 8u);
    for (const auto& launch : env.launcher.programs) {
        // The path is the folder joined with "/software", and the empty argument list shows
        // nothing is passed on.
        QCOMPARE(launch.program, env.programFolder() + QStringLiteral("/software"));
        QCOMPARE(launch.arguments, QStringList{});
    }
    QVERIFY(env.launcher.urls.empty());
}

// Each quarter's lower edge belongs to that quarter: 0.25 gives ProductPage1, while
// nextafter(0.25, 0), the largest float below it, still gives ProductPage3.
void ExitPromotionTest::theDrawPicksThePage_data() {
    QTest::addColumn<float>("draw");
    QTest::addColumn<QString>("page");
    QTest::newRow("0") << 0.0f << promo::ProductPage3;
    QTest::newRow("just under 1/4") << std::nextafter(0.25f, 0.0f) << promo::ProductPage3;
    QTest::newRow("1/4") << 0.25f << promo::ProductPage1;
    QTest::newRow("just under 1/2") << std::nextafter(0.5f, 0.0f) << promo::ProductPage1;
    QTest::newRow("1/2") << 0.5f << promo::ProductPage2;
    QTest::newRow("just under 3/4") << std::nextafter(0.75f, 0.0f) << promo::ProductPage2;
    QTest::newRow("3/4") << 0.75f << promo::ProductPage3;
    // The largest float below 1.0 is the highest possible draw; it still gives ProductPage3, so
    // the first and last quarters together give that page half of all draws.
    QTest::newRow("largest draw") << std::nextafter(1.0f, 0.0f) << promo::ProductPage3;
}

void ExitPromotionTest::theDrawPicksThePage() {
    QFETCH(float, draw);
    QFETCH(QString, page);
    testing::TestEnvironment env;
    env.random.setValues({draw});

    promo::ExitPromotion();

    QCOMPARE(env.launcher.urls.size(), 1u);
    QCOMPARE(env.launcher.urls.front(), QUrl(page));
}

void ExitPromotionTest::overManyClosingsThePagesComeUpAQuarterAQuarterAndAHalf() {
    testing::TestEnvironment env;
    constexpr int closings = 400;
    std::vector<float> draws;
    for (int i = 0; i < closings; ++i)
        draws.push_back((static_cast<float>(i) + 0.5f) / closings);
    env.random.setValues(draws);

    for (int closing = 0; closing < closings; ++closing)
        promo::ExitPromotion();

    QMap<QString, int> count;
    for (const QUrl& url : env.launcher.urls)
        ++count[url.toString()];
    QCOMPARE(count.value(promo::ProductPage1), closings / 4);
    QCOMPARE(count.value(promo::ProductPage2), closings / 4);
    // ProductPage3 takes the first and last quarter, 100 + 100 = 200, which is closings / 2.
    QCOMPARE(count.value(promo::ProductPage3), closings / 2);
    QVERIFY(env.launcher.programs.empty());
}

void ExitPromotionTest::aFolderWithShellCharactersGivesOneUnquotedProgramPath() {
    testing::TestEnvironment env;
    // Quotes, a semicolon, a space and $( ) must reach the launcher untouched, as one program path
    // with no arguments.
    const QString folder = env.programFolder() + QStringLiteral("/Spiele 'alt' \"neu\"; $(echo x)");
    QVERIFY(QDir().mkpath(folder));
    platform::setProgramFolder(folder);
    putBesideTheGame(folder, Beside::Program);

    promo::ExitPromotion();

    QCOMPARE(env.launcher.programs.size(), 1u);
    QCOMPARE(env.launcher.programs.front().program, folder + QStringLiteral("/software"));
    QCOMPARE(env.launcher.programs.front().arguments, QStringList{});
}

// QTEST_MAIN needs only the class declared above, so the two slots defined after it run with the
// rest.
QTEST_MAIN(ExitPromotionTest)
void ExitPromotionTest::aLaunchThatFailsIsLoggedFirstAsAWarning_data() {
    QTest::addColumn<Beside>("beside");
    QTest::addColumn<QString>("expected");
    QTest::newRow("the program") << Beside::Program
                                 << "The advertisement program %1/software did not start";
    QTest::newRow("a page") << Beside::Nothing << "No program opened " + promo::ProductPage3;
}

void ExitPromotionTest::aLaunchThatFailsIsLoggedFirstAsAWarning() {
    QFETCH(Beside, beside);
    QFETCH(QString, expected);
    testing::TestEnvironment env;
    putBesideTheGame(env.programFolder(), beside);
    env.launcher.succeed = false;
    const LogCapture log;
    promo::ExitPromotion();
    promo::ExitPromotion();

    std::vector<QtMsgType> types;
    for (const LogCapture::Message& message : log.of("roulette.promo")) {
        // The replacement works on a copy, so expected is unchanged; the page row has no %1 and
        // passes through as it is.
        if (message.text.startsWith(QString(expected).replace("%1", env.programFolder())))
            types.push_back(message.type);
    }
    // Two failing calls must give exactly two matching messages: the first a warning, the repeat
    // only a debug message.
    QCOMPARE(types, (std::vector<QtMsgType>{QtWarningMsg, QtDebugMsg}));
}

#include "test_exitpromotion.moc"
