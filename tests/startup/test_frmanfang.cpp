/*
 * Drives the start screen, frmAnfang, over the roulette table window and checks what it reads from
 * and writes to the setting store, the record file and the table. Each test builds a Fixture,
 * which sets up a fresh test environment, seeds the store and only then creates the table, so
 * everything the screen reads while it is being constructed comes from the seeded values. Message
 * windows never block: the environment's modal hook gets each dialog, records its title and text,
 * and answers by clicking a button or closing it. Results are read back through widget visibility
 * and text, stored values, the table's balance and game type, and the sound requests the fake
 * collects.
 */
#include "dialog/frmmb.h"
#include "platform/system.h"
#include "settings/recordstore.h"
#include "settings/settings.h"
#include "sound/modul.h"
#include "startup/frmanfang.h"
#include "table/frmroulette.h"
#include "tests/support/fakes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using Store = QList<QPair<QString, QString>>;
// Lets the list of key/value pairs travel through QVariant, which QTest::addColumn<Store> and
// QFETCH need to carry a row's seed store.
Q_DECLARE_METATYPE(Store)

namespace {
// Default passed to ReadSetting, so a key that was never written can be told apart from one stored
// as an empty string.
const QString kAbsent = QStringLiteral("<absent>");
}

// Every private slot is one test; a slot with a matching _data slot runs once per row added there.
class StartScreenTest : public QObject {
    Q_OBJECT

private:
    // A clean store and program folder, the table window the screen writes into, and the
    // store's contents given before the screen opens.
    struct Fixture {
        // The environment member is constructed before this body runs, so these writes land in the
        // fresh store; the table is made after them, so it starts from the seeded values.
        explicit Fixture(const Store& store = {}) {
            for (const auto& [key, value] : store)
                settings::WriteSetting(key, value);
            table = std::make_unique<frmRoulette>();
        }
        // Yields kAbsent for a missing key, which is how tests check that the screen wrote
        // nothing, as with "Sounds" on a first start.
        QString stored(const QString& key) const { return settings::ReadSetting(key, kAbsent); }
        // Declared before table, so it is constructed first and destroyed last, and the table
        // never outlives the environment it reads from.
        testing::TestEnvironment environment;
        std::unique_ptr<frmRoulette> table;
    };

    // Checks visibility relative to the parent rather than isVisible, so it works on screens that
    // were never shown; a hidden label and an empty visible one both give an empty string.
    static QString shownText(const QLabel* label) {
        return label->isVisibleTo(label->parentWidget()) ? label->text() : QString();
    }

private slots:
    // Both rows count as a first start: an empty "First" is treated like a missing one, even
    // though standings are stored beside it.
    void firstStartMarksTheStoreAndReadsNoStanding_data() {
        QTest::addColumn<Store>("store");
        QTest::newRow("clean store") << Store{};
        QTest::newRow("\"First\" empty, standings stored")
            << Store{{"First", ""}, {"1", "-35"}, {"2", "12"}};
    }
    // A first start writes "First" as "1", shows no standing even when "1" and "2" hold values,
    // hides "löschen", and switches sound on without writing "Sounds".
    void firstStartMarksTheStoreAndReadsNoStanding() {
        QFETCH(Store, store);
        Fixture fixture(store);
        frmAnfang anfang(*fixture.table);

        QCOMPARE(fixture.stored("First"), QStringLiteral("1"));
        for (const QLabel* label : {anfang.standing250, anfang.standing100, anfang.standing50})
            QCOMPARE(shownText(label), QString());
        QVERIFY(!anfang.clearStandingsButton->isVisibleTo(&anfang));
        QVERIFY(anfang.soundSwitch->isChecked());
        QCOMPARE(anfang.soundCaption->text(), QStringLiteral("   Soundeffekte an"));
        QCOMPARE(fixture.stored("Sounds"), kAbsent);
    }

