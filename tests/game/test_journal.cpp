/*
 * Checks that a game survives the trip through its journal: EncodeJournal turns a Snapshot into a
 * string and DecodeJournal reads it back as an optional Snapshot, which Game::restore then accepts
 * or refuses. The helper play drives a seeded random game through every phase and calls a callback
 * after each operation. richSnapshot uses play to find a mid count-up state with bets, a log and a
 * history. The tests round-trip every state, replay a restored game against the original, and
 * require that cut, altered, wrong-version and impossible journals are refused and leave the game
 * untouched.
 */
#include "game/game.h"
#include "game/journal.h"

#include <QtTest>

#include <functional>
#include <random>
#include <string>

using game::Game;
using game::Phase;
using game::Snapshot;

// Registers the breakage function type with Qt's meta-type system so it can be a column in the
// data table and be read back with QFETCH.
Q_DECLARE_METATYPE(std::function<void(Snapshot&)>)

namespace {

using Breakage = std::function<void(Snapshot&)>;

// The snapshot as its journal spells it, so that a failed comparison shows both sides.
QString text(const Snapshot& s) {
    return QString::fromStdString(game::EncodeJournal(s));
}

// Plays seeded random operations through every phase and hands the game to look at after each.
void play(std::uint32_t seed, int operations, const std::function<void(const Game&)>& look) {
    // A fixed seed makes each run repeat exactly, so a failing state can be found again from its
    // seed.
    std::mt19937 random(seed);
    Game g;
    g.choose(1);
    // The loop also stops at GameOver, so look may be called fewer times than operations.
    for (int i = 0; i < operations && g.phase() != Phase::GameOver; ++i) {
        switch (g.phase()) {
        case Phase::PlacingBets:
            // Cases 0, 1 and 2 each come up one time in eight and the default five times in eight,
            // so chips pile up faster than they are cleared or spun away.
            switch (random() % 8) {
            case 0:
                g.clearAll();
                break;
            case 1:
                g.removeLast();
                break;
            case 2:
                if (g.startSpin() == game::SpinStart::Started) {
                    // The start is a wheel number 0 to 36 and the run-out falls in 40 to 49.
                    const auto start = static_cast<std::int16_t>(random() % 37);
                    g.drawSpin({start, static_cast<std::int16_t>(40 + random() % 10)});
                }
                break;
            default:
                // Picks one of the first three chip values and a field from 0 to 150.
                g.takeChip(game::kChipValues[random() % 3]);
                g.placeChip(static_cast<std::int16_t>(random() % 151));
            }
            break;
        case Phase::WheelRunning:
            // Settles with the number PlanSpin derives from the draw stored when the spin started.
            g.settle(game::PlanSpin(g.spinDraw()->start, g.spinDraw()->runOut).number);
            break;
        case Phase::CountingIn:
            // Only seven steps per operation, so a count-up can stretch over several operations
            // and look also sees states part-way through it.
            for (int k = 0; k < 7; ++k)
                g.countUpStep();
            break;
        case Phase::Pause: {
            // Reads the last settled number from the history before renewing bets, then puts it on
            // the board.
            const std::int16_t number = g.history().back().number;
            g.renewBets();
            g.addToBoard(number);
            break;
        }
        case Phase::GameOver:
            break;
        }
        look(g);
    }
}

// A game in the middle of a count-up, with bets, a log, a board and a history behind it.
Snapshot richSnapshot() {
    Snapshot found;
    play(7, 4000, [&](const Game& g) {
        // Keeps a state only if it has a longer history than the one kept so far and a non-empty
        // placement log, so the result is the qualifying count-up state with the most spins behind
        // it; if none qualifies the default Snapshot comes back, which the phase check in the
        // replay test catches.
        if (g.phase() == Phase::CountingIn && g.history().size() > found.history.size() &&
            !g.placementLog().empty())
            found = g.snapshot();
    });
    return found;
}

} // namespace

