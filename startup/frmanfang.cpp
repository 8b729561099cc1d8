#include "startup/frmanfang.h"

#include "assets/art.h"
#include "game/game.h"
#include "platform/events.h"
#include "platform/fonts.h"
#include "platform/settingsbackend.h"
#include "settings/recordstore.h"
#include "settings/settings.h"
#include "table/frmroulette.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QPainter>

#include <array>
#include <cstdint>
#include <optional>

namespace {

// choice250, choice100, choice50, in the order of the game types: the chip each shows and
// where it stands.
struct Choice {
    int chip;
    int x;
};
constexpr std::array<Choice, game::kGameTypes.size()> kChoices{{{10, 64}, {5, 192}, {1, 320}}};

QString standingKey(std::size_t index) {
    return QString::number(game::kGameTypes[index].standingKey);
}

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
    : QDialog(&table, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_table(table) {
    setWindowTitle(QStringLiteral("   Spiel   Auswahl  -     Jetons  (viele - mittel - wenige)"));
    setFixedSize(545, 353);
    setFont(platform::comicFont(12));

    // Created in tab order: the "250" choice comes first and so holds the focus.
    choice250 = makeChoice(0);
    choice100 = makeChoice(1);
    choice50 = makeChoice(2);
    auto* group = new QButtonGroup(this);
    for (QToolButton* option : {choice250, choice100, choice50})
        group->addButton(option);

    startButton = new QPushButton(QStringLiteral("<< LOS >>"), this);
    startButton->setGeometry(440, 232, 97, 41);
    startButton->setStyleSheet(buttonColour(QColor(255, 255, 192)));
    // No default button: Enter starts the game from a choice or presses the focused button,
    // and does nothing elsewhere.
    startButton->setAutoDefault(false);
    startButton->installEventFilter(this);
    connect(startButton, &QPushButton::clicked, this, &QDialog::accept);

    standing250 = makeStanding(56);
    standing100 = makeStanding(184);
    standing50 = makeStanding(312);

    clearStandingsButton = new QPushButton(QStringLiteral("löschen"), this);
    clearStandingsButton->setGeometry(472, 136, 65, 25);
    clearStandingsButton->setFont(platform::comicFont(9.75, true));
    clearStandingsButton->setStyleSheet(buttonColour(QColor(224, 224, 224)));
    clearStandingsButton->setAutoDefault(false);
    clearStandingsButton->installEventFilter(this);
    clearStandingsButton->hide();
    connect(clearStandingsButton, &QPushButton::clicked, this, &frmAnfang::clearStandingsClick);

    recordButton = new QPushButton(QStringLiteral("Bilanz"), this);
    recordButton->setGeometry(472, 106, 65, 25);
    recordButton->setFont(platform::comicFont(9.75, true));
    recordButton->setStyleSheet(buttonColour(QColor(224, 224, 224)));
    recordButton->setAutoDefault(false);
    recordButton->setCheckable(true);
    recordButton->setAccessibleDescription(QStringLiteral("Zeigt die Bilanz aller Spiele"));
    recordButton->installEventFilter(this);
    connect(recordButton, &QPushButton::clicked, this, &frmAnfang::recordClick);

    recordPanel = new QLabel(this);
    recordPanel->setGeometry(4, 4, 462, 128);
    recordPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    recordPanel->setAutoFillBackground(true);
    QPalette panel = recordPanel->palette();
    panel.setColor(QPalette::Window, QColor(240, 240, 240));
    panel.setColor(QPalette::WindowText, Qt::black);
    recordPanel->setPalette(panel);
    recordPanel->hide();
    for (std::size_t i = 0; i < m_recordColumns.size(); ++i) {
        auto* column = new QLabel(recordPanel);
        column->setGeometry(6 + 152 * int(i), 4, 148, 96);
        column->setFont(platform::comicFont(8.25));
        column->setTextFormat(Qt::RichText);
        column->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        column->setWordWrap(true);
        m_recordColumns[i] = column;
    }

    clearRecordButton = new QPushButton(QStringLiteral("Bilanz löschen"), recordPanel);
    clearRecordButton->setGeometry(344, 100, 110, 23);
    clearRecordButton->setFont(platform::comicFont(8.25, true));
    clearRecordButton->setStyleSheet(buttonColour(QColor(224, 224, 224)));
    clearRecordButton->setAutoDefault(false);
    clearRecordButton->installEventFilter(this);
    connect(clearRecordButton, &QPushButton::clicked, this, &frmAnfang::clearRecordClick);

    // The caption lies under the box's right edge; the box stays on top.
    soundCaption = new platform::ClickLabel(kSoundOn, this);
    soundCaption->setGeometry(16, 291, 129, 17);
    soundCaption->setFont(platform::comicFont(9.75));
    QPalette white = soundCaption->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    soundCaption->setPalette(white);
    connect(soundCaption, &platform::ClickLabel::clicked, this, &frmAnfang::soundCaptionClick);

    soundSwitch = new QCheckBox(this);
    soundSwitch->setGeometry(8, 288, 14, 23);
    soundSwitch->setChecked(true);
    soundSwitch->setAutoFillBackground(true);
    QPalette navy = soundSwitch->palette();
    navy.setColor(soundSwitch->backgroundRole(), QColor(16, 16, 54));
    soundSwitch->setPalette(navy);
    connect(soundSwitch, &QCheckBox::toggled, this, &frmAnfang::soundSwitchChanged);

    Load();
    choice250->setFocus();
}

QToolButton* frmAnfang::makeChoice(int index) {
    const Choice& choice = kChoices[index];
    auto* option = new QToolButton(this);
    option->setGeometry(choice.x, 192, 89, 81);
    option->setText(
        QString::number(game::kGameTypes[static_cast<std::size_t>(index)].startingStock));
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
    // Read already by the splash, which has no message window of the game's own yet.
    if (const std::optional<platform::SetAsideStore> setAside = platform::takeSetAsideStore())
        m_table.MB(settings::StoreSetAsideText(*setAside), QStringLiteral("Achtung"),
                   frmRoulette::Ask::Notice);
    if (settings::ReadSetting(QStringLiteral("First"), QString()).isEmpty()) {
        // The standings of a first start belong to nobody; they are not even read.
        settings::WriteSetting(QStringLiteral("First"), QStringLiteral("1"));
    } else {
        const std::array<QLabel*, 3> labels{standing250, standing100, standing50};
        for (std::size_t i = 0; i < labels.size(); ++i) {
            const QString key = standingKey(i);
            // A standing that is not a number was edited outside the game. Like the sound
            // routine with such a switch, the screen then does nothing with it: it stays
            // hidden until a finished game of its type replaces it. One that is a number in
            // another spelling ("1e5", "+7") shows the number it counts as, as the game writes
            // it.
            const std::optional<std::int32_t> standing =
                settings::StrictStanding(settings::ReadSetting(key, QStringLiteral("0")));
            if (standing.value_or(0) == 0)
                continue;
            labels[i]->setText(QString::number(*standing));
            labels[i]->show();
            clearStandingsButton->show();
        }
    }
    // A switch that is not a number plays nothing, so the box says off; unchecking it stores
    // "0", which every reader of the switch understands.
    if (!settings::SoundsOn().value_or(false))
        soundCaptionClick();
    // With a choice in effect from the start, the game never runs without a game type or
    // with a balance that does not match it.
    choice250->setChecked(true);
}

void frmAnfang::Choose(int index) {
    m_table.ChooseGame(game::kGameTypes[static_cast<std::size_t>(index)].type);
}

void frmAnfang::soundSwitchChanged() {
    const bool on = soundSwitch->isChecked();
    soundCaption->setText(on ? kSoundOn : kSoundOff);
    settings::WriteSetting(QStringLiteral("Sounds"),
                           on ? QStringLiteral("1") : QStringLiteral("0"));
}

void frmAnfang::soundCaptionClick() {
    soundSwitch->setChecked(soundSwitch->checkState() == Qt::Unchecked);
}

void frmAnfang::clearStandingsClick() {
    if (m_table.MB(QStringLiteral("Alle Punkte-Stände löschen?"), QStringLiteral("Achtung"),
                   frmRoulette::Ask::Question) != frmRoulette::Answer::Yes)
        return;
    // A standing the store would not clear is still there, and comes back at the next start:
    // its label stays, and the player is told why.
    const std::array<QLabel*, 3> labels{standing250, standing100, standing50};
    std::optional<platform::SettingsWriteFailure> failure;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (settings::WriteSetting(standingKey(i), QStringLiteral("0")))
            labels[i]->hide();
        else if (!failure)
            failure = platform::lastSettingsWriteFailure();
    }
    if (failure)
        m_table.MB(QStringLiteral("Die Punkte-Stände konnten leider nicht gelöscht werden!\n") +
                       settings::WriteFailureReason(*failure),
                   QStringLiteral("Achtung"), frmRoulette::Ask::Notice);
}

void frmAnfang::recordClick() {
    recordPanel->setVisible(recordButton->isChecked());
    if (!recordPanel->isVisible())
        return;
    const settings::LoadedRecord loaded = settings::LoadRecord();
    showRecord(loaded.record);
    if (!loaded.setAsidePath.isEmpty())
        m_table.MB(settings::SetAsideText(loaded.setAsidePath), QStringLiteral("Achtung"),
                   frmRoulette::Ask::Notice);
}

// The three game types side by side, in the order of the choices below them.
void frmAnfang::showRecord(const insight::Record& record) {
    QString spoken;
    for (std::size_t i = 0; i < kChoices.size(); ++i) {
        const QString title = QStringLiteral("%1 Jetons").arg(game::kGameTypes[i].startingStock);
        const QString text = QString::fromStdString(insight::RecordText(record.types[i]));
        const QString said = title + QStringLiteral(": ") +
                             QString(text).replace(QLatin1Char('\n'), QStringLiteral(", ")) +
                             QStringLiteral(". ");
        m_recordColumns[i]->setText(
            QStringLiteral("<b>%1</b><br>%2")
                .arg(title,
                     text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"))));
        m_recordColumns[i]->setAccessibleName(said.trimmed());
        spoken += said;
    }
    recordPanel->setAccessibleName(QStringLiteral("Bilanz"));
    recordPanel->setAccessibleDescription(spoken.trimmed());
}

void frmAnfang::clearRecordClick() {
    if (m_table.MB(QStringLiteral("Die ganze Bilanz löschen?"), QStringLiteral("Achtung"),
                   frmRoulette::Ask::Question) != frmRoulette::Answer::Yes)
        return;
    // A record the store would not clear is still there: the panel keeps showing it.
    settings::ClearRecord();
    showRecord(settings::LoadRecord().record);
}

bool frmAnfang::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            auto* button = qobject_cast<QPushButton*>(watched);
            (button ? button : startButton)->click();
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