    // Each row gives the stored texts for keys "1", "2", "3", which feed the 250, 100 and 50
    // labels in that order.
    void standingsShowWhatTheGameCountsUnlessZeroOrUnreadable_data() {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("clearShown");
        QTest::addColumn<QString>("locale");
        // A stored 0 hides its label, so only "-35" shows; one non-zero standing is enough to
        // offer "löschen".
        QTest::newRow("only the middle one")
            << QStringList{"0", "-35", "0"} << QStringList{"", "-35", ""} << true << "de_DE";
        // Blanks are trimmed before reading: " 7 " shows as "7", while "0" still counts as zero.
        QTest::newRow("blanks around")
            << QStringList{"120", "0", " 7 "} << QStringList{"120", "", "7"} << true << "de_DE";
        // Hand-edited numbers were shown raw, as text the game would never write.
        QTest::newRow("other spellings of a number")
            << QStringList{"1e5", "12.5", "+7"} << QStringList{"100000", "12", "7"} << true
            << "de_DE";
        // "1.000" read as 1000 in a German session and as 1 in an English one.
        QTest::newRow("a point in a German session")
            << QStringList{"1.000", "1,000", "0"} << QStringList{"1", "", ""} << true << "de_DE";
        // Same stored texts and the same result as the German row: "1.000" shows as 1 and "1,000"
        // as nothing, so the reading does not depend on the session's locale.
        QTest::newRow("a point in an English session")
            << QStringList{"1.000", "1,000", "0"} << QStringList{"1", "", ""} << true << "en_US";
        // With every standing zero there is nothing to clear, so the "löschen" button stays
        // hidden.
        QTest::newRow("all zero") << QStringList{"0", "0", "0"} << QStringList{"", "", ""} << false
                                  << "de_DE";
        // Text that is not wholly a number, such as "12abc", counts like an empty one: no label
        // and no "löschen".
        QTest::newRow("hand-edited, not numbers")
            << QStringList{"abc", "12abc", ""} << QStringList{"", "", ""} << false << "de_DE";
        // The balance is 32-bit, so a long lucky game writes standings beyond 16 bits; a
        // reading that stopped at 32,767 hid them and offered no "löschen".
        QTest::newRow("beyond 16 bits, as the game writes them")
            << QStringList{"40000", "32768", "2147483597"}
            << QStringList{"40000", "32768", "2147483597"} << true << "de_DE";
        // 2147483648 is one past the largest 32-bit int, 2147483647, so it is treated as
        // unreadable rather than shown.
        QTest::newRow("beyond anything the game writes")
            << QStringList{"2147483648", "0", "0"} << QStringList{"", "", ""} << false << "de_DE";
    }
    // Seeds "First" as "1" so the screen reads the standings instead of taking the first-start
    // path.
    void standingsShowWhatTheGameCountsUnlessZeroOrUnreadable() {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, shown);
        QFETCH(bool, clearShown);
        QFETCH(QString, locale);
        // Keeps the current default locale; the scope guard puts it back even when a QCOMPARE
        // returns early, so later tests do not run in this row's locale.
        const QLocale saved;
        QLocale::setDefault(QLocale(locale));
        const auto restore = qScopeGuard([&] { QLocale::setDefault(saved); });
        Fixture fixture({{"First", "1"}, {"1", stored[0]}, {"2", stored[1]}, {"3", stored[2]}});
        frmAnfang anfang(*fixture.table);

