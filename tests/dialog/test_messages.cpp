/*
 * Drives the message dialog through frmRoulette::MB as a player meets it. It checks which answer
 * each button, key or the close box gives, where focus starts, that Escape does not close the
 * dialog, that a second showing starts from the design, how long texts wrap, and what happens when
 * the dialog cannot be shown. MB runs a real modal loop and returns only when the dialog closes,
 * so whenShown must be queued before each MB call; its timer then acts inside that loop.
 */
#include "dialog/frmmb.h"
#include "table/frmroulette.h"
#include "tests/support/fakes.h"
#include "tests/support/logcapture.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// Runs `act` on the dialog once it is shown by the real modal loop; a dialog that stays open
// is closed by the fallback so that a failing test cannot hang.
void whenShown(frmRoulette& table, std::function<void(frmMB&)> act) {
    // A zero timer fires only once an event loop runs, and here that is the loop MB's dialog
    // starts. act is captured by value because whenShown has returned by then. A failing QVERIFY
    // returns from this lambda only, not from the test.
    QTimer::singleShot(0, &table, [&table, act] {
        frmMB* dialog = table.messageDialog();
        QVERIFY(dialog && dialog->isVisible());
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        act(*dialog);
        // The timer is tied to the dialog, so it is dropped if the dialog is gone; after two
        // seconds done(0) ends the modal loop.
        QTimer::singleShot(2000, dialog, [dialog] {
            if (dialog->isVisible())
                dialog->done(0);
        });
    });
}

} // namespace

class MessageDialogTest : public QObject {
    Q_OBJECT
private slots:
    void onlyJaAnswersYes_data();
    void onlyJaAnswersYes();
    void eachShowingStartsFromTheDesign();
    void longTextsWrapDownwardsInsideTheDialog();
    void aLongFolderPathStaysInsideTheTextArea_data();
    void aLongFolderPathStaysInsideTheTextArea();
    void aMessageThatCannotBeShownIsLoggedAndAnswersNeither();
};

void MessageDialogTest::onlyJaAnswersYes_data() {
    using Ask = frmRoulette::Ask;
    using Answer = frmRoulette::Answer;
    QTest::addColumn<Ask>("frage");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<Answer>("answer");
    // Notices answer No however they end; questions answer Yes only through Ja, by click or Alt+J.
    // Focus starts on OK or on Nein, so Enter presses that button and answers No.
    QTest::newRow("message, OK") << Ask::Notice << "click OK"
                                 << "&OK" << Answer::No;
    QTest::newRow("message, Enter") << Ask::Notice << "Enter"
                                    << "&OK" << Answer::No;
    QTest::newRow("message, close box") << Ask::Notice << "close"
                                        << "&OK" << Answer::No;
    QTest::newRow("question, Ja") << Ask::Question << "click Ja"
                                  << "&Nein" << Answer::Yes;
    QTest::newRow("question, Alt+J") << Ask::Question << "Alt+J"
                                     << "&Nein" << Answer::Yes;
    QTest::newRow("question, Nein") << Ask::Question << "click Nein"
                                    << "&Nein" << Answer::No;
    QTest::newRow("question, Enter presses Nein") << Ask::Question << "Enter"
                                                  << "&Nein" << Answer::No;
    QTest::newRow("question, close box") << Ask::Question << "close"
                                         << "&Nein" << Answer::No;
}

void MessageDialogTest::onlyJaAnswersYes() {
    QFETCH(frmRoulette::Ask, frage);
    QFETCH(QString, action);
    QFETCH(QString, focused);
    QFETCH(frmRoulette::Answer, answer);
    testing::TestEnvironment env;
    frmRoulette table;
    table.show();
    QString focus;
    // Starts true so that the final check fails if the action never ran.
    bool escapeClosed = true;
    whenShown(table, [&](frmMB& dialog) {
        if (auto* button = qobject_cast<QPushButton*>(dialog.focusWidget()))
            focus = button->text();
        // Escape is tried first on every row and must leave the dialog open.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        escapeClosed = !dialog.isVisible();
        if (action == QLatin1String("click OK"))
            QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
        else if (action == QLatin1String("click Ja"))
            QTest::mouseClick(dialog.cmdJa, Qt::LeftButton);
        else if (action == QLatin1String("click Nein"))
            QTest::mouseClick(dialog.cmdNein, Qt::LeftButton);
        else if (action == QLatin1String("Alt+J"))
            QTest::keyClick(&dialog, Qt::Key_J, Qt::AltModifier);
        else if (action == QLatin1String("Enter"))
            QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
        else
            dialog.close();
    });
    // Blocks in the modal loop until the queued action closes the dialog.
    QCOMPARE(table.MB(QStringLiteral("Text"), QStringLiteral("Titel"), frage), answer);
    QCOMPARE(focus, focused);
    QVERIFY(!escapeClosed);
}