class JournalTest : public QObject {
    Q_OBJECT
private slots:
    void everyStateOfAGameComesBackWhole();
    void aRestoredGamePlaysOnAsTheOriginalWould();
    void aJournalCutShortAtAnyByteIsRefused();
    void anyChangedByteIsRefused();
    void aJournalOfAnotherVersionIsRefused();
    void aSnapshotNoGameCouldReachIsRefused_data();
    void aSnapshotNoGameCouldReachIsRefused();
};

void JournalTest::everyStateOfAGameComesBackWhole() {
    int states = 0;
    QSet<int> phases;
    // Six seeds of up to 600 operations each; every state reached is checked.
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        play(seed, 600, [&](const Game& g) {
            const Snapshot original = g.snapshot();
            const std::optional<Snapshot> decoded =
                game::DecodeJournal(game::EncodeJournal(original));
            QVERIFY(decoded);
            Game restored;
            // On failure the message shows the journal of the state that would not restore.
            QVERIFY2(restored.restore(*decoded), game::EncodeJournal(original).c_str());
            // Comparing journal text checks every field the journal carries at once.
            QCOMPARE(text(restored.snapshot()), text(original));
            QCOMPARE(restored.totalStake(), g.totalStake());
            phases.insert(static_cast<int>(g.phase()));
            ++states;
        });
    }
    // Five is the number of phases the switch in play handles, so every phase must have been
    // reached.
    QCOMPARE(phases.size(), 5); // one of the runs plays its game to the end
    // Guards against runs that end so early that few states are checked.
    QVERIFY(states > 1000);
}

// The snapshot must hold all that the game goes on from: a game restored in the middle of a
// count-up ends its turn and the next the same way as the one it was taken from.
void JournalTest::aRestoredGamePlaysOnAsTheOriginalWould() {
    const Snapshot middle = richSnapshot();
    QCOMPARE(middle.phase, Phase::CountingIn);
    Game original;
    QVERIFY(original.restore(middle));
    Game copy;
    // One copy is restored directly and one through the journal, so anything the encoding loses
    // shows as a difference after both play on.
    QVERIFY(copy.restore(*game::DecodeJournal(game::EncodeJournal(middle))));
    for (Game* g : {&original, &copy}) {
        // Drains the count-up until countUpStep reports nothing left to do.
        while (g->countUpStep()) {
        }
        g->renewBets();
        g->removeLast();
        g->takeChip(5);
        g->placeChip(148);
        g->startSpin();
        g->drawSpin({12, 44});
        // Settles with the number that belongs to the draw {12, 44}, as play does.
        g->settle(game::PlanSpin(12, 44).number);
        while (g->countUpStep()) {
        }
        g->renewBets();
    }
    QCOMPARE(text(copy.snapshot()), text(original.snapshot()));
    QCOMPARE(copy.balance(), original.balance());
    QCOMPARE(copy.standing().net, original.standing().net);
}

void JournalTest::aJournalCutShortAtAnyByteIsRefused() {
    const std::string whole = game::EncodeJournal(richSnapshot());
    QVERIFY(game::DecodeJournal(whole));
    // Every proper prefix, including the empty string, must be refused.
    for (std::size_t length = 0; length < whole.size(); ++length)
        QVERIFY2(
            !game::DecodeJournal(std::string_view(whole).substr(0, length)),
            qPrintable(QStringLiteral("cut after %1 of %2 bytes").arg(length).arg(whole.size())));
    // One byte too many is refused as well, so decoding must consume the journal exactly.
    QVERIFY(!game::DecodeJournal(whole + "0"));
}

void JournalTest::anyChangedByteIsRefused() {
    const std::string whole = game::EncodeJournal(richSnapshot());
    for (std::size_t at = 0; at < whole.size(); ++at) {
        // The masks flip the lowest bit, bit four, the highest bit and all eight bits, giving four
        // decodes per byte, each of which must fail.
        for (const unsigned char flip : {0x01, 0x10, 0x80, 0xff}) {
            std::string changed = whole;
            changed[at] = static_cast<char>(static_cast<unsigned char>(changed[at]) ^ flip);
            QVERIFY2(!game::DecodeJournal(changed),
                     qPrintable(QStringLiteral("byte %1 ^ %2").arg(at).arg(flip)));
        }
    }
}

