#include "dialog/frmmb.h"
#include "platform/system.h"
#include "sound/modul.h"
#include "startup/frmanfang.h"
#include "startup/settings.h"
#include "table/frmroulette.h"
#include "tests/support/fakes.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using Store = QList<QPair<QString, QString>>;
Q_DECLARE_METATYPE(Store)

namespace {
const QString kAbsent = QStringLiteral("<absent>");
}

class StartScreenTest : public QObject {
    Q_OBJECT

private:
    // A clean store and program folder, the table window the screen writes into, and the
    // store's contents given before the screen opens.
    struct Fixture {
        explicit Fixture(const Store& store = {}) {
            for (const auto& [key, value] : store)
                WriteSetting(key, value);
            table = std::make_unique<frmRoulette>();
        }
        QString stored(const QString& key) const { return ReadSetting(key, kAbsent); }
        testing::TestEnvironment environment;
        std::unique_ptr<frmRoulette> table;
    };

    static QString shownText(const QLabel* label) {
        return label->isVisibleTo(label->parentWidget()) ? label->text() : QString();
    }

private slots:
    void firstStartMarksTheStoreAndReadsNoStanding_data() {
        QTest::addColumn<Store>("store");
        QTest::newRow("clean store") << Store{};
        QTest::newRow("\"First\" empty, standings stored")
            << Store{{"First", ""}, {"1", "-35"}, {"2", "12"}};
    }
    void firstStartMarksTheStoreAndReadsNoStanding() {
        QFETCH(Store, store);
        Fixture fixture(store);
        frmAnfang anfang(*fixture.table);

        QCOMPARE(fixture.stored("First"), QStringLiteral("1"));
        for (const QLabel* label : {anfang.Label1, anfang.Label2, anfang.Label3})
            QCOMPARE(shownText(label), QString());
        QVERIFY(!anfang.Command2->isVisibleTo(&anfang));
        QVERIFY(anfang.Check1->isChecked());
        QCOMPARE(anfang.Label4->text(), QStringLiteral("   Soundeffekte an"));
        QCOMPARE(fixture.stored("Sounds"), kAbsent);
    }

    void standingsAreShownAsStoredUnlessZeroOrUnreadable_data() {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("clearShown");
        QTest::newRow("only the middle one")
            << QStringList{"0", "-35", "0"} << QStringList{"", "-35", ""} << true;
        QTest::newRow("text as stored")
            << QStringList{"120", "0", " 7 "} << QStringList{"120", "", " 7 "} << true;
        QTest::newRow("all zero") << QStringList{"0", "0", "0"} << QStringList{"", "", ""} << false;
        QTest::newRow("hand-edited, not numbers")
            << QStringList{"abc", "12abc", ""} << QStringList{"", "", ""} << false;
        // The balance is 32-bit, so a long lucky game writes standings beyond 16 bits; a
        // reading that stopped at 32,767 hid them and offered no "löschen".
        QTest::newRow("beyond 16 bits, as the game writes them")
            << QStringList{"40000", "32768", "2147483597"}
            << QStringList{"40000", "32768", "2147483597"} << true;
        QTest::newRow("beyond anything the game writes")
            << QStringList{"2147483648", "0", "0"} << QStringList{"", "", ""} << false;
    }
    void standingsAreShownAsStoredUnlessZeroOrUnreadable() {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, shown);
        QFETCH(bool, clearShown);
        Fixture fixture({{"First", "1"}, {"1", stored[0]}, {"2", stored[1]}, {"3", stored[2]}});
        frmAnfang anfang(*fixture.table);

