#include "startup/frmanfang.h"

#include "assets/art.h"
#include "platform/events.h"
#include "platform/flags.h"
#include "platform/fonts.h"
#include "startup/settings.h"
#include "table/frmroulette.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QPainter>

#include <array>
#include <cstdint>
#include <optional>

namespace {

struct Choice {
    const char* caption;
    int chip;
    std::int16_t money;
    std::int16_t spiel;
    int x;
};

// Option3, Option2, Option1: the game type is the key of its standing in the store.
constexpr std::array<Choice, 3> kChoices{{
    {"250", 10, 250, 1, 64},
    {"100", 5, 100, 2, 192},
    {"50", 1, 50, 3, 320},
}};

const QString kSoundOn = QStringLiteral("   Soundeffekte an");
const QString kSoundOff = QStringLiteral("   Soundeffekte aus");

QString buttonColour(const QColor& colour) {
    return QStringLiteral(
               "QPushButton { background-color: %1; border: 2px outset %1; color: black; }"
               "QPushButton:pressed { border-style: inset; }")
        .arg(colour.name());
}

} // namespace

frmAnfang::frmAnfang(frmRoulette& table)
    : QDialog(&table, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_table(table) {
    setWindowTitle(QStringLiteral("   Spiel   Auswahl  -     Jetons  (viele - mittel - wenige)"));
    setFixedSize(545, 353);
    setFont(platform::comicFont(12));

    // Created in tab order: the "250" choice comes first and so holds the focus.
    Option3 = makeChoice(0);
    Option2 = makeChoice(1);
    Option1 = makeChoice(2);
    auto* group = new QButtonGroup(this);
    for (QToolButton* option : {Option3, Option2, Option1})
        group->addButton(option);

    Command1 = new QPushButton(QStringLiteral("<< LOS >>"), this);
    Command1->setGeometry(440, 232, 97, 41);
    Command1->setStyleSheet(buttonColour(QColor(255, 255, 192)));
    // No default button: Enter starts the game from a choice or presses the focused button,
    // and does nothing elsewhere.
    Command1->setAutoDefault(false);
    Command1->installEventFilter(this);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);

    Label1 = makeStanding(56);
    Label2 = makeStanding(184);
    Label3 = makeStanding(312);

    Command2 = new QPushButton(QStringLiteral("löschen"), this);
    Command2->setGeometry(472, 136, 65, 25);
    Command2->setFont(platform::comicFont(9.75, true));
    Command2->setStyleSheet(buttonColour(QColor(224, 224, 224)));
    Command2->setAutoDefault(false);
    Command2->installEventFilter(this);
    Command2->hide();
    connect(Command2, &QPushButton::clicked, this, &frmAnfang::Command2Click);

    // The caption lies under the box's right edge; the box stays on top.
    Label4 = new platform::ClickLabel(kSoundOn, this);
    Label4->setGeometry(16, 291, 129, 17);
    Label4->setFont(platform::comicFont(9.75));
    QPalette white = Label4->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    Label4->setPalette(white);
    connect(Label4, &platform::ClickLabel::clicked, this, &frmAnfang::Label4Click);

    Check1 = new QCheckBox(this);
    Check1->setGeometry(8, 288, 14, 23);
    Check1->setChecked(true);
    Check1->setAutoFillBackground(true);
    QPalette navy = Check1->palette();
    navy.setColor(Check1->backgroundRole(), QColor(16, 16, 54));
    Check1->setPalette(navy);
    connect(Check1, &QCheckBox::toggled, this, &frmAnfang::Check1Changed);

    Load();
    Option3->setFocus();
}