// A later version may keep more or other things; reading it as this one would guess.
void JournalTest::aJournalOfAnotherVersionIsRefused() {
    std::string other = game::EncodeJournal(richSnapshot());
    // The spaces around the number make the search hit the version field rather than the same
    // digits inside other values.
    const std::string version = " " + std::to_string(game::kJournalVersion) + " ";
    other.replace(other.find(version), version.size(),
                  " " + std::to_string(game::kJournalVersion + 1) + " ");
    QVERIFY(!game::DecodeJournal(other));
}

void JournalTest::aSnapshotNoGameCouldReachIsRefused_data() {
    QTest::addColumn<Breakage>("breakage");
    const auto row = [](const char* name, Breakage b) { QTest::newRow(name) << b; };
    row("negative balance", [](Snapshot& s) { s.balance = -1; });
    row("stake above a field's limit", [](Snapshot& s) { s.stakes[3] = 11; });
    row("negative stake", [](Snapshot& s) { s.stakes[3] = -2; });
    row("log names no field", [](Snapshot& s) { s.log.push_back(151); });
    // Relies on the log being non-empty, which richSnapshot ensures.
    row("log repeats a field in a row", [](Snapshot& s) { s.log.push_back(s.log.back()); });
    row("settled spin paid more than its stakes win", [](Snapshot& s) {
        // Credit and pending win both rise by the same 36.
        s.history.back().credit += 36;
        s.pendingWin += 36;
    });
    row("win and balance do not add up to the spin's wealth", [](Snapshot& s) { s.balance += 1; });
    row("stakes changed after the settlement", [](Snapshot& s) {
        *std::find_if(s.stakes.begin(), s.stakes.end(), [](std::int16_t k) { return k > 0; }) -= 1;
    });
    row("settled number is not the drawn one",
        [](Snapshot& s) { s.draw.start = static_cast<std::int16_t>((s.draw.start + 1) % 37); });
    row("run-out outside its draws", [](Snapshot& s) { s.draw.runOut = 50; });
    row("spin in flight without its draw", [](Snapshot& s) { s.drawn = false; });
    row("number off the wheel on the board", [](Snapshot& s) { s.board.front() = 37; });
    row("winning fields out of order", [](Snapshot& s) { s.winningFields.push_back(0); });
    row("spins of a game never played", [](Snapshot& s) { s.played = false; });
    row("unknown game type", [](Snapshot& s) { s.gameType = 9; });
    row("game over with chips left", [](Snapshot& s) { s.phase = Phase::GameOver; });
    row("wheel running on an empty table", [](Snapshot& s) {
        s.phase = Phase::WheelRunning;
        s.stakes.fill(0);
        s.pendingWin = 0;
    });
}

void JournalTest::aSnapshotNoGameCouldReachIsRefused() {
    QFETCH(Breakage, breakage);
    Snapshot broken = richSnapshot();
    Game check;
    // The unbroken snapshot restores, so a refusal later is due to the breakage alone.
    QVERIFY(check.restore(broken));
    breakage(broken);
    // Through the journal as well: the checksum is right, only the content is impossible.
    const std::optional<Snapshot> decoded = game::DecodeJournal(game::EncodeJournal(broken));
    QVERIFY(decoded);
    Game g;
    // A different game type gives a state that a wrongly applied restore would visibly change.
    g.choose(2);
    const Snapshot before = g.snapshot();
    QVERIFY(!g.restore(*decoded));
    // A refused restore must leave the game exactly as it was.
    QCOMPARE(text(g.snapshot()), text(before));
}

QTEST_GUILESS_MAIN(JournalTest)
#include "test_journal.moc"
