// A small program for the kill tests, run as a child process. "write n" stores the standings
// n + 1, n + 2, ... through the game's store and prints each one for which WriteSetting
// returned true. "record" adds a played game to the record over and over and prints the games
// of its type each time the record is on disk. "spin" opens the real table window, covers every
// number and spins the real wheel; it prints "wheel", "count-up" and "pause" as the spin reaches
// each, so that the test can end the session right there; "idle" opens the table and prints
// "idle" once it waits for the player. "journal <seed> <run>" goes on with the game the last run
// left (answering "Ja") or starts one, reports the game's state once bets are placed again, then
// plays a seeded script of the player's actions, each reported as it begins and acknowledged
// once the journal holds it; the wheel's draws and the phases are reported as they come.
#include "dialog/frmmb.h"
#include "game/journal.h"
#include "platform/events.h"
#include "platform/launcher.h"
#include "platform/precisetimer.h"
#include "platform/random.h"
#include "platform/system.h"
#include "settings/gamejournal.h"
#include "settings/recordstore.h"
#include "settings/settings.h"
#include "table/frmroulette.h"
#include "wheel/frmgo.h"

#include <QApplication>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

namespace {

void say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// The closing of the table promotes other products; the test only needs to see that it ran.
class SayingLauncher final : public platform::Launcher {
public:
    bool startProgram(const QString&, const QStringList&) override {
        say("promotion");
        return true;
    }
    bool openUrl(const QUrl&) override {
        say("promotion");
        return true;
    }
};

int writeForever(long long from) {
    for (long long i = from + 1;; ++i) {
        if (settings::WriteSetting(QStringLiteral("1"), QString::number(i)))
            std::printf("%lld\n", i);
        std::fflush(stdout);
    }
}

int recordForever() {
    game::Game played;
    played.choose(1, 250);
    played.takeChip(1);
    played.placeChip(17);
    played.startSpin();
    played.settle(4);
    played.renewBets();
    long long games = settings::LoadRecord().record.types[0].games;
    for (;;) {
        if (settings::RecordGame(played).stored)
            std::printf("%lld\n", ++games);
        std::fflush(stdout);
    }
}

// The wheel's draws, seeded, each reported before the game can use it.
class ReportedRandom final : public platform::RandomSource {
public:
    explicit ReportedRandom(std::uint32_t seed) { m_random.seed(seed); }
    float next() override {
        const float r = m_random.next();
        std::printf("draw %u\n", std::bit_cast<std::uint32_t>(r));
        std::fflush(stdout);
        return r;
    }
    void seedFromClock() override {}

private:
    platform::ClockSeededRandom m_random;
};

int playJournaled(int argc, char* argv[]) {
    const auto seed = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
    const auto run = static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10));
    QApplication app(argc, argv);
    SayingLauncher launcher;
    platform::setLauncher(&launcher);
    // The turn's timers run twenty times faster, so that many kills fit into a short test; the
    // order of everything stays as it is.
    platform::setTimerSpeedUp(20);
    ReportedRandom draws(seed * 7919u + run);
    platform::setRandom(&draws);
    frmRoulette table;
    platform::setModalHook([](QDialog& dialog) {
        if (auto* mb = qobject_cast<frmMB*>(&dialog)) {
            if (mb->cmdJa->isVisibleTo(mb)) {
                mb->cmdJa->click();
                return 0;
            }
            // Shown a moment, so that kills fall on messages too.
            say("message");
            QTimer::singleShot(15, mb, [mb] { mb->done(0); });
            return mb->exec();
        }
        say("wheel");
        dialog.show();
        return 0;
    });
    const bool resumed = table.OfferResume();
    if (!resumed)
        table.ChooseGame(1);
    say(resumed ? "resumed" : "fresh");
    table.show();

    std::mt19937 script(seed * 104729u + run);
    bool reported = false;
    bool spinning = !table.game().placingBets();
    game::Phase seen = table.game().phase();
    QTimer step;
    QObject::connect(&step, &QTimer::timeout, &table, [&] {
        const game::Phase phase = table.game().phase();
        if (phase != seen) {
            seen = phase;
            if (phase == game::Phase::CountingIn)
                say("count-up");
            if (phase == game::Phase::Pause)
                say("pause");
        }
        if (!table.game().placingBets())
            return;
        if (spinning) {
            spinning = false;
            std::printf("settled %d\n", table.game().history().back().number);
        }
        if (!reported) {
            reported = true;
            std::string state = game::EncodeJournal(table.game().snapshot());
            std::replace(state.begin(), state.end(), '\n', '|');
            std::printf("state %s\n", state.c_str());
            std::fflush(stdout);
        }
        if (script() % 4 != 0)
            return;
        const unsigned what = script() % 1000;
        if (what < 900) {
            const auto chip = game::kChipValues[script() % 3];
            const auto field = static_cast<std::int16_t>(script() % rules::kFieldCount);
            std::printf("do place %d %d\n", chip, field);
            std::fflush(stdout);
            table.SelectChip(chip);
            table.PlaceChip(field);
        } else if (what < 960) {
            say("do remove");
            table.RemoveLastBet();
        } else if (what < 985) {
            say("do clear");
            table.ClearAllBets();
        } else {
            say("do spin");
            table.Spin();
            spinning = !table.game().placingBets();
        }
        table.journal().waitUntilWritten();
        say("ack");
    });
    step.start(2);
    return QApplication::exec();
}

} // namespace

int main(int argc, char* argv[]) {
    // The store of the game, not of this program's name.
    platform::setProgramName(QStringLiteral("roulette"));
    if (argc > 1 && std::strcmp(argv[1], "write") == 0)
        return writeForever(argc > 2 ? std::atoll(argv[2]) : 0);
    if (argc > 1 && std::strcmp(argv[1], "record") == 0)
        return recordForever();
    if (argc > 3 && std::strcmp(argv[1], "journal") == 0)
        return playJournaled(argc, argv);

    QApplication app(argc, argv);
    SayingLauncher launcher;
    platform::setLauncher(&launcher);
    frmRoulette table;
    platform::setModalHook([](QDialog& dialog) {
        if (!qobject_cast<frmGo*>(&dialog))
            return dialog.exec();
        say("wheel");
        dialog.show();
        return 0;
    });
    QTimer watch;
    bool countUpSeen = false;
    bool pauseSeen = false;
    bool spinSeen = false;
    QObject::connect(&watch, &QTimer::timeout, &table, [&] {
        if (!countUpSeen && table.controls().countUpTimer->isEnabled()) {
            countUpSeen = true;
            say("count-up");
        }
        if (!pauseSeen && table.controls().pauseTimer->isEnabled()) {
            pauseSeen = true;
            say("pause");
        }
        if (!spinSeen && table.game().phase() != game::Phase::PlacingBets)
            spinSeen = true;
        if (spinSeen && table.game().placingBets()) {
            spinSeen = false;
            say("spun");
        }
    });
    watch.start(1);
    table.ChooseGame(1, 250);
    table.show();
    platform::closeOnTerminate();
    // "idle" leaves the table as the start screen would: a game chosen, nothing placed.
    if (argc > 1 && std::strcmp(argv[1], "idle") == 0) {
        QTimer::singleShot(0, &table, [] { say("idle"); });
        return QApplication::exec();
    }
    QTimer::singleShot(0, &table, [&table] {
        table.SelectChip(1);
        for (std::int16_t number = 0; number <= 36; ++number) {
            table.SelectChip(1);
            table.PlaceChip(number);
        }
        table.Spin();
    });
    return QApplication::exec();
}