QToolButton* frmAnfang::makeChoice(int index) {
    const Choice& choice = kChoices[index];
    auto* option = new QToolButton(this);
    option->setGeometry(choice.x, 192, 89, 81);
    option->setText(QString::fromLatin1(choice.caption));
    QIcon chip;
    chip.addPixmap(art::chip(choice.chip, 1));
    chip.addPixmap(art::chip(choice.chip, 2));
    option->setIcon(chip);
    option->setIconSize(QSize(32, 28));
    option->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    option->setCheckable(true);
    option->setFocusPolicy(Qt::StrongFocus);
    option->setStyleSheet(QStringLiteral(
        "QToolButton { background-color: white; color: black; border: 2px outset #e0e0e0; }"
        "QToolButton:checked { background-color: #ececec; border: 2px inset #c0c0c0; }"
        "QToolButton:focus { outline: none; border-color: #f0c000; }"));
    option->installEventFilter(this);
    connect(option, &QToolButton::toggled, this, [this, index](bool checked) {
        if (checked)
            Choose(index);
    });
    return option;
}

QLabel* frmAnfang::makeStanding(int x) {
    auto* label = new QLabel(this);
    label->setGeometry(x, 136, 105, 25);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setLineWidth(1);
    label->setAlignment(Qt::AlignCenter);
    label->setAutoFillBackground(true);
    QPalette grey = label->palette();
    grey.setColor(QPalette::Window, QColor(240, 240, 240));
    grey.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(grey);
    label->setToolTip(QStringLiteral("insgesamt erspielte Jetons"));
    label->hide();
    return label;
}

void frmAnfang::Load() {
    if (ReadSetting(QStringLiteral("First"), QString()).isEmpty()) {
        // The standings of a first start belong to nobody; they are not even read.
        WriteSetting(QStringLiteral("First"), QStringLiteral("1"));
    } else {
        const std::array<QLabel*, 3> labels{Label1, Label2, Label3};
        for (std::size_t i = 0; i < labels.size(); ++i) {
            const QString key = QString::number(kChoices[i].spiel);
            // A standing that is not a number was edited outside the game. Like the sound
            // routine with such a switch, the screen then does nothing with it: it stays
            // hidden until a finished game of its type replaces it.
            const QString stored = ReadSetting(key, QStringLiteral("0"));
            if (settings::StrictStanding(stored).value_or(0) == 0)
                continue;
            labels[i]->setText(stored);
            labels[i]->show();
            Command2->show();
        }
    }
    // A switch that is not a number plays nothing, so the box says off; unchecking it stores
    // "0", which every reader of the switch understands.
    if (!settings::SoundsOn().value_or(false))
        Label4Click();
    // With a choice in effect from the start, the game never runs without a game type or
    // with a balance that does not match it.
    Option3->setChecked(true);
}

void frmAnfang::Choose(int index) {
    const Choice& choice = kChoices[index];
    m_table.Text1->setText(QString::fromLatin1(choice.caption));
    m_table.Money = choice.money;
    m_table.Spiel = choice.spiel;
}

void frmAnfang::Check1Changed() {
    const bool on = Check1->isChecked();
    Label4->setText(on ? kSoundOn : kSoundOff);
    WriteSetting(QStringLiteral("Sounds"), on ? QStringLiteral("1") : QStringLiteral("0"));
}

void frmAnfang::Label4Click() {
    Check1->setChecked(Check1->checkState() == Qt::Unchecked);
}

void frmAnfang::Command2Click() {
    if (m_table.MB(QStringLiteral("Alle Punkte-Stände löschen?"), QStringLiteral("Achtung"),
                   platform::True) != 6)
        return;
    // A standing the store would not clear is still there, and comes back at the next start:
    // its label stays.
    const std::array<QLabel*, 3> labels{Label1, Label2, Label3};
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (WriteSetting(QString::number(kChoices[i].spiel), QStringLiteral("0")))
            labels[i]->hide();
    }
}

bool frmAnfang::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            auto* button = qobject_cast<QPushButton*>(watched);
            (button ? button : Command1)->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmAnfang::keyPressEvent(QKeyEvent* event) {
    // There is no cancel here: the choice in effect is always a valid one.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmAnfang::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, art::startBackground(devicePixelRatioF()));
}

void OpenStartScreen(frmRoulette& table) {
    frmAnfang anfang(table);
    platform::execModal(anfang);
}
