/*
 * Tests the table window's game journal: each change of the game is written to disk, OfferResume
 * brings a journaled game back on Ja or settles it on Nein, a journal that fails to load or is no
 * regular file is moved aside under .unlesbar and reported once, an ordinary end deletes it, and a
 * settings store that grew too large is set aside and reported after the result. Each test builds
 * a TableFixture, often writes a journal taken from a game::Game driven to a chosen phase, and
 * installs answerWith before the table reads it. Journal writes are awaited with waitUntilWritten
 * before the file is read.
 */
#include "tests/table/tablefixture.h"

#include "game/game.h"
#include "game/journal.h"
#include "platform/settingsbackend.h"
#include "settings/gamejournal.h"
#include "settings/recordstore.h"
#include "settings/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using testing::TableFixture;
using Message = TableFixture::Message;
using Setup = std::function<void(const QString& journal)>;

// Registered so that data columns can carry setup functions and phases.
Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(game::Phase)

namespace {

// The exact question OfferResume asks; messages are compared against it verbatim.
const QString kQuestion =
    QStringLiteral("Das letzte Spiel wurde nicht beendet. Möchten Sie es fortsetzen?");

// Answers the game's question with "Ja" or "Nein", records every message, and stops the wheel at
// once, as the fixture does.
void answerWith(TableFixture& f, bool yes) {
    // Replaces the fixture's own hook. It captures f by reference, which holds because each test
    // owns both the fixture and the environment that keeps the hook.
    f.env.setModalHook([&f, yes](QDialog& dialog) {
        if (auto* mb = qobject_cast<frmMB*>(&dialog)) {
            f.messages.push_back({mb->windowTitle(), mb->messageText->text()});
            // Only a message that shows the Ja button gets a click; every other message is just
            // recorded and dismissed by returning 0.
            if (mb->cmdJa->isVisibleTo(mb))
                (yes ? mb->cmdJa : mb->cmdNein)->click();
        } else if (auto* go = qobject_cast<frmGo*>(&dialog)) {
            f.wheelStarts.push_back(go->plan().start);
            if (f.whileTheWheelTurns)
                f.whileTheWheelTurns();
            // Ends the wheel at once, so the spin goes on without the wheel window's timers.
            go->finish();
        }
        return 0;
    });
}

// Any open failure gives empty bytes, so a missing file reads the same as an empty one.
QByteArray fileContent(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads the file as it stands and decodes it; an absent file reaches the decoder as empty bytes.
std::optional<game::Snapshot> journalOnDisk() {
    const QByteArray text = fileContent(settings::JournalFilePath());
    return game::DecodeJournal(std::string_view(text.constData(), std::size_t(text.size())));
}

// Snapshots are compared through their encoded text, which is the form that reaches the disk.
QString text(const game::Snapshot& s) {
    return QString::fromStdString(game::EncodeJournal(s));
}

// A QVERIFY failure here returns only from this helper; the calling test carries on, but it is
// already marked as failed.
void writeJournal(const QByteArray& content) {
    QVERIFY(QDir().mkpath(QFileInfo(settings::JournalFilePath()).path()));
    QFile file(settings::JournalFilePath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

void writeJournal(const game::Game& g) {
    writeJournal(QByteArray::fromStdString(game::EncodeJournal(g.snapshot())));
}

// Draws that bring the ball to number on the shortest run-out.
game::SpinDraw drawFor(std::int16_t number) {
    // Tries starts 0, 1, 2 and so on with a run-out of 40 until the plan lands on number, so the
    // result is the smallest such start.
    std::int16_t start = 0;
    while (game::PlanSpin(start, 40).number != number)
        ++start;
    return {start, 40};
}

// A game of type 2 with three spins behind it and chips on four fields, the last spin stopped in
// the given phase (PlacingBets: all done).
game::Game gameLeftIn(game::Phase phase) {
    // Type 2 with 5 chips on field 146 and 1 on field 17, three spins with fixed draws, then new
    // bets of 10 on field 0 and 1 each on 148 and 17, spun onto 17.
    game::Game g;
    g.choose(2);
    const auto place = [&g](std::int16_t chip, std::int16_t field) {
        g.takeChip(chip);
        g.placeChip(field);
    };
    place(5, 146);
    place(1, 17);
    for (const game::SpinDraw draw : {game::SpinDraw{3, 41}, {30, 47}, {11, 40}}) {
        g.startSpin();
        g.drawSpin(draw);
        g.finishSpin();
    }
    place(10, 0);
    place(1, 148);
    place(1, 17);
    g.startSpin();
    // Comes up 17: the number, red and odd win.
    g.drawSpin(drawFor(17));
    // Drawn but not settled, so the snapshot holds the draw in the wheel phase.
    if (phase == game::Phase::WheelRunning)
        return g;
    g.settle(17);
    // A fixed 30 steps stand for a count-up broken off partway.
    for (int step = 0; step < 30; ++step)
        g.countUpStep();
    if (phase == game::Phase::CountingIn)
        return g;
    // Steps until countUpStep returns false, which ends the count-up and leaves the game in its
    // pause.
    while (g.countUpStep()) {
    }
    if (phase == game::Phase::Pause)
        return g;
    // Closes the spin, so the game takes bets again.
    g.finishSpin();
    return g;
}

} // namespace

class TableJournalTest : public QObject {
    Q_OBJECT
private slots:
    void everyChangeOfTheGameReachesTheJournal();
    void aSpinIsOnDiskWithItsDrawsBeforeTheWheelTurns();
    void jaPutsTheGameBackOnTheTableWithoutTheStartScreen();
    void aResumedSpinEndsOnTheNumberItDrew_data();
    void aResumedSpinEndsOnTheNumberItDrew();
    void neinStoresTheStandingAsBeendenWouldAndOpensTheStartScreen_data();
    void neinStoresTheStandingAsBeendenWouldAndOpensTheStartScreen();
    void aJournalThatCannotBeUsedIsSetAsideAndToldOnce_data();
    void aJournalThatCannotBeUsedIsSetAsideAndToldOnce();
    void anOrdinaryEndRemovesTheJournal_data();
    void anOrdinaryEndRemovesTheJournal();
    void aStoreSetAsideDuringTheRunIsToldAtTheEnd();
};

// After each kind of change, the decoded file must equal the live snapshot exactly.
void TableJournalTest::everyChangeOfTheGameReachesTheJournal() {
    TableFixture f;
    frmRoulette& w = f.window;
    w.ChooseGame(1);
    const auto onDisk = [&w] {
        // Waits for the pending write, so the read below sees the latest state.
        w.journal().waitUntilWritten();
        const std::optional<game::Snapshot> found = journalOnDisk();
        QVERIFY(found);
        QCOMPARE(text(*found), text(w.game().snapshot()));
    };
    f.place(5, 3);
    onDisk();
    f.place(10, 146);
    f.place(1, 3);
    onDisk();
    w.RemoveLastBet();
    onDisk();
    f.wheelNumbers = {3};
    f.spin();
    onDisk();
    // One finished spin, so the history holds exactly one entry.
    QCOMPARE(journalOnDisk()->history.size(), std::size_t(1));
    w.ClearAllBets();
    onDisk();
    w.Spin(); // refused, and still a change: the game counts as played
    onDisk();
    QVERIFY(journalOnDisk()->played);
}

// The wheel hook reads the file while the wheel window is open, which proves the draw was written
// before the wheel ran.
void TableJournalTest::aSpinIsOnDiskWithItsDrawsBeforeTheWheelTurns() {
    TableFixture f;
    frmRoulette& w = f.window;
    w.ChooseGame(1);
    f.place(10, 20);
    std::optional<game::Snapshot> whenTheWheelOpened;
    f.whileTheWheelTurns = [&] { whenTheWheelOpened = journalOnDisk(); };
    f.wheelNumbers = {20};
    w.Spin();
    QVERIFY(whenTheWheelOpened);
    QCOMPARE(whenTheWheelOpened->phase, game::Phase::WheelRunning);
    QVERIFY(whenTheWheelOpened->drawn);
    // Replaying the stored draw must give 20, so a resume can play the same run again.
    QCOMPARE(game::PlanSpin(whenTheWheelOpened->draw.start, whenTheWheelOpened->draw.runOut).number,
             std::int16_t(20));
    QCOMPARE(whenTheWheelOpened->stakes[20], std::int16_t(10));
}

void TableJournalTest::jaPutsTheGameBackOnTheTableWithoutTheStartScreen() {
    TableFixture f;
    frmRoulette& w = f.window;
    const game::Game left = gameLeftIn(game::Phase::PlacingBets);
    writeJournal(left);
    answerWith(f, true);

    // True means the game is back on the table and no start screen follows.
    QVERIFY(w.OfferResume());
    QCOMPARE(f.messages, (std::vector<Message>{{QStringLiteral("Achtung"), kQuestion}}));
    QCOMPARE(text(w.game().snapshot()), text(left.snapshot()));
    const frmRoulette::Controls& ui = w.controls();
    QCOMPARE(ui.balanceDisplay->text(), QString::number(left.balance()));
    QCOMPARE(ui.stakeDisplay->text(), QString::number(left.totalStake()));
    // A field shows an empty picture exactly where the resumed game has no stake.
    for (int field = 0; field < rules::kFieldCount; ++field)
        QCOMPARE(ui.fieldAreas[std::size_t(field)]->picture().isNull(), left.stakeOn(field) == 0);
    for (std::size_t i = 0; i < left.board().size(); ++i)
        QCOMPARE(ui.boardBoxes[i + 1]->text().trimmed(), QString::number(left.board()[i]));
    QCOMPARE(w.game().history().size(), left.history().size());
    // The chip log came back with it: the last field placed on goes first.
    const std::int16_t last = left.placementLog().back();
    // Removing the last bet proves the placement log came back: the stake on field last returns to
    // the balance.
    w.RemoveLastBet();
    QCOMPARE(w.game().stakeOn(last), std::int16_t(0));
    QVERIFY(ui.fieldAreas[std::size_t(last)]->picture().isNull());
    QCOMPARE(w.game().balance(), left.balance() + left.stakeOn(last));
}

void TableJournalTest::aResumedSpinEndsOnTheNumberItDrew_data() {
    QTest::addColumn<game::Phase>("phase");
    QTest::newRow("wheel") << game::Phase::WheelRunning;
    QTest::newRow("count-up") << game::Phase::CountingIn;
    QTest::newRow("pause") << game::Phase::Pause;
}

// The wheel plays the broken-off run again on the plan of its draws; a spin that was settled
// only finishes its count-up or its pause. Either way no new number is drawn.
void TableJournalTest::aResumedSpinEndsOnTheNumberItDrew() {
    QFETCH(game::Phase, phase);
    TableFixture f;
    frmRoulette& w = f.window;
    game::Game left = gameLeftIn(phase);
    writeJournal(left);
    answerWith(f, true);
    // Taken before the resume; an unchanged count afterwards shows the resume drew nothing new.
    const int drawsBefore = f.env.random.draws;

    QVERIFY(w.OfferResume());
    f.finishTurn();
    // Only the wheel case opens the wheel window again, and it starts from the stored draw's
    // start.
    QCOMPARE(f.wheelStarts, phase == game::Phase::WheelRunning
                                ? std::vector<std::int16_t>{drawFor(17).start}
                                : std::vector<std::int16_t>{});
    QCOMPARE(f.env.random.draws, drawsBefore);
    // The expected end state is the left game finished by hand.
    left.finishSpin();
    QCOMPARE(w.game().history().back().number, std::int16_t(17));
    QCOMPARE(text(w.game().snapshot()), text(left.snapshot()));
    QCOMPARE(w.controls().balanceDisplay->text(), QString::number(left.balance()));
    // Box 1 holds the newest number.
    QCOMPARE(w.controls().boardBoxes[1]->text().trimmed(), QStringLiteral("17"));
    w.journal().waitUntilWritten();
    QCOMPARE(text(*journalOnDisk()), text(left.snapshot()));
}

void TableJournalTest::neinStoresTheStandingAsBeendenWouldAndOpensTheStartScreen_data() {
    QTest::addColumn<game::Phase>("phase");
    QTest::addColumn<bool>("played");
    QTest::addColumn<QString>("told");
    // 100 chips to start: the broken-off spin on 17 pays 36 + 2 × 2 + 2 × 1.
    QTest::newRow("killed in the wheel")
        << game::Phase::WheelRunning << true
        << QStringLiteral("Sie haben %1 Jetons in diesem Spiel gut gemacht!");
    QTest::newRow("killed in the count-up")
        << game::Phase::CountingIn << true
        << QStringLiteral("Sie haben %1 Jetons in diesem Spiel gut gemacht!");
    QTest::newRow("never played") << game::Phase::PlacingBets << false << QString();
}

// Nein must end the left game as Beenden would: the spin is finished, the net result is stored
// under the standing's key and counted in the record, the journal is deleted, and a fresh game is
// left for the start screen.
void TableJournalTest::neinStoresTheStandingAsBeendenWouldAndOpensTheStartScreen() {
    QFETCH(game::Phase, phase);
    QFETCH(bool, played);
    QFETCH(QString, told);
    TableFixture f;
    frmRoulette& w = f.window;
    game::Game left;
    if (played) {
        left = gameLeftIn(phase);
    } else {
        left.choose(3);
        left.takeChip(5);
        left.placeChip(40);
    }
    writeJournal(left);
    answerWith(f, false);

    QVERIFY(!w.OfferResume());
    // Finishing the copy gives the standing the table should have stored.
    left.finishSpin();
    const game::Standing standing = left.standing();
    std::vector<Message> expected{{QStringLiteral("Achtung"), kQuestion}};
    // An unplayed game ends silently, so only the question appears.
    if (played)
        expected.push_back({QStringLiteral("Endstand"), told.arg(standing.net)});
    QCOMPARE(f.messages, expected);
    // An unplayed game stores nothing under its key, so the default comes back.
    QCOMPARE(settings::ReadSetting(QString::number(standing.key), QStringLiteral("<none>")),
             played ? QString::number(standing.net) : QStringLiteral("<none>"));
    QCOMPARE(settings::LoadRecord().record.types[1].games, played ? 1 : 0);
    QVERIFY(!QFileInfo::exists(settings::JournalFilePath()));
    // The table holds a new game for the start screen to set up.
    QVERIFY(!w.game().played());
    QCOMPARE(w.game().totalStake(), 0);
}

void TableJournalTest::aJournalThatCannotBeUsedIsSetAsideAndToldOnce_data() {
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<bool>("regularFile");
    // One good journal, from a game stopped in its pause, is the base that each broken case
    // alters.
    const std::string good = game::EncodeJournal(gameLeftIn(game::Phase::Pause).snapshot());
    const QByteArray goodBytes = QByteArray::fromStdString(good);
    QTest::newRow("a byte changed") << Setup([goodBytes](const QString&) {
        QByteArray bytes = goodBytes;
        // Flips one bit of the middle byte, so the text stays nearly intact but no longer loads.
        bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x04);
        writeJournal(bytes);
    }) << true;
    QTest::newRow("cut short") << Setup([goodBytes](const QString&) {
        // Drops the last 7 bytes.
        writeJournal(goodBytes.left(goodBytes.size() - 7));
    }) << true;
    QTest::newRow("another version") << Setup([goodBytes](const QString&) {
        // Only the version number in the header changes; the rest is still valid.
        writeJournal(QByteArray(goodBytes).replace("Roulette-Journal 1 ", "Roulette-Journal 2 "));
    }) << true;
    QTest::newRow("a game no one could play") << Setup([](const QString&) {
        // Well-formed text with impossible content: a million chips and 99 on field 5, which no
        // play can reach, so the content itself must be rejected.
        game::Snapshot impossible = gameLeftIn(game::Phase::PlacingBets).snapshot();
        impossible.balance = 1'000'000;
        impossible.stakes[5] = 99;
        writeJournal(QByteArray::fromStdString(game::EncodeJournal(impossible)));
    }) << true;
    QTest::newRow("empty") << Setup([](const QString&) { writeJournal(QByteArray()); }) << true;
    // A link is never followed, even to a good journal: whoever planted it could change the game.
    QTest::newRow("symbolic link") << Setup([goodBytes](const QString& path) {
        // The good bytes lie in a target beside the path, and the journal path is a symbolic link
        // to that target.
        const QString target = path + QStringLiteral("-target");
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile out(target);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(goodBytes);
        out.close();
        QVERIFY(QFile::link(target, path));
    }) << false;
    QTest::newRow("hard link") << Setup([goodBytes](const QString& path) {
        // A regular file that has a second name, the -target path, pointing to the same content.
        writeJournal(goodBytes);
        QCOMPARE(::link(QFile::encodeName(path).constData(),
                        QFile::encodeName(path + QStringLiteral("-target")).constData()),
                 0);
    }) << true;
    // A folder stands at the journal path.
    QTest::newRow("folder") << Setup([](const QString& path) { QVERIFY(QDir().mkpath(path)); })
                            << false;
    QTest::newRow("named pipe") << Setup([](const QString& path) {
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        // A FIFO with mode 0600 stands at the journal path.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    }) << false;
}

void TableJournalTest::aJournalThatCannotBeUsedIsSetAsideAndToldOnce() {
    QFETCH(Setup, setup);
    QFETCH(bool, regularFile);
    TableFixture f;
    frmRoulette& w = f.window;
    const QString path = settings::JournalFilePath();
    setup(path);
    // A named pipe would wait for a writer.
    const QByteArray before = regularFile ? fileContent(path) : QByteArray();
    // An absent target and an empty one both read as empty, so the later equality also holds for
    // cases without a target.
    const QByteArray targetBefore = fileContent(path + QStringLiteral("-target"));
    answerWith(f, true);

    QVERIFY(!w.OfferResume());
    // The set-aside name is the journal path with .unlesbar appended.
    const QString aside = path + QStringLiteral(".unlesbar");
    QCOMPARE(f.messages, (std::vector<Message>{
                             {QStringLiteral("Achtung"), settings::JournalSetAsideText(aside)}}));
    // isSymLink is checked too because exists follows links, and a link to a missing file would
    // count as absent.
    QVERIFY(!QFileInfo::exists(path) && !QFileInfo(path).isSymLink());
    // Kept as it was, for the player to look at; what a link pointed to is untouched.
    const QFileInfo kept(aside);
    // A moved symbolic link passes through isSymLink even where exists would not.
    QVERIFY(kept.exists() || kept.isSymLink());
    // Only regular files end up as plain files; a link, a folder or a pipe keeps its kind after
    // the move.
    QCOMPARE(kept.isFile() && !kept.isSymLink(), regularFile);
    if (regularFile)
        QCOMPARE(fileContent(aside), before);
    QCOMPARE(fileContent(path + QStringLiteral("-target")), targetBefore);

    // Told once; the game starts as usual and journals itself afresh.
    f.messages.clear();
    // A second offer finds no journal and says nothing.
    QVERIFY(!w.OfferResume());
    QVERIFY(f.messages.empty());
    // A new game writes a fresh journal at the same path.
    w.ChooseGame(1);
    f.place(1, 7);
    w.journal().waitUntilWritten();
    QVERIFY(journalOnDisk());
}

void TableJournalTest::anOrdinaryEndRemovesTheJournal_data() {
    QTest::addColumn<QString>("end");
    QTest::newRow("Beenden") << QStringLiteral("Beenden");
    QTest::newRow("close box") << QStringLiteral("close box");
    QTest::newRow("nothing left") << QStringLiteral("nothing left");
    QTest::newRow("Beenden before any spin") << QStringLiteral("Beenden unplayed");
}

void TableJournalTest::anOrdinaryEndRemovesTheJournal() {
    QFETCH(QString, end);
    TableFixture f;
    frmRoulette& w = f.window;
    // Starting with only 5 chips, all placed on field 2 and then spun onto 0, sets up the case
    // with nothing left.
    w.ChooseGame(3, end == QStringLiteral("nothing left") ? 5 : 50);
    f.place(5, 2);
    if (end != QStringLiteral("Beenden unplayed")) {
        f.wheelNumbers = {0};
        f.spin();
    }
    w.journal().waitUntilWritten();
    // A game that ended by itself has already removed its journal; any other game still has one.
    QCOMPARE(QFileInfo::exists(settings::JournalFilePath()),
             w.game().phase() != game::Phase::GameOver);
    if (end == QStringLiteral("close box"))
        w.close();
    else if (end.startsWith(QStringLiteral("Beenden")))
        w.controls().endButton->click();
    w.journal().waitUntilWritten();
    QVERIFY(!QFileInfo::exists(settings::JournalFilePath()));
}

// The settings file grows past what the game will hold while the game runs (a sparse file, so the
// test writes nothing); storing the standing sets it aside and starts afresh, and the player
// hears of it once, right after the result.
void TableJournalTest::aStoreSetAsideDuringTheRunIsToldAtTheEnd() {
    TableFixture f;
    frmRoulette& w = f.window;
    // A small settings file is written first, so the resize below has a file to grow.
    f.env.writeSettingsFile("[Options]\nFirst=1\n");
    w.ChooseGame(3);
    f.place(1, 4);
    f.wheelNumbers = {4};
    f.spin();
    f.messages.clear();
    {
        QFile store(f.env.settingsFile());
        // 300 << 20 is 314,572,800 bytes; resize extends the file without the test writing that
        // data.
        QVERIFY(store.resize(qint64(300) << 20));
    }
    w.controls().endButton->click();
    const platform::SetAsideStore aside{f.env.settingsFile() + QStringLiteral(".zu-gross"), true};
    // The store notice comes between the result and the farewell.
    QCOMPARE(f.messages,
             (std::vector<Message>{
                 {QStringLiteral("Endstand"),
                  QStringLiteral("Sie haben 35 Jetons in diesem Spiel gut gemacht!")},
                 {QStringLiteral("Achtung"), settings::StoreSetAsideText(aside)},
                 {QStringLiteral("Spielende"), QStringLiteral("Danke fürs Spielen :-)")}}));
    // One chip on 4 with 4 coming up nets 35, stored under key 3.
    QCOMPARE(settings::ReadSetting(QStringLiteral("3"), QString()), QStringLiteral("35"));
    // The set-aside notice was taken when it was told, so none is pending.
    QVERIFY(!platform::takeSetAsideStore());
}

QTEST_MAIN(TableJournalTest)
#include "test_journal.moc"