        QCOMPARE((QStringList{shownText(anfang.standing250), shownText(anfang.standing100),
                              shownText(anfang.standing50)}),
                 shown);
        QCOMPARE(anfang.clearStandingsButton->isVisibleTo(&anfang), clearShown);
        // The tooltip on the middle standing is checked in every row, including rows where that
        // label is hidden.
        QCOMPARE(anfang.standing100->toolTip(), QStringLiteral("insgesamt erspielte Jetons"));
        // Reading never repairs a standing; only a finished game or "löschen" writes one.
        QCOMPARE(fixture.stored("2"), stored[1]);
    }

    // An empty answer stands for closing the question window by its close box, which must leave
    // the standings as they were, like "Nein".
    void clearingTheStandingsTakesAJa_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("Ja") << "Ja" << true;
        QTest::newRow("Nein") << "Nein" << false;
        QTest::newRow("close box") << "" << false;
    }
    // The hook records "title|text|OK shown", so the expected "...|0" also proves the question
    // offers only Ja and Nein, with the OK button hidden.
    void clearingTheStandingsTakesAJa() {
        QFETCH(QString, answer);
        QFETCH(bool, cleared);
        Fixture fixture({{"First", "1"}, {"1", "40"}, {"2", "-35"}, {"3", "7"}});
        QString question;
        fixture.environment.setModalHook([&](QDialog& dialog) {
            auto* mb = qobject_cast<frmMB*>(&dialog);
            if (!mb)
                return 0;
            question = dialog.windowTitle() + QLatin1Char('|') + mb->messageText->text() +
                       QLatin1Char('|') + QString::number(mb->cmdOK->isVisibleTo(mb));
            if (answer.isEmpty())
                dialog.close();
            else
                (answer == QStringLiteral("Ja") ? mb->cmdJa : mb->cmdNein)->click();
            return 0;
        });
        frmAnfang anfang(*fixture.table);
        // The screen must be shown for the mouse click to reach the button.
        anfang.show();
        QTest::mouseClick(anfang.clearStandingsButton, Qt::LeftButton);

        QCOMPARE(question, QStringLiteral("Achtung|Alle Punkte-Stände löschen?|0"));
        const QStringList expected =
            cleared ? QStringList{"0", "0", "0"} : QStringList{"40", "-35", "7"};
        QCOMPARE((QStringList{fixture.stored("1"), fixture.stored("2"), fixture.stored("3")}),
                 expected);
        for (const QLabel* label : {anfang.standing250, anfang.standing100, anfang.standing50})
            QCOMPARE(label->isVisibleTo(&anfang), !cleared);
        // After a clear, even with every standing now "0", the "löschen" button stays visible,
        // unlike a screen opened on all-zero standings.
        QVERIFY(anfang.clearStandingsButton->isVisibleTo(&anfang));
    }

    // "Bilanz" shows the record of every game type; "Bilanz löschen" asks the same question
    // window as "löschen" and clears only on "Ja", leaving the standings alone.
    void theRecordIsShownOnRequestAndClearedOnlyOnJa_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("Ja") << "Ja" << true;
        QTest::newRow("Nein") << "Nein" << false;
    }
    // One game of type 2 is recorded: 14 spins, 30 chips staked, result -35. The panel must
    // describe it under "100 Jetons", the amount choice100 gives as type 2, and print the result
    // with a true minus sign, U+2212.
    void theRecordIsShownOnRequestAndClearedOnlyOnJa() {
        QFETCH(QString, answer);
        QFETCH(bool, cleared);
        Fixture fixture({{"First", "1"}, {"2", "-35"}});
        insight::Record record;
        insight::Add(record, {2, 14, 30, -35}, "2026-12-13");
        // The record is saved before the screen opens, so the panel reads it from the record file.
        QVERIFY(settings::SaveRecord(record));
        QString question;
        fixture.environment.setModalHook([&](QDialog& dialog) {
            auto* mb = qobject_cast<frmMB*>(&dialog);
            if (!mb)
                return 0;
            question = dialog.windowTitle() + QLatin1Char('|') + mb->messageText->text();
            (answer == QStringLiteral("Ja") ? mb->cmdJa : mb->cmdNein)->click();
            return 0;
        });
        frmAnfang anfang(*fixture.table);
        anfang.show();
        // The panel is hidden at first, and opening it asks no question; only the clear button
        // leads to the question window.
        QVERIFY(!anfang.recordPanel->isVisibleTo(&anfang));
        QTest::mouseClick(anfang.recordButton, Qt::LeftButton);
        QVERIFY(anfang.recordPanel->isVisibleTo(&anfang));
        QVERIFY(question.isEmpty());
        QVERIFY2(
            anfang.recordPanel->accessibleDescription().contains(QStringLiteral(
                "100 Jetons: 1 Spiel, 14 Drehungen, 30 Jetons gesetzt, Ergebnis: \u221235 Jetons")),
            qPrintable(anfang.recordPanel->accessibleDescription()));

        QTest::mouseClick(anfang.clearRecordButton, Qt::LeftButton);
        QCOMPARE(question, QStringLiteral("Achtung|Die ganze Bilanz löschen?"));
        // LoadRecord is read straight after the click, so a "Ja" must have written the empty
        // record before the click returns.
        QCOMPARE(settings::LoadRecord().record == insight::Record{}, cleared);
        QCOMPARE(
            anfang.recordPanel->accessibleDescription().contains(QStringLiteral("14 Drehungen")),
            !cleared);
        // Standing "2" keeps -35 on both answers, since clearing the record leaves the standings
        // alone.
        QCOMPARE(fixture.stored("2"), QStringLiteral("-35"));
        // A second click on "Bilanz" hides the panel again, so the button toggles it.
        QTest::mouseClick(anfang.recordButton, Qt::LeftButton);
        QVERIFY(!anfang.recordPanel->isVisibleTo(&anfang));
    }

    // The record file holds text that cannot be read as a record; opening the panel must move it
    // aside, report the new name, and show the empty record.
    void aDamagedRecordIsSetAsideWithAMessage() {
        Fixture fixture(Store{{"First", "1"}});
        QFile damaged(settings::RecordFilePath());
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("Bilanz 1\n1 kaputt\n");
        damaged.close();
        QString message;
        fixture.environment.setModalHook([&](QDialog& dialog) {
            if (auto* mb = qobject_cast<frmMB*>(&dialog))
                message = mb->messageText->text();
            return 0;
        });
        frmAnfang anfang(*fixture.table);
        anfang.show();
        // Must come before the click that logs the warning; the test fails if no warning matching
        // "set aside" is logged.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("set aside")));
        QTest::mouseClick(anfang.recordButton, Qt::LeftButton);
        QVERIFY2(message.startsWith(QStringLiteral("Die Bilanz konnte nicht gelesen werden.")),
                 qPrintable(message));
        const QStringList aside = QDir(QFileInfo(settings::RecordFilePath()).path())
                                      .entryList({QStringLiteral("roulette.bilanz.beschaedigt-*")});
        // Exactly one file moved aside under the pattern, and the message names it.
        QCOMPARE(aside.size(), 1);
        QVERIFY(message.contains(aside.constFirst()));
        QVERIFY(anfang.recordPanel->accessibleDescription().contains(
            QStringLiteral("Noch kein Spiel dieser Art beendet.")));
    }

    // The store turns unwritable while the screen is open: its folder becomes a file. The
    // labels once went all the same, though the standings were still stored and came back.
    // After "Ja" nothing followed, so the player could not tell why the standings stayed.
    void refusedClearingKeepsTheStandingsShownAndSaysWhy() {
        // Standing "3" is 0, so the 50 label is blank from the start and stays blank.
        Fixture fixture({{"First", "1"}, {"1", "40"}, {"2", "-35"}, {"3", "0"}});
        QStringList messages;
        fixture.environment.setModalHook([&](QDialog& dialog) {
            if (auto* mb = qobject_cast<frmMB*>(&dialog)) {
                messages << mb->messageText->text();
                mb->cmdJa->click();
            }
            return 0;
        });
        frmAnfang anfang(*fixture.table);
        anfang.show();
        // The program's folder under the config folder is renamed and a plain file takes its name,
        // after the screen has already read its standings, so only the later write can fail.
        const QString folder = fixture.environment.configFolder() + QStringLiteral("/Velquist");
        QVERIFY(QDir().rename(folder, folder + QStringLiteral(".kept")));
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        QTest::mouseClick(anfang.clearStandingsButton, Qt::LeftButton);

        QCOMPARE((QStringList{shownText(anfang.standing250), shownText(anfang.standing100),
                              shownText(anfang.standing50)}),
                 (QStringList{"40", "-35", ""}));
        QVERIFY(anfang.clearStandingsButton->isVisibleTo(&anfang));
        // Two message windows in order: the question, answered "Ja" by the hook, then the failure
        // naming the folder that could not be created.
        QCOMPARE(messages, (QStringList{QStringLiteral("Alle Punkte-Stände löschen?"),
                                        QStringLiteral("Die Punkte-Stände konnten leider nicht "
                                                       "gelöscht werden!\nDer Ordner %1 lässt "
                                                       "sich nicht anlegen.")
                                            .arg(folder)}));
    }

    // A store the player could not read was replaced without a word.
    void anUnreadableStoreIsReportedOnceWhenTheScreenOpens() {
        // No seed: the store is replaced by a file of 300 << 20 bytes, that is 314,572,800
        // semicolons, which reads back as an empty store.
        Fixture fixture;
        fixture.environment.writeSettingsFile(QByteArray(300 << 20, ';'));
        QCOMPARE(settings::ReadSetting("First", ""), QString());
        QStringList messages;
        fixture.environment.setModalHook([&](QDialog& dialog) {
            if (auto* mb = qobject_cast<frmMB*>(&dialog))
                messages << dialog.windowTitle() + QLatin1Char('|') + mb->messageText->text();
            return 0;
        });
        frmAnfang anfang(*fixture.table);
        // A second screen over the same table must not repeat the message; the expected list holds
        // a single entry.
        frmAnfang again(*fixture.table);
        QCOMPARE(messages,
                 QStringList{QStringLiteral("Achtung|Die Datei Ihrer Punkte-Stände ist zu groß.\n"
                                            "Sie wurde unverändert aufbewahrt als:\n%1.zu-gross\n"
                                            "Das Spiel beginnt mit leeren Punkte-Ständen.")
                                 .arg(fixture.environment.settingsFile())});
        // The oversized file is kept byte for byte under the ".zu-gross" name given in the
        // message.
        QCOMPARE(QFileInfo(fixture.environment.settingsFile() + ".zu-gross").size(), 300 << 20);
    }

    // With a store that takes no writes, the switch the player turns off must silence the
    // rest of the run all the same; the sounds once went on playing.
    void soundSwitchHoldsForTheRunWhenTheStoreRefusesIt() {
        // A plain file sits where the program's folder would be before the screen opens, so no
        // setting can be written during the run.
        Fixture fixture;
        QFile blocker(fixture.environment.configFolder() + QStringLiteral("/Velquist"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        frmAnfang anfang(*fixture.table);
        anfang.show();

        QTest::mouseClick(anfang.soundCaption, Qt::LeftButton);
        QCOMPARE(anfang.soundCaption->text(), QStringLiteral("   Soundeffekte aus"));
        // With the switch off, this request must not reach the fake; after switching back on the
        // same call is recorded once.
        Modul::Sound(QStringLiteral("SOUND3.WAV"), 1);
        QCOMPARE(fixture.environment.sounds.requests, QStringList{});

        QTest::mouseClick(anfang.soundCaption, Qt::LeftButton);
        Modul::Sound(QStringLiteral("SOUND3.WAV"), 1);
        QCOMPARE(fixture.environment.sounds.requests.size(), 1);
    }

    // Each row gives the stored "Sounds" text, whether the box starts checked, and what is stored
    // once the screen is built.
    void storedSoundSwitchSetsTheBox_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("storedAfter");
        QTest::newRow("absent") << kAbsent << true << kAbsent;
        QTest::newRow("0") << "0" << false << "0";
        QTest::newRow("1") << "1" << true << "1";
        // Any number other than 0 counts as on and is left as stored, so "2" stays "2".
        QTest::newRow("2") << "2" << true << "2";
        // The sound routine plays nothing for such a value, so the box says off.
        QTest::newRow("not a number") << "an" << false << "0";
    }
    void storedSoundSwitchSetsTheBox() {
        QFETCH(QString, stored);
        QFETCH(bool, on);
        QFETCH(QString, storedAfter);
        Store store;
        if (stored != kAbsent)
            store.append({"Sounds", stored});
        Fixture fixture(store);
        frmAnfang anfang(*fixture.table);

        QCOMPARE(anfang.soundSwitch->isChecked(), on);
        QCOMPARE(anfang.soundCaption->text(),
                 on ? QStringLiteral("   Soundeffekte an") : QStringLiteral("   Soundeffekte aus"));
        QCOMPARE(fixture.stored("Sounds"), storedAfter);
    }

    // The caption, a mouse click on the box and Space on the focused box each toggle the switch,
    // and every toggle stores "0" or "1" at once.
    void soundSwitchFollowsTheBoxAndItsCaption() {
        Fixture fixture;
        frmAnfang anfang(*fixture.table);
        anfang.show();
        const QString sound = QStringLiteral("SOUND3.WAV");
        // Clears the fake's requests, plays one sound, and returns the box state, caption, stored
        // "Sounds" and request count, so one play is checked against the current switch.
        auto state = [&] {
            fixture.environment.sounds.requests.clear();
            Modul::Sound(sound, 1);
            return QStringList{anfang.soundSwitch->isChecked() ? "checked" : "unchecked",
                               anfang.soundCaption->text(), fixture.stored("Sounds"),
                               QString::number(fixture.environment.sounds.requests.size())};
        };
        const QStringList off{"unchecked", "   Soundeffekte aus", "0", "0"};
        const QStringList on{"checked", "   Soundeffekte an", "1", "1"};

        QTest::mouseClick(anfang.soundCaption, Qt::LeftButton);
        QCOMPARE(state(), off);
        QTest::mouseClick(anfang.soundCaption, Qt::LeftButton);
        QCOMPARE(state(), on);
        QTest::mouseClick(anfang.soundSwitch, Qt::LeftButton);
        QCOMPARE(state(), off);
        anfang.soundSwitch->setFocus();
        QTest::keyClick(anfang.soundSwitch, Qt::Key_Space);
        QCOMPARE(state(), on);
    }

    // Waits for the window to be active, since focusWidget is only meaningful then.
    void openingSelectsTheFocusedFirstChoice() {
        Fixture fixture;
        frmAnfang anfang(*fixture.table);
        anfang.show();
        QVERIFY(QTest::qWaitForWindowActive(&anfang));

        QCOMPARE(anfang.focusWidget(), anfang.choice250);
        QVERIFY(anfang.choice250->isChecked());
        // Opening alone selects 250 and hands it to the table: the display shows "250", the
        // balance is 250 and the game type is 1.
        QCOMPARE(fixture.table->controls().balanceDisplay->text(), QStringLiteral("250"));
        QCOMPARE(int(fixture.table->game().balance()), 250);
        QCOMPARE(int(fixture.table->game().gameType()), 1);
    }

    // Game types follow the choices: 250 gives 1, 100 gives 2 and 50 gives 3.
    void choosingAnAmountHandsItToTheTable_data() {
        QTest::addColumn<QList<int>>("clicks"); // 3, 2, 1: the 250, 100 and 50 choices
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("money");
        QTest::addColumn<int>("spiel");
        QTest::newRow("100") << QList<int>{2} << "100" << 100 << 2;
        QTest::newRow("100 then 50") << QList<int>{2, 1} << "50" << 50 << 3;
        QTest::newRow("50 then 250") << QList<int>{1, 3} << "250" << 250 << 1;
    }
    void choosingAnAmountHandsItToTheTable() {
        QFETCH(QList<int>, clicks);
        QFETCH(QString, text);
        QFETCH(int, money);
        QFETCH(int, spiel);
        Fixture fixture;
        frmAnfang anfang(*fixture.table);
        anfang.show();
        // Slot 0 is empty so the click numbers 1, 2, 3 in the rows index the 50, 100 and 250
        // buttons directly.
        const std::array<QToolButton*, 4> options{nullptr, anfang.choice50, anfang.choice100,
                                                  anfang.choice250};
        for (int option : clicks)
            QTest::mouseClick(options[option], Qt::LeftButton);

        QCOMPARE(fixture.table->controls().balanceDisplay->text(), text);
        QCOMPARE(int(fixture.table->game().balance()), money);
        QCOMPARE(int(fixture.table->game().gameType()), spiel);
        // After any sequence of clicks exactly one choice is checked, as with option buttons.
        QCOMPARE(anfang.choice250->isChecked() + anfang.choice100->isChecked() +
                     anfang.choice50->isChecked(),
                 1);
    }

    // Right arrow moves from 250 to 100 and then to 50; focus and selection move together, and
    // each move hands its amount to the table.
    void arrowKeysMoveTheChoiceLikeOptionButtons() {
        Fixture fixture;
        frmAnfang anfang(*fixture.table);
        anfang.show();
        QVERIFY(QTest::qWaitForWindowActive(&anfang));

        QTest::keyClick(anfang.choice250, Qt::Key_Right);
        QCOMPARE(int(fixture.table->game().balance()), 100);
        QTest::keyClick(anfang.choice100, Qt::Key_Right);
        QCOMPARE(int(fixture.table->game().gameType()), 3);
        QCOMPARE(anfang.focusWidget(), anfang.choice50);
    }

    // Only Return or keypad Enter on a choice or on "LOS" accepts the screen; Enter on the sound
    // box and Escape on a choice leave it open.
    void enterOnAChoiceStartsTheGameAndNothingElseCloses_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<int>("money");
        QTest::newRow("Enter on 250") << "choice250" << int(Qt::Key_Return) << true << 250;
        QTest::newRow("keypad Enter on 100") << "choice100" << int(Qt::Key_Enter) << true << 100;
        QTest::newRow("Enter on LOS") << "startButton" << int(Qt::Key_Return) << true << 250;
        QTest::newRow("Enter on the sound box")
            << "soundSwitch" << int(Qt::Key_Return) << false << 250;
        QTest::newRow("Escape on 50") << "choice50" << int(Qt::Key_Escape) << false << 50;
    }
    void enterOnAChoiceStartsTheGameAndNothingElseCloses() {
        QFETCH(QString, control);
        QFETCH(int, key);
        QFETCH(bool, closes);
        QFETCH(int, money);
        Fixture fixture;
        frmAnfang anfang(*fixture.table);
        const QHash<QString, QWidget*> controls{{"choice250", anfang.choice250},
                                                {"choice100", anfang.choice100},
                                                {"choice50", anfang.choice50},
                                                {"startButton", anfang.startButton},
                                                {"soundSwitch", anfang.soundSwitch}};
        QWidget* target = controls.value(control);
        anfang.show();
        QVERIFY(QTest::qWaitForWindowActive(&anfang));
        // A target that is a QToolButton, as the choices are, is clicked first, so the expected
        // money is that choice's amount; other targets keep the default 250.
        if (auto* option = qobject_cast<QToolButton*>(target))
            option->click();
        target->setFocus();
        // The spy is created after the preparatory click, so only an accept caused by the key
        // press is counted.
        QSignalSpy accepted(&anfang, &QDialog::accepted);

        QTest::keyClick(target, Qt::Key(key));

        QCOMPARE(anfang.isVisible(), !closes);
        QCOMPARE(accepted.size(), closes ? 1 : 0);
        QCOMPARE(int(fixture.table->game().balance()), money);
    }

    // OpenStartScreen must run the start screen modally with the table as parent; the hook picks
    // 100 and accepts, and the table then holds balance 100 and game type 2.
    void startScreenOpensModallyOverTheTable() {
        Fixture fixture;
        fixture.table->show();
        QWidget* parent = nullptr;
        bool modal = false;
        fixture.environment.setModalHook([&](QDialog& dialog) {
            parent = dialog.parentWidget();
            modal = qobject_cast<frmAnfang*>(&dialog) != nullptr;
            qobject_cast<frmAnfang*>(&dialog)->choice100->click();
            return int(QDialog::Accepted);
        });
        OpenStartScreen(*fixture.table);

        QVERIFY(modal);
        QCOMPARE(parent, fixture.table.get());
        QCOMPARE(int(fixture.table->game().balance()), 100);
        QCOMPARE(int(fixture.table->game().gameType()), 2);
    }
};

// Creates the application and runs every private slot; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(StartScreenTest)
#include "test_frmanfang.moc"