        QCOMPARE((QStringList{shownText(anfang.Label1), shownText(anfang.Label2),
                              shownText(anfang.Label3)}),
                 shown);
        QCOMPARE(anfang.Command2->isVisibleTo(&anfang), clearShown);
        QCOMPARE(anfang.Label2->toolTip(), QStringLiteral("insgesamt erspielte Jetons"));
        // Reading never repairs a standing; only a finished game or "löschen" writes one.
        QCOMPARE(fixture.stored("2"), stored[1]);
    }

    void clearingTheStandingsTakesAJa_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("Ja") << "Ja" << true;
        QTest::newRow("Nein") << "Nein" << false;
        QTest::newRow("close box") << "" << false;
    }
    void clearingTheStandingsTakesAJa() {
        QFETCH(QString, answer);
        QFETCH(bool, cleared);
        Fixture fixture({{"First", "1"}, {"1", "40"}, {"2", "-35"}, {"3", "7"}});
        QString question;
        fixture.environment.setModalHook([&](QDialog& dialog) {
            auto* mb = qobject_cast<frmMB*>(&dialog);
            if (!mb)
                return 0;
            question = dialog.windowTitle() + QLatin1Char('|') + mb->TEXT->text() +
                       QLatin1Char('|') + QString::number(mb->cmdOK->isVisibleTo(mb));
            if (answer.isEmpty())
                dialog.close();
            else
                (answer == QStringLiteral("Ja") ? mb->cmdJa : mb->cmdNein)->click();
            return 0;
        });
        frmAnfang anfang(*fixture.table);
        anfang.show();
        QTest::mouseClick(anfang.Command2, Qt::LeftButton);

        QCOMPARE(question, QStringLiteral("Achtung|Alle Punkte-Stände löschen?|0"));
        const QStringList expected =
            cleared ? QStringList{"0", "0", "0"} : QStringList{"40", "-35", "7"};
        QCOMPARE((QStringList{fixture.stored("1"), fixture.stored("2"), fixture.stored("3")}),
                 expected);
        for (const QLabel* label : {anfang.Label1, anfang.Label2, anfang.Label3})
            QCOMPARE(label->isVisibleTo(&anfang), !cleared);
        QVERIFY(anfang.Command2->isVisibleTo(&anfang));
    }

    // The store turns unwritable while the screen is open: its folder becomes a file. The
    // labels once went all the same, though the standings were still stored and came back.
    void refusedClearingKeepsTheStandingsShown() {
        Fixture fixture({{"First", "1"}, {"1", "40"}, {"2", "-35"}, {"3", "0"}});
        fixture.environment.setModalHook([](QDialog& dialog) {
            if (auto* mb = qobject_cast<frmMB*>(&dialog))
                mb->cmdJa->click();
            return 0;
        });
        frmAnfang anfang(*fixture.table);
        anfang.show();
        const QString folder = fixture.environment.configFolder() + QStringLiteral("/Velquist");
        QVERIFY(QDir().rename(folder, folder + QStringLiteral(".kept")));
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        QTest::mouseClick(anfang.Command2, Qt::LeftButton);

        QCOMPARE((QStringList{shownText(anfang.Label1), shownText(anfang.Label2),
                              shownText(anfang.Label3)}),
                 (QStringList{"40", "-35", ""}));
        QVERIFY(anfang.Command2->isVisibleTo(&anfang));
    }

    // With a store that takes no writes, the switch the player turns off must silence the
    // rest of the run all the same; the sounds once went on playing.
    void soundSwitchHoldsForTheRunWhenTheStoreRefusesIt() {
        Fixture fixture;
        QFile blocker(fixture.environment.configFolder() + QStringLiteral("/Velquist"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        frmAnfang anfang(*fixture.table);
        anfang.show();

        QTest::mouseClick(anfang.Label4, Qt::LeftButton);
        QCOMPARE(anfang.Label4->text(), QStringLiteral("   Soundeffekte aus"));
        Modul::Sound(QStringLiteral("SOUND3.WAV"), 1);
        QCOMPARE(fixture.environment.sounds.requests, QStringList{});

        QTest::mouseClick(anfang.Label4, Qt::LeftButton);
        Modul::Sound(QStringLiteral("SOUND3.WAV"), 1);
        QCOMPARE(fixture.environment.sounds.requests.size(), 1);
    }

    void storedSoundSwitchSetsTheBox_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("storedAfter");
        QTest::newRow("absent") << kAbsent << true << kAbsent;
        QTest::newRow("0") << "0" << false << "0";
        QTest::newRow("1") << "1" << true << "1";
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

        QCOMPARE(anfang.Check1->isChecked(), on);
        QCOMPARE(anfang.Label4->text(),
                 on ? QStringLiteral("   Soundeffekte an") : QStringLiteral("   Soundeffekte aus"));
        QCOMPARE(fixture.stored("Sounds"), storedAfter);
    }

    void soundSwitchFollowsTheBoxAndItsCaption() {
        Fixture fixture;
        frmAnfang anfang(*fixture.table);
        anfang.show();
        const QString sound = QStringLiteral("SOUND3.WAV");
        auto state = [&] {
            fixture.environment.sounds.requests.clear();
            Modul::Sound(sound, 1);
            return QStringList{anfang.Check1->isChecked() ? "checked" : "unchecked",
                               anfang.Label4->text(), fixture.stored("Sounds"),
                               QString::number(fixture.environment.sounds.requests.size())};
        };
        const QStringList off{"unchecked", "   Soundeffekte aus", "0", "0"};
        const QStringList on{"checked", "   Soundeffekte an", "1", "1"};

        QTest::mouseClick(anfang.Label4, Qt::LeftButton);
        QCOMPARE(state(), off);
        QTest::mouseClick(anfang.Label4, Qt::LeftButton);
        QCOMPARE(state(), on);
        QTest::mouseClick(anfang.Check1, Qt::LeftButton);
        QCOMPARE(state(), off);
        anfang.Check1->setFocus();
        QTest::keyClick(anfang.Check1, Qt::Key_Space);
        QCOMPARE(state(), on);
    }

    void openingSelectsTheFocusedFirstChoice() {
        Fixture fixture;
        frmAnfang anfang(*fixture.table);
        anfang.show();
        QVERIFY(QTest::qWaitForWindowActive(&anfang));

        QCOMPARE(anfang.focusWidget(), anfang.Option3);
        QVERIFY(anfang.Option3->isChecked());
        QCOMPARE(fixture.table->Text1->text(), QStringLiteral("250"));
        QCOMPARE(int(fixture.table->Money), 250);
        QCOMPARE(int(fixture.table->Spiel), 1);
    }

    void choosingAnAmountHandsItToTheTable_data() {
        QTest::addColumn<QList<int>>("clicks"); // 3, 2, 1: Option3, Option2, Option1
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
        const std::array<QToolButton*, 4> options{nullptr, anfang.Option1, anfang.Option2,
                                                  anfang.Option3};
        for (int option : clicks)
            QTest::mouseClick(options[option], Qt::LeftButton);

        QCOMPARE(fixture.table->Text1->text(), text);
        QCOMPARE(int(fixture.table->Money), money);
        QCOMPARE(int(fixture.table->Spiel), spiel);
        QCOMPARE(anfang.Option3->isChecked() + anfang.Option2->isChecked() +
                     anfang.Option1->isChecked(),
                 1);
    }

    void arrowKeysMoveTheChoiceLikeOptionButtons() {
        Fixture fixture;
        frmAnfang anfang(*fixture.table);
        anfang.show();
        QVERIFY(QTest::qWaitForWindowActive(&anfang));

        QTest::keyClick(anfang.Option3, Qt::Key_Right);
        QCOMPARE(int(fixture.table->Money), 100);
        QTest::keyClick(anfang.Option2, Qt::Key_Right);
        QCOMPARE(int(fixture.table->Spiel), 3);
        QCOMPARE(anfang.focusWidget(), anfang.Option1);
    }

    void enterOnAChoiceStartsTheGameAndNothingElseCloses_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<int>("money");
        QTest::newRow("Enter on 250") << "Option3" << int(Qt::Key_Return) << true << 250;
        QTest::newRow("keypad Enter on 100") << "Option2" << int(Qt::Key_Enter) << true << 100;
        QTest::newRow("Enter on LOS") << "Command1" << int(Qt::Key_Return) << true << 250;
        QTest::newRow("Enter on the sound box") << "Check1" << int(Qt::Key_Return) << false << 250;
        QTest::newRow("Escape on 50") << "Option1" << int(Qt::Key_Escape) << false << 50;
    }
    void enterOnAChoiceStartsTheGameAndNothingElseCloses() {
        QFETCH(QString, control);
        QFETCH(int, key);
        QFETCH(bool, closes);
        QFETCH(int, money);
        Fixture fixture;
        frmAnfang anfang(*fixture.table);
        const QHash<QString, QWidget*> controls{{"Option3", anfang.Option3},
                                                {"Option2", anfang.Option2},
                                                {"Option1", anfang.Option1},
                                                {"Command1", anfang.Command1},
                                                {"Check1", anfang.Check1}};
        QWidget* target = controls.value(control);
        anfang.show();
        QVERIFY(QTest::qWaitForWindowActive(&anfang));
        if (auto* option = qobject_cast<QToolButton*>(target))
            option->click();
        target->setFocus();
        QSignalSpy accepted(&anfang, &QDialog::accepted);

        QTest::keyClick(target, Qt::Key(key));

        QCOMPARE(anfang.isVisible(), !closes);
        QCOMPARE(accepted.size(), closes ? 1 : 0);
        QCOMPARE(int(fixture.table->Money), money);
    }

    void startScreenOpensModallyOverTheTable() {
        Fixture fixture;
        fixture.table->show();
        QWidget* parent = nullptr;
        bool modal = false;
        fixture.environment.setModalHook([&](QDialog& dialog) {
            parent = dialog.parentWidget();
            modal = qobject_cast<frmAnfang*>(&dialog) != nullptr;
            qobject_cast<frmAnfang*>(&dialog)->Option2->click();
            return int(QDialog::Accepted);
        });
        OpenStartScreen(*fixture.table);

        QVERIFY(modal);
        QCOMPARE(parent, fixture.table.get());
        QCOMPARE(int(fixture.table->Money), 100);
        QCOMPARE(int(fixture.table->Spiel), 2);
    }
};

QTEST_MAIN(StartScreenTest)
#include "test_frmanfang.moc"