void MessageDialogTest::eachShowingStartsFromTheDesign() {
    testing::TestEnvironment env;
    frmRoulette table;
    table.show();
    whenShown(table, [](frmMB& dialog) {
        QVERIFY(dialog.cmdJa->isVisible());
        QVERIFY(dialog.cmdNein->isVisible());
        QVERIFY(!dialog.cmdOK->isVisible());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Achtung"));
        QCOMPARE(dialog.messageText->text(), QStringLiteral("Alle Punkte-Stände löschen?"));
        dialog.cmdJa->click();
    });
    QCOMPARE(table.MB(QStringLiteral("Alle Punkte-Stände löschen?"), QStringLiteral("Achtung"),
                      frmRoulette::Ask::Question),
             frmRoulette::Answer::Yes);
    bool checked = false;
    whenShown(table, [&](frmMB& dialog) {
        // The Yes left by the Ja answer above must be cleared, and the buttons must be switched
        // back for a notice.
        QVERIFY(!dialog.Yes);
        QVERIFY(!dialog.cmdJa->isVisible());
        QVERIFY(!dialog.cmdNein->isVisible());
        QVERIFY(dialog.cmdOK->isVisible());
        checked = true;
        dialog.cmdOK->click();
    });
    QCOMPARE(table.MB(QStringLiteral("Vielleicht das nächste Mal..."), QStringLiteral("Schade"),
                      frmRoulette::Ask::Notice),
             frmRoulette::Answer::No);
    QVERIFY(checked);
}

void MessageDialogTest::longTextsWrapDownwardsInsideTheDialog() {
    // SetText lays out the text label by itself; this dialog is never shown.
    frmMB dialog;
    dialog.SetText(QStringLiteral("Kurz"));
    const QRect single = dialog.messageText->geometry();
    dialog.SetText(QStringLiteral("Ein langer Text, der nicht in eine Zeile passt und darum "
                                  "über mehrere Zeilen umbrechen muss."));
    const QRect wrapped = dialog.messageText->geometry();
    // Wrapping grows the label only downwards: its top-left and width stay fixed, its height is at
    // least three single lines, and the dialog keeps its 322x292 size.
    QCOMPARE(single.topLeft(), QPoint(77, 64));
    QCOMPARE(wrapped.topLeft(), QPoint(77, 64));
    QCOMPARE(wrapped.width(), 172);
    QVERIFY(wrapped.height() >= 3 * single.height());
    QCOMPARE(dialog.size(), QSize(322, 292));
}

void MessageDialogTest::aLongFolderPathStaysInsideTheTextArea_data() {
    QTest::addColumn<int>("depth");
    QTest::newRow("one long name") << 1;
    QTest::newRow("a deep folder") << 12;
}

// A very long folder path in the message that a standing was not kept ran out of the window's
// right edge and under the button.
void MessageDialogTest::aLongFolderPathStaysInsideTheTextArea() {
    QFETCH(int, depth);
    QString folder;
    // Depth 1 gives one name of 240 'x'; depth 12 gives twelve names of 20 characters, alternating
    // 'x' and 'y', so both paths hold 240 letters.
    for (int i = 0; i < depth; ++i)
        folder += QLatin1Char('/') + QString(240 / depth, QLatin1Char('x' + i % 2));
    frmMB dialog;
    dialog.SetText(QStringLiteral("Ihr Ergebnis konnte leider nicht gespeichert werden!\n"
                                  "Im Ordner %1 dürfen Sie nichts speichern.")
                       .arg(folder));
    // Fixes the dialog at its design size before the label's geometry is read.
    dialog.resize(322, 292);
    const QRect area = dialog.messageText->geometry();
    QCOMPARE(area.topLeft(), QPoint(77, 64));
    QCOMPARE(area.width(), 172);
    // The text area must end above the Ja button.
    QVERIFY2(area.bottom() < dialog.cmdJa->geometry().top(),
             qPrintable(QString::number(area.bottom())));
    // Every line is drawn, and nothing of the text lies outside the area.
    QCOMPARE(dialog.messageText->heightForWidth(172), area.height());
    // Only the label is rendered, at its own position, onto a transparent image the size of the
    // dialog, so every non-transparent pixel is ink that must lie inside the area.
    QImage outside(dialog.size(), QImage::Format_ARGB32);
    outside.fill(Qt::transparent);
    dialog.messageText->render(&outside, area.topLeft());
    int inked = 0;
    for (int y = 0; y < outside.height(); ++y) {
        for (int x = 0; x < outside.width(); ++x) {
            if (qAlpha(outside.pixel(x, y)) == 0)
                continue;
            QVERIFY2(area.contains(x, y), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
            ++inked;
        }
    }
    QVERIFY(inked > 0);
}

// A question that could not be asked must not count as "Ja": the caller would act on it.
void MessageDialogTest::aMessageThatCannotBeShownIsLoggedAndAnswersNeither() {
    testing::TestEnvironment env;
    // Every attempt to show a dialog throws, so MB must catch the exception and answer NotShown.
    env.setModalHook([](QDialog&) -> int { throw std::bad_alloc(); });
    frmRoulette table;
    const LogCapture log;
    QCOMPARE(table.MB(QStringLiteral("Alle löschen?"), QStringLiteral("Achtung"),
                      frmRoulette::Ask::Question),
             frmRoulette::Answer::NotShown);
    QCOMPARE(table.MB(QStringLiteral("Text"), QStringLiteral("Titel"), frmRoulette::Ask::Notice),
             frmRoulette::Answer::NotShown);

    // Two messages appear under roulette.game: a warning naming the question's text, its title and
    // the exception, and only a debug entry for the notice.
    const auto messages = log.of("roulette.game");
    QCOMPARE(messages.size(), std::size_t(2));
    QCOMPARE(messages[0].type, QtWarningMsg);
    QCOMPARE(messages[0].text,
             QStringLiteral("The message \"Alle löschen?\" (Achtung) could not be shown: "
                            "std::bad_alloc"));
    QCOMPARE(messages[1].type, QtDebugMsg);
}

QTEST_MAIN(MessageDialogTest)
#include "test_messages.moc"
